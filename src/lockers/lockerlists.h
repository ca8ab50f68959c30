#pragma once
// The two lists of the locker management window, as statements: the state of
// every locker, and the rental ledger of a period (bound with DayRange).
#include <QString>

namespace velmo::lockers {

inline const QString kLockerStateSql = QStringLiteral("select * from [衣柜设置] order by [衣柜编号]");
inline const QString kRentalLedgerSql = QStringLiteral(
    "select * from [衣柜出租] where [登记日期]>=:rq1 and [登记日期]<:rq2 order by [衣柜编号]");

} // namespace velmo::lockers
