/*
 * Reads rows of [衣柜设置] into Locker values and adds, edits and deletes lockers. Each writing call
 * checks its rules inside a transaction, then writes, adds an audit entry and commits last, so a
 * refusal leaves the table as it was. lockerById and lockerByNumber lock the row they find; the
 * rental code uses lockerByNumber for the same reason, and both count on the caller's transaction
 * to hold the lock until the write.
 */
#include "lockers/lockersetup.h"

#include "data/auditlog.h"

#include "data/words.h"
#include "platform/clock.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QSet>

namespace velmo::lockers {

using namespace setup_text;

bool Locker::rented() const { return state == data::words::kLockerRented; }

namespace {

// The query must already stand on a row and return all of these columns, which the "select *" of
// both lookups provides.
Locker readLocker(const db::Query& q) {
    Locker l;
    l.id = q.integer("编号");
    l.number = q.text("衣柜编号");
    l.name = q.text("衣柜名称");
    l.deposit = q.money("押金");
    l.state = q.text("状态");
    l.card = q.text("会员卡号");
    l.renter = q.text("会员姓名");
    l.renterType = q.text("会员类型");
    l.until = Clock::parseDate(q.text("到期日期"));
    l.remark = q.text("备注");
    l.temporary = q.boolean("临时出租");
    l.rentalId = q.integer("出租编号");
    return l;
}

// `exceptId` is the locker being edited, so keeping its own number is no clash. A series has no
// such row and passes 0.
bool numberTaken(db::Connection& c, const QString& number, qint64 exceptId) {
    return db::Query::scalar(c, "select count(*) from [衣柜设置] where [衣柜编号]=:ygbh and [编号]<>:bh",
                             {{"ygbh", number}, {"bh", exceptId}})
               .toLongLong() > 0;
}

} // namespace

QString setup_text::numberExists(const QString& number) {
    return QStringLiteral("衣柜编号%1已存在！").arg(number);
}

std::optional<Locker> lockerById(db::Connection& c, qint64 id) {
    db::Query q(c, "select * from [衣柜设置] where [编号]=:bh");
    q.bind("bh", id).lockForUpdate();
    if (!q.next()) return std::nullopt;
    return readLocker(q);
}

// Should two rows carry the same number, the one with the lowest 编号 is taken.
std::optional<Locker> lockerByNumber(db::Connection& c, const QString& number) {
    db::Query q(c, "select * from [衣柜设置] where [衣柜编号]=:ygbh order by [编号]");
    // A rental decides on the locker's state: the other desks wait for the row.
    q.bind("ygbh", number).lockForUpdate();
    if (!q.next()) return std::nullopt;
    return readLocker(q);
}

// Only the first of these lets rentLocker and stageForEnrolment go ahead; the other three make
// them refuse.
QStringList lockerStates() {
    return {data::words::kLockerFree, data::words::kLockerRented, QStringLiteral("损坏"), QStringLiteral("占用")};
}

QStringList seriesNumbers(const QString& prefix, qint64 first, qint64 last) {
    QStringList out;
    const QString p = prefix.trimmed();
    for (qint64 n = first; n <= last; ++n) out << p + QString::number(n);
    return out;
}

SetupOutcome<int> addSeries(db::Connection& c, qint64 first, qint64 last, const QString& prefix, Money deposit,
                            const QString& remark) {
    using R = SetupOutcome<int>;
    // Also guarantees at least one number, which numbers.front() and numbers.back() in the audit
    // entry need: 5 to 5 is a series of one.
    if (last < first) return R::refused(kLastBeforeFirst, Icon::Error, SetupField::Last);
    // The difference is one less than the count: 1 to 10000 gives 9999 and passes, 1 to 10001
    // gives 10000 and is refused. Tested before the list is built, so an oversized range costs no
    // memory.
    if (last - first >= kMaxSeries) return R::refused(kTooMany, Icon::Error, SetupField::Last);
    const QStringList numbers = seriesNumbers(prefix, first, last);

    db::Transaction t(c);
    // A locker number names one locker: the whole series or nothing.
    QSet<QString> seen;
    // Checks the whole series before the first insert. With A9 present, A8 to A10 is refused
    // naming A9, and A8 is not added.
    for (const QString& n : numbers) {
        if (seen.contains(n) || numberTaken(c, n, 0)) return R::refused(numberExists(n), Icon::Warning, SetupField::First);
        seen.insert(n);
    }
    db::Query ins(c,
                  "insert into [衣柜设置] ([衣柜编号],[衣柜名称],[押金],[状态],[会员卡号],[会员姓名],[会员类型],"
                  "[到期日期],[备注],[临时出租],[出租编号]) "
                  "values(:ygbh,:ygmc,:yj,:zt,:hykh,:hyxm,:hylx,:dqrq,:bz,:lscz,:czbh)");
    for (const QString& n : numbers) {
        // A free locker has empty renter texts, no end date and rental id 0. hasRenter() tests for
        // the empty card and renewLocker for an id above 0, so these starting values matter.
        ins.bind("ygbh", n)
            .bind("ygmc", n + QStringLiteral("衣柜"))
            .bind("yj", deposit)
            .bind("zt", data::words::kLockerFree)
            .bind("hykh", QString(""))
            .bind("hyxm", QString(""))
            .bind("hylx", QString(""))
            .bind("dqrq", QVariant())
            .bind("bz", remark.trimmed())
            .bind("lscz", false)
            .bind("czbh", 0);
        ins.exec();
        ins.reset();
    }
    data::logOperation(c, data::logcat::kSettings, numbers.front(),
                       QStringLiteral("增加衣柜 %1 个：%2 至 %3，押金 %4")
                           .arg(numbers.size()).arg(numbers.front(), numbers.back(), deposit.toString()));
    t.commit();
    return R::ok(int(numbers.size()));
}

SetupOutcome<Done> editLocker(db::Connection& c, qint64 id, const QString& number, const QString& name,
                              Money deposit, const QString& state, const QString& remark) {
    using R = SetupOutcome<Done>;
    const QString n = number.trimmed();
    if (n.isEmpty()) return R::refused(kNumberEmpty, Icon::Error, SetupField::Number);
    db::Transaction t(c);
    // The row stays locked from here, so the rented test below still holds when the update runs.
    const auto l = lockerById(c, id);
    if (!l) return R::refused(kLockerGone);
    // rented() looks at the status alone, so a locker set to 已租 here without a renter can't be
    // edited again either; returnLocker accepts it and frees it.
    if (l->rented()) return R::refused(kRentedNoEdit);
    if (numberTaken(c, n, id)) return R::refused(numberExists(n), Icon::Warning, SetupField::Number);
    const QString table = QStringLiteral("衣柜设置"), key = QStringLiteral("编号");
    // Must be taken before the update: the audit entry compares it with the row read again
    // afterwards.
    const QVariantMap before = data::rowSnapshot(c, table, key, id);
    db::Query::run(c,
                   "update [衣柜设置] set [衣柜编号]=:ygbh,[衣柜名称]=:ygmc,[押金]=:yj,[状态]=:zt,[备注]=:bz "
                   "where [编号]=:bh",
                   {{"ygbh", n}, {"ygmc", name.trimmed()}, {"yj", QVariant::fromValue(deposit)},
                    {"zt", state.trimmed()}, {"bz", remark.trimmed()}, {"bh", id}});
    data::logRowChange(c, data::logcat::kSettings, n, QStringLiteral("修改衣柜设置"), before,
                       data::rowSnapshot(c, table, key, id));
    t.commit();
    return R::ok({});
}

SetupOutcome<Done> deleteLocker(db::Connection& c, qint64 id) {
    using R = SetupOutcome<Done>;
    db::Transaction t(c);
    const auto l = lockerById(c, id);
    if (!l) return R::refused(QString());
    if (l->rented()) return R::refused(kRentedNoDelete);
    db::Query::run(c, "delete from [衣柜设置] where [编号]=:bh", {{"bh", id}});
    // The row is gone by now; the entry is written from the copy read before the delete.
    data::logOperation(c, data::logcat::kSettings, l->number,
                       QStringLiteral("删除衣柜 %1（%2，押金 %3，状态 %4）").arg(l->number, l->name, l->deposit.toString(), l->state));
    t.commit();
    return R::ok({});
}

} // namespace velmo::lockers
