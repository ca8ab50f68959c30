/*
 * Books a signed stock movement as a ledger insert, a locking read of the product row and an
 * update with sums computed here. readStock fills a StockChange with the stored figures, and
 * recordMovement overwrites them with the new ones before returning it. The read and the update
 * must share one transaction, or another desk could change the row between them.
 */
#include "goods/stock.h"

#include "platform/clock.h"
#include "platform/db/query.h"

namespace velmo::goods {

StockChange readStock(db::Connection& c, const QString& code) {
    db::Query q(c, "select [数量],[销售总数] from [商品信息] where [商品编号]=:spbh");
    // The new stock is computed from this read: the other desks wait for the row.
    q.bind("spbh", code).lockForUpdate();
    StockChange s;
    if (q.next()) {
        s.productFound = true;
        s.stockAfter = Quantity::fromStored(q.value("数量"));
        s.soldAfter = Quantity::fromStored(q.value("销售总数"));
    }
    return s;
}

StockChange recordMovement(db::Connection& c, const Movement& m, Quantity soldDelta) {
    if (!c.inTransaction())
        throw db::DbError(QStringLiteral("库存变动必须在事务中写入"));
    db::Query ins(c,
                  "insert into [商品进退单] ([日期],[状态说明],[商品编号],[商品名称],[单位],[单价],[数量],[折扣率],"
                  "[总金额],[操作员]) values(:rq,:ztsm,:spbh,:spmc,:dw,:dj,:sl,:zkl,:zje,:czy)");
    ins.bind("rq", Clock::dateText(m.date))
        .bind("ztsm", m.kind)
        .bind("spbh", m.code)
        .bind("spmc", m.name)
        .bind("dw", m.unit)
        .bind("dj", m.price)
        .bind("sl", m.quantity.toVariant())
        .bind("zkl", m.rate.toVariant())
        .bind("zje", m.amount)
        .bind("czy", m.operatorName);
    ins.exec();

    StockChange s = readStock(c, m.code);
    if (!s.productFound) return s;
    // With 10 in stock and 2 sold, a sale with quantity -3 and soldDelta 3 gives 7 and 5.
    const auto stock = Quantity::add(s.stockAfter, m.quantity);
    const auto sold = Quantity::add(s.soldAfter, soldDelta);
    // The ledger row is already inserted here, so the caller must roll back when this throws.
    if (!stock || !sold) throw db::DbError(QStringLiteral("商品数量超出范围：%1").arg(m.code));
    s.stockAfter = *stock;
    s.soldAfter = *sold;
    db::Query up(c, soldDelta.isZero()
                        ? QStringLiteral("update [商品信息] set [数量]=:sl where [商品编号]=:spbh")
                        : QStringLiteral("update [商品信息] set [数量]=:sl,[销售总数]=:xszs where [商品编号]=:spbh"));
    up.bind("sl", s.stockAfter.toVariant()).bind("spbh", m.code);
    // Only the second statement has :xszs, so this condition must match the one that chose the
    // statement.
    if (!soldDelta.isZero()) up.bind("xszs", s.soldAfter.toVariant());
    up.exec();
    return s;
}

} // namespace velmo::goods
