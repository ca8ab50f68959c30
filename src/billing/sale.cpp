/*
 * Keeps the sale basket in a database table and turns it into a paid sale. SaleBasket adds, edits
 * and removes lines that are numbered from 1 without gaps, and checkout() reads them back inside
 * its transaction. It settles the method, checks the balance and the totals, then writes the
 * member, the ledger row, the stock movements, the sales rows and the log before it commits. The
 * row helpers at the end take the caller's connection and open no transaction of their own, so
 * refund() can use them in its own.
 */
#include "billing/sale.h"

#include "data/auditlog.h"

#include "data/member.h"
#include "data/settingrows.h"
#include "goods/catalogue.h"
#include "goods/stock.h"
#include "platform/checked.h"
#include "platform/clock.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

namespace velmo::billing {

using namespace sale_text;

// These captions are stored in the sales rows and used in the log text, so changing one makes new
// rows differ from those already saved.
QString methodCaption(PayMethod m) {
    switch (m) {
    case PayMethod::StoredValue: return QStringLiteral("储值卡");
    case PayMethod::Cash: return QStringLiteral("现金");
    case PayMethod::CreditCard: return QStringLiteral("信用卡");
    case PayMethod::Split: return QStringLiteral("联合结帐");
    case PayMethod::WeChat: return QStringLiteral("微信");
    case PayMethod::Alipay: return QStringLiteral("支付宝");
    }
    return {};
}

std::optional<Quantity> readQuantity(const QString& text) { return Quantity::parse(text); }

void SaleBasket::clear() { db::Query::run(c_, "delete from [临时会员消费]"); }

// Reads the table afresh on each call and returns copies, so a list held by a caller does not
// follow later edits.
std::vector<SaleLine> SaleBasket::lines() {
    std::vector<SaleLine> out;
    db::Query q(c_, "select * from [临时会员消费] order by [序号]");
    while (q.next()) {
        SaleLine l;
        l.no = int(q.integer("序号"));
        l.code = q.text("商品编号");
        l.name = q.text("商品名称");
        l.unit = q.text("单位");
        l.price = q.money("单价");
        l.quantity = Quantity::fromStored(q.value("数量"));
        l.rate = Quantity::fromStored(q.value("折扣率"));
        l.amount = q.money("总金额");
        l.staff = q.text("服务员工");
        l.service = q.boolean("人工服务");
        out.push_back(l);
    }
    return out;
}

Money SaleBasket::total() {
    Money t;
    for (const SaleLine& l : lines()) t += l.amount;
    return t;
}

int SaleBasket::lineCount() { return db::Query::scalar(c_, "select count(*) from [临时会员消费]").toInt(); }

Outcome<SaleLine, SaleBasket::Field> SaleBasket::add(const QString& code, const QString& quantityText,
                                                     const QString& rateText) {
    using O = Outcome<SaleLine, Field>;
    // The checks run in a fixed order and stop at the first failure. The refusal names the field
    // at fault where there is one, and nothing has been inserted by then.
    const auto qty = readQuantity(quantityText);
    if (!qty) return O::refused(kQuantityBad, Icon::Error, Field::Quantity);
    const auto rate = readQuantity(rateText);
    if (!rate) return O::refused(kRateBad, Icon::Error, Field::Rate);
    const auto p = goods::findProduct(c_, code);
    if (!p) return O::refused(kProductGone, Icon::Warning);
    const auto amount = lineAmount(p->salePrice, *qty, *rate);
    if (!amount) return O::refused(kAmountTooLarge, Icon::Error, Field::Quantity);
    SaleLine l;
    l.no = lineCount() + 1;
    // Name, unit and price are copied into the line, so a later change in the catalogue does not
    // alter a basket already filled.
    l.code = p->code;
    l.name = p->name;
    l.unit = p->unit;
    l.price = p->salePrice;
    l.quantity = *qty;
    l.rate = *rate;
    l.amount = *amount;
    l.service = p->service;
    db::Query q(c_,
                "insert into [临时会员消费] ([序号],[商品编号],[商品名称],[单位],[单价],[数量],[折扣率],[总金额],"
                "[服务员工],[人工服务]) values(:xh,:spbh,:spmc,:dw,:dj,:sl,:zkl,:zje,:fwyg,:rgfw)");
    q.bind("xh", l.no).bind("spbh", l.code).bind("spmc", l.name).bind("dw", l.unit).bind("dj", l.price)
        .bind("sl", l.quantity.toVariant()).bind("zkl", l.rate.toVariant()).bind("zje", l.amount)
        .bind("fwyg", QString()).bind("rgfw", l.service);
    q.exec();
    return O::ok(l);
}

Outcome<SaleLine, SaleBasket::Field> SaleBasket::change(int no, Money price, const QString& quantityText,
                                                        const QString& rateText, const QString& staff) {
    using O = Outcome<SaleLine, Field>;
    const auto qty = readQuantity(quantityText);
    if (!qty) return O::refused(kQuantityBad, Icon::Error, Field::Quantity);
    const auto rate = readQuantity(rateText);
    if (!rate) return O::refused(kRateBad, Icon::Error, Field::Rate);
    // The amount is computed again from the given price, which may differ from the catalogue price
    // that add() used.
    const auto amount = lineAmount(price, *qty, *rate);
    if (!amount) return O::refused(kAmountTooLarge, Icon::Error, Field::Quantity);
    db::Query q(c_,
                "update [临时会员消费] set [单价]=:dj,[数量]=:sl,[折扣率]=:zkl,[总金额]=:zje,[服务员工]=:fwyg "
                "where [序号]=:xh");
    q.bind("dj", price).bind("sl", qty->toVariant()).bind("zkl", rate->toVariant()).bind("zje", *amount)
        .bind("fwyg", staff.trimmed()).bind("xh", no);
    q.exec();
    // An update that matches no row is not an error in SQL, so the line is read back to find out
    // whether it exists. If it is gone, the refusal carries an empty text.
    for (const SaleLine& l : lines())
        if (l.no == no) return O::ok(l);
    return O::refused(QString());
}

void SaleBasket::setStaff(int no, const QString& staff) {
    db::Query::run(c_, "update [临时会员消费] set [服务员工]=:fwyg where [序号]=:xh", {{"fwyg", staff}, {"xh", no}});
}

void SaleBasket::remove(int no) {
    // Deleting and renumbering belong together: a failure between them would leave a gap, and the
    // next added line could repeat an existing number.
    db::Transaction t(c_);
    db::Query::run(c_, "delete from [临时会员消费] where [序号]=:xh", {{"xh", no}});
    db::Query::run(c_, "update [临时会员消费] set [序号]=[序号]-1 where [序号]>:xh", {{"xh", no}});
    t.commit();
}

namespace {
// A part of a payment against the amount due: same sign or zero.
bool oppositeSign(Money part, Money due) {
    // Zero is accepted on either side. A due amount of 0 counts as positive, so negative parts are
    // refused, and as the sum must match as well, all three parts have to be zero.
    return (due.cents() >= 0 && part.cents() < 0) || (due.cents() < 0 && part.cents() > 0);
}
} // namespace

// An empty text in the result means the split is accepted. The dialog runs this before it closes
// and checkout() runs it again with the stored balance, which may have changed in between.
Refusal<PayField> checkSplit(const Payment& p, Money due, Money balance) {
    using R = Refusal<PayField>;
    const std::pair<Money, PayField> parts[] = {
        {p.storedValue, PayField::StoredValue}, {p.cash, PayField::Cash}, {p.creditCard, PayField::CreditCard}};
    // Signs are tested before the sum, because 150 in cash and -50 on the credit card would add up
    // to a due amount of 100.
    for (const auto& [m, f] : parts)
        if (oppositeSign(m, due)) return R{kSplitSign, Icon::Warning, f};
    if (p.storedValue + p.cash + p.creditCard != due) return R{kSplitMismatch, Icon::Warning, PayField::None};
    // The balance only matters when the stored value box is ticked. For a negative due the stored
    // value part is zero or negative, so it raises the balance if it changes it at all.
    if (p.storedValueTicked && p.storedValue > balance) return R{kSplitBalanceShort, Icon::Warning, PayField::StoredValue};
    return {};
}

QString linesText(const std::vector<SaleLine>& lines) {
    QStringList parts;
    for (const SaleLine& l : lines)
        parts << QStringLiteral("%1(%2) %3×%4 = %5")
                     .arg(l.name, l.code, l.quantity.toString(), l.price.toString(), l.amount.toString());
    return parts.join(QStringLiteral("，"));
}

SaleOutcome checkout(db::Connection& c, const SaleRequest& r, const QString& operatorName, const QDateTime& now) {
    db::Transaction t(c);
    SaleBasket basket(c);
    // The lines come from the table and not from the caller, so the sale covers what is stored at
    // this moment.
    const std::vector<SaleLine> lines = basket.lines();
    if (lines.empty()) return SaleOutcome::refused(kEmptyBasket);
    const auto m = data::readMember(c, r.card);
    if (!m) return SaleOutcome::gone(kUnknownCard);
    // Taken before any update, as the log needs the member's state from before the sale.
    const QVariantMap before = data::memberSnapshot(c, m->card);

    Money total;
    for (const SaleLine& l : lines) {
        const auto s = checked::add(total.cents(), l.amount.cents());
        if (!s) return SaleOutcome::refused(kAmountTooLarge, Icon::Error);
        total = Money::fromCents(*s);
    }

    Money czk, xj, xyk, wx, zfb;
    Money balance = m->balance;
    switch (r.payment.method) {
    case PayMethod::StoredValue:
        // A total equal to the balance passes and empties the card. A negative total is subtracted
        // too, which adds money to the card.
        if (total > balance) return SaleOutcome::refused(kBalanceShort);
        czk = total;
        balance = balance - total;
        break;
    case PayMethod::Cash: xj = total; break;
    case PayMethod::CreditCard: xyk = total; break;
    case PayMethod::WeChat: wx = total; break;
    case PayMethod::Alipay: zfb = total; break;
    case PayMethod::Split: {
        // The total has been recomputed from the basket, so parts entered for a different amount
        // fail here with a mismatch.
        const auto refusal = checkSplit(r.payment, total, balance);
        if (!refusal.text.isEmpty()) return SaleOutcome::refused(refusal);
        czk = r.payment.storedValue;
        xj = r.payment.cash;
        xyk = r.payment.creditCard;
        // Only the stored value part is taken from the card; cash and credit card parts appear in
        // the ledger alone.
        balance = balance - czk;
        break;
    }
    }

    const Money rate = data::readOtherSettings(c).saleRate;
    const qint64 earned = pointsOf(total, rate);
    const auto spent = checked::add(m->spent.cents(), total.cents());
    const auto points = checked::add(m->points, earned);
    // Both sums are checked before the first write, so an overflow is refused while the tables are
    // still untouched.
    if (!spent || !points) return SaleOutcome::refused(kTotalsTooLarge, Icon::Error);

    // The balance is written only if it changed, so a cash sale leaves that column alone.
    if (balance != m->balance) data::updateMember(c, m->card, {{"卡内余额", QVariant::fromValue(balance)}});
    // The order of the braces must match the fields of LedgerAmounts; since all five values have
    // the same type, a swap would compile and book the money under the wrong method.
    writeLedgerRow(c, m->card, m->name, {czk, xj, xyk, wx, zfb}, operatorName, now);
    data::updateMember(c, m->card, {{"消费总额", QVariant::fromValue(Money::fromCents(*spent))}, {"会员积分", *points}});

    const QString method = methodCaption(r.payment.method);
    // One sales row is written for each line, and all of them share the same time, method and
    // remark.
    for (const SaleLine& l : lines) {
        moveLineStock(c, l, goods::movement::kSale, false, operatorName, now);
        writeSalesRow(c, m->card, m->name, l, method, r.remark, operatorName, now);
    }
    data::logMemberChange(c, data::logcat::kSale, m->card,
                          QStringLiteral("消费 %1 元（%2）：%3").arg(total.toString(), method, linesText(lines)), before);
    t.commit();

    // The result is filled from the values just written, so the caller gets the new balance and
    // points without another read.
    SaleDone d;
    d.card = m->card;
    d.name = m->name;
    d.mobile = m->mobile;
    d.at = now;
    d.total = total;
    d.balance = balance;
    d.points = *points;
    d.earned = earned;
    d.spent = Money::fromCents(*spent);
    d.lines = lines;
    d.method = r.payment.method;
    return SaleOutcome::ok(d);
}

// Writes one row for a whole payment, with one column per method. A split fills up to three of
// them, and a return passes negative amounts.
void writeLedgerRow(db::Connection& c, const QString& card, const QString& name, const LedgerAmounts& a,
                    const QString& operatorName, const QDateTime& now) {
    db::Query q(c,
                "insert into [金额记录] ([会员卡号],[会员姓名],[储值卡],[现金],[信用卡],[日期],[操作员],[微信],[支付宝]) "
                "values(:hykh,:hyxm,:czk,:xj,:xyk,:rq,:czy,:wx,:zfb)");
    q.bind("hykh", card).bind("hyxm", name).bind("czk", a.storedValue).bind("xj", a.cash).bind("xyk", a.creditCard)
        .bind("rq", Clock::dateTimeText(now)).bind("czy", operatorName).bind("wx", a.weChat).bind("zfb", a.alipay);
    q.exec();
}

void moveLineStock(db::Connection& c, const SaleLine& l, const QString& kind, bool intoStock,
                   const QString& operatorName, const QDateTime& now) {
    const auto p = goods::findProduct(c, l.code);
    // A product that is no longer in the catalogue, or whose stock is not tracked, is skipped
    // quietly. The sale or return goes on and still gets its sales row.
    if (!p || !p->stockTracked) return;
    goods::Movement mv;
    mv.date = now.date();
    mv.kind = kind;
    mv.code = l.code;
    mv.name = l.name;
    mv.unit = l.unit;
    mv.price = l.price;
    // The movement row is signed from the view of the stock: selling 3 pieces records -3 and a
    // return of 3 records +3. The amount follows the same sign.
    mv.quantity = intoStock ? l.quantity : -l.quantity;
    mv.rate = l.rate;
    mv.amount = intoStock ? l.amount : -l.amount;
    mv.operatorName = operatorName;
    // The last argument carries the opposite sign of the quantity in the row: 3 for a sale of 3
    // pieces, -3 when they come back.
    goods::recordMovement(c, mv, intoStock ? -l.quantity : l.quantity);
}

// Stores the line exactly as given, so refund() has to negate the quantity and the amount before
// it calls this.
void writeSalesRow(db::Connection& c, const QString& card, const QString& name, const SaleLine& l,
                   const QString& method, const QString& remark, const QString& operatorName, const QDateTime& now) {
    db::Query q(c,
                "insert into [会员消费] ([消费日期],[会员卡号],[会员姓名],[商品编号],[商品名称],[单位],[单价],[数量],"
                "[折扣率],[总金额],[服务员工],[操作员],[付款方式],[备注]) "
                "values(:xfrq,:hykh,:hyxm,:spbh,:spmc,:dw,:dj,:sl,:zkl,:zje,:fwyg,:czy,:fkfs,:bz)");
    q.bind("xfrq", Clock::dateTimeText(now)).bind("hykh", card).bind("hyxm", name).bind("spbh", l.code)
        .bind("spmc", l.name).bind("dw", l.unit).bind("dj", l.price).bind("sl", l.quantity.toVariant())
        .bind("zkl", l.rate.toVariant()).bind("zje", l.amount).bind("fwyg", l.staff).bind("czy", operatorName)
        .bind("fkfs", method).bind("bz", remark);
    q.exec();
}

} // namespace velmo::billing
