#pragma once
// The two lists of the locker management window, as statements: the state of
// every locker, and the rental ledger of a period (bound with DayRange).
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/dayrange.h"

#include <QString>

namespace velmo::lockers {

inline const QString kLockerStateSql = QStringLiteral("select * from [衣柜设置] order by [衣柜编号]");

// The ledger of a period in locker order (then as rented). Two forms give the
// same rows in the same order: a short period is found through the date index
// and sorted; a long one walks ix衣柜出租_柜号, which holds every column listed
// here, so nothing is sorted or read from the table. The "||''" keeps the
// engine off the date index for the walk.
#define VELMO_RENTAL_LEDGER_COLUMNS \
    "select [编号],[会员卡号],[会员姓名],[会员类型],[衣柜编号],[登记日期],[出租状态],[起始日期],[截止日期]," \
    "[租金],[押金],[备注] from [衣柜出租] "
inline const QString kRentalLedgerSql = QStringLiteral(
    VELMO_RENTAL_LEDGER_COLUMNS "where [登记日期]>=:rq1 and [登记日期]<:rq2 "
    "order by [衣柜编号],[登记日期],[编号]");
inline const QString kRentalLedgerWalkSql = QStringLiteral(
    VELMO_RENTAL_LEDGER_COLUMNS "where [登记日期]||''>=:rq1 and [登记日期]||''<:rq2 "
    "order by [衣柜编号],[登记日期],[编号]");
#undef VELMO_RENTAL_LEDGER_COLUMNS

// The form for `range`: the walk once the period holds more than a 32nd of
// the ledger (where sorting starts to cost more than walking the whole index).
// Counting stops at that share, so deciding costs little for any period.
inline QString rentalLedgerSql(db::Connection& c, const DayRange& range) {
    const qint64 enough = db::Query::scalar(c, "select count(*) from [衣柜出租]").toLongLong() / 32 + 1;
    db::Query q(c, "select count(*) as n from (select 1 from [衣柜出租] where [登记日期]>=:rq1 and [登记日期]<:rq2 "
                   "limit :n) t");
    range.bind(q);
    q.bind("n", QVariant(enough));
    const qint64 inRange = q.next() ? q.value("n").toLongLong() : 0;
    return inRange >= enough ? kRentalLedgerWalkSql : kRentalLedgerSql;
}

// The lists the windows open, in one place with the rules above.
namespace sql {
// The lockers for the picker, by number.
inline const QString kLockersByNumber = QStringLiteral(
    "select [编号],[衣柜编号],[衣柜名称],[押金],[状态],[备注] from [衣柜设置] order by [衣柜编号]");
// The lockers as set up, in the order they were added.
inline const QString kLockers = QStringLiteral(
    "select [编号],[衣柜编号],[衣柜名称],[押金],[状态],[备注] from [衣柜设置] order by [编号]");
} // namespace sql

} // namespace velmo::lockers
