#pragma once
#include "platform/db/connection.h"
#include "platform/outcome.h"
#include "platform/db/dataset.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace velmo::staff {

// One row of [员工设置].
struct Employee {
    qint64 id = 0;       // [编号]
    QString name;        // [姓名]
    QString position;    // [职务]
    QString phone;       // [联系电话]
    QString address;     // [联系地址]
    QString state;       // [状态]: "正常", "离职", "其它"
    QString remark;      // [备注]
};

// The states an employee may be given, in the editor's order.
QStringList employeeStates();

enum class StaffField { None, Name, Position };

// The row's key, or why it was not written.
using StaffOutcome = velmo::Outcome<qint64, StaffField>;

std::optional<Employee> employeeById(db::Connection& c, qint64 id);

// Writes an employee with every text trimmed: adding inserts, otherwise the
// row `e.id` is rewritten. A name and a position are required; duplicate
// names are allowed. Throws db::DbError when the store fails.
StaffOutcome saveEmployee(db::Connection& c, const Employee& e, bool adding);
// Records elsewhere that name the employee stay as they are.
void deleteEmployee(db::Connection& c, qint64 id);

// Position names in table order.
QStringList positionNames(db::Connection& c);
// Appends a position; an empty (trimmed) name is refused.
StaffOutcome addPosition(db::Connection& c, const QString& name);
// Employees who hold the position keep its name.
void deletePosition(db::Connection& c, qint64 id);

// The staff list's search: former staff shown or not, one position or all
// (empty), and a name part matched literally.
struct StaffSearch {
    bool showLeft = false;
    QString position;
    QString name;
};
// The list filter for a search; empty (no filter) when no condition applies.
db::Dataset::Filter staffFilter(const StaffSearch& s);

inline const QString kAllPositions = QStringLiteral("所有职务");
inline const QString kNameEmpty = QStringLiteral("员工姓名不能为空！");
inline const QString kPositionEmpty = QStringLiteral("所任职务不能为空！");
inline const QString kPositionNameEmpty = QStringLiteral("职务名称不能为空！");
inline const QString kEmployeeGone = QStringLiteral("该员工已不存在！");

// The lists the windows open, in one place with the rules above.
namespace sql {
// 员工设置 as the employee list shows it.
inline const QString kEmployees = QStringLiteral(
    "select * from [员工设置] order by [编号]");
// The positions, in the order they were added.
inline const QString kPositions = QStringLiteral(
    "select * from [职务] order by [编号]");
} // namespace sql

} // namespace velmo::staff
