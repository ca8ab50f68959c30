/*
 * Reads and writes the goods categories and products. Each writing function does its work in one
 * transaction, with the audit entry written before commit(), so that a change and its entry are
 * stored together. Checks that depend on stored rows run inside that transaction, and a refusal
 * returns before anything has been written. Stock is not set directly: saveProduct inserts a new
 * product with zero stock and records the opening quantity as a movement.
 */
#include "goods/catalogue.h"

#include "data/auditlog.h"

#include "goods/stock.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

namespace velmo::goods {

using namespace catalogue_text;

// The order matters to buildCategoryTree, which skips a row whose parent it has not met yet;
// unsorted rows could lose whole branches.
std::vector<Category> categories(db::Connection& c) {
    std::vector<Category> out;
    db::Query q(c, "select [编号],[类别名称],[父结点] from [商品类别] order by [编号]");
    while (q.next()) out.push_back({q.integer("编号"), q.text("类别名称"), q.integer("父结点")});
    return out;
}

qint64 addCategory(db::Connection& c, const QString& name, qint64 parent) {
    db::Transaction t(c);
    db::Query q(c, "insert into [商品类别] ([类别名称],[父结点]) values(:lbmc,:fjd)");
    q.bind("lbmc", name).bind("fjd", parent);
    q.exec();
    // Read straight after the insert, before logOperation uses the connection, because another
    // insert on it could change the value.
    const qint64 id = c.lastInsertId();
    data::logOperation(c, data::logcat::kSettings, name,
                       QStringLiteral("增加商品类别 %1（编号 %2，上级 %3）").arg(name).arg(id).arg(parent));
    t.commit();
    return id;
}

// Changes the category row only. Products keep the category name they were saved with and stay
// linked through 父结点, which a rename does not touch.
int renameCategory(db::Connection& c, qint64 id, const QString& name) {
    db::Transaction t(c);
    // The old name has to be fetched before the update overwrites it; it is needed for the log
    // text.
    const QString old = db::Query::scalar(c, "select [类别名称] from [商品类别] where [编号]=:bh", {{"bh", id}}).toString();
    db::Query q(c, "update [商品类别] set [类别名称]=:lbmc where [编号]=:bh");
    q.bind("lbmc", name).bind("bh", id);
    const int n = q.exec();
    // No entry is written when the row is gone. The two-string arg(old, name) fills %2 and %3 in
    // one pass, so a name that itself contains "%3" is logged as typed.
    if (n > 0)
        data::logOperation(c, data::logcat::kSettings, name,
                           QStringLiteral("修改商品类别（编号 %1）；类别名称：%2 → %3").arg(id).arg(old, name));
    t.commit();
    return n;
}

Outcome<Done> deleteCategory(db::Connection& c, qint64 id) {
    db::Transaction t(c);
    // Direct children are enough to check: a deeper descendant implies a child at this level.
    if (db::Query::scalar(c, "select count(*) from [商品类别] where [父结点]=:fjd", {{"fjd", id}}).toLongLong() > 0)
        return Outcome<Done>::refused(kHasSubCategories, Icon::Error);
    if (db::Query::scalar(c, "select count(*) from [商品信息] where [父结点]=:fjd", {{"fjd", id}}).toLongLong() > 0)
        return Outcome<Done>::refused(kHasProducts, Icon::Error);
    const QString name = db::Query::scalar(c, "select [类别名称] from [商品类别] where [编号]=:bh", {{"bh", id}}).toString();
    // If the category has already been deleted, no row is affected and nothing is logged, yet the
    // result is still ok.
    if (db::Query::run(c, "delete from [商品类别] where [编号]=:bh", {{"bh", id}}) > 0)
        data::logOperation(c, data::logcat::kSettings, name, QStringLiteral("删除商品类别 %1（编号 %2）").arg(name).arg(id));
    t.commit();
    return Outcome<Done>::ok({});
}

// An exact, case-sensitive match with no trimming; saveProduct trims the typed name before asking.
bool isSystemProduct(const QString& name) { return name == kSystemProduct; }

namespace {
// The query must stand on a row and carry all these columns, which findProduct ensures with
// "select *" and a successful next().
Product productOf(const db::Query& q) {
    Product p;
    p.code = q.text("商品编号");
    p.name = q.text("商品名称");
    p.category = q.text("商品类别");
    p.unit = q.text("单位");
    p.stockTracked = q.boolean("是否计库存");
    p.purchasePrice = q.money("预设进价");
    p.salePrice = q.money("预售单价");
    p.stock = Quantity::fromStored(q.value("数量"));
    p.sold = Quantity::fromStored(q.value("销售总数"));
    p.exchangeable = q.boolean("是否兑换");
    p.exchangePoints = q.integer("兑换积分");
    p.service = q.boolean("人工服务");
    p.remark = q.text("备注");
    p.parent = q.integer("父结点");
    return p;
}
} // namespace

std::optional<Product> findProduct(db::Connection& c, const QString& code) {
    db::Query q(c, "select * from [商品信息] where [商品编号]=:spbh");
    q.bind("spbh", code);
    if (!q.next()) return std::nullopt;
    return productOf(q);
}

// Checks the typed values first, without touching the database, then opens the transaction and
// checks them against the stored product. The first failed check decides the message and the field
// reported. The returned product carries the trimmed values as written.
ProductOutcome saveProduct(db::Connection& c, const ProductInput& in, const QString& operatorName,
                           const QDate& today) {
    using F = ProductField;
    const QString category = in.category.trimmed();
    const QString code = in.code.trimmed();
    const QString name = in.name.trimmed();
    if (category.isEmpty()) return ProductOutcome::refused(kCategoryEmpty, Icon::Error, F::Category);
    if (code.isEmpty()) return ProductOutcome::refused(kCodeEmpty, Icon::Error, F::Code);
    if (name.isEmpty()) return ProductOutcome::refused(kNameEmpty, Icon::Error, F::Name);
    // The exchange for membership days is found by this name: no second product may carry it.
    if (isSystemProduct(name)) return ProductOutcome::refused(kSystemNameTaken, Icon::Warning, F::Name);

    // Empty only when the text does not parse. For an edit or an untracked product the stock text
    // is ignored and the opening quantity is zero.
    const auto opening = in.adding && in.stockTracked ? Quantity::parse(in.stockText) : std::optional(Quantity());
    if (!opening) return ProductOutcome::refused(kQuantityBad, Icon::Error, F::Stock);
    qint64 points = 0;
    if (in.exchangeable) {
        const QString t = in.pointsText.trimmed();
        // Blank text counts as 0 points. " 120 " gives 120, "-5" parses but fails the range check,
        // and "1.5" does not parse. A product that is not exchangeable is stored with 0 whatever
        // the box holds.
        bool ok = t.isEmpty();
        if (!ok) {
            points = t.toLongLong(&ok);
            ok = ok && points >= 0;
        }
        if (!ok) return ProductOutcome::refused(kPointsBad, Icon::Error, F::Points);
    }
    // Worked out before the transaction so that an amount out of range is refused early; the
    // opening movement reuses this value.
    const auto openingAmount = lineAmount(in.purchasePrice, *opening);
    if (!openingAmount) return ProductOutcome::refused(kOpeningTooLarge, Icon::Error, F::Stock);

    db::Transaction t(c);
    const auto stored = findProduct(c, code);
    if (in.adding && stored) return ProductOutcome::refused(kCodeTaken, Icon::Error, F::Code);
    // An edit needs the row to exist still: it may have been deleted while the editor was open.
    if (!in.adding && !stored) return ProductOutcome::refused(kProductGone, Icon::Warning);
    // Tests the stored name, not the typed one, so the system product cannot be edited by giving
    // it another name.
    if (!in.adding && isSystemProduct(stored->name)) return ProductOutcome::refused(kSystemNoEdit, Icon::Warning);
    const QString table = QStringLiteral("商品信息"), key = QStringLiteral("商品编号");
    // Taken before the write, as the old side of the logged change; a new product has an empty
    // one.
    const QVariantMap before = in.adding ? QVariantMap() : data::rowSnapshot(c, table, key, code);

    Product p;
    p.code = code;
    p.name = name;
    p.category = category;
    p.unit = in.unit.trimmed();
    p.stockTracked = in.stockTracked;
    p.purchasePrice = in.purchasePrice;
    p.salePrice = in.salePrice;
    p.exchangeable = in.exchangeable;
    p.exchangePoints = points;
    p.service = in.service;
    p.remark = in.remark.trimmed();
    // With no category picked (-1) the product goes under the root, number 0.
    p.parent = in.categoryId < 0 ? 0 : in.categoryId;

    if (in.adding) {
        db::Query q(c,
                    "insert into [商品信息] ([商品编号],[商品名称],[商品类别],[单位],[是否计库存],[预设进价],[预售单价],"
                    "[数量],[销售总数],[是否兑换],[兑换积分],[人工服务],[备注],[父结点]) "
                    "values(:spbh,:spmc,:splb,:dw,:sfjkc,:ysjj,:ysdj,:sl,:xszs,:sfdh,:dhjf,:rgfw,:bz,:fjd)");
        // The opening stock enters through its movement below, so the ledger
        // always adds up to the stock.
        q.bind("sl", 0.0).bind("xszs", 0.0);
        q.bind("spbh", p.code).bind("spmc", p.name).bind("splb", p.category).bind("dw", p.unit)
            .bind("sfjkc", p.stockTracked).bind("ysjj", p.purchasePrice).bind("ysdj", p.salePrice)
            .bind("sfdh", p.exchangeable).bind("dhjf", p.exchangePoints).bind("rgfw", p.service)
            .bind("bz", p.remark).bind("fjd", p.parent);
        q.exec();
        // For an opening stock of 10 at a purchase price of 2.50, the row above starts at 0 and
        // this movement brings in 10 with an amount of 25.00. A zero opening leaves no movement.
        if (!opening->isZero()) {
            Movement m;
            m.date = today;
            m.kind = movement::kPurchase;
            m.code = p.code;
            m.name = p.name;
            m.unit = p.unit;
            m.price = p.purchasePrice;
            m.quantity = *opening;
            m.amount = *openingAmount;
            m.operatorName = operatorName;
            recordMovement(c, m);
        }
        p.stock = *opening;
    } else {
        // 数量 and 销售总数 stay as movements left them.
        db::Query q(c,
                    "update [商品信息] set [商品名称]=:spmc,[商品类别]=:splb,[单位]=:dw,[是否计库存]=:sfjkc,"
                    "[预设进价]=:ysjj,[预售单价]=:ysdj,[是否兑换]=:sfdh,[兑换积分]=:dhjf,[人工服务]=:rgfw,"
                    "[备注]=:bz,[父结点]=:fjd where [商品编号]=:spbh");
        q.bind("spbh", p.code).bind("spmc", p.name).bind("splb", p.category).bind("dw", p.unit)
            .bind("sfjkc", p.stockTracked).bind("ysjj", p.purchasePrice).bind("ysdj", p.salePrice)
            .bind("sfdh", p.exchangeable).bind("dhjf", p.exchangePoints).bind("rgfw", p.service)
            .bind("bz", p.remark).bind("fjd", p.parent);
        q.exec();
        // p was built from the input alone, so the unchanged stock figures are copied from the
        // stored row for the caller.
        p.stock = stored->stock;
        p.sold = stored->sold;
    }
    // The second snapshot is read after the update, or after the insert and any opening movement,
    // so the log shows the row as it will be committed.
    data::logRowChange(c, data::logcat::kSettings, p.code,
                       (in.adding ? QStringLiteral("增加商品 ") : QStringLiteral("修改商品 ")) + p.name, before,
                       data::rowSnapshot(c, table, key, p.code));
    t.commit();
    return ProductOutcome::ok(p);
}

Outcome<Done> deleteProduct(db::Connection& c, const QString& code) {
    db::Transaction t(c);
    // Loaded before the delete because the log entry needs the name, stock and price of the
    // removed row.
    const auto p = findProduct(c, code);
    if (!p) return Outcome<Done>::refused(kProductGone, Icon::Warning);
    if (isSystemProduct(p->name)) return Outcome<Done>::refused(kSystemNoDelete, Icon::Warning);
    db::Query::run(c, "delete from [商品信息] where [商品编号]=:spbh", {{"spbh", code}});
    data::logOperation(c, data::logcat::kDelete, code,
                       QStringLiteral("删除商品 %1（库存 %2，预售单价 %3）").arg(p->name, p->stock.toString(), p->salePrice.toString()));
    t.commit();
    return Outcome<Done>::ok({});
}

} // namespace velmo::goods
