/*
 * Books the basket as a member return, mirroring checkout() with the signs reversed. It sums the
 * lines, works out the new balance, spending and points, and checks them before the first write,
 * so a refusal leaves the transaction with nothing to undo. The ledger, stock and sales rows go
 * through the same helpers as a sale, and the basket itself is not emptied here.
 */
#include "billing/returns.h"

#include "data/auditlog.h"
#include "data/member.h"
#include "data/settingrows.h"
#include "goods/stock.h"
#include "platform/checked.h"
#include "platform/db/transaction.h"

namespace velmo::billing {

SaleOutcome refund(db::Connection& c, const SaleRequest& r, const QString& operatorName, const QDateTime& now) {
    db::Transaction t(c);
    const std::vector<SaleLine> lines = SaleBasket(c).lines();
    if (lines.empty()) return SaleOutcome::refused(return_text::kEmptyBasket);
    const auto m = data::readMember(c, r.card);
    if (!m) return SaleOutcome::gone(sale_text::kUnknownCard);
    const QVariantMap before = data::memberSnapshot(c, m->card);

    Money total;
    for (const SaleLine& l : lines) {
        // Checked addition refuses a sum that does not fit instead of letting it wrap into a wrong
        // amount.
        const auto s = checked::add(total.cents(), l.amount.cents());
        if (!s) return SaleOutcome::refused(sale_text::kAmountTooLarge, Icon::Error);
        total = Money::fromCents(*s);
    }

    LedgerAmounts a;
    Money balance = m->balance;
    switch (r.payment.method) {
    // The sign of the total decides the direction. A return of 50 on a balance of 20 gives 70 and
    // a ledger entry of -50, while a total of -30 is refused because 30 exceeds the 20 on the
    // card.
    case PayMethod::StoredValue: {
        // A net-negative return takes money off the card like a sale does.
        if (total < Money() && -total > balance) return SaleOutcome::refused(sale_text::kBalanceShort);
        const auto b = checked::add(balance.cents(), total.cents());
        if (!b) return SaleOutcome::refused(sale_text::kTotalsTooLarge, Icon::Error);
        balance = Money::fromCents(*b);
        a.storedValue = -total;
        break;
    }
    case PayMethod::Cash: a.cash = -total; break;
    case PayMethod::CreditCard: a.creditCard = -total; break;
    case PayMethod::WeChat: a.weChat = -total; break;
    case PayMethod::Alipay: a.alipay = -total; break;
    case PayMethod::Split: return SaleOutcome::refused(return_text::kNoSplit);
    }

    const Money rate = data::readOtherSettings(c).saleRate;
    // Points are taken back at the rate set now, which may differ from the one in force when the
    // goods were sold.
    const qint64 returned = pointsOf(total, rate);
    const auto spent = checked::sub(m->spent.cents(), total.cents());
    const auto points = checked::sub(m->points, returned);
    if (!spent || !points) return SaleOutcome::refused(sale_text::kTotalsTooLarge, Icon::Error);

    if (balance != m->balance) data::updateMember(c, m->card, {{"卡内余额", QVariant::fromValue(balance)}});
    writeLedgerRow(c, m->card, m->name, a, operatorName, now);
    data::updateMember(c, m->card, {{"消费总额", QVariant::fromValue(Money::fromCents(*spent))}, {"会员积分", *points}});

    const QString method = methodCaption(r.payment.method);
    for (const SaleLine& l : lines) {
        // The line is passed with its original sign, since the intoStock flag already sets the
        // direction; passing the negated copy would turn the movement round again.
        moveLineStock(c, l, goods::movement::kMemberReturn, true, operatorName, now);
        SaleLine negated = l;
        negated.quantity = -l.quantity;
        negated.amount = -l.amount;
        writeSalesRow(c, m->card, m->name, negated, method, r.remark, operatorName, now);
    }
    data::logMemberChange(c, data::logcat::kReturn, m->card,
                          QStringLiteral("会员退货 %1 元（%2）：%3").arg(total.toString(), method, linesText(lines)), before);
    t.commit();

    SaleDone d;
    d.card = m->card;
    d.name = m->name;
    d.mobile = m->mobile;
    d.at = now;
    d.total = total;
    d.balance = balance;
    d.points = *points;
    // The result reports earned points, so the points taken back appear there as a negative
    // number.
    d.earned = -returned;
    d.spent = Money::fromCents(*spent);
    d.lines = lines;
    d.method = r.payment.method;
    return SaleOutcome::ok(d);
}

} // namespace velmo::billing
