/*
 * Reads and writes the staff table [员工设置] and the position table [职务], and builds the row filter
 * for the staff list. A write and its log entry share one transaction, so they are committed
 * together. Missing required names are refused before a transaction opens. An employee row holds
 * its position as text and nothing here ties the two tables by key, so changing one table leaves
 * the other as it is.
 */
#include "staff/employees.h"

#include "data/auditlog.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "staff/staffpicks.h"

namespace velmo::staff {

// staffFilter() compares the stored text with kLeftState, so the text offered here must stay the
// same as the text in the table.
QStringList employeeStates() { return {kActiveState, kLeftState, kOtherState}; }

std::optional<Employee> employeeById(db::Connection& c, qint64 id) {
    db::Query q(c, "select * from [员工设置] where [编号]=:bh");
    q.bind("bh", id);
    // An unknown id is a normal result, not an error; deleteEmployee() depends on this to do
    // nothing for a row that has gone.
    if (!q.next()) return std::nullopt;
    Employee e;
    e.id = q.integer("编号");
    e.name = q.text("姓名");
    e.position = q.text("职务");
    e.phone = q.text("联系电话");
    e.address = q.text("联系地址");
    e.state = q.text("状态");
    e.remark = q.text("备注");
    return e;
}

StaffOutcome saveEmployee(db::Connection& c, const Employee& e, bool adding) {
    // Trimmed before the checks, so a name of spaces alone is refused as empty.
    const QString name = e.name.trimmed();
    const QString position = e.position.trimmed();
    if (name.isEmpty()) return StaffOutcome::refused(kNameEmpty, Icon::Error, StaffField::Name);
    if (position.isEmpty()) return StaffOutcome::refused(kPositionEmpty, Icon::Error, StaffField::Position);
    db::Transaction t(c);
    const QString table = QStringLiteral("员工设置"), key = QStringLiteral("编号");
    // Must be read before the update overwrites the row. An insert has no earlier state, hence the
    // empty map.
    const QVariantMap before = adding ? QVariantMap() : data::rowSnapshot(c, table, key, e.id);
    db::Query q(c);
    if (adding)
        q.setSql("insert into [员工设置] ([姓名],[职务],[联系电话],[联系地址],[状态],[备注]) "
                 "values(:xm,:zw,:lxdh,:lxdz,:zt,:bz)");
    else
        q.setSql("update [员工设置] set [姓名]=:xm,[职务]=:zw,[联系电话]=:lxdh,[联系地址]=:lxdz,"
                 "[状态]=:zt,[备注]=:bz where [编号]=:bh");
    // Both statements use the same parameter names, so these bindings serve the insert and the
    // update alike; :bh exists in the update alone and is bound separately.
    q.bind("xm", name).bind("zw", position).bind("lxdh", e.phone.trimmed()).bind("lxdz", e.address.trimmed());
    q.bind("zt", e.state.trimmed()).bind("bz", e.remark.trimmed());
    if (!adding) q.bind("bh", e.id);
    // Deleted meanwhile: say so rather than close as if saved.
    if (q.exec() == 0 && !adding) return StaffOutcome::refused(kEmployeeGone);
    // Taken directly after the insert, before logging runs further statements on the connection.
    const qint64 id = adding ? c.lastInsertId() : e.id;
    // The row is read back by its key, so the log gets what the table now holds, trimmed texts
    // included, and not what the caller passed in.
    data::logRowChange(c, data::logcat::kSettings, name, adding ? QStringLiteral("增加员工") : QStringLiteral("修改员工"),
                       before, data::rowSnapshot(c, table, key, id));
    t.commit();
    return StaffOutcome::ok(id);
}

void deleteEmployee(db::Connection& c, qint64 id) {
    db::Transaction t(c);
    // Read first, because the log text needs the name, position and state after the row is gone.
    // An entry is written only when the delete really removed a row.
    const auto e = employeeById(c, id);
    if (e && db::Query::run(c, "delete from [员工设置] where [编号]=:bh", {{"bh", id}}) > 0)
        data::logOperation(c, data::logcat::kSettings, e->name,
                           QStringLiteral("删除员工 %1（职务 %2，状态 %3）").arg(e->name, e->position, e->state));
    t.commit();
}

QStringList positionNames(db::Connection& c) {
    QStringList names;
    db::Query q(c, "select [职务名称] from [职务] order by [编号]");
    while (q.next()) names << q.text("职务名称");
    return names;
}

StaffOutcome addPosition(db::Connection& c, const QString& name) {
    const QString n = name.trimmed();
    if (n.isEmpty()) return StaffOutcome::refused(kPositionNameEmpty, Icon::Error, StaffField::Name);
    db::Transaction t(c);
    db::Query::run(c, "insert into [职务] ([职务名称]) values(:zwmc)", {{"zwmc", n}});
    // Fetched before the log entry is written, for the same reason as in saveEmployee().
    const qint64 id = c.lastInsertId();
    data::logOperation(c, data::logcat::kSettings, n, QStringLiteral("增加职务 %1").arg(n));
    t.commit();
    return StaffOutcome::ok(id);
}

void deletePosition(db::Connection& c, qint64 id) {
    db::Transaction t(c);
    // The log entry needs the name, which can no longer be read once the row is deleted.
    const QString name = db::Query::scalar(c, "select [职务名称] from [职务] where [编号]=:bh", {{"bh", id}}).toString();
    if (db::Query::run(c, "delete from [职务] where [编号]=:bh", {{"bh", id}}) > 0)
        data::logOperation(c, data::logcat::kSettings, name, QStringLiteral("删除职务 %1").arg(name));
    t.commit();
}

db::Dataset::Filter staffFilter(const StaffSearch& s) {
    const bool hideLeft = !s.showLeft;
    // The "all positions" caption is a choice in the list, not a stored position; it becomes the
    // empty string, which means no condition.
    const QString position = s.position == kAllPositions ? QString() : s.position;
    const QString name = s.name.trimmed();
    if (!hideLeft && position.isEmpty() && name.isEmpty()) return {};
    // The conditions are captured by value, so the filter outlives the search it came from. With
    // showLeft false, position 所有职务 and name " 李 ", it drops former staff and keeps names
    // containing 李.
    return [hideLeft, position, name](const db::Dataset& ds, const db::Dataset::Row& r) {
        if (hideLeft && ds.field(r, "状态").toString() == kLeftState) return false;
        if (!position.isEmpty() && ds.field(r, "职务").toString() != position) return false;
        // Typed text is matched as written: no character is a wildcard.
        if (!name.isEmpty() && !db::containsLiteral(ds.field(r, "姓名").toString(), name)) return false;
        return true;
    };
}

} // namespace velmo::staff
