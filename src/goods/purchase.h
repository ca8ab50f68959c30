#pragma once
#include "platform/db/connection.h"
#include "platform/money.h"
#include "platform/outcome.h"
#include "platform/quantity.h"

#include <QDate>
#include <QString>
#include <vector>

namespace velmo::goods {

// Purchases from suppliers and returns to them share one basket ([选择商品])
// and one confirmation; the kind decides the texts and the signs.
enum class StockKind { Purchase, SupplierReturn };

namespace purchase_text {
inline const QString kPurchasePermission = QStringLiteral("商品进货");
inline const QString kReturnPermission = QStringLiteral("商品退货");
QString quantityEmpty(StockKind k);   // "进货数量不能为空！" / "退货数量不能为空！"
QString quantityZero(StockKind k);    // "进货数量不能为零！" / "退货数量不能为零！"
inline const QString kQuantityBad = QStringLiteral("数量不是有效的数值（最多六位小数）！");
inline const QString kAmountTooLarge = QStringLiteral("金额过大，不能计算！");
} // namespace purchase_text

struct StockLine {
    int no = 0;                // 序号
    QString code, name, unit;
    Money price;               // 单价
    Quantity quantity;         // 数量, always above 0 in the basket
    Money amount;              // 总金额 = price × quantity, half-even to the cent
};

class StockBasket {
public:
    explicit StockBasket(db::Connection& c) : c_(c) {}
    void clear();
    std::vector<StockLine> lines();
    int lineCount();

    enum class Field { None, Quantity };
    // Appends a line; `quantityText` as typed.
    Outcome<StockLine, Field> add(StockKind k, const QString& code, const QString& name, const QString& unit,
                                  Money price, const QString& quantityText);
    Outcome<StockLine, Field> change(StockKind k, int no, Money price, const QString& quantityText);
    // Removes line `no`, the rest renumbered 1..n.
    void remove(int no);

    // Every line becomes one movement (a return with negated quantity and
    // amount) that moves the product's stock, all in one transaction; the
    // basket is emptied with them. Returns the lines written.
    int confirm(StockKind k, const QString& operatorName, const QDate& today);

private:
    db::Connection& c_;
};

// The line dialog's "总 金 额" for a price and a typed quantity (empty = 0);
// empty text when the quantity is malformed.
QString lineTotalText(Money price, const QString& quantityText);

// The history statement of the line dialog (:spbh), newest first.
QString historySql(StockKind k);

// The lists the windows open, in one place with the rules above.
namespace sql {
// The goods whose stock is kept, by code.
inline const QString kStockedGoods = QStringLiteral(
    "select [商品编号],[商品名称],[单位],[预设进价] as [参考进价],[数量] as [库存数],[备注] "
    "from [商品信息] where [是否计库存]<>0 order by [商品编号]");
// The same with each one's category node.
inline const QString kStockedGoodsWithCategory = QStringLiteral(
    "select [父结点],[商品编号],[商品名称],[单位],[预设进价] as [参考进价],[数量] as [库存数],"
    "[备注] from [商品信息] where [是否计库存]<>0 order by [商品编号]");
// The basket of goods chosen for a purchase or a return.
inline const QString kChosenGoods = QStringLiteral(
    "select * from [选择商品] order by [序号]");
} // namespace sql

} // namespace velmo::goods
