/*
 * Keeps the goods chosen for a purchase or a supplier return as rows of [选择商品] and turns them into
 * stock movements on confirmation. StockBasket holds only the connection, so its calls work on the
 * table itself and separate baskets on one connection see the same rows. Typed quantities pass
 * through checkQuantity before add or change writes them; confirm reads the rows back, records and
 * logs them and empties the table. The rows don't store the kind, so callers must pass the same
 * StockKind from the first add to confirm.
 */
#include "goods/purchase.h"

#include "data/auditlog.h"

#include "goods/stock.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

namespace velmo::goods {

namespace purchase_text {
QString quantityEmpty(StockKind k) {
    return k == StockKind::Purchase ? QStringLiteral("进货数量不能为空！") : QStringLiteral("退货数量不能为空！");
}
QString quantityZero(StockKind k) {
    return k == StockKind::Purchase ? QStringLiteral("进货数量不能为零！") : QStringLiteral("退货数量不能为零！");
}
} // namespace purchase_text

using namespace purchase_text;

void StockBasket::clear() { db::Query::run(c_, "delete from [选择商品]"); }

std::vector<StockLine> StockBasket::lines() {
    std::vector<StockLine> out;
    db::Query q(c_, "select * from [选择商品] order by [序号]");
    while (q.next()) {
        StockLine l;
        l.no = int(q.integer("序号"));
        l.code = q.text("商品编号");
        l.name = q.text("商品名称");
        l.unit = q.text("单位");
        l.price = q.money("单价");
        l.quantity = Quantity::fromStored(q.value("数量"));
        l.amount = q.money("总金额");
        out.push_back(l);
    }
    return out;
}

int StockBasket::lineCount() { return db::Query::scalar(c_, "select count(*) from [选择商品]").toInt(); }

namespace {
// Sets qty and amount and returns nullopt when the text passes; on a refusal neither is touched.
// Blank text is tested before parsing so that it gets its own message.
template <class O>
std::optional<O> checkQuantity(StockKind k, const QString& text, Money price, Quantity& qty, Money& amount) {
    using F = StockBasket::Field;
    if (text.trimmed().isEmpty()) return O::refused(quantityEmpty(k), Icon::Error, F::Quantity);
    const auto q = Quantity::parse(text);
    if (!q || q->isNegative()) return O::refused(kQuantityBad, Icon::Error, F::Quantity);
    if (q->isZero()) return O::refused(quantityZero(k), Icon::Error, F::Quantity);
    const auto a = lineAmount(price, *q);
    if (!a) return O::refused(kAmountTooLarge, Icon::Error, F::Quantity);
    qty = *q;
    amount = *a;
    return std::nullopt;
}
} // namespace

Outcome<StockLine, StockBasket::Field> StockBasket::add(StockKind k, const QString& code, const QString& name,
                                                        const QString& unit, Money price, const QString& quantityText) {
    using O = Outcome<StockLine, Field>;
    StockLine l;
    if (auto refused = checkQuantity<O>(k, quantityText, price, l.quantity, l.amount)) return *refused;
    // Relies on the rows being numbered 1..n without gaps: after three lines the next is 4. A
    // product already in the basket gets a second line, not a larger quantity.
    l.no = lineCount() + 1;
    l.code = code;
    l.name = name;
    l.unit = unit;
    l.price = price;
    db::Query q(c_,
                "insert into [选择商品] ([序号],[商品编号],[商品名称],[单位],[单价],[数量],[总金额]) "
                "values(:xh,:spbh,:spmc,:dw,:dj,:sl,:zje)");
    q.bind("xh", l.no).bind("spbh", l.code).bind("spmc", l.name).bind("dw", l.unit).bind("dj", l.price)
        .bind("sl", l.quantity.toVariant()).bind("zje", l.amount);
    q.exec();
    return O::ok(l);
}

Outcome<StockLine, StockBasket::Field> StockBasket::change(StockKind k, int no, Money price, const QString& quantityText) {
    using O = Outcome<StockLine, Field>;
    StockLine l;
    if (auto refused = checkQuantity<O>(k, quantityText, price, l.quantity, l.amount)) return *refused;
    db::Query q(c_, "update [选择商品] set [单价]=:dj,[数量]=:sl,[总金额]=:zje where [序号]=:xh");
    q.bind("dj", price).bind("sl", l.quantity.toVariant()).bind("zje", l.amount).bind("xh", no);
    q.exec();
    // Reading the line back supplies the code, name and unit, which the caller doesn't pass, and
    // shows whether the number existed at all. If it didn't, the refusal has empty text.
    for (const StockLine& s : lines())
        if (s.no == no) return O::ok(s);
    return O::refused(QString());
}

// Both statements must commit together. Deleting 2 from 1, 2, 3 without renumbering would leave 1
// and 3; add would then count two rows and hand out 3 again.
void StockBasket::remove(int no) {
    db::Transaction t(c_);
    db::Query::run(c_, "delete from [选择商品] where [序号]=:xh", {{"xh", no}});
    db::Query::run(c_, "update [选择商品] set [序号]=[序号]-1 where [序号]>:xh", {{"xh", no}});
    t.commit();
}

int StockBasket::confirm(StockKind k, const QString& operatorName, const QDate& today) {
    db::Transaction t(c_);
    const auto all = lines();
    const bool ret = k == StockKind::SupplierReturn;
    for (const StockLine& l : all) {
        Movement m;
        m.date = today;
        m.kind = ret ? movement::kSupplierReturn : movement::kPurchase;
        m.code = l.code;
        m.name = l.name;
        m.unit = l.unit;
        m.price = l.price;
        // Basket values are positive for both kinds and get their sign here: a return of 3 at 2.50
        // is recorded as quantity -3 and amount -7.50.
        m.quantity = ret ? -l.quantity : l.quantity;
        m.amount = ret ? -l.amount : l.amount;
        m.operatorName = operatorName;
        recordMovement(c_, m);
    }
    QStringList items;
    Money total;
    for (const StockLine& l : all) {
        items << QStringLiteral("%1(%2) %3×%4 = %5").arg(l.name, l.code, l.quantity.toString(), l.price.toString(),
                                                        l.amount.toString());
        // Sums the unsigned basket amounts, so a return is logged with a positive total and the
        // words 采购退货 give the direction.
        total = total + l.amount;
    }
    // front() needs at least one line, so an empty basket writes no log entry. The entry is filed
    // under the first line's code.
    if (!all.empty())
        data::logOperation(c_, data::logcat::kStock, all.front().code,
                           QStringLiteral("%1 %2 元：%3").arg(ret ? QStringLiteral("采购退货") : QStringLiteral("采购进货"),
                                                            total.toString(), items.join(QStringLiteral("，"))),
                           operatorName);
    // Cleared before the commit, so the movements can't be stored while their lines stay behind to
    // be confirmed again.
    clear();
    t.commit();
    return int(all.size());
}

// Sign and zero aren't checked here, so a total may be shown for a quantity that add or change
// refuses.
QString lineTotalText(Money price, const QString& quantityText) {
    const auto q = Quantity::parse(quantityText);
    if (!q) return {};
    const auto a = lineAmount(price, *q);
    return a ? a->toString() : QString();
}

QString historySql(StockKind k) {
    return k == StockKind::Purchase
               ? QStringLiteral("select [日期] as [进货日期],[单价] as [上次价格],[数量],[总金额] from [商品进退单] "
                                "where [商品编号]=:spbh and [状态说明]='采购进货' order by [日期] DESC")
               : QStringLiteral("select [日期] as [退货日期],[单价] as [上次价格],[数量],[总金额] from [商品进退单] "
                                "where [商品编号]=:spbh and [状态说明]='采购退货' order by [日期] DESC");
}

} // namespace velmo::goods
