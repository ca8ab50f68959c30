/*
 * Enrols new members and edits existing ones from the dialog's typed boxes. Both paths open a
 * transaction, run the shared checks, write, log and commit last, so a refusal returns with
 * nothing committed. The checks also hand over the parsed numbers, so the writing code does not
 * read those boxes again. Enrolment writes the member row first, then the payment, the staged
 * locker's rental and the referrer's points, and records in its result what was really written.
 * checkMember runs the same checks alone, and enrolMember repeats them so that the card number is
 * tested in the transaction that inserts it.
 */
#include "members/enrolment.h"

#include "data/auditlog.h"

#include "data/cardtype.h"
#include "data/history.h"
#include "data/member.h"
#include "data/settingrows.h"
#include "data/words.h"
#include "members/cardtypes.h"
#include "platform/checked.h"
#include "platform/clock.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/password.h"

#include <climits>

namespace velmo::members {

using namespace enrol_text;

namespace {


// isDigit also accepts the digits of other scripts, so the upper bound narrows it to 0 to 9. An
// empty text passes, which is why the callers deal with that case first.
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
    // Signs and points are already turned down, so the conversion can only fail by overflow, as
    // with "3000000000".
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
    // The largest int fails the month and day limits later, so an overlong number gets the
    // birthday warning and not the "not a number" error.
    return ok ? v : INT_MAX;
}

MemberRefusal refuse(const QString& text, Icon icon, MemberField field) {
    MemberRefusal r;
    r.text = text;
    r.icon = icon;
    r.field = field;
    return r;
}

// The refusal quotes the text as typed, blanks included.
MemberRefusal notANumberIn(const QString& typed, MemberField field) {
    return refuse(notANumber(typed), Icon::Error, field);
}

// What the checks read, as numbers.
struct Numbers {
    // Amount, visits, days and points are filled only when adding; in an edit they stay zero and
    // must not be written.
    Money amount;
    qint64 visits = 0, days = 0, points = 0;
    int month = 0, day = 0;
};

// Returns the first refusal, or nothing when all checks pass. `n` is filled along the way, so it
// is complete only in the second case. The order decides which message the user sees when several
// boxes are wrong.
std::optional<MemberRefusal> runChecks(db::Connection& c, const MemberForm& f, MemberMode mode,
                                       bool smsLoginMissing, Numbers& n) {
    const bool adding = mode == MemberMode::Adding;
    const QString card = f.card.trimmed();
    if (card.isEmpty()) return refuse(kCardEmpty, Icon::Error, MemberField::Card);
    if (f.name.trimmed().isEmpty()) return refuse(kMemberNameEmpty, Icon::Error, MemberField::Name);
    if (f.type.trimmed().isEmpty()) return refuse(kTypeEmpty, Icon::Error, MemberField::Type);
    // Both texts are compared trimmed, as the password is also trimmed before it is hashed. Two
    // blank boxes count as equal and pass.
    if (f.password.trimmed() != f.password2.trimmed())
        return refuse(kPasswordsDiffer, Icon::Warning, MemberField::Password);
    if (adding) {
        if (data::memberExists(c, card)) return refuse(kCardExists, Icon::Error, MemberField::Card);
        const QString typed = f.amount.trimmed();
        // A blank amount is zero. A negative one can be parsed but is refused with the same text
        // as an unreadable one.
        if (typed.isEmpty()) {
            n.amount = Money();
        } else if (const auto m = Money::parse(typed); m && *m >= Money()) {
            n.amount = *m;
        } else {
            return notANumberIn(f.amount, MemberField::Amount);
        }
        // The login matters only when money is taken; an enrolment with amount zero goes through
        // without it.
        if (!n.amount.isZero() && smsLoginMissing) return refuse(kLoginFirst, Icon::Warning, MemberField::None);
    }

    // Both boxes are read before either range is tested, so an unreadable day is reported ahead of
    // a month of 13.
    const auto month = readBirthdayPart(f.month);
    if (!month) return notANumberIn(f.month, MemberField::Month);
    const auto day = readBirthdayPart(f.day);
    if (!day) return notANumberIn(f.day, MemberField::Day);
    if (*month > 12) return refuse(kBadBirthday, Icon::Warning, MemberField::Month);
    if (*day > 31) return refuse(kBadBirthday, Icon::Warning, MemberField::Day);
    n.month = int(*month);
    n.day = int(*day);
    // Exactly one of the two is missing or zero: a blank month with day 5 is refused as "00-05",
    // and the field tells the dialog to empty both boxes. Two blanks give 0 and 0, which means no
    // birthday.
    if ((n.month == 0) != (n.day == 0)) {
        return refuse(invalidBirthday(n.month, n.day), Icon::Warning, MemberField::Birthday);
    }
    // Month and day are each in range by now, so what is left to fail is a day too long for its
    // month, such as 02-30 or 04-31. That is why the focus goes to the day.
    if (!isBirthday(n.month, n.day)) return refuse(invalidBirthday(n.month, n.day), Icon::Warning, MemberField::Day);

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
    QDateTime registered;
    QDate from, until;
    Money rent, deposit;
    QString remark;
};

std::optional<StagedLocker> stagedLocker(db::Connection& c) {
    // Only the first row is read; an empty table means that no locker is staged.
    db::Query q(c, "select * from [临时衣柜出租]");
    if (!q.next()) return std::nullopt;
    StagedLocker s;
    s.number = q.text("衣柜编号");
    s.registered = Clock::parseDateTime(q.text("登记日期"));
    s.from = Clock::parseDate(q.text("起始日期"));
    s.until = Clock::parseDate(q.text("截止日期"));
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

bool isBirthday(int month, int day) {
    if (month == 0 && day == 0) return true;
    if (month < 1 || month > 12 || day < 1 || day > 31) return false;
    if (month == 2) return day <= 28;
    if (month == 4 || month == 6 || month == 9 || month == 11) return day <= 30;
    return true;
}

void discardStagedLocker(db::Connection& c) { db::Query::run(c, "delete from [临时衣柜出租]"); }

qint64 referralPoints(Money amount, Money yuanPerPoint) {
    // 250.50 yuan is 25050 cents and rounds to the even 250; at a rate of 10.00 yuan per point
    // that earns 25 points. A rate of 0.50 rounds to 0, and the test below then returns before the
    // division.
    const int64_t yuan = checked::divRoundHalfEven(amount.cents(), 100);
    const int64_t rate = checked::divRoundHalfEven(yuanPerPoint.cents(), 100);
    if (rate <= 0 || yuan <= 0) return 0;
    return yuan / rate;
}

std::optional<MemberRefusal> checkMember(db::Connection& c, const MemberForm& f, MemberMode mode,
                                         bool smsLoginMissing) {
    // The parsed numbers are dropped here; only the verdict is wanted.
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
    const auto type = data::findCardType(c, e.type);
    // A type name that is not found does not stop the enrolment: the card is then not
    // count-limited and gets no points or days from a type.
    const bool countLimited = type && type->countLimited();
    const qint64 cardPoints = type ? type->points : 0;
    // The member starts with the points typed plus those of the type, so 100 typed and 50 from the
    // type give 150. A sum that does not fit is refused instead of wrapping.
    const auto points = checked::add(n.points, cardPoints);
    if (!points) return Result::refused(refuse(kPointsTooLarge, Icon::Warning, MemberField::Points));
    e.points = *points;

    // When the card opens at once, its expiry is computed from the days of the stored type, not
    // from the days box, though the box's value is still what is written as the valid days. A type
    // with 0 days leaves the expiry unset.
    if (f.openOnJoin) {
        e.opened = f.joined;
        const qint64 typeDays = type ? type->days : 0;
        if (typeDays != 0) {
            const auto until = checked::addDays(f.joined, typeDays);
            if (!until) return Result::refused(refuse(kDateTooLate, Icon::Warning, MemberField::None));
            e.expires = *until;
        }
    } else if (!checked::fitsDays(Clock::today(), e.days)) {
        // The card opens at its first visit, today at the earliest: days that
        // would carry the expiry past the last date could never be used.
        return Result::refused(refuse(kDateTooLate, Icon::Warning, MemberField::Days));
    }

    // A locker chosen in the picker is rented with the card, if it is still free.
    std::optional<StagedLocker> locker;
    // The box only tells that a locker is wanted; the number and the terms come from the staged
    // row. With nothing staged the member is written without a locker.
    if (!f.locker.trimmed().isEmpty()) {
        locker = stagedLocker(c);
        if (locker) {
            db::Query l(c, "select [状态] from [衣柜设置] where [衣柜编号]=:ygbh");
            l.bind("ygbh", locker->number);
            // A locker that has no settings row is refused just like one that is not free.
            if (!l.next() || l.text("状态") != data::words::kLockerFree)
                return Result::refused(refuse(kLockerTaken, Icon::Warning, MemberField::Locker));
            e.locker = locker->number;
        }
    }

    const QString typedPassword = f.password.trimmed();
    data::Member m;
    m.card = e.card;
    m.name = e.name;
    m.type = e.type;
    m.mobile = e.mobile;
    m.phone = f.phone.trimmed();
    m.joined = f.joined;
    m.opened = e.opened;
    m.expires = e.expires;
    m.state = data::words::kMemberUsable;
    // No password is stored as an empty text, not as the hash of one.
    m.password = typedPassword.isEmpty() ? QString() : password::hash(typedPassword);
    m.birthday = birthdayText(n.month, n.day);
    m.gender = f.gender;
    m.payment = f.payment;
    m.source = f.source.trimmed();
    m.documentKind = f.documentKind.trimmed();
    m.documentNo = f.documentNo.trimmed();
    m.coach = f.coach;
    m.locker = e.locker;
    m.consultant = f.consultant;
    m.goal = f.goal.trimmed();
    m.referrer = f.referrer.trimmed();
    m.referrerCard = f.referrerCard;
    m.remarks = f.remarks;
    m.photo = f.photo;
    m.points = e.points;
    // The remaining visits start at the number typed, while the flag that makes them count comes
    // from the stored type.
    m.remaining = e.visits;
    m.validDays = e.days;
    m.price = e.amount;
    m.countLimited = countLimited;
    data::insertMember(c, m);

    // A zero amount writes no top-up row, and `paid` stays false so the caller can tell.
    if (!e.amount.isZero()) {
        data::insertTopUp(c, {e.at, e.card, e.name, e.amount, Money(), e.amount, kPaymentPrefix + e.type, f.payment,
                              operatorName, kPaymentNote});
        e.paid = true;
    }

    // The rental and the removal of the staged row share the enrolment's transaction, so if the
    // enrolment is not committed the choice is still staged for another try.
    if (locker && !e.locker.isEmpty()) {
        data::LockerRental rental;
        rental.ledger = {e.card,          e.name,         e.type,         locker->number, locker->registered, {},
                         locker->from,    locker->until,  locker->rent,   locker->deposit, locker->remark,
                         operatorName};
        // The row just written, whatever other rentals were added meanwhile.
        e.rentalId = data::rentLockerRows(c, rental);
        // The staged choice is used up.
        db::Query::run(c, "delete from [临时衣柜出租]");
    }

    // Credit needs a referrer's name, a payment and the card number from the picker; a name typed
    // by hand alone credits nobody.
    if (!f.referrer.trimmed().isEmpty() && !e.amount.isZero() && !f.referrerCard.isEmpty()) {
        const qint64 earned = referralPoints(e.amount, data::readOtherSettings(c).referralRate);
        // The referrer is looked up only when there is something to credit. If that card is
        // unknown the credit is skipped and the enrolment still goes ahead.
        const auto referrer = earned > 0 ? data::readMember(c, f.referrerCard) : std::nullopt;
        if (referrer) {
            const auto total = checked::add(referrer->points, earned);
            // The member, payment and rental rows are already written at this point, so leaving
            // before the commit is what keeps them from being kept without the referrer's points.
            if (!total) return Result::refused(refuse(kPointsTooLarge, Icon::Warning, MemberField::None));
            data::updateMember(c, f.referrerCard, {{"会员积分", *total}});
            e.referrerCard = f.referrerCard;
            e.referralPoints = earned;
        }
    }

    // The text is built from the result record, so the locker and the referrer are mentioned only
    // when they were really written.
    QString what = QStringLiteral("会员登记：%1，会员类型 %2，交费 %3 元（%4）").arg(e.name, e.type, e.amount.toString(), f.payment);
    if (!e.locker.isEmpty()) what += QStringLiteral("，租用衣柜 %1").arg(e.locker);
    if (e.referralPoints > 0)
        what += QStringLiteral("，介绍人 %1 积分增加 %2").arg(e.referrerCard).arg(e.referralPoints);
    // The entry is written before the commit, so the log and the rows it describes are kept or
    // lost together.
    data::logOperation(c, data::logcat::kFee, e.card, what, operatorName);
    t.commit();
    return Result::ok(e);
}

MemberOutcome<MemberEdit> editMember(data::TqelvoDMForm& dm, const MemberForm& f) {
    using Result = MemberOutcome<MemberEdit>;
    db::Connection& c = dm.mainADOC();
    db::Transaction t(c);

    Numbers n;
    // In this mode the card number's uniqueness, the amount and the card terms are not checked, so
    // the login flag has no effect.
    if (auto r = runChecks(c, f, MemberMode::Editing, false, n)) return Result::refused(*r);

    MemberEdit e;
    e.card = f.card.trimmed();
    const auto row = data::readMember(c, e.card);
    if (!row) return Result::gone(kUnknownCard);
    // Taken before the update, since the change log needs the old values.
    const QVariantMap before = data::memberSnapshot(c, e.card);
    const QString typed = f.password.trimmed();
    // The stored password is passed through as it is; hashing it again would make it useless.
    const QString storedPassword = typed.isEmpty() ? row->password : password::hash(typed);
    // Locker and type are reported from the stored row because an edit does not write them,
    // whatever the form holds.
    e.locker = row->locker;
    e.type = row->type;
    e.name = f.name.trimmed();
    e.mobile = f.mobile.trimmed();
    e.phone = f.phone.trimmed();
    e.coach = f.coach;
    e.consultant = f.consultant;

    // Only personal details are listed. Type, locker, opening and expiry dates, points and
    // remaining visits are left out, so a value for them in the form has no effect here.
    data::ColumnValues columns{{"会员姓名", e.name},
                               {"移动电话", e.mobile},
                               {"固定电话", e.phone},
                               {"会员密码", storedPassword},
                               {"会员生日", birthdayText(n.month, n.day)},
                               {"性别", f.gender},
                               {"信息来源", f.source.trimmed()},
                               {"证件名称", f.documentKind.trimmed()},
                               {"证件号码", f.documentNo.trimmed()},
                               {"健身教练", f.coach},
                               {"会籍顾问", f.consultant},
                               {"健身需求", f.goal.trimmed()},
                               {"备注说明", f.remarks},
                               {"会员照片", f.photo}};
    // Writing the date regardless would give a member without a join date the one that the box
    // merely displayed.
    if (!f.keepJoined) columns.push_back({"加入时间", f.joined});
    data::updateMember(c, e.card, columns);
    data::logMemberChange(c, data::logcat::kEdit, e.card, QStringLiteral("修改会员资料"), before);
    t.commit();
    return Result::ok(e);
}

} // namespace velmo::members
