#pragma once
#include "platform/db/connection.h"
#include "platform/money.h"
#include "platform/quantity.h"

#include <QDate>
#include <QString>

namespace velmo::goods {

// Kinds of stock movement ([商品进退单].[状态说明]).
namespace movement {
inline const QString kPurchase = QStringLiteral("采购进货");        // + quantity, + amount
inline const QString kSupplierReturn = QStringLiteral("采购退货");  // − quantity, − amount
inline const QString kSale = QStringLiteral("商品销售");            // − quantity, − amount
inline const QString kMemberReturn = QStringLiteral("商品退货");    // + quantity, + amount
inline const QString kExchange = QStringLiteral("兑换商品");        // − quantity, price and amount 0
inline const QString kExchangeUndone = QStringLiteral("兑换商品删除");  // + quantity
} // namespace movement

// One row of the movement ledger. `quantity` and `amount` carry their sign:
// the quantity is what the stock changes by.
struct Movement {
    QDate date;                 // stored "yyyy-MM-dd"
    QString kind;               // movement::k…
    QString code, name, unit;   // the product as the caller knows it
    Money price;                // 单价
    Quantity quantity;          // 数量: + into stock, − out of it
    Quantity rate = Quantity::whole(1);   // 折扣率
    Money amount;               // 总金额
    QString operatorName;       // 操作员
};

// What the step did to the product.
struct StockChange {
    bool productFound = false;   // a [商品信息] row had the code
    Quantity stockAfter;         // its 数量 after (0 when not found)
    Quantity soldAfter;          // its 销售总数 after
};

// The one stock-movement step: writes the ledger row and moves the product's
// 数量 by `m.quantity` and its 销售总数 by `soldDelta`, both re-read from the
// store. Runs only inside the caller's transaction (a db::DbError otherwise),
// so a failing later statement takes the movement back with the rest. A
// product that no longer exists still gets its ledger row; no product row
// changes then. A stock or sold count leaving 64-bit micro-units throws.
StockChange recordMovement(db::Connection& c, const Movement& m, Quantity soldDelta = Quantity());

// The product's 数量 and 销售总数 as stored now (found = false when absent).
StockChange readStock(db::Connection& c, const QString& code);

} // namespace velmo::goods
