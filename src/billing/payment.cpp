/*
 * Computes what a membership renewal, a custom renewal or a stored value top-up changes on a
 * member, and writes it. The free functions are rules that work on a PayingMember and a given day,
 * and the dialog texts and the writes share them. The three write methods follow one path: open a
 * transaction, load the member, take a snapshot, compute and range-check the new values, update
 * the member, insert the payment row, log and commit. A refusal returns before the commit, so it
 * leaves nothing written. The PaymentDone handed back starts from the member's old values and is
 * overwritten where the payment changes them.
 */
#include "billing/payment.h"

#include "data/auditlog.h"

#include "data/cardtype.h"
#include "data/history.h"
#include "data/member.h"
#include "platform/checked.h"
#include "platform/clock.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

namespace velmo::billing {

using namespace payment_text;

namespace {

std::optional<QDate> addDays(const QDate& from, qint64 days) { return checked::addDays(from, days); }

// A date past 9999-12-31 is refused at "保存"; the display says why.
const QString kPastLastDate = QStringLiteral("超过9999-12-31");

QString dateOrOverflow(const QDate& from, qint64 days) {
    const auto d = addDays(from, days);
    return d ? Clock::dateText(*d) : kPastLastDate;
}

// A card not opened yet opens at its first visit, today at the earliest: days
// that would carry it past the last date are shown as such.
QString notOpenedText(const QDate& today, qint64 days) {
    return checked::fitsDays(today, days) ? QStringLiteral("开卡%1天后").arg(days) : kPastLastDate;
}

// The same limit at the payment: the days a card not opened yet will count from today.
bool unopenedDaysFit(const PayingMember& m, qint64 days, const QDate& today) {
    // Only a card with neither an opening date nor an expiry needs this test; where an expiry
    // exists, the computed date itself shows the overflow.
    return m.isOpened() || m.hasExpiry() || checked::fitsDays(today, days);
}

// An emptied count box counts as 0; digits only otherwise.
std::optional<qint64> readCount(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return 0;
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    // toLongLong also fails on a number too large for 64 bits, so letters, overflow and negative
    // counts all end as nullopt, which the callers turn into a refusal.
    if (!ok || v < 0) return std::nullopt;
    return v;
}

PaymentOutcome refuse(const QString& text, bool memberGone = false) {
    return memberGone ? PaymentOutcome::gone(text) : PaymentOutcome::refused(text);
}

void writeExpiry(db::Connection& c, const QString& card, const QVariant& date) {
    data::updateMember(c, card, {{"到期日期", date}});
}

void insertPayment(db::Connection& c, const PaymentDone& p, const QString& description, const QString& method,
                   const QString& remark) {
    data::insertTopUp(c, {p.at, p.card, p.name, p.amount, p.bonus, p.paid, description, method, p.operatorName,
                          remark});
}

// Fills the result with the member's state before the payment. Fields that the payment kind does
// not touch, such as the balance in a renewal, therefore still report the right value afterwards.
PaymentDone started(const PayingMember& m, PaymentKind kind, const QString& operatorName) {
    PaymentDone p;
    p.kind = kind;
    p.card = m.card;
    p.name = m.name;
    p.mobile = m.mobile;
    p.operatorName = operatorName;
    p.type = m.type;
    p.at = Clock::now();
    p.remaining = m.remaining;
    p.days = m.days;
    p.points = m.points;
    p.balance = m.balance;
    p.opened = m.isOpened();
    p.expires = m.expires;
    return p;
}

} // namespace

// ------------------------------------------------------------------ rules

NewExpiry renewalExpiry(const PayingMember& m, qint64 typeDays, bool difference, const QDate& today) {
    NewExpiry e;
    if (typeDays == 0) {
        // A type without a day limit: unlimited from now on, no prompt.
        e.kind = m.hasExpiry() ? NewExpiry::Kind::Clear : NewExpiry::Kind::Keep;
        return e;
    }
    // A card not opened yet takes its expiry from the new days at its first
    // visit, and an opened card without a limit keeps none, ticked or not.
    if (!m.hasExpiry()) return e;
    // A card that expires today still counts as valid; it is expired from the next day on.
    e.expired = m.expires < today;
    e.kind = NewExpiry::Kind::Set;
    // A price difference swaps the type, so the new days count from the opening date instead of
    // being added to the old expiry. For a card opened 2023-01-01 that expires 2023-01-31, a
    // 90-day type gives 2023-04-01 with the difference ticked and 2023-05-01 without. An overflow
    // leaves the date invalid, which renew() refuses.
    e.date = addDays(difference && m.isOpened() ? m.opened : m.expires, typeDays).value_or(QDate());
    return e;
}

NewExpiry customExpiry(const PayingMember& m, qint64 days, const QDate& today) {
    NewExpiry e;
    // Without an expiry there is no date to extend. The typed days still reach the member, because
    // customRenew() adds them to the day count.
    if (!m.hasExpiry()) return e;
    e.kind = NewExpiry::Kind::Set;
    e.expired = m.expires < today;
    e.date = addDays(m.expires, days).value_or(QDate());
    return e;
}

QDate promptDate(const PayingMember& m, qint64 days, ExpiryChoice choice, const QDate& today) {
    // With an expiry of 2023-03-01, today 2023-03-11 and 5 days, accumulating gives 2023-03-06,
    // which has already passed, while recomputing gives 2023-03-16. Any choice other than
    // Recompute accumulates.
    const QDate from = choice == ExpiryChoice::Recompute ? today : m.expires;
    return addDays(from, days).value_or(QDate());
}

// Shows the date before any prompt, so for an expired card the stored expiry can differ once the
// operator chooses to recompute. The order of the tests matters: the opening date wins over the
// expiry when the difference is ticked.
QString renewalExpiryText(const PayingMember& m, qint64 typeDays, bool difference, const QDate& today) {
    if (typeDays == 0) return kUnlimitedDays;
    if (difference && m.isOpened()) return dateOrOverflow(m.opened, typeDays);
    if (m.hasExpiry()) return dateOrOverflow(m.expires, typeDays);
    if (!m.isOpened()) return notOpenedText(today, typeDays);
    return kUnlimitedDays;
}

QString customExpiryText(const PayingMember& m, qint64 days, const QDate& today) {
    if (m.hasExpiry()) return dateOrOverflow(m.expires, days);
    if (!m.isOpened()) {
        // An unopened card keeps the days it already has, so 30 stored and 10 typed days are shown
        // as 40. A sum that overflows gets the same text as a date past the limit.
        const auto total = checked::add(m.days, days);
        return total ? notOpenedText(today, *total) : kPastLastDate;
    }
    return kUnlimitedDays;
}

QString visitsText(qint64 visits) {
    return visits == 0 ? kUnlimitedVisits : QStringLiteral("%1次").arg(visits);
}

Money referencePrice(db::Connection& c, const PayingMember& m, PaymentCaller caller) {
    if (caller != PaymentCaller::MainWindow) return m.ownPrice;
    const auto type = data::findCardType(c, m.type);
    if (!type) return Money();
    // Dividing the cents by 100 rounds to whole yuan, with halves going to the even side: 199.50
    // becomes 200 and 198.50 becomes 198. A type that is no longer found gives a reference of
    // zero.
    return Money::fromYuan(checked::divRoundHalfEven(type->price.cents(), 100));
}

Money renewalAmount(const PayingMember& m, Money price, Money reference, bool difference, bool opening,
                    PaymentCaller caller) {
    if (m.isOpened() && !difference) {
        // Only the first proposal from the main window is rounded; after a change of type or tick
        // the exact list price is proposed.
        if (opening && caller == PaymentCaller::MainWindow)
            return Money::fromYuan(checked::divRoundHalfEven(price.cents(), 100));
        return price;
    }
    return opening ? Money() : price - reference;
}

QString plainAmount(Money m) {
    QString s = m.toString();   // "150.50"
    // The text has two decimals, so 150.00 loses three characters and 150.50 only its last zero,
    // while 150.25 stays as it is. The whole-yuan case has to be tested first, or 150.00 would end
    // as 150.0.
    if (s.endsWith(QStringLiteral(".00"))) return s.left(s.size() - 3);
    if (s.endsWith('0')) return s.left(s.size() - 1);
    return s;
}

QString changeNote(const QString& oldType, const QString& newType) {
    return QStringLiteral("由以前的") + oldType + QStringLiteral("更换成") + newType;
}

QStringList paymentMethods() {
    return {QStringLiteral("现金"), QStringLiteral("微信"), QStringLiteral("支付宝"), QStringLiteral("银行卡")};
}

// ------------------------------------------------------------------ writes

Payments::Payments(data::TqelvoDMForm& dm, QString operatorName) : dm_(dm), operator_(std::move(operatorName)) {}

std::optional<PayingMember> Payments::load(const QString& card) {
    const auto row = data::readMember(dm_.mainADOC(), card);
    if (!row) return std::nullopt;
    PayingMember m;
    m.card = row->card;
    m.name = row->name;
    m.type = row->type;
    m.mobile = row->mobile;
    m.balance = row->balance;
    m.ownPrice = row->price;
    m.remaining = row->remaining;
    m.days = row->validDays;
    m.points = row->points;
    m.opened = row->opened;
    m.expires = row->expires;
    return m;
}

// Runs the same rule as renew() but writes nothing, so the dialog can ask before it pays. An
// unknown member or type gives false here, and renew() then reports the refusal.
bool Payments::renewalNeedsPrompt(const RenewalRequest& r) {
    const auto m = load(r.card);
    const auto type = data::findCardType(dm_.mainADOC(), r.type);
    if (!m || !type) return false;
    const NewExpiry e = renewalExpiry(*m, type->days, r.difference, Clock::today());
    return e.kind == NewExpiry::Kind::Set && e.expired;
}

bool Payments::customNeedsPrompt(const CustomRenewalRequest& r) {
    const auto m = load(r.card);
    const auto days = readCount(r.days);
    // Days that cannot be read need no prompt, since customRenew() refuses them anyway.
    if (!m || !days) return false;
    const NewExpiry e = customExpiry(*m, *days, Clock::today());
    return e.kind == NewExpiry::Kind::Set && e.expired;
}

PaymentOutcome Payments::renew(const RenewalRequest& r, ExpiryChoice choice) {
    db::Connection& c = dm_.mainADOC();
    const QDate today = Clock::today();
    // The member and the type are read after the transaction starts, so the payment is computed
    // from the stored state and not from what the dialog showed when it opened.
    db::Transaction t(c);
    const auto m = load(r.card);
    if (!m) return refuse(kUnknownCard, true);
    const auto type = data::findCardType(c, r.type);
    if (!type) return refuse(kTypeGone);
    // The snapshot has to be taken before the first update, because the log entry at the end
    // receives it as the state before the payment.
    const QVariantMap before = data::memberSnapshot(c, m->card);

    PaymentDone p = started(*m, PaymentKind::Renewal, operator_);
    NewExpiry e = renewalExpiry(*m, type->days, r.difference, today);
    // For an expired card the prompt's date replaces the one from renewalExpiry(), even when the
    // difference is ticked.
    if (e.kind == NewExpiry::Kind::Set && e.expired)
        e.date = promptDate(*m, type->days, choice == ExpiryChoice::None ? ExpiryChoice::Accumulate : choice, today);
    if (e.kind == NewExpiry::Kind::Set && !e.date.isValid()) return refuse(kDateTooLate);
    if (!unopenedDaysFit(*m, type->days, today)) return refuse(kDateTooLate);
    const auto points = checked::add(m->points, type->points);
    if (!points) return refuse(kPointsTooMany);
    p.points = *points;

    if (e.kind == NewExpiry::Kind::Set) {
        writeExpiry(c, m->card, e.date);
        p.expires = e.date;
    } else if (e.kind == NewExpiry::Kind::Clear) {
        writeExpiry(c, m->card, QVariant());
        p.expires = QDate();
    }

    p.type = type->name;
    p.days = type->days;
    p.remaining = type->visits;   // the type's count replaces what was left
    // A type with 0 visits has no visit limit, so the flag is written as false and the count of 0
    // is not taken for a used-up card.
    p.countLimited = type->visits != 0;
    p.typeVisits = type->visits;
    data::updateMember(c, m->card,
                       {{"会员类型", p.type},
                        {"有效天数", p.days},
                        {"有效次数", p.remaining},
                        {"售价", QVariant::fromValue(type->price)},
                        {"会员积分", p.points},
                        {"次数有效", p.countLimited}});

    p.amount = r.amount;
    p.paid = r.amount;
    insertPayment(c, p, QStringLiteral("交费等级：") + p.type, r.method, r.remark);
    data::logMemberChange(c, data::logcat::kFee, m->card,
                          QStringLiteral("会员续费 %1 元（%2，交费等级：%3）").arg(r.amount.toString(), r.method, p.type), before);
    t.commit();
    PaymentOutcome o;
    o.value = p;
    return o;
}

PaymentOutcome Payments::customRenew(const CustomRenewalRequest& r, ExpiryChoice choice) {
    // Both counts are read before the transaction opens, so bad input is refused without touching
    // the database.
    const auto days = readCount(r.days);
    if (!days) return refuse(kDaysTooMany);
    const auto visits = readCount(r.visits);
    if (!visits) return refuse(kVisitsTooMany);

    db::Connection& c = dm_.mainADOC();
    const QDate today = Clock::today();
    db::Transaction t(c);
    const auto m = load(r.card);
    if (!m) return refuse(kUnknownCard, true);
    const QVariantMap before = data::memberSnapshot(c, m->card);

    PaymentDone p = started(*m, PaymentKind::Custom, operator_);
    p.addedDays = *days;
    p.addedVisits = *visits;
    NewExpiry e = customExpiry(*m, *days, today);
    if (e.kind == NewExpiry::Kind::Set && e.expired)
        e.date = promptDate(*m, *days, choice == ExpiryChoice::None ? ExpiryChoice::Accumulate : choice, today);
    if (e.kind == NewExpiry::Kind::Set && !e.date.isValid()) return refuse(kDateTooLate);
    // Days and visits are added to what the member has, unlike in renew(), which replaces them
    // with the type's values.
    const auto newDays = checked::add(m->days, *days);
    if (!newDays) return refuse(kDaysTooMany);
    const auto newVisits = checked::add(m->remaining, *visits);
    if (!newVisits) return refuse(kVisitsTooMany);
    p.days = *newDays;
    p.remaining = *newVisits;
    // The check uses the new total, not just the typed days, because an unopened card will count
    // all of them from its first visit.
    if (!unopenedDaysFit(*m, p.days, today)) return refuse(kDateTooLate);

    if (e.kind == NewExpiry::Kind::Set) {
        writeExpiry(c, m->card, e.date);
        p.expires = e.date;
    }
    // The type, its price, the points and the visit limit flag stay as they were; a custom renewal
    // changes just these two counts and, where there is one, the expiry.
    data::updateMember(c, m->card, {{"有效天数", p.days}, {"有效次数", p.remaining}});

    p.amount = r.amount;
    p.paid = r.amount;
    insertPayment(c, p, QStringLiteral("自定义续费"), r.method, r.remark);
    data::logMemberChange(c, data::logcat::kFee, m->card,
                          QStringLiteral("自定义续费 %1 元（%2）").arg(r.amount.toString(), r.method), before);
    t.commit();
    PaymentOutcome o;
    o.value = p;
    return o;
}

PaymentOutcome Payments::topUp(const TopUpRequest& r) {
    db::Connection& c = dm_.mainADOC();
    db::Transaction t(c);
    const auto m = load(r.card);
    if (!m) return refuse(kUnknownCard, true);
    const QVariantMap before = data::memberSnapshot(c, m->card);

    PaymentDone p = started(*m, PaymentKind::TopUp, operator_);
    // The balance grows by the credited amount, and the bonus is what was credited beyond the
    // money received: 500 credited for 450 paid gives a bonus of 50. Paying more than is credited
    // makes the bonus negative.
    const auto balance = checked::add(m->balance.cents(), r.credited.cents());
    const auto bonus = checked::sub(r.credited.cents(), r.paid.cents());
    if (!balance || !bonus) return refuse(kBalanceTooLarge);
    p.balance = Money::fromCents(*balance);
    data::updateMember(c, m->card, {{"卡内余额", QVariant::fromValue(p.balance)}});

    p.amount = r.credited;
    p.bonus = Money::fromCents(*bonus);
    p.paid = r.paid;
    insertPayment(c, p, QStringLiteral("会员交费"), r.method, r.remark);
    data::logMemberChange(c, data::logcat::kFee, m->card,
                          QStringLiteral("会员充值 %1 元，实收 %2 元（%3）").arg(r.credited.toString(), r.paid.toString(), r.method),
                          before);
    t.commit();
    PaymentOutcome o;
    o.value = p;
    return o;
}

} // namespace velmo::billing
