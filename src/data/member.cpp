/*
 * Reads and writes the member rows: one reader turns a row into a Member, the insert writes a
 * whole Member, and the update builds its statement from the columns it is given. An insert, and
 * an update or delete that hits a row, then notes the card on the connection so that listeners can
 * follow. Checking a card password can write as well, replacing a plain value with its hash, and
 * that write notes no card. Transactions are the caller's.
 */
#include "data/member.h"

#include "data/schema.h"
#include "platform/clock.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/password.h"

namespace velmo::data {

namespace {

const QString kTable = QStringLiteral("会员信息");

// Passes the QDate itself, not a text; an invalid one becomes null.
QVariant dateOrNull(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); }

// Each date is kept twice, as raw text and parsed. A text that cannot be parsed therefore still
// shows as stored, while the QDate beside it is invalid, and insertMember would write that date as
// null.
Member readRow(const db::Query& q) {
    Member m;
    m.card = q.text("会员卡号");
    m.name = q.text("会员姓名");
    m.type = q.text("会员类型");
    m.mobile = q.text("移动电话");
    m.phone = q.text("固定电话");
    m.joinedText = q.text("加入时间");
    m.openedText = q.text("开卡日期");
    m.expiresText = q.text("到期日期");
    m.joined = Clock::parseDate(m.joinedText);
    m.opened = Clock::parseDate(m.openedText);
    m.expires = Clock::parseDate(m.expiresText);
    m.state = q.text("会员状态");
    m.password = q.text("会员密码");
    m.birthday = q.text("会员生日");
    m.gender = q.text("性别");
    m.payment = q.text("结帐方式");
    m.source = q.text("信息来源");
    m.documentKind = q.text("证件名称");
    m.documentNo = q.text("证件号码");
    m.coach = q.text("健身教练");
    m.locker = q.text("衣柜编号");
    m.consultant = q.text("会籍顾问");
    m.goal = q.text("健身需求");
    m.referrer = q.text("介绍人");
    m.referrerCard = q.text("介绍人卡号");
    m.remarks = q.text("备注说明");
    m.photo = q.text("会员照片");
    m.spent = q.money("消费总额");
    m.visits = q.integer("刷卡次数");
    m.points = q.integer("会员积分");
    m.balance = q.money("卡内余额");
    m.remaining = q.integer("有效次数");
    m.validDays = q.integer("有效天数");
    m.price = q.money("售价");
    m.countLimited = q.boolean("次数有效");
    return m;
}

} // namespace

std::optional<Member> readMember(db::Connection& c, const QString& card) {
    db::Query q(c, "select * from [会员信息] where [会员卡号]=:hykh");
    // Inside a transaction the row is what a write decides on: the other desks wait for it.
    q.bind("hykh", card).lockForUpdate();
    if (!q.next()) return std::nullopt;
    return readRow(q);
}

// Asks for no lock, unlike readMember, so a write that depends on the row staying as it is should
// read it there instead.
bool memberExists(db::Connection& c, const QString& card) {
    return db::Query::scalar(c, "select count(*) from [会员信息] where [会员卡号]=:hykh", {{"hykh", card}})
               .toLongLong() > 0;
}

// The column list, the placeholders and the parameter map must change together, and readRow with
// them, or a new column is written but not read back.
void insertMember(db::Connection& c, const Member& m) {
    db::Query::run(
        c,
        "insert into [会员信息] ([会员卡号],[会员姓名],[会员类型],[移动电话],[固定电话],[加入时间],[开卡日期],"
        "[到期日期],[会员状态],[会员密码],[会员生日],[性别],[结帐方式],[信息来源],[证件名称],[证件号码],[健身教练],"
        "[衣柜编号],[会籍顾问],[健身需求],[介绍人],[介绍人卡号],[备注说明],[会员照片],[消费总额],[刷卡次数],"
        "[会员积分],[卡内余额],[有效次数],[有效天数],[售价],[次数有效]) "
        "values(:hykh,:hyxm,:hylx,:yddh,:gddh,:jrsj,:kkrq,:dqrq,:hyzt,:hymm,:hysr,:xb,:jzfs,:xxly,:zjmc,:zjhm,"
        ":jsjl,:ygbh,:hjgw,:jsxq,:jsr,:jsrkh,:bzsm,:hyzp,:xfze,:skcs,:hyjf,:knye,:yxcs,:yxts,:sj,:csyx)",
        {{"hykh", m.card},
         {"hyxm", m.name},
         {"hylx", m.type},
         {"yddh", m.mobile},
         {"gddh", m.phone},
         {"jrsj", dateOrNull(m.joined)},
         {"kkrq", dateOrNull(m.opened)},
         {"dqrq", dateOrNull(m.expires)},
         {"hyzt", m.state},
         {"hymm", m.password},
         {"hysr", m.birthday},
         {"xb", m.gender},
         {"jzfs", m.payment},
         {"xxly", m.source},
         {"zjmc", m.documentKind},
         {"zjhm", m.documentNo},
         {"jsjl", m.coach},
         {"ygbh", m.locker},
         {"hjgw", m.consultant},
         {"jsxq", m.goal},
         {"jsr", m.referrer},
         {"jsrkh", m.referrerCard},
         {"bzsm", m.remarks},
         {"hyzp", m.photo},
         {"xfze", QVariant::fromValue(m.spent)},
         {"skcs", m.visits},
         {"hyjf", m.points},
         {"knye", QVariant::fromValue(m.balance)},
         {"yxcs", m.remaining},
         {"yxts", m.validDays},
         {"sj", QVariant::fromValue(m.price)},
         {"csyx", m.countLimited}});
    noteMemberChanged(c, m.card);
}

