#pragma once
#include "platform/db/connection.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <vector>

// The operation log [操作日志]: one row for every change to the club's
// records, written in the change's own transaction by logOperation, each row
// sealed (keyed MAC) over its fields and the seal of the row before, so a row
// changed, added or removed afterwards by any means breaks the chain there.
// The key comes from the database password and is never stored.
namespace velmo::data {

// The words of [操作日志].[类别].
namespace logcat {
inline const QString kFee = QStringLiteral("收费");
inline const QString kSale = QStringLiteral("消费");
inline const QString kReturn = QStringLiteral("退货");
inline const QString kVisit = QStringLiteral("登记");
inline const QString kCoaching = QStringLiteral("私教");
inline const QString kLocker = QStringLiteral("衣柜");
inline const QString kLeave = QStringLiteral("请假");
inline const QString kPoints = QStringLiteral("积分");
inline const QString kEdit = QStringLiteral("修改");
inline const QString kDelete = QStringLiteral("删除");
inline const QString kSettings = QStringLiteral("设置");
inline const QString kRights = QStringLiteral("权限");
inline const QString kMaintenance = QStringLiteral("维护");
inline const QString kLogin = QStringLiteral("登录");
inline const QString kClass = QStringLiteral("团课");
inline const QString kStock = QStringLiteral("进货");   // purchases from suppliers and their returns
inline const QString kExpense = QStringLiteral("支出");  // the club's daily expenses
} // namespace logcat
// Every category, in the order the log window offers them.
const std::vector<QString>& logCategories();

// Appends one row: now, the operator (`operatorName`, or the one logged in on
// the connection), this desk's host name, `category`, `object` (card number,
// product, locker, operator...) and `content`. Runs inside the caller's
// transaction, so the row stays exactly when the change does; it locks the
// chain's head first, so two desks never seal onto the same row.
void logOperation(db::Connection& c, const QString& category, const QString& object, const QString& content,
                  const QString& operatorName = {});

// "字段：旧 → 新" for each field whose value changed, joined by "；"; empty
// when nothing changed. Values are shown as stored (an empty one as "空").
struct FieldChange {
    QString field;
    QVariant before, after;
};
QString changesText(const std::vector<FieldChange>& changes);
// The same for two versions of a row by column name (`skip`: columns not named).
QString rowChangesText(const QVariantMap& before, const QVariantMap& after, const QStringList& skip = {});
// A value as the log shows it.
QString logValue(const QVariant& v);

// One row of `table` (the first whose `keyColumn` is `key`) as the log
// compares versions: money as "0.00", yes/no as 是/否. Empty when there is none.
// An empty `keyColumn`: the first row (a one-row settings table).
QVariantMap rowSnapshot(db::Connection& c, const QString& table, const QString& keyColumn, const QVariant& key);
// The member `card` so (the card password is compared, never shown).
inline QVariantMap memberSnapshot(db::Connection& c, const QString& card) {
    return rowSnapshot(c, QStringLiteral("会员信息"), QStringLiteral("会员卡号"), card);
}
// Logs `what` and, after it, every field of the row that differs between
// `before` and `after` ("字段：旧 → 新"); a secret column says only that it changed.
void logRowChange(db::Connection& c, const QString& category, const QString& object, const QString& what,
                  const QVariantMap& before, const QVariantMap& after);
// The same for the member `card`, whose row now is the after.
void logMemberChange(db::Connection& c, const QString& category, const QString& card, const QString& what,
                     const QVariantMap& before);

// The chain checked end to end with the connection's key.
struct LogCheck {
    bool intact = true;
    qint64 rows = 0;         // rows checked
    qint64 brokenId = 0;     // 编号 of the first broken row (0: the head, or none)
    QString problem;         // what is wrong there
    // "操作日志完整，共N条记录。" or where and how it is broken.
    QString message() const;
};
LogCheck verifyLog(db::Connection& c);

// Seals every row again with `newKey` (a new database password), inside the
// caller's transaction. A row that does not check with the current key keeps
// its old seal, so the chain stays broken exactly where it was.
void resealLog(db::Connection& c, const QByteArray& newKey);

// Removes the rows logged before `before` (the super user's cleanup of old
// log rows) and logs that as the chain's new start: the row names the removed
// 编号 and dates and the last removed seal, and the kept rows stay sealed
// to it. Returns the rows removed.
qint64 removeLogRowsBefore(db::Connection& c, const QDateTime& before);

// Makes the chain's head when the database has none (a new file, or one made
// before the log existed). Runs at every open.
void ensureLogHead(db::Connection& c);

// The rows of the log window: 编号, 时间, 操作员, 电脑, 类别, 对象, 内容 of the
// period bound as :rq1 (from) and :rq2 (before), in the order logged; with
// `byOperator` only :czy's rows, with `byCategory` only category :lb.
QString logListSql(bool byOperator, bool byCategory);

// This desk's name in the log.
QString deskName();

} // namespace velmo::data
