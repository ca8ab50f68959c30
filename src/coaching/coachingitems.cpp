/*
 * Keeps the list of private coaching items, identified by their number, and looks up names and
 * prices. Adding and editing trim the input, check the fields and only then open a transaction.
 * Adding, editing and deleting each write their log entry in the same transaction as the change,
 * so the two are committed together. Failures come back as refusals, a false or an empty optional.
 */
#include "coaching/coachingitems.h"

#include "data/auditlog.h"

#include "platform/db/query.h"
#include "platform/db/transaction.h"

namespace velmo::coaching {

using namespace item_text;

namespace {

using R = ItemOutcome<CoachingItem>;

// The editor's checks, in the order the operator meets the boxes.
std::optional<R> refuseFields(const CoachingItem& i) {
    // Expects trimmed texts, so a number or name of blanks alone is refused as empty. Only the
    // first failing field is reported.
    if (i.number.isEmpty()) return R::refused(kNumberEmpty, Icon::Error, ItemField::Number);
    if (i.name.isEmpty()) return R::refused(kNameEmpty, Icon::Error, ItemField::Name);
    if (i.price.isZero()) return R::refused(kPriceZero, Icon::Error, ItemField::Price);
    return std::nullopt;
}

} // namespace

std::optional<CoachingItem> itemByNumber(db::Connection& c, const QString& number) {
    db::Query q(c, "select [项目编号],[项目名称],[项目单价] from [私教项目] where [项目编号]=:xmbh");
    q.bind("xmbh", number);
    if (!q.next()) return std::nullopt;
    return CoachingItem{q.text("项目编号"), q.text("项目名称"), q.money("项目单价")};
}

ItemOutcome<CoachingItem> addItem(db::Connection& c, const QString& number, const QString& name, Money price) {
    const CoachingItem item{number.trimmed(), name.trimmed(), price};
    if (auto r = refuseFields(item)) return *r;
    db::Transaction t(c);
    // The check runs inside the transaction of the insert. Only the number has to be unique; the
    // same name may occur under several numbers.
    if (itemByNumber(c, item.number)) return R::refused(kDuplicate, Icon::Error, ItemField::Number);
    db::Query::run(c, "insert into [私教项目] ([项目编号],[项目名称],[项目单价]) values(:xmbh,:xmmc,:xmdj)",
                   {{"xmbh", item.number}, {"xmmc", item.name}, {"xmdj", QVariant::fromValue(item.price)}});
    data::logOperation(c, data::logcat::kSettings, item.number,
                       QStringLiteral("增加私教项目：%1，项目单价 %2").arg(item.name, item.price.toString()));
    t.commit();
    return R::ok(item);
}

ItemOutcome<CoachingItem> editItem(db::Connection& c, const QString& number, const QString& name, Money price) {
    const CoachingItem item{number.trimmed(), name.trimmed(), price};
    if (auto r = refuseFields(item)) return *r;
    db::Transaction t(c);
    const QString table = QStringLiteral("私教项目"), key = QStringLiteral("项目编号");
    // Taken before the update, because the log entry compares it with a second snapshot read
    // afterwards.
    const QVariantMap before = data::rowSnapshot(c, table, key, item.number);
    const int changed = db::Query::run(c, "update [私教项目] set [项目名称]=:xmmc,[项目单价]=:xmdj where [项目编号]=:xmbh",
                                       {{"xmbh", item.number}, {"xmmc", item.name},
                                        {"xmdj", QVariant::fromValue(item.price)}});
    // The number is the key and is not itself changed, so zero updated rows mean that the item no
    // longer exists. The return comes before anything is logged or committed.
    if (changed == 0) return R::refused(kGone, Icon::Warning);
    data::logRowChange(c, data::logcat::kSettings, item.number, QStringLiteral("修改私教项目"), before,
                       data::rowSnapshot(c, table, key, item.number));
    t.commit();
    return R::ok(item);
}

bool deleteItem(db::Connection& c, const QString& number) {
    db::Transaction t(c);
    // Read before deleting, since the log entry needs the name and price that vanish with the row.
    // False covers both an item already missing and a delete that hit no row.
    const auto item = itemByNumber(c, number);
    if (!item || db::Query::run(c, "delete from [私教项目] where [项目编号]=:xmbh", {{"xmbh", number}}) == 0) return false;
    data::logOperation(c, data::logcat::kSettings, number,
                       QStringLiteral("删除私教项目：%1，项目单价 %2").arg(item->name, item->price.toString()));
    t.commit();
    return true;
}

std::optional<Money> priceOfItem(db::Connection& c, const QString& name) {
    // Looks up by name, which need not be unique; with several matches the first row the database
    // returns decides, and no order is set.
    db::Query q(c, "select [项目单价] from [私教项目] where [项目名称]=:xmmc");
    q.bind("xmmc", name);
    if (!q.next()) return std::nullopt;
    return q.money("项目单价");
}

QStringList itemNames(db::Connection& c) {
    db::Query q(c, "select [项目名称] from [私教项目]");
    QStringList out;
    while (q.next()) {
        const QString n = q.text("项目名称");
        // Blank names are skipped and repeated ones listed once. The name goes out untrimmed, as
        // stored, so that it can be handed to priceOfItem() unchanged.
        if (!n.trimmed().isEmpty() && !out.contains(n)) out << n;
    }
    return out;
}

} // namespace velmo::coaching
