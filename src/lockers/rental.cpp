/*
 * Rents, renews and returns lockers, and tells the member panel which of these to offer. The
 * locker row is the authority on who rents it; the 衣柜编号 kept with the member is a copy that can
 * lag behind. Each operation reads the locker through lockerByNumber, which locks it, makes its
 * refusals before the first write, then changes the rows, adds the audit entry and commits last.
 * 出租编号 on the locker leads a renewal to the ledger row it extends.
 */
#include "lockers/rental.h"

#include "data/auditlog.h"

#include "data/history.h"
#include "data/member.h"
#include "data/words.h"
#include "platform/checked.h"
#include "platform/clock.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

namespace velmo::lockers {

using namespace rent_text;

QString rent_text::alreadyRents(const QString& locker) {
    return QStringLiteral("该会员已经租用衣柜%1！").arg(locker);
}

namespace {

// The locker the member rents now, judged from the lockers (the member's own
// 衣柜编号 may be stale); empty when none.
QString lockerRentedBy(db::Connection& c, const QString& card) {
    // A card left on a locker that is not rented doesn't count. If several lockers match, the one
    // added first is named.
    db::Query q(c, "select [衣柜编号] from [衣柜设置] where [会员卡号]=:hykh and [状态]=:zt order by [编号]");
    q.bind("hykh", card).bind("zt", data::words::kLockerRented);
    return q.next() ? q.text("衣柜编号") : QString();
}

} // namespace

namespace {
// False for a missing locker, one without a renter and one rented to another card.
// panelLockerEntry and forgetStaleLocker share this test, so they agree on which numbers are
// stale.
bool rentsIt(const std::optional<Locker>& l, const QString& card) {
    return l && l->hasRenter() && l->card == card;
}
} // namespace

// Example: the member's number reads A8, but A8 is now rented to another card, so the picker
// opens. The answer holds only for this moment; the operation that follows reads the locker again.
PanelLockerEntry panelLockerEntry(db::Connection& c, const QString& card, const QString& shown) {
    if (shown.trimmed().isEmpty()) return PanelLockerEntry::Picker;
    const auto l = lockerByNumber(c, shown.trimmed());
    if (!rentsIt(l, card)) return PanelLockerEntry::Picker;
    // A day rental has nothing to renew: straight to the return.
    return l->temporary ? PanelLockerEntry::Return : PanelLockerEntry::Menu;
}

bool forgetStaleLocker(db::Connection& c, const QString& card, const QString& number) {
    db::Transaction t(c);
    if (number.isEmpty() || rentsIt(lockerByNumber(c, number), card)) return false;
    // Matching the number as well as the card keeps a different number the member has received
    // meanwhile. If no row matches, nothing is logged and the result is false.
    const bool cleared = db::Query::run(c, "update [会员信息] set [衣柜编号]='' where [会员卡号]=:hykh and [衣柜编号]=:ygbh",
                                        {{"hykh", card}, {"ygbh", number}}) > 0;
    if (cleared)
        data::logOperation(c, data::logcat::kLocker, card,
                           QStringLiteral("会员不再租用的衣柜编号被清除：衣柜编号：%1 → 空").arg(number));
    t.commit();
    return cleared;
}

// Counts from the current end, not from today, so overdue days fall within the new period: an end
// of 1 March proposes 30 May.
QDate proposedRenewalEnd(const QDate& currentEnd) {
    const QDate from = currentEnd.isValid() ? currentEnd : Clock::today();
    return checked::addDays(from, 90).value_or(checked::lastDate());
}

Outcome<Rental, RentField> rentLocker(db::Connection& c, const RentRequest& r) {
    using R = Outcome<Rental, RentField>;
    const QString card = r.card.trimmed();
    if (card.isEmpty()) return R::refused(kNoMember, Icon::Warning, RentField::Member);
    if (r.locker.trimmed().isEmpty()) return R::refused(kNoLocker, Icon::Warning, RentField::Locker);
    // Read once, so the ledger time and the dates of a day rental can't fall on different sides of
    // midnight.
    const QDateTime now = Clock::now();
    Rental out;
    out.temporary = r.temporary;
    out.at = now;
    // The period and rent in the request are ignored for a day rental. The deposit is still
    // charged, as it comes from the locker below.
    if (r.temporary) {
        out.from = out.until = now.date();
    } else {
        // A start and end on the same day pass.
        if (!r.from.isValid() || !r.until.isValid() || r.until < r.from)
            return R::refused(kEndBeforeStart, Icon::Warning, RentField::Until);
        out.from = r.from;
        out.until = r.until;
        out.rent = r.rent;
    }

    db::Transaction t(c);
    const auto member = data::readMember(c, card);
    if (!member) return R::gone(kUnknownCard);
    const auto locker = lockerByNumber(c, r.locker.trimmed());
    if (!locker) return R::refused(kLockerGone, Icon::Warning, RentField::Locker);
    if (locker->state != data::words::kLockerFree) return R::refused(kNotFree, Icon::Warning, RentField::Locker);
    // One locker per member, judged from the locker rows. A stale number on the member therefore
    // doesn't block a new rental.
    if (const QString held = lockerRentedBy(c, member->card); !held.isEmpty())
        return R::refused(alreadyRents(held), Icon::Warning, RentField::Member);

    // Card, number and names come from the rows just read, not from the request, so ledger, locker
    // and member all carry the stored spelling. The deposit is the one in the locker's set-up; the
    // request has no field for it.
    out.card = member->card;
    out.name = member->name;
    out.type = member->type;
    out.locker = locker->number;
    out.lockerName = locker->name;
    out.deposit = locker->deposit;
    data::LockerRental rental;
    // Filled by position: the empty sixth value is the kind of row, for which the renewal and the
    // return pass kRented and kReturned.
    rental.ledger = {out.card, out.name, out.type, out.locker, now, {}, out.from, out.until, out.rent, out.deposit,
                     r.remark.trimmed(), r.operatorName};
    rental.lockerId = locker->id;
    rental.temporary = out.temporary;
    rental.typeOnLocker = r.keepType;
    out.rentalId = data::rentLockerRows(c, rental);
    data::updateMember(c, out.card, {{"衣柜编号", out.locker}});
    // member was read before updateMember, so member->locker still gives the old number for the
    // "→" part of the entry.
    data::logOperation(c, data::logcat::kLocker, out.card,
                       QStringLiteral("%1衣柜 %2：%3 至 %4，租金 %5，押金 %6；衣柜编号：%7 → %2")
                           .arg(out.temporary ? QStringLiteral("临时出租") : QStringLiteral("出租"), out.locker,
                                Clock::dateText(out.from), Clock::dateText(out.until), out.rent.toString(),
                                out.deposit.toString(), data::logValue(member->locker)),
                       r.operatorName);
    t.commit();
    return R::ok(out);
}

// Writes only the staging table. The locker stays free and nothing is reserved, so another desk
// can still rent it before the enrolment is saved.
Outcome<StagedRental, RentField> stageForEnrolment(db::Connection& c, const QString& number, const QDate& from,
                                                   const QDate& until, Money rent, const QString& remark) {
    using R = Outcome<StagedRental, RentField>;
    if (number.trimmed().isEmpty()) return R::refused(kNoLocker, Icon::Warning, RentField::Locker);
    if (!from.isValid() || !until.isValid() || until < from)
        return R::refused(kEndBeforeStart, Icon::Warning, RentField::Until);
    db::Transaction t(c);
    const auto locker = lockerByNumber(c, number.trimmed());
    if (!locker) return R::refused(kLockerGone, Icon::Warning, RentField::Locker);
    if (locker->state != data::words::kLockerFree) return R::refused(kNotFree, Icon::Warning, RentField::Locker);
    StagedRental s;
    s.locker = locker->number;
    s.lockerName = locker->name;
    s.deposit = locker->deposit;
    s.rent = rent;
    s.from = from;
    s.until = until;
    s.remark = remark.trimmed();
    s.at = Clock::now();
    // Empties the whole table, so it holds one pick at most and a new choice replaces the last.
    // Inside the transaction, a failed insert brings the earlier pick back.
    db::Query::run(c, "delete from [临时衣柜出租]");
    db::Query::run(c,
                   "insert into [临时衣柜出租] ([衣柜编号],[衣柜名称],[登记日期],[起始日期],[截止日期],[租金],[押金],[备注]) "
                   "values(:ygbh,:ygmc,:djrq,:qsrq,:jzrq,:zj,:yj,:bz)",
                   {{"ygbh", s.locker},
                    {"ygmc", s.lockerName},
                    {"djrq", Clock::dateTimeText(s.at)},
                    {"qsrq", Clock::dateText(s.from)},
                    {"jzrq", Clock::dateText(s.until)},
                    {"zj", QVariant::fromValue(s.rent)},
                    {"yj", QVariant::fromValue(s.deposit)},
                    {"bz", s.remark}});
    t.commit();
    return R::ok(s);
}

Outcome<Renewal, RentField> renewLocker(db::Connection& c, const RenewRequest& r) {
    using R = Outcome<Renewal, RentField>;
    if (!r.until.isValid()) return R::refused(kEndBeforeStart, Icon::Warning, RentField::Until);
    db::Transaction t(c);
    const auto locker = lockerByNumber(c, r.locker.trimmed());
    if (!locker) return R::refused(kLockerGone);
    // A locker set to 已租 in the set-up has nobody to renew for.
    if (!locker->hasRenter()) return R::refused(kNotRentedRenew);

    Renewal out;
    out.locker = locker->number;
    out.lockerName = locker->name;
    out.card = locker->card;
    out.renter = locker->renter;
    out.deposit = locker->deposit;
    out.amount = r.amount;
    out.previousEnd = locker->until;
    out.until = r.until;

    db::Query row(c, "select [租金] from [衣柜出租] where [编号]=:bh");
    row.bind("bh", locker->rentalId);
    // The id is tested first, so no query runs for a locker that has no rental row.
    const bool found = locker->rentalId > 0 && row.next();
    if (found) {
        // The row collects the rent of all its renewals: 300.00 plus 100.00 is 30000 + 10000
        // cents, stored as 400.00. A sum that doesn't fit is refused before anything is written.
        const auto total = checked::add(row.money("租金").cents(), r.amount.cents());
        if (!total) return R::refused(kRentTooLarge);
        db::Query::run(c, "update [衣柜出租] set [租金]=:zj,[截止日期]=:jzrq,[备注]=:bz where [编号]=:bh",
                       {{"zj", QVariant::fromValue(Money::fromCents(*total))},
                        {"jzrq", Clock::dateText(r.until)},
                        {"bz", r.remark.trimmed()},
                        {"bh", locker->rentalId}});
        out.rentalId = locker->rentalId;
    } else {
        // The ledger row is gone (cleanup): record this renewal as a rental of
        // its own, so the rent taken is not lost.
        const auto member = data::readMember(c, locker->card);
        // The new row starts where the old period ended. Its deposit is zero because a renewal
        // takes none, and a member who no longer exists is entered with the name and type kept on
        // the locker.
        const QDate start = locker->until.isValid() ? locker->until : Clock::today();
        out.rentalId = data::insertLockerLedgerRow(
            c, {locker->card, member ? member->name : locker->renter, member ? member->type : locker->renterType,
                locker->number, Clock::now(), kRented, start, r.until, r.amount, Money(), r.remark.trimmed(),
                r.operatorName});
        out.appended = true;
    }
    // Storing the id lets the next renewal find a row appended above and add to it. A renewed day
    // rental becomes a long-term one, so the panel then offers the menu instead of going straight
    // to the return.
    db::Query::run(c, "update [衣柜设置] set [到期日期]=:dqrq,[临时出租]=:lscz,[出租编号]=:czbh where [编号]=:bh",
                   {{"dqrq", Clock::dateText(r.until)}, {"lscz", false}, {"czbh", out.rentalId},
                    {"bh", locker->id}});
    data::noteMemberChanged(c, locker->card);
    data::logOperation(c, data::logcat::kLocker, locker->card,
                       QStringLiteral("衣柜 %1 续租，租金 %2；截止日期：%3 → %4")
                           .arg(out.locker, r.amount.toString(), data::logValue(out.previousEnd), Clock::dateText(r.until)),
                       r.operatorName);
    t.commit();
    return R::ok(out);
}

Outcome<ReturnDone, RentField> returnLocker(db::Connection& c, const QString& number, const QString& operatorName) {
    using R = Outcome<ReturnDone, RentField>;
    db::Transaction t(c);
    const auto locker = lockerByNumber(c, number.trimmed());
    if (!locker) return R::refused(kLockerGone);
    // Tests rented(), not hasRenter(), so a locker set to 已租 by hand can be freed as well.
    if (!locker->rented()) return R::refused(kNotRentedReturn);

    ReturnDone out;
    out.locker = locker->number;
    out.card = locker->card;
    out.renter = locker->renter;
    out.deposit = locker->deposit;
    // The local copy keeps the values from before the release; hasRenter(), the card and the
    // deposit below depend on that.
    data::releaseLocker(c, locker->id);
    // Nobody holds a free locker: the renter's number goes, and so does a
    // stale one another member kept. A number naming another locker stays.
    db::Query::run(c, "update [会员信息] set [衣柜编号]='' where [衣柜编号]=:ygbh", {{"ygbh", locker->number}});
    if (locker->hasRenter()) {
        const auto member = data::readMember(c, locker->card);
        // The negative deposit cancels the one booked at the rental: 100 taken, -100 returned.
        // editLocker refuses a rented locker, so the amount is still the one charged. No rent is
        // given back for unused days.
        data::insertLockerLedgerRow(c, {locker->card, member ? member->name : locker->renter,
                                        member ? member->type : QString(""), locker->number, Clock::now(), kReturned,
                                        {}, {}, Money(), -locker->deposit, QString(""), operatorName});
        if (member) out.renter = member->name;
        out.ledgerRow = true;
        data::noteMemberChanged(c, locker->card);
    }
    // Filed under the renter's card, or under the locker number when there was no renter.
    data::logOperation(c, data::logcat::kLocker, locker->hasRenter() ? locker->card : locker->number,
                       QStringLiteral("退还衣柜 %1（租用人 %2），退押金 %3；状态：%4 → %5")
                           .arg(out.locker, data::logValue(out.renter), out.deposit.toString(), locker->state,
                                data::words::kLockerFree),
                       operatorName);
    t.commit();
    return R::ok(out);
}

} // namespace velmo::lockers
