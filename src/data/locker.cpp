/*
 * Reads the locker numbers in key order; with no lockers the list is empty.
 */
#include "data/locker.h"

#include "platform/db/query.h"

namespace velmo::data {

QStringList lockerNumbers(db::Connection& c) {
    db::Query q(c, "select [衣柜编号] from [衣柜设置] order by [编号]");
    QStringList out;
    while (q.next()) out << q.text("衣柜编号");
    return out;
}

} // namespace velmo::data
