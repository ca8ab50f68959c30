#pragma once
#include "platform/dayrange.h"
#include "platform/db/connection.h"
#include "platform/money.h"
#include "platform/outcome.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace velmo::expenses {

namespace expense_text {
inline const QString kPermission = QStringLiteral("日常支出");
inline const QString kAllItems = QStringLiteral("所有项目");
inline const QString kZeroAmount = QStringLiteral("金额不能为零！");
inline const QString kAmountBad = QStringLiteral("金额不是有效的数值！");
inline const QString kItemEmpty = QStringLiteral("类型名称不能为空！");
inline const QString kItemExists = QStringLiteral("该类型名称已存在！");
inline const QString kAskDeleteExpense = QStringLiteral("是否要删除该费用信息？");
inline const QString kAskDeleteItem = QStringLiteral("是否要删除该类型信息？");
inline const QString kExpenseGone = QStringLiteral("该费用信息已不存在！");
} // namespace expense_text

// The item names in name order (an item is known by its name).
QStringList itemNames(db::Connection& c);

// A new expense item under its trimmed name; refused when the name is empty
// or already taken. The name stored.
Outcome<QString> addItem(db::Connection& c, const QString& name, const QString& note);
// Expenses recorded under the item keep its name.
void removeItem(db::Connection& c, const QString& name);

struct Expense {
    qint64 id = -1;
    QString date;          // "yyyy-MM-dd", set when recorded, never changed
    QString item;
    Money amount;
    QString handler, operatorName, remark;
};
std::optional<Expense> readExpense(db::Connection& c, qint64 id);

struct ExpenseInput {
    std::optional<qint64> id;   // editing that row; none: a new expense
    QString item;
    QString amountText;         // as typed
    QString handler, remark;
};
// Records a new expense dated `today` by `operatorName`, or changes item,
// amount, handler and remark of an existing one (its date and operator
// stay). The amount must be a well-formed, non-zero sum. The row's key.
Outcome<qint64> saveExpense(db::Connection& c, const ExpenseInput& in, const QString& operatorName,
                            const QDate& today);
void removeExpense(db::Connection& c, qint64 id);

// The period's spending per item name (all items, whatever a list shows).
struct ItemTotal {
    QString item;
    Money total;
};
std::vector<ItemTotal> totalsByItem(db::Connection& c, const DayRange& period);

// The lists the windows open, in one place with the rules above.
namespace sql {
// The expense items, by name.
inline const QString kItems = QStringLiteral(
    "select * from [费用项目] order by [类型名称]");
// The expenses of a period (rq1, rq2), by day.
inline const QString kExpenses = QStringLiteral(
    "select * from [费用支出] where [日期]>=:rq1 and [日期]<:rq2 order by [日期],[编号]");
} // namespace sql

} // namespace velmo::expenses
