/*
 * Database side of the operators: listing them, checking and changing passwords, adding and
 * deleting them, and writing their rights. Functions that refuse input return an enum, which
 * messageOf turns into the text a window shows; an outcome of success has an empty text. Adding,
 * deleting, changing a password and writing rights each run in a transaction that also holds the
 * log entry, so the data and its log are kept or dropped together. Leaving such a function before
 * commit() undoes its writes.
 */
#include "access/operators.h"

#include "data/auditlog.h"

#include <QHash>

#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/password.h"

#include <QtGlobal>

namespace velmo::access {

QStringList operatorNames(db::Connection& c) {
    QStringList names;
    db::Query q(c, "select [操作人员] from [操作人员] order by [编号]");
    while (q.next()) names << q.text("操作人员");
    return names;
}

namespace {
// The stored password of `name`; false when there is no such operator.
bool storedPassword(db::Connection& c, const QString& name, QString* stored) {
    // The name is bound as a parameter, so quotes in it cannot alter the statement. `stored` is
    // written just when a row was found.
    db::Query q(c, "select * from [操作人员] where [操作人员]=:czry");
    q.bind("czry", name);
    if (!q.next()) return false;
    *stored = q.text("操作密码");  // an empty value of older data may be NULL: the same as ""
    return true;
}
} // namespace

// Works in three steps: look up and compare, log, then upgrade an old plain value. Logging stands
// before the early return so that failed attempts are recorded too; an empty `logged` skips it.
PasswordCheck verifyPassword(db::Connection& c, const QString& name, const QString& typed, const QString& logged) {
    QString stored;
    const bool known = storedPassword(c, name, &stored);
    const PasswordCheck r = !known ? PasswordCheck::NoSuchOperator
                          : password::check(stored, typed) ? PasswordCheck::Ok : PasswordCheck::Wrong;
    if (!logged.isEmpty()) {
        const QString who = c.operatorName();
        QString what = r == PasswordCheck::Ok ? logged
                     : r == PasswordCheck::Wrong ? logged + QStringLiteral("失败：密码不对")
                                                 : logged + QStringLiteral("失败：没有这个操作人员");
        // The earlier operator is added just when it is known and differs from the one tried. If A
        // is current and B tries "换班登录" with a wrong password, the text is "换班登录失败：密码不对（此前的操作员
        // A）".
        if (!who.isEmpty() && who != name) what += QStringLiteral("（此前的操作员 %1）").arg(who);
        data::logOperation(c, data::logcat::kLogin, name, what, name);
    }
    if (r != PasswordCheck::Ok) return r;
    if (!password::isHash(stored)) {
        // The plain value just checked, so `typed` is the password: keep its hash
        // instead. A failed write leaves the plain value, which still checks and
        // is replaced at the next login; it does not stop this one.
        try {
            db::Query::run(c, "update [操作人员] set [操作密码]=:czmm where [操作人员]=:czry",
                           {{"czmm", password::hash(typed)}, {"czry", name}});
        } catch (const db::DbError&) {
            qWarning("operator password kept in its old form: the store refused the update");
        }
    }
    return PasswordCheck::Ok;
}

// The text checks come first and need no database. The new password is trimmed but the old one is
// compared as typed: " 12 " entered as new is stored as the hash of "12", and "12" is what has to
// be typed from then on.
PasswordChange changePassword(db::Connection& c, const QString& name, const QString& oldTyped,
                              const QString& newText, const QString& confirmText) {
    const QString fresh = newText.trimmed();
    if (fresh.isEmpty()) return PasswordChange::NewEmpty;
    if (fresh != confirmText.trimmed()) return PasswordChange::Mismatch;
    QString stored;
    // A missing operator gets the same answer as a wrong password; the short circuit keeps check()
    // from running on a value that was not read.
    if (!storedPassword(c, name, &stored) || !password::check(stored, oldTyped)) return PasswordChange::OldWrong;
    // Hashing is slow, so it is done before the transaction opens and does not lengthen the write
    // lock.
    const QString hashed = password::hash(fresh);
    db::Transaction t(c);
    const int n = db::Query::run(c, "update [操作人员] set [操作密码]=:czmm where [操作人员]=:czry",
                                 {{"czmm", hashed}, {"czry", name}});
    // The row was read just above; nothing written means it is gone.
    if (n == 0) return PasswordChange::OldWrong;
    data::logOperation(c, data::logcat::kRights, name, QStringLiteral("更改操作密码"), name);
    t.commit();
    return PasswordChange::Changed;
}

QString messageOf(PasswordChange r) {
    switch (r) {
    case PasswordChange::NewEmpty: return QStringLiteral("操作密码不能为空！");
    case PasswordChange::Mismatch: return QStringLiteral("新密码和确认密码不同，请重新输入！");
    case PasswordChange::OldWrong: return QStringLiteral("您输入的原密码不正确，无法更改！");
    case PasswordChange::Changed: break;
    }
    return QString();
}

// The checks run in the order of the boxes, name before password before confirmation, and the
// first failure decides the answer and thus where the dialog puts the focus.
AddOperator addOperator(db::Connection& c, const QString& nameText, const QString& passwordText,
                        const QString& confirmText) {
    const QString name = nameText.trimmed();
    const QString pw = passwordText.trimmed();
    if (name.isEmpty()) return AddOperator::NameEmpty;
    if (pw.isEmpty()) return AddOperator::PasswordEmpty;
    if (pw != confirmText.trimmed()) return AddOperator::PasswordsDiffer;
    if (db::Query::scalar(c, "select count(*) from [操作人员] where [操作人员]=:czry", {{"czry", name}}).toInt() > 0)
        return AddOperator::NameTaken;
    const QString hashed = password::hash(pw);  // ~90 ms: outside the write lock

    db::Transaction t(c);
    db::Query::run(c, "insert into [操作人员] ([操作人员],[操作密码]) values(:zyxm,:czmm)",
                   {{"zyxm", name}, {"czmm", hashed}});
    // One refused row is made for each row of the function table, so three functions give three
    // rows. They have to exist from the start because writeRights updates rows and inserts none: a
    // function without a row could not be granted there.
    db::Query functions(c, "select * from [操作权限集合表]");
    db::Query insert(c, "insert into [工作人员操作权限] ([操作人员],[系统功能类别],[系统功能名称],[操作权限]) "
                        "values(:czry,:gnlb,:gnmc,:czqx)");
    while (functions.next()) {
        // The prepared insert is used again for each function, so it is reset before new values
        // are bound.
        insert.reset();
        insert.bind("czry", name)
            .bind("gnlb", functions.value("系统功能类别"))
            .bind("gnmc", functions.value("系统功能名称"))
            .bind("czqx", false);
        insert.exec();
    }
    data::logOperation(c, data::logcat::kRights, name, QStringLiteral("增加操作人员 %1（全部功能未授权）").arg(name));
    t.commit();
    return AddOperator::Added;
}

QString messageOf(AddOperator r) {
    switch (r) {
    case AddOperator::NameEmpty: return QStringLiteral("操作人员不能为空！");
    case AddOperator::PasswordEmpty: return QStringLiteral("操作密码不能为空！");
    case AddOperator::PasswordsDiffer: return QStringLiteral("两次密码不同，请重新输入！");
    case AddOperator::NameTaken: return QStringLiteral("请输入不同的操作人员！");
    case AddOperator::Added: break;
    }
    return QString();
}

// The rights rows go first, then the operator. The log entry depends on the second delete having
// removed a row, so an unknown name leaves no entry, while any rights rows left under that name
// are still removed.
void deleteOperator(db::Connection& c, const QString& name) {
    db::Transaction t(c);
    db::Query::run(c, "delete from [工作人员操作权限] where [操作人员]=:czry", {{"czry", name}});
    if (db::Query::run(c, "delete from [操作人员] where [操作人员]=:czry", {{"czry", name}}) > 0)
        data::logOperation(c, data::logcat::kRights, name, QStringLiteral("删除操作人员 %1 及其操作权限").arg(name));
    t.commit();
}

// With no edits it returns before opening a transaction, so nothing is logged either.
void writeRights(db::Connection& c, const QString& name, const RightsEdits& edits) {
    if (edits.empty()) return;
    db::Transaction t(c);
    std::vector<data::FieldChange> changes;
    {
        // The old values must be read before the updates below overwrite them, as the log shows
        // old and new side by side. The block ends this query before the updates start.
        db::Query now(c, "select [系统功能名称],[操作权限] from [工作人员操作权限] where [操作人员]=:czry");
        now.bind("czry", name);
        QHash<QString, bool> was;
        while (now.next()) was.insert(now.text("系统功能名称"), now.boolean("操作权限"));
        // An edit for a function without a rights row is left out of the log text, and its update
        // matches nothing. With a row for F holding false and none for G, the edits F true and G
        // true log just F, false to true.
        for (const auto& [function, allowed] : edits)
            if (was.contains(function)) changes.push_back({function, was.value(function), allowed});
    }
    // Rows are matched by operator and function name without the category, so rows of one operator
    // that share a function name change together.
    db::Query q(c, "update [工作人员操作权限] set [操作权限]=:czqx where [操作人员]=:czry and [系统功能名称]=:gnmc");
    for (const auto& [function, allowed] : edits) {
        q.reset();
        q.bind("czqx", allowed).bind("czry", name).bind("gnmc", function);
        q.exec();
    }
    const QString changed = data::changesText(changes);
    data::logOperation(c, data::logcat::kRights, name,
                       QStringLiteral("修改 %1 的操作权限").arg(name) + (changed.isEmpty() ? QString() : QStringLiteral("；") + changed));
    t.commit();
}

} // namespace velmo::access