int updateMember(db::Connection& c, const QString& card, const ColumnValues& columns) {
    // An empty list would leave nothing between "set" and "where". The caller gets the same 0 as
    // for a member who is gone.
    if (columns.empty()) return 0;
    // Column names cannot be bound and are joined into the SQL text below, so they must be checked
    // against the schema before the statement is built.
    requireColumns(kTable, columns);
    QStringList sets;
    // The key has a name of its own, apart from the generated v0, v1 and so on, so the card number
    // can itself be among the columns: the set clause binds the new number and the where clause
    // the old one.
    QVariantMap params{{"key_hykh", card}};
    int i = 0;
    for (const auto& [name, v] : columns) {
        // Numbered placeholders avoid using the column names as parameter names: {{"刷卡次数", 3},
        // {"会员积分", 50}} gives "[刷卡次数]=:v0,[会员积分]=:v1".
        const QString p = QStringLiteral("v%1").arg(i++);
        sets << QStringLiteral("[%1]=:%2").arg(name, p);
        // An invalid date is "none", never an empty text.
        params.insert(p, v.typeId() == QMetaType::QDate && !v.toDate().isValid() ? QVariant() : v);
    }
    const int changed = db::Query::run(c, "update [会员信息] set " + sets.join(',') + " where [会员卡号]=:key_hykh", params);
    // An update that hits no row notes nothing, so no change is announced for a member who is
    // gone.
    if (changed > 0) noteMemberChanged(c, card);
    return changed;
}

int deleteMember(db::Connection& c, const QString& card) {
    const int removed = db::Query::run(c, "delete from [会员信息] where [会员卡号]=:hykh", {{"hykh", card}});
    if (removed > 0) noteMemberChanged(c, card);
    return removed;
}

// The text is built from the schema on the first call and kept, so a column added to the schema
// joins the lists without a change here.
const QString& memberListSql() {
    static const QString sql = [] {
        QStringList cols;
        for (const Column& c : findTable(QStringLiteral("会员信息"))->columns)
            cols << (c.name == QStringLiteral("会员密码") ? QStringLiteral("null as [会员密码]")
                                                          : QStringLiteral("[%1]").arg(c.name));
        return QStringLiteral("select %1 from [会员信息] order by [会员卡号]").arg(cols.join(','));
    }();
    return sql;
}

bool checkCardPassword(db::Connection& c, const QString& card, const QString& stored, const QString& typed) {
    if (!password::check(stored, typed)) return false;
    // Reached only after the typed value matched. A stored hash skips the write, so a plain value
    // is converted once and later checks only read.
    if (!password::isHash(stored)) {
        try {
            // Only the plain value checked: a password changed meanwhile stays.
            db::Query::run(c, "update [会员信息] set [会员密码]=:hymm where [会员卡号]=:hykh and [会员密码]=:old",
                           {{"hymm", password::hash(typed)}, {"hykh", card}, {"old", stored}});
        } catch (const db::DbError&) {
            // The password did match, so a refused write must not fail the sale or return that
            // asked. Only db::DbError is swallowed; another exception still leaves the function.
            qWarning("card password kept in its old form: the store refused the update");
        }
    }
    return true;
}

} // namespace velmo::data
