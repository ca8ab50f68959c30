#pragma once
#include "platform/db/connection.h"
#include "platform/money.h"

#include <QDate>
#include <QDateTime>
#include <QString>

// The history rows several operations write, each in one place: a payment, a
// registration and a correction all leave a 会员充值 row; a rental at the
// locker desk and one made with a new card both leave a 衣柜出租 row and the
// locker 已租; a return and a member's deletion both free the locker.
namespace velmo::data {

// One row of [会员充值].
struct TopUpRow {
    QDateTime at;            // 充值日期
    QString card;            // 会员卡号
    QString name;            // 会员姓名
    Money amount;            // 充值金额 (what the card is credited with)
    Money bonus;             // 优惠金额
    Money paid;              // 实际存入金额 (what was taken)
    QString description;     // 充值说明
    QString payment;         // 结帐方式
    QString operatorName;    // 操作员
    QString remark;          // 备注
};
void insertTopUp(db::Connection& c, const TopUpRow& row);

// The ledger words of [衣柜出租].[出租状态].
inline const QString kLockerLedgerRented = QStringLiteral("租用");
inline const QString kLockerLedgerReturned = QStringLiteral("退柜");

// One row of [衣柜出租]. An invalid from/until is stored as null.
struct LockerLedgerRow {
    QString card, name, type;    // 会员卡号, 会员姓名, 会员类型
    QString locker;              // 衣柜编号
    QDateTime registered;        // 登记日期
    QString state;               // 出租状态: kLockerLedgerRented or kLockerLedgerReturned
    QDate from, until;           // 起始日期, 截止日期
    Money rent, deposit;         // 租金, 押金 (a return books the deposit back as negative)
    QString remark;              // 备注
    QString operatorName = {};   // 操作员: who took the rent or gave the deposit back
};
// Returns the key the row got.
qint64 insertLockerLedgerRow(db::Connection& c, const LockerLedgerRow& row);

// A locker handed to a member: which locker of [衣柜设置], and what the
// locker row then shows beside the ledger row.
struct LockerRental {
    LockerLedgerRow ledger;      // its state is set to kLockerLedgerRented
    qint64 lockerId = 0;         // [衣柜设置].[编号]; 0: the locker(s) numbered ledger.locker
    bool temporary = false;      // 临时出租
    bool typeOnLocker = true;    // the locker row keeps the renter's 会员类型
};
// Writes the 租用 ledger row and marks the locker 已租 for the renter, until
// the rental's end, pointing at that ledger row; returns the ledger row's key.
qint64 rentLockerRows(db::Connection& c, const LockerRental& rental);

// Frees a locker: 可用, no renter, no end date, no ledger row pointed at.
void releaseLocker(db::Connection& c, qint64 lockerId);
// Frees every locker rented to `card` (the member is deleted).
void releaseLockersOf(db::Connection& c, const QString& card);

} // namespace velmo::data
