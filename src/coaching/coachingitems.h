#pragma once
#include "platform/db/connection.h"
#include "platform/money.h"
#include "platform/outcome.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace velmo::coaching {

// One row of [私教项目]. Purchases copy the name as text, so nothing else
// refers to an item: renaming or deleting one leaves the packages as they are.
struct CoachingItem {
    QString number;   // 项目编号, fixed once created
    QString name;     // 项目名称
    Money price;      // 项目单价 per lesson, never zero
};

// The boxes of the item editor a refusal puts the focus on.
enum class ItemField { None, Number, Name, Price };
template <class T>
using ItemOutcome = velmo::Outcome<T, ItemField>;

std::optional<CoachingItem> itemByNumber(db::Connection& c, const QString& number);

// Adds an item with the trimmed number and name. Refused (nothing written)
// when the number or the name is blank, the price is zero or the number exists.
ItemOutcome<CoachingItem> addItem(db::Connection& c, const QString& number, const QString& name, Money price);
// Sets name and price of the item `number` (the number stays); the same
// checks but the duplicate one, and a refusal when the item was deleted meanwhile.
ItemOutcome<CoachingItem> editItem(db::Connection& c, const QString& number, const QString& name, Money price);
// Deletes the item `number`; false when it was gone already.
bool deleteItem(db::Connection& c, const QString& number);

// The unit price of the first item of that name (in the list's order);
// nullopt when no item has it.
std::optional<Money> priceOfItem(db::Connection& c, const QString& name);
// Item names in the list's order, each once, blanks left out.
QStringList itemNames(db::Connection& c);

namespace item_text {
inline const QString kNumberEmpty = QStringLiteral("项目编号不能为空！");
inline const QString kNameEmpty = QStringLiteral("项目名称不能为空！");
inline const QString kPriceZero = QStringLiteral("项目单价不能为零！");
inline const QString kDuplicate = QStringLiteral("重复的项目编号！");
inline const QString kGone = QStringLiteral("该私教项目已经不存在！");
} // namespace item_text

// The lists the windows open, in one place with the rules above.
namespace sql {
// Every coaching item.
inline const QString kItems = QStringLiteral(
    "select * from [私教项目]");
} // namespace sql

} // namespace velmo::coaching
