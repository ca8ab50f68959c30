#pragma once
#include "billing/sale.h"

namespace velmo::billing {

namespace return_text {
inline const QString kPermission = QStringLiteral("会员退货");
inline const QString kEmptyBasket = QStringLiteral("请选择要退货的商品！");
inline const QString kNoSplit = QStringLiteral("退货不能联合结帐，请选用其它方式！");
} // namespace return_text

// A member return of the basket, in one transaction: the basket and the member
// are re-read, the money goes back by the chosen method (the card balance
// grows by the total), spending and points go down (points may turn
// negative), stock comes back through the movement step, and negative sales
// rows are written. A basket whose total is negative and goes to the card is
// a charge: refused when it exceeds the balance as stored now. Any failure
// leaves every table as before.
SaleOutcome refund(db::Connection& c, const SaleRequest& r, const QString& operatorName, const QDateTime& now);

} // namespace velmo::billing
