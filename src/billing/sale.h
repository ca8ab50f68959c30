#pragma once
#include "platform/db/connection.h"
#include "platform/money.h"
#include "platform/outcome.h"
#include "platform/quantity.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace velmo::billing {

// Texts of the sale.
namespace sale_text {
inline const QString kPermission = QStringLiteral("增加消费");
inline const QString kNoMember = QStringLiteral("请首先选择会员！");
inline const QString kUnknownCard = QStringLiteral("会员卡号不存在！");
inline const QString kEmptyBasket = QStringLiteral("请选择要消费的商品！");
inline const QString kBalanceShort = QStringLiteral("卡内余额不足，请选用其它方式结帐！");
inline const QString kCashShort = QStringLiteral("付款金额小于应付金额，请重新输入！");
inline const QString kSplitMismatch = QStringLiteral("付款金额不等于应付金额，请重新输入！");
inline const QString kSplitBalanceShort = QStringLiteral("储值卡内余额不足，请重新输入！");
inline const QString kSplitSign = QStringLiteral("付款金额不能为负数，请重新输入！");
inline const QString kWrongPassword = QStringLiteral("会员密码不正确，请重新输入！");
inline const QString kQuantityBad = QStringLiteral("数量不是有效的数值（最多六位小数）！");
inline const QString kRateBad = QStringLiteral("折扣率不是有效的数值（最多六位小数）！");
inline const QString kAmountTooLarge = QStringLiteral("金额过大，不能计算！");
inline const QString kTotalsTooLarge = QStringLiteral("消费总额或会员积分过大，不能结帐！");
inline const QString kProductGone = QStringLiteral("该商品已不存在！");
} // namespace sale_text

// How a sale is paid; the caption is written into [会员消费].[付款方式].
enum class PayMethod { StoredValue, Cash, CreditCard, Split, WeChat, Alipay };
QString methodCaption(PayMethod m);

// One line of the basket [临时会员消费].
struct SaleLine {
    int no = 0;                // 序号 1..n
    QString code, name, unit;
    Money price;               // 单价
    Quantity quantity;         // 数量 (may be negative)
    Quantity rate;             // 折扣率
    Money amount;              // 总金额 = price × quantity × rate, half-even to the cent
    QString staff;             // 服务员工
    bool service = false;      // 人工服务
};
// The lines as the operation log names them: "名称(编号) 数量×单价 = 总金额", joined by "，".
QString linesText(const std::vector<SaleLine>& lines);

// The sale window's basket: a per-desk work table. Every change is one
// statement or one transaction; the line amount is computed when the line is
// made and stored, so what the grid shows is what checkout charges.
class SaleBasket {
public:
    explicit SaleBasket(db::Connection& c) : c_(c) {}

    void clear();
    std::vector<SaleLine> lines();
    Money total();
    int lineCount();

    enum class Field { None, Quantity, Rate };
    // Appends a line of `code` as stored now; `quantityText` and `rateText`
    // as typed. Refuses malformed numbers and an amount that overflows.
    Outcome<SaleLine, Field> add(const QString& code, const QString& quantityText, const QString& rateText);
    // Changes price, quantity, rate and employee of line `no`.
    Outcome<SaleLine, Field> change(int no, Money price, const QString& quantityText, const QString& rateText,
                                    const QString& staff);
    void setStaff(int no, const QString& staff);
    // Removes line `no` and renumbers the rest 1..n in order.
    void remove(int no);

private:
    db::Connection& c_;
};

// "1.00" → exactly 1; an empty text counts as 0.
std::optional<Quantity> readQuantity(const QString& text);

// What the operator chose for paying.
struct Payment {
    PayMethod method = PayMethod::StoredValue;
    // Split payment only: the three parts (an unticked part is 0).
    Money storedValue, cash, creditCard;
    bool storedValueTicked = false;
};

enum class PayField { None, StoredValue, Cash, CreditCard };
// The combined payment's own checks: parts of the sign of the amount due,
// adding up to it exactly, the stored-value part within the balance.
Refusal<PayField> checkSplit(const Payment& p, Money due, Money balance);

struct SaleRequest {
    QString card;
    Payment payment;
    QString remark;
};

struct SaleDone {
    QString card, name, mobile;
    QDateTime at;
    Money total;
    Money balance;       // 卡内余额 after
    qint64 points = 0;   // 会员积分 after
    qint64 earned = 0;   // points of this sale
    Money spent;         // 消费总额 after
    std::vector<SaleLine> lines;
    PayMethod method = PayMethod::StoredValue;
};

using SaleOutcome = Outcome<SaleDone, PayField>;

// Checkout in one transaction: the basket and the member are re-read, the
// payment decided on those values, then the member, the payment ledger, one
// sales row per line and the stock movements are written together; any
// failure leaves every table (and the basket) as before.
SaleOutcome checkout(db::Connection& c, const SaleRequest& r, const QString& operatorName, const QDateTime& now);

// The writes a checkout and a member return share, run inside the caller's
// transaction. The ledger row carries each method's amount with its sign; a
// sales row carries the line as given (a return passes it negated).
struct LedgerAmounts {
    Money storedValue, cash, creditCard, weChat, alipay;
};
void writeLedgerRow(db::Connection& c, const QString& card, const QString& name, const LedgerAmounts& a,
                    const QString& operatorName, const QDateTime& now);
void writeSalesRow(db::Connection& c, const QString& card, const QString& name, const SaleLine& l,
                   const QString& method, const QString& remark, const QString& operatorName, const QDateTime& now);
// The stock side of a line, when its product keeps stock: a movement of `kind`
// out of stock for a sale, or back into it for a return (`intoStock`), with
// the line's amount signed the same way; the product's sold count moves the
// other way. A line of a product without stock moves nothing.
void moveLineStock(db::Connection& c, const SaleLine& l, const QString& kind, bool intoStock,
                   const QString& operatorName, const QDateTime& now);

// The lists the windows open, in one place with the rules above.
namespace sql {
// The sale basket, in line order.
inline const QString kSaleBasket = QStringLiteral(
    "select * from [临时会员消费] order by [序号]");
// The goods a sale offers, by code.
inline const QString kSaleGoods = QStringLiteral(
    "select [商品编号],[商品名称],[单位],[预售单价] as [单价],[数量] as [库存量],[人工服务] from [商品信息] "
    "order by [商品编号]");
} // namespace sql

} // namespace velmo::billing
