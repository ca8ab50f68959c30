/*
 * Turns each kind of employee selection into a fixed statement and delivers its rows either to a
 * grid's dataset or as a list of distinct names. Both routes take their SQL from pickSql(), so a
 * changed condition reaches grids and pick lists together. keepStored() works on a finished list
 * and touches no database.
 */
#include "staff/staffpicks.h"

#include "platform/db/query.h"

namespace velmo::staff {

QString pickSql(Pick p) {
    // The position and state are the system's own constants, not typed text.
    switch (p) {
    case Pick::Consultants:
        return QStringLiteral("select [姓名],[职务],[状态],[备注] from [员工设置] "
                              "where [职务]='会籍顾问' and [状态]='正常' order by [编号]");
    case Pick::Coaches:
        return QStringLiteral("select [姓名],[职务],[状态],[备注] from [员工设置] "
                              "where [职务]<>'会籍顾问' and [状态]='正常' order by [编号]");
    case Pick::ActiveStaff:
        return QStringLiteral("select [姓名],[职务],[状态],[备注] from [员工设置] "
                              "where [状态]='正常' order by [编号]");
    case Pick::AllStaff:
        return QStringLiteral("select [编号],[姓名] as [员工姓名],[职务] as [员工职务] from [员工设置] "
                              "order by [编号]");
    }
    return {};
}

void openPick(db::Dataset& ds, Pick p) {
    ds.setSql(pickSql(p));
    ds.open();
}

QStringList pickNames(db::Connection& c, Pick p) {
    db::Query q(c, pickSql(p));
    // AllStaff renames the column in its statement, so the alias here must change along with
    // pickSql().
    const QString column = p == Pick::AllStaff ? QStringLiteral("员工姓名") : QStringLiteral("姓名");
    QStringList names;
    while (q.next()) {
        const QString n = q.text(column);
        if (!n.isEmpty() && !names.contains(n)) names << n;
    }
    return names;
}

// `offered` is a copy, so the caller's list stays unchanged.
QStringList keepStored(QStringList offered, const QString& stored) {
    if (!stored.isEmpty() && !offered.contains(stored)) offered << stored;
    return offered;
}

} // namespace velmo::staff
