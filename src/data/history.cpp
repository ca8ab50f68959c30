/*
 * Writes top-up rows and locker rentals, and keeps a rented locker's row in step with its ledger
 * row. A rental runs in a fixed order: the ledger row first, then the locker row that stores the
 * ledger key, then the clearing of that locker number from other members. Freeing a locker resets
 * the locker row through one shared statement and leaves the ledger alone. No function here opens
 * a transaction, so a caller that needs its statements to stand or fall together must hold one.
 */
#include "data/history.h"

#include "data/words.h"
#include "platform/clock.h"
#include "platform/db/query.h"

namespace velmo::data {

namespace {

// An invalid date is bound as null, so a rental without an end is stored as null rather than as an
// empty text.
QVariant dateOrNull(const QDate& d) { return d.isValid() ? QVariant(Clock::dateText(d)) : QVariant(); }

// What a freed locker shows; the caller appends its own where clause.
const char* const kReleaseSql = "update [衣柜设置] set [状态]=:zt,[会员卡号]='',[会员姓名]='',[会员类型]='',"
                                "[到期日期]=:dqrq,[临时出租]=:lscz,[出租编号]=0 where ";

// Binds the placeholders of kReleaseSql's set list; the one in the where clause is added by the
// caller under its own name, bh or hykh.
QVariantMap released() { return {{"zt", words::kLockerFree}, {"dqrq", QVariant()}, {"lscz", false}}; }

} // namespace

void insertTopUp(db::Connection& c, const TopUpRow& r) {
    db::Query::run(c,
                   "insert into [会员充值] ([充值日期],[会员卡号],[会员姓名],[充值金额],[优惠金额],[实际存入金额],"
                   "[充值说明],[结帐方式],[操作员],[备注]) "
                   "values(:czrq,:hykh,:hyxm,:czje,:yhje,:crje,:czsm,:jzfs,:czy,:bz)",
                   {{"czrq", Clock::dateTimeText(r.at)},
                    {"hykh", r.card},
                    {"hyxm", r.name},
                    {"czje", QVariant::fromValue(r.amount)},
                    {"yhje", QVariant::fromValue(r.bonus)},
                    {"crje", QVariant::fromValue(r.paid)},
                    {"czsm", r.description},
                    {"jzfs", r.payment},
                    {"czy", r.operatorName},
                    {"bz", r.remark}});
}

qint64 insertLockerLedgerRow(db::Connection& c, const LockerLedgerRow& r) {
    db::Query::run(c,
                   "insert into [衣柜出租] ([会员卡号],[会员姓名],[会员类型],[衣柜编号],[登记日期],[出租状态],"
                   "[起始日期],[截止日期],[租金],[押金],[备注],[操作员]) "
                   "values(:hykh,:hyxm,:hylx,:ygbh,:djrq,:czzt,:qsrq,:jzrq,:zj,:yj,:bz,:czy)",
                   {{"hykh", r.card},
                    {"hyxm", r.name},
                    {"hylx", r.type},
                    {"ygbh", r.locker},
                    {"djrq", Clock::dateTimeText(r.registered)},
                    {"czzt", r.state},
                    {"qsrq", dateOrNull(r.from)},
                    {"jzrq", dateOrNull(r.until)},
                    {"zj", QVariant::fromValue(r.rent)},
                    {"yj", QVariant::fromValue(r.deposit)},
                    {"bz", r.remark},
                    {"czy", r.operatorName}});
    // Read straight after the insert on the same connection: another insert in between would make
    // this that row's key.
    return c.lastInsertId();
}

qint64 rentLockerRows(db::Connection& c, const LockerRental& rental) {
    LockerLedgerRow row = rental.ledger;
    // Set on a copy, so the state the caller filled in has no effect and its struct stays
    // unchanged.
    row.state = kLockerLedgerRented;
    // The ledger row goes first because its key is bound as czbh in the locker update below.
    const qint64 id = insertLockerLedgerRow(c, row);
    // Without typeOnLocker the locker row gets an empty text for the type, while the ledger row
    // still records it.
    QVariantMap p{{"zt", words::kLockerRented},
                  {"hykh", row.card},
                  {"hyxm", row.name},
                  {"hylx", rental.typeOnLocker ? row.type : QString("")},
                  {"dqrq", dateOrNull(row.until)},
                  {"lscz", rental.temporary},
                  {"czbh", id}};
    // A key above 0 picks one locker; otherwise each locker row carrying the ledger's number is
    // marked. Only the placeholder the chosen clause names is added to the parameters.
    QString where;
    if (rental.lockerId > 0) {
        where = QStringLiteral("[编号]=:bh");
        p.insert("bh", rental.lockerId);
    } else {
        where = QStringLiteral("[衣柜编号]=:ygbh");
        p.insert("ygbh", row.locker);
    }
    db::Query::run(c,
                   "update [衣柜设置] set [状态]=:zt,[会员卡号]=:hykh,[会员姓名]=:hyxm,[会员类型]=:hylx,"
                   "[到期日期]=:dqrq,[临时出租]=:lscz,[出租编号]=:czbh where " + where,
                   p);
    // The locker is the renter's now: another member's number naming it is stale.
    db::Query::run(c, "update [会员信息] set [衣柜编号]='' where [衣柜编号]=:ygbh and [会员卡号]<>:hykh",
                   {{"ygbh", row.locker}, {"hykh", row.card}});
    return id;
}

// Touches the locker row alone: a 退柜 ledger row and the number kept in the member's own row are
// left to the caller.
void releaseLocker(db::Connection& c, qint64 lockerId) {
    QVariantMap p = released();
    p.insert("bh", lockerId);
    db::Query::run(c, QString::fromUtf8(kReleaseSql) + "[编号]=:bh", p);
}

// The where clause tests the card as it stood before the update, so it still matches although the
// same statement empties that column. A card without a locker changes nothing.
void releaseLockersOf(db::Connection& c, const QString& card) {
    QVariantMap p = released();
    p.insert("hykh", card);
    db::Query::run(c, QString::fromUtf8(kReleaseSql) + "[会员卡号]=:hykh", p);
}

} // namespace velmo::data
