/*
 * Adds up the money figures of a period from four tables and sorts top-ups by kind and payments by
 * channel. businessFigures() runs one block of queries per table, and the card total cardTaken
 * grows across the first three, so its value is complete only after the coaching block. The
 * helpers write SQL with numbered parameters and column names, and bindUsual() and usualCard()
 * must use the same numbering. Payment methods outside the fixed list are read by name in a second
 * query, so that channelOf() decides about them too.
 */
#include "reports/business.h"

#include "platform/db/query.h"

namespace velmo::reports {

// Only the start of the key counts; what follows the prefix is ignored. 续费等级 and 交费等级 differ in
// one character but give different kinds, so the prefixes must not be mixed up.
income::TopUpKind income::topUpKind(const QString& key) {
    if (key.startsWith(QStringLiteral("续费等级"))) return TopUpKind::Opening;
    if (key.startsWith(QStringLiteral("交费等级")) || key.startsWith(QStringLiteral("自定义续费")))
        return TopUpKind::Renewal;
    if (key.startsWith(QStringLiteral("会员交费"))) return TopUpKind::StoredValue;
    return TopUpKind::None;
}

income::Channel income::channelOf(const QString& method) {
    // Trimmed first, so " 微信 " is still WeChat. A name not listed here counts as Cash, so a new
    // method needs its own line to be reported apart.
    const QString m = method.trimmed();
    if (m == QStringLiteral("银行卡") || m == QStringLiteral("信用卡")) return Channel::Card;
    if (m == QStringLiteral("微信")) return Channel::WeChat;
    if (m == QStringLiteral("支付宝")) return Channel::Alipay;
    if (m == QStringLiteral("储值卡")) return Channel::StoredValue;
    // The first choice of every payment list, and what rows without a method were paid in.
    return Channel::Cash;
}

namespace {
// A year of top-ups or packages sorted by payment method costs more than the
// rest of the figures. Instead the one pass over the period sums the card
// money of the methods the lists offer by name and counts the rows naming a
// method the lists do not offer; only when there are such rows are they
// grouped by their own name in a second read. Either way channelOf() decides.
const QStringList& usualMethods() {
    // The position is the parameter number: these seven names are bound as m0 to m6. A name added
    // here reaches the SQL text and the binding together.
    static const QStringList m = {QString(""), QStringLiteral("现金"), QStringLiteral("储值卡"), QStringLiteral("银行卡"),
                                  QStringLiteral("信用卡"), QStringLiteral("微信"), QStringLiteral("支付宝")};
    return m;
}
// The usual methods that are card payments, in that order.
const QStringList& usualCards() {
    // Filtered through channelOf() so that the SQL sums and the C++ sorting agree on what a card
    // is. The result is 银行卡 as number 0 and 信用卡 as number 1.
    static const QStringList m = [] {
        QStringList out;
        for (const QString& name : usualMethods())
            if (income::channelOf(name) == income::Channel::Card) out << name;
        return out;
    }();
    return m;
}
// Gives ":m0,:m1," and so on up to ":m6", for use inside an SQL in (...) list.
QString usualList() {
    QStringList names;
    for (int i = 0; i < usualMethods().size(); ++i) names << QStringLiteral(":m%1").arg(i);
    return names.join(',');
}
// Columns card0… (`amount` paid by each usual card method, by name) and
// others (how many rows name a method the lists do not offer).
QString usualSums(const QString& method, const QString& amount) {
    // Each part starts with a comma, because the result is appended to a select list that already
    // has columns. A row without a method matches no card parameter and adds 0 to the card sums.
    QString out;
    for (int i = 0; i < usualCards().size(); ++i)
        out += QStringLiteral(",sum(case when %1=:c%2 then %3 else 0 end) as card%2").arg(method).arg(i).arg(amount);
    return out + QStringLiteral(",sum(case when coalesce(%1,'') in (%2) then 0 else 1 end) as others")
                     .arg(method, usualList());
}
// The same test that counts `others`, so the second read picks up the rows the first pass counted
// but could not name.
QString notUsual(const QString& method) { return QStringLiteral("coalesce(%1,'') not in (%2)").arg(method, usualList()); }
// `cards` is true only for queries containing usualSums(); the second reads have no :c parameters
// to bind.
void bindUsual(db::Query& q, bool cards) {
    for (int i = 0; i < usualMethods().size(); ++i) q.bind(QStringLiteral("m%1").arg(i), usualMethods()[i]);
    if (cards)
        for (int i = 0; i < usualCards().size(); ++i) q.bind(QStringLiteral("c%1").arg(i), usualCards()[i]);
}
Money usualCard(const db::Query& q, const QString& name) {
    // `name` must be one of usualCards(). 银行卡 is at index 0 and reads column card0; an unknown
    // name would give index -1 and ask for a column the query does not have.
    return q.money(QStringLiteral("card%1").arg(usualCards().indexOf(name)));
}
Money usualCardTotal(const db::Query& q) {
    Money card;
    for (const QString& name : usualCards()) card += usualCard(q, name);
    return card;
}
} // namespace

BusinessFigures businessFigures(db::Connection& c, const DayRange& range) {
    BusinessFigures f;
    // An invalid period returns the default figures without touching the database.
    if (!range.isValid()) return f;
    {
        const QString paid = QStringLiteral("[实际存入金额]"), method = QStringLiteral("[结帐方式]");
        qint64 others = 0;
        {
            db::Query q(c, "select " + income::kTopUpKindKey + " as k,sum(" + paid + ") as paid,sum([优惠金额]) as bonus" +
                               usualSums(method, paid) +
                               " from [会员充值] where [充值日期]>=:rq1 and [充值日期]<:rq2 group by " +
                               income::kTopUpKindKey);
            range.bind(q);
            bindUsual(q, true);
            // Several keys can map to one kind, so the sums are added, not assigned. Rows of kind
            // None still count towards the bonus and `others`, but not towards the card money.
            while (q.next()) {
                const Money in = q.money("paid");
                const income::TopUpKind kind = income::topUpKind(q.text("k"));
                switch (kind) {
                case income::TopUpKind::Opening: f.opening += in; break;
                case income::TopUpKind::Renewal: f.renewal += in; break;
                case income::TopUpKind::StoredValue: f.storedTopUp += in; break;
                case income::TopUpKind::None: break;
                }
                if (kind != income::TopUpKind::None) f.cardTaken += usualCardTotal(q);
                f.bonus += q.money("bonus");
                others += q.integer("others");
            }
        }
        // A method stored as " 银行卡" with a leading space equals no listed name, yet channelOf()
        // trims it to a card. Its money is added here, and nothing is counted twice because this
        // read leaves out the listed methods.
        if (others > 0) {
            db::Query q(c, "select " + income::kTopUpKindKey + " as k," + method + " as m,sum(" + paid +
                               ") as paid from [会员充值] where [充值日期]>=:rq1 and [充值日期]<:rq2 and " +
                               notUsual(method) + " group by " + income::kTopUpKindKey + "," + method);
            range.bind(q);
            bindUsual(q, false);
            // Only the card money is still open: the first pass has already put these rows into
            // the sums by kind.
            while (q.next())
                if (income::topUpKind(q.text("k")) != income::TopUpKind::None &&
                    income::channelOf(q.text("m")) == income::Channel::Card)
                    f.cardTaken += q.money("paid");
        }
    }
    {
        db::Query q(c, QStringLiteral("select sum([储值卡]) as a,sum([现金]) as b,sum([信用卡]) as d,sum([微信]) as e,"
                                      "sum([支付宝]) as g from [金额记录] where [日期]>=:rq1 and [日期]<:rq2"));
        range.bind(q);
        if (q.next()) {
            // cardSpent is the stored-value column 储值卡. The bank card money of this table is the
            // 信用卡 column, and only that goes into cardTaken.
            f.cardSpent = q.money("a");
            f.cashSpent = q.money("b");
            f.creditSpent = q.money("d");
            f.wechatSpent = q.money("e");
            f.alipaySpent = q.money("g");
            f.cardTaken += f.creditSpent;
        }
    }
    {
        const QString method = QStringLiteral("[付款方式]");
        qint64 others = 0;
        {
            db::Query q(c, "select sum(" + income::kCoachingBoughtCount + ") as bought,sum(" +
                               income::kCoachingGivenCount + ") as given,sum(" + income::kCoachingReceived +
                               ") as paid" + usualSums(method, income::kCoachingReceived) +
                               " from [购买私教] where [购买日期]>=:rq1 and [购买日期]<:rq2");
            range.bind(q);
            bindUsual(q, true);
            // Without a group by there is a single row, so the figures and `others` are assigned
            // here, while cardTaken continues from the blocks above.
            if (q.next()) {
                f.coachingBought = q.integer("bought");
                f.coachingGiven = q.integer("given");
                f.coachingTotal = q.money("paid");
                // "信用卡交费：" names the bank card only; the card total takes every card.
                f.coachingCredit = usualCard(q, QStringLiteral("银行卡"));
                // With 300 paid by 银行卡 and 200 by 信用卡, coachingCredit is 300 and cardTaken grows
                // by 500.
                f.cardTaken += usualCardTotal(q);
                others = q.integer("others");
            }
        }
        if (others > 0) {
            db::Query q(c, "select " + method + " as m,sum(" + income::kCoachingReceived +
                               ") as paid from [购买私教] where [购买日期]>=:rq1 and [购买日期]<:rq2 and " +
                               notUsual(method) + " group by " + method);
            range.bind(q);
            bindUsual(q, false);
            // coachingTotal already includes these rows, as its sum does not depend on the method;
            // only cardTaken is completed.
            while (q.next())
                if (income::channelOf(q.text("m")) == income::Channel::Card) f.cardTaken += q.money("paid");
        }
    }
    {
        // Rent and deposit stay separate figures and are not added to cardTaken or to each other.
        db::Query q(c, QStringLiteral("select sum([租金]) as r,sum([押金]) as d from [衣柜出租] "
                                      "where [登记日期]>=:rq1 and [登记日期]<:rq2"));
        range.bind(q);
        if (q.next()) {
            f.rent = q.money("r");
            f.deposit = q.money("d");
        }
    }
    return f;
}

} // namespace velmo::reports
