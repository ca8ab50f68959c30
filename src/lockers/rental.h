#pragma once
#include "data/history.h"
#include "lockers/lockersetup.h"

#include <QDate>
#include <QDateTime>

namespace velmo::lockers {

// Rental, renewal and return of lockers. Each call re-reads the locker and
// the member inside one transaction, writes the ledger 衣柜出租, the locker row
// and the member's 衣柜编号 together or not at all, and throws db::DbError
// (the engine's text) after rolling back. Receipts, messages and the panel
// follow a returned success.

// The boxes a refusal puts the focus on.
enum class RentField { None, Member, Locker, Until };
template <class T>
using RentOutcome = velmo::Outcome<T, RentField>;

struct RentRequest {
    QString card;           // the renter
    QString locker;         // 衣柜编号 chosen
    bool temporary = false; // for the day: start, end and expiry today, no rent
    QDate from, until;      // a long-term rental's period
    Money rent;             // a long-term rental's rent
    QString remark;
    // The member-panel path keeps the renter's card type on the locker; the
    // management window's rent dialog leaves it empty.
    bool keepType = true;
    QString operatorName;   // who takes the rent and the deposit
};

struct Rental {
    qint64 rentalId = 0;    // 衣柜出租.编号 of the row just written
    QString card, name, type;
    QString locker, lockerName;
    Money deposit, rent;
    QDate from, until;
    bool temporary = false;
    QDateTime at;
};

Outcome<Rental, RentField> rentLocker(db::Connection& c, const RentRequest& r);

// The locker picked while a member is enrolled, kept in 临时衣柜出租 until the
// member is saved (the enrolment rents it then). Refused when the locker is
// not free (or gone).
struct StagedRental {
    QString locker, lockerName;
    Money deposit, rent;
    QDate from, until;
    QString remark;
    QDateTime at;
};
Outcome<StagedRental, RentField> stageForEnrolment(db::Connection& c, const QString& locker, const QDate& from,
                                                   const QDate& until, Money rent, const QString& remark);

struct RenewRequest {
    QString locker;
    QDate until;            // the new end
    Money amount;           // rent paid for the renewal
    QString remark;         // replaces the rental's remark
    // Who takes the rent: kept on a ledger row the renewal appends. A renewed
    // row keeps the operator who rented it out.
    QString operatorName = {};
};

struct Renewal {
    QString locker, lockerName, card, renter;
    Money deposit, amount;
    QDate previousEnd;      // invalid when the locker had none
    QDate until;
    qint64 rentalId = 0;    // the rental row renewed (or appended)
    bool appended = false;  // the rental row was missing and a new one was written
};

// A rental without its ledger row (emptied by the cleanup) gets a new 租用
// row over the renewed period, so the rent paid is recorded somewhere.
Outcome<Renewal, RentField> renewLocker(db::Connection& c, const RenewRequest& r);

struct ReturnDone {
    QString locker, card, renter;
    Money deposit;
    bool ledgerRow = false; // false: the locker had no renter, nothing was refunded
};

// Frees the locker; with a renter, also clears the member's 衣柜编号 (only
// where it names this locker) and appends the 退柜 row refunding the deposit,
// given back by `operatorName`.
Outcome<ReturnDone, RentField> returnLocker(db::Connection& c, const QString& locker,
                                            const QString& operatorName = {});

// What the member panel's locker button opens for the member `card`, whose
// 衣柜编号 reads `shown`. The member's number can be stale (the locker freed in
// its set-up, deleted, or rented to another member meanwhile): then the member
// rents nothing and gets the picker, as a member without a number does.
enum class PanelLockerEntry { Picker, Return, Menu };
PanelLockerEntry panelLockerEntry(db::Connection& c, const QString& card, const QString& shown);

// Clears the member's 衣柜编号 when it is `number` and that locker is not
// rented to the member; true when it was cleared.
bool forgetStaleLocker(db::Connection& c, const QString& card, const QString& number);

// The end a renewal proposes: the current end + 90 days, or today + 90 when
// the locker has none (at most 9999-12-31).
QDate proposedRenewalEnd(const QDate& currentEnd);

namespace rent_text {
inline const QString kNoMember = QStringLiteral("请首先选择会员！");
inline const QString kUnknownCard = QStringLiteral("会员卡号不存在！");
inline const QString kNoLocker = QStringLiteral("请选择要出租的衣柜！");
inline const QString kLockerGone = QStringLiteral("该衣柜已经不存在，请选择其它的衣柜！");
inline const QString kNotFree = QStringLiteral("该衣柜处于非可用状态，请选择其它的衣柜！");
inline const QString kNotRentable = QStringLiteral("该衣柜处于不可用状态，不能出租！");
inline const QString kNotRentedRenew = QStringLiteral("该衣柜处于非租用状态，不能续费！");
inline const QString kNotRentedReturn = QStringLiteral("该衣柜处于非租用状态，不能退柜！");
inline const QString kEndBeforeStart = QStringLiteral("结束日期不能小于起始日期！");
inline const QString kRentTooLarge = QStringLiteral("租金合计过大，不能保存！");
// "该会员已经租用衣柜X！"
QString alreadyRents(const QString& locker);
inline const QString& kRented = data::kLockerLedgerRented;
inline const QString& kReturned = data::kLockerLedgerReturned;
} // namespace rent_text

} // namespace velmo::lockers
