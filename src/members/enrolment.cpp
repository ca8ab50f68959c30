#include "members/enrolment.h"

#include "members/cardtypes.h"
#include "platform/clock.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/password.h"

#include <climits>

namespace velmo::members {

using namespace enrol_text;

namespace {

const QDate kLastDate(9999, 12, 31);
const QString kUsable = QStringLiteral("可用");

bool allDigits(const QString& s) {
    for (QChar ch : s)
        if (!ch.isDigit() || ch.unicode() > '9') return false;
    return true;
}

// A count box: empty is 0; digits within the 32-bit range every later sum
// works in; anything else cannot be read.
std::optional<qint64> readCount(const QString& typed) {
    const QString s = typed.trimmed();
    if (s.isEmpty()) return 0;
    if (!allDigits(s)) return std::nullopt;
    bool ok = false;
    const int v = s.toInt(&ok);
    if (!ok) return std::nullopt;
    return v;
}

// A birthday box: empty is 0; a long run of digits is simply "too large".
std::optional<qint64> readBirthdayPart(const QString& typed) {
    const QString s = typed.trimmed();
    if (s.isEmpty()) return 0;
    if (!allDigits(s)) return std::nullopt;
    bool ok = false;
    const int v = s.toInt(&ok);
    return ok ? v : INT_MAX;
}

MemberRefusal refuse(const QString& text, ui::Icon icon, MemberField field) {
    MemberRefusal r;
    r.text = text;
    r.icon = icon;
    r.field = field;
    return r;
}

MemberRefusal notANumberIn(const QString& typed, MemberField field) {
    return refuse(notANumber(typed), ui::Icon::Error, field);
}

bool memberExists(db::Connection& c, const QString& card) {
    return db::Query::scalar(c, "select count(*) from [会员信息] where [会员卡号]=:hykh", {{"hykh", card}})
               .toLongLong() > 0;
}

// What the checks read, as numbers.
struct Numbers {
    Money amount;
    qint64 visits = 0, days = 0, points = 0;
    int month = 0, day = 0;
};

std::optional<MemberRefusal> runChecks(db::Connection& c, const MemberForm& f, MemberMode mode,
                                       bool smsLoginMissing, Numbers& n) {
    const bool adding = mode == MemberMode::Adding;
    const QString card = f.card.trimmed();
    if (card.isEmpty()) return refuse(kCardEmpty, ui::Icon::Error, MemberField::Card);
    if (f.name.trimmed().isEmpty()) return refuse(kMemberNameEmpty, ui::Icon::Error, MemberField::Name);
    if (f.type.trimmed().isEmpty()) return refuse(kTypeEmpty, ui::Icon::Error, MemberField::Type);
    if (f.password.trimmed() != f.password2.trimmed())
        return refuse(kPasswordsDiffer, ui::Icon::Warning, MemberField::Password);
    if (adding) {
        if (memberExists(c, card)) return refuse(kCardExists, ui::Icon::Error, MemberField::Card);
        const QString typed = f.amount.trimmed();
        if (typed.isEmpty()) {
            n.amount = Money();
        } else if (const auto m = Money::parse(typed); m && *m >= Money()) {
            n.amount = *m;
        } else {
            return notANumberIn(f.amount, MemberField::Amount);
        }
        if (!n.amount.isZero() && smsLoginMissing) return refuse(kLoginFirst, ui::Icon::Warning, MemberField::None);
    }

    const auto month = readBirthdayPart(f.month);
    if (!month) return notANumberIn(f.month, MemberField::Month);
    const auto day = readBirthdayPart(f.day);
    if (!day) return notANumberIn(f.day, MemberField::Day);
    if (*month > 12) return refuse(kBadBirthday, ui::Icon::Warning, MemberField::Month);
    if (*day > 31) return refuse(kBadBirthday, ui::Icon::Warning, MemberField::Day);
    n.month = int(*month);
    n.day = int(*day);
    if ((n.month == 0) != (n.day == 0)) {
        MemberRefusal r = refuse(invalidBirthday(n.month, n.day), ui::Icon::Warning, MemberField::Month);
        r.clearBirthday = true;
        return r;
    }
    if (n.month == 2 && n.day > 28)
        return refuse(invalidBirthday(n.month, n.day), ui::Icon::Warning, MemberField::Day);
    if ((n.month == 4 || n.month == 6 || n.month == 9 || n.month == 11) && n.day == 31)
        return refuse(invalidBirthday(n.month, n.day), ui::Icon::Warning, MemberField::Day);

    if (adding) {
        // Card terms are only read when they are written.
        const auto visits = readCount(f.visits);
        if (!visits) return notANumberIn(f.visits, MemberField::Visits);
        const auto days = readCount(f.days);
        if (!days) return notANumberIn(f.days, MemberField::Days);
        const auto points = readCount(f.points);
        if (!points) return notANumberIn(f.points, MemberField::Points);
        n.visits = *visits;
        n.days = *days;
        n.points = *points;
    }
    return std::nullopt;
}

// The locker staged by the locker picker, when one is.
struct StagedLocker {
    QString number;
    QVariant registered, from, until;
    Money rent, deposit;
    QString remark;
};

std::optional<StagedLocker> stagedLocker(db::Connection& c) {
    db::Query q(c, "select * from [临时衣柜出租]");
    if (!q.next()) return std::nullopt;
    StagedLocker s;
    s.number = q.text("衣柜编号");
    s.registered = q.value("登记日期");
    s.from = q.value("起始日期");
    s.until = q.value("截止日期");
    s.rent = q.money("租金");
    s.deposit = q.money("押金");
    s.remark = q.text("备注");
    return s;
}

} // namespace

namespace enrol_text {
QString invalidBirthday(int month, int day) {
    return QStringLiteral("会员生日“") + birthdayText(month, day) + QStringLiteral("”不合法！");
}
QString notANumber(const QString& text) { return notANumberText(text); }
} // namespace enrol_text

QString birthdayText(int month, int day) {
    return QStringLiteral("%1-%2").arg(month, 2, 10, QChar('0')).arg(day, 2, 10, QChar('0'));
}

qint64 referralPoints(Money amount, Money yuanPerPoint) {
    const int64_t yuan = divRoundHalfEven(amount.cents(), 100);
    const int64_t rate = divRoundHalfEven(yuanPerPoint.cents(), 100);
    if (rate <= 0 || yuan <= 0) return 0;
    return yuan / rate;
}

std::optional<MemberRefusal> checkMember(db::Connection& c, const MemberForm& f, MemberMode mode,
                                         bool smsLoginMissing) {
    Numbers n;
    return runChecks(c, f, mode, smsLoginMissing, n);
}

MemberOutcome<Enrolment> enrolMember(data::TqelvoDMForm& dm, const MemberForm& f, const QString& operatorName,
                                     bool smsLoginMissing) {
    using Result = MemberOutcome<Enrolment>;
    db::Connection& c = dm.mainADOC();
    db::Transaction t(c);

    Numbers n;
    if (auto r = runChecks(c, f, MemberMode::Adding, smsLoginMissing, n)) return Result::refused(*r);

    Enrolment e;
    e.card = f.card.trimmed();
    e.name = f.name.trimmed();
    e.type = f.type.trimmed();
    e.mobile = f.mobile.trimmed();
    e.operatorName = operatorName;
    e.amount = n.amount;
    e.visits = n.visits;
    e.days = n.days;
    e.at = Clock::now();

    // The card's flags and points follow the type as stored, not the edited boxes.
    const auto type = findCardType(c, e.type);
    const bool countLimited = type && type->visits != 0;
    const qint64 cardPoints = type ? type->points : 0;
    if (__builtin_add_overflow(n.points, cardPoints, &e.points))
        return Result::refused(refuse(kPointsTooLarge, ui::Icon::Warning, MemberField::Points));

    if (f.openOnJoin) {
        e.opened = f.joined;
        const qint64 typeDays = type ? type->days : 0;
        if (typeDays != 0) {
            const QDate until = f.joined.addDays(typeDays);
            if (!until.isValid() || until > kLastDate)
                return Result::refused(refuse(kDateTooLate, ui::Icon::Warning, MemberField::None));
            e.expires = until;
        }
    }

    // A locker chosen in the picker is rented with the card, if it is still free.
    std::optional<StagedLocker> locker;
    if (!f.locker.trimmed().isEmpty()) {
        locker = stagedLocker(c);
        if (locker) {
            db::Query l(c, "select [状态] from [衣柜设置] where [衣柜编号]=:ygbh");
            l.bind("ygbh", locker->number);
            if (!l.next() || l.text("状态") != kUsable)
                return Result::refused(refuse(kLockerTaken, ui::Icon::Warning, MemberField::Locker));
            e.locker = locker->number;
        }
    }

    const QString typedPassword = f.password.trimmed();
    db::Query::run(
        c,
        "insert into [会员信息] ([会员卡号],[会员姓名],[会员类型],[移动电话],[固定电话],[加入时间],[开卡日期],"
        "[到期日期],[会员状态],[会员密码],[会员生日],[性别],[结帐方式],[信息来源],[证件名称],[证件号码],[健身教练],"
        "[衣柜编号],[会籍顾问],[健身需求],[介绍人],[介绍人卡号],[备注说明],[会员照片],[消费总额],[刷卡次数],"
        "[会员积分],[卡内余额],[有效次数],[有效天数],[售价],[次数有效]) "
        "values(:hykh,:hyxm,:hylx,:yddh,:gddh,:jrsj,:kkrq,:dqrq,:hyzt,:hymm,:hysr,:xb,:jzfs,:xxly,:zjmc,:zjhm,"
        ":jsjl,:ygbh,:hjgw,:jsxq,:jsr,:jsrkh,:bzsm,:hyzp,:xfze,:skcs,:hyjf,:knye,:yxcs,:yxts,:sj,:csyx)",
        {{"hykh", e.card},
         {"hyxm", e.name},
         {"hylx", e.type},
         {"yddh", e.mobile},
         {"gddh", f.phone.trimmed()},
         {"jrsj", f.joined},
         {"kkrq", e.opened.isValid() ? QVariant(e.opened) : QVariant()},
         {"dqrq", e.expires.isValid() ? QVariant(e.expires) : QVariant()},
         {"hyzt", kUsable},
         {"hymm", typedPassword.isEmpty() ? QString() : password::hash(typedPassword)},
         {"hysr", birthdayText(n.month, n.day)},
         {"xb", f.gender},
         {"jzfs", f.payment},
         {"xxly", f.source.trimmed()},
         {"zjmc", f.documentKind.trimmed()},
         {"zjhm", f.documentNo.trimmed()},
         {"jsjl", f.coach},
         {"ygbh", e.locker},
         {"hjgw", f.consultant},
         {"jsxq", f.goal.trimmed()},
         {"jsr", f.referrer.trimmed()},
         {"jsrkh", f.referrerCard},
         {"bzsm", f.remarks},
         {"hyzp", f.photo},
         {"xfze", QVariant::fromValue(Money())},
         {"skcs", 0},
         {"hyjf", e.points},
         {"knye", QVariant::fromValue(Money())},
         {"yxcs", e.visits},
         {"yxts", e.days},
         {"sj", QVariant::fromValue(e.amount)},
         {"csyx", countLimited}});

    if (!e.amount.isZero()) {
        db::Query::run(c,
                       "insert into [会员充值] ([充值日期],[会员卡号],[会员姓名],[充值金额],[优惠金额],[实际存入金额],"
                       "[充值说明],[结帐方式],[操作员],[备注]) "
                       "values(:czrq,:hykh,:hyxm,:czje,:yhje,:crje,:czsm,:jzfs,:czy,:bz)",
                       {{"czrq", Clock::dateTimeText(e.at)},
                        {"hykh", e.card},
                        {"hyxm", e.name},
                        {"czje", QVariant::fromValue(e.amount)},
                        {"yhje", QVariant::fromValue(Money())},
                        {"crje", QVariant::fromValue(e.amount)},
                        {"czsm", kPaymentPrefix + e.type},
                        {"jzfs", f.payment},
                        {"czy", operatorName},
                        {"bz", kPaymentNote}});
        e.paid = true;
    }

    if (locker && !e.locker.isEmpty()) {
        db::Query::run(c,
                       "insert into [衣柜出租] ([会员卡号],[会员姓名],[会员类型],[衣柜编号],[登记日期],[出租状态],"
                       "[起始日期],[截止日期],[租金],[押金],[备注]) "
                       "values(:hykh,:hyxm,:hylx,:ygbh,:djrq,:czzt,:qsrq,:jzrq,:zj,:yj,:bz)",
                       {{"hykh", e.card},
                        {"hyxm", e.name},
                        {"hylx", e.type},
                        {"ygbh", locker->number},
                        {"djrq", locker->registered},
                        {"czzt", QStringLiteral("租用")},
                        {"qsrq", locker->from},
                        {"jzrq", locker->until},
                        {"zj", QVariant::fromValue(locker->rent)},
                        {"yj", QVariant::fromValue(locker->deposit)},
                        {"bz", locker->remark}});
        // The row just written, whatever other rentals were added meanwhile.
        e.rentalId = c.lastInsertId();
        db::Query::run(c,
                       "update [衣柜设置] set [状态]='已租',[会员卡号]=:hykh,[会员姓名]=:hyxm,[会员类型]=:hylx,"
                       "[到期日期]=:dqrq,[临时出租]=:lscz,[出租编号]=:czbh where [衣柜编号]=:ygbh",
                       {{"hykh", e.card},
                        {"hyxm", e.name},
                        {"hylx", e.type},
                        {"dqrq", locker->until},
                        {"lscz", false},
                        {"czbh", e.rentalId},
                        {"ygbh", locker->number}});
        // The staged choice is used up.
        db::Query::run(c, "delete from [临时衣柜出租]");
    }

    if (!f.referrer.trimmed().isEmpty() && !e.amount.isZero() && !f.referrerCard.isEmpty()) {
        const Money rate = Money::fromCents(db::Query::scalar(c, "select [介绍积分] from [其它设置]").toLongLong());
        const qint64 earned = referralPoints(e.amount, rate);
        db::Query r(c, "select [会员积分] from [会员信息] where [会员卡号]=:hykh");
        r.bind("hykh", f.referrerCard);
        if (earned > 0 && r.next()) {
            qint64 total = 0;
            if (__builtin_add_overflow(r.integer("会员积分"), earned, &total))
                return Result::refused(refuse(kPointsTooLarge, ui::Icon::Warning, MemberField::None));
            db::Query::run(c, "update [会员信息] set [会员积分]=:hyjf where [会员卡号]=:hykh",
                           {{"hyjf", total}, {"hykh", f.referrerCard}});
            e.referrerCard = f.referrerCard;
            e.referralPoints = earned;
        }
    }

    t.commit();
    return Result::ok(e);
}

MemberOutcome<MemberEdit> editMember(data::TqelvoDMForm& dm, const MemberForm& f) {
    using Result = MemberOutcome<MemberEdit>;
    db::Connection& c = dm.mainADOC();
    db::Transaction t(c);

    Numbers n;
    if (auto r = runChecks(c, f, MemberMode::Editing, false, n)) return Result::refused(*r);

    MemberEdit e;
    e.card = f.card.trimmed();
    db::Query row(c, "select [会员密码],[衣柜编号],[会员类型] from [会员信息] where [会员卡号]=:hykh");
    row.bind("hykh", e.card);
    if (!row.next()) {
        MemberRefusal r = refuse(kUnknownCard, ui::Icon::Warning, MemberField::None);
        r.memberGone = true;
        return Result::refused(r);
    }
    const QString typed = f.password.trimmed();
    const QString storedPassword = typed.isEmpty() ? row.text("会员密码") : password::hash(typed);
    e.locker = row.text("衣柜编号");
    e.type = row.text("会员类型");
    e.name = f.name.trimmed();
    e.mobile = f.mobile.trimmed();
    e.phone = f.phone.trimmed();
    e.coach = f.coach;
    e.consultant = f.consultant;

    db::Query::run(c,
                   "update [会员信息] set [会员姓名]=:hyxm,[移动电话]=:yddh,[固定电话]=:gddh,[加入时间]=:jrsj,"
                   "[会员密码]=:hymm,[会员生日]=:hysr,[性别]=:xb,[信息来源]=:xxly,[证件名称]=:zjmc,"
                   "[证件号码]=:zjhm,[健身教练]=:jsjl,[会籍顾问]=:hjgw,[健身需求]=:jsxq,[备注说明]=:bzsm,"
                   "[会员照片]=:hyzp where [会员卡号]=:hykh",
                   {{"hyxm", e.name},
                    {"yddh", e.mobile},
                    {"gddh", e.phone},
                    {"jrsj", f.joined},
                    {"hymm", storedPassword},
                    {"hysr", birthdayText(n.month, n.day)},
                    {"xb", f.gender},
                    {"xxly", f.source.trimmed()},
                    {"zjmc", f.documentKind.trimmed()},
                    {"zjhm", f.documentNo.trimmed()},
                    {"jsjl", f.coach},
                    {"hjgw", f.consultant},
                    {"jsxq", f.goal.trimmed()},
                    {"bzsm", f.remarks},
                    {"hyzp", f.photo},
                    {"hykh", e.card}});
    t.commit();
    return Result::ok(e);
}

} // namespace velmo::members
