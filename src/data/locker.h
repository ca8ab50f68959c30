#pragma once
#include "platform/db/connection.h"

#include <QStringList>

namespace velmo::data {

// The numbers of every locker set up ([衣柜设置].[衣柜编号]), in the order
// they were added, for pick lists outside the lockers' own windows.
QStringList lockerNumbers(db::Connection& c);

} // namespace velmo::data
