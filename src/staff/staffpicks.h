#pragma once
#include "platform/db/connection.h"
#include "platform/db/dataset.h"

#include <QString>
#include <QStringList>

namespace velmo::staff {

// The one place that says which employees other windows may choose from.
// Only the state "正常" counts as active; the position "会籍顾问" marks the
// membership consultants, and every other position counts as a coach.

inline const QString kConsultantPosition = QStringLiteral("会籍顾问");
inline const QString kActiveState = QStringLiteral("正常");
inline const QString kLeftState = QStringLiteral("离职");
inline const QString kOtherState = QStringLiteral("其它");

enum class Pick {
    Consultants,  // [职务] = '会籍顾问' and [状态] = '正常'
    Coaches,      // [职务] <> '会籍顾问' and [状态] = '正常'
    ActiveStaff,  // [状态] = '正常'
    AllStaff,     // everybody, any state
};

// The statement of a selection, for a dataset a grid is bound to. The first
// three give [姓名],[职务],[状态],[备注]; AllStaff gives [编号],
// [姓名] as [员工姓名], [职务] as [员工职务]. Rows in the order employees were added.
QString pickSql(Pick p);
// Sets the dataset's statement to the selection and opens it.
void openPick(db::Dataset& ds, Pick p);

// The names of a selection for a pick list, in the order employees were
// added. A name held by two employees is listed once (other tables refer to
// employees by name only); empty names are left out.
QStringList pickNames(db::Connection& c, Pick p);
inline QStringList consultants(db::Connection& c) { return pickNames(c, Pick::Consultants); }
inline QStringList coaches(db::Connection& c) { return pickNames(c, Pick::Coaches); }
inline QStringList activeStaff(db::Connection& c) { return pickNames(c, Pick::ActiveStaff); }
inline QStringList allStaff(db::Connection& c) { return pickNames(c, Pick::AllStaff); }

// A record being edited keeps the name it holds even when the list no longer
// offers it (the employee left, the position was deleted): the list with
// `stored` added at the end when it is neither empty nor offered.
QStringList keepStored(QStringList offered, const QString& stored);

} // namespace velmo::staff
