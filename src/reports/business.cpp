#include "reports/business.h"

#include "platform/db/query.h"

namespace velmo::reports {

income::TopUpKind income::topUpKind(const QString& key) {
    if (key.startsWith(QStringLiteral("续费等级"))) return TopUpKind::Opening;
    if (key.startsWith(QStringLiteral("交费等级")) || key.startsWith(QStringLiteral("自定义续费")))
        return TopUpKind::Renewal;
    if (key.startsWith(QStringLiteral("会员交费"))) return TopUpKind::StoredValue;
    return TopUpKind::None;
}

income::Channel income::channelOf(const QString& method) {
    const QString m = method.trimmed();
    if (m == QStringLiteral("银行卡") || m == QStringLiteral("信用卡")) return Channel::Card;
    if (m == QStringLiteral("微信")) return Channel::WeChat;
    if (m == QStringLiteral("支付宝")) return Channel::Alipay;
    if (m == QStringLiteral("储值卡")) return Channel::StoredValue;
    // The first choice of every payment list, and what rows without a method were paid in.
    return Channel::Cash;
}

BusinessFigures businessFigures(db::Connection& c, const DayRange& range) {
    BusinessFigures f;
    if (!range.isValid()) return f;
    {
        db::Query q(c, "select " + income::kTopUpKindKey + " as k,[结帐方式] as m,sum([实际存入金额]) as paid,"
                       "sum([优惠金额]) as bonus from [会员充值] where [充值日期]>=:rq1 and [充值日期]<:rq2 "
                       "group by " + income::kTopUpKindKey + ",[结帐方式]");
        range.bind(q);
        while (q.next()) {
            const Money paid = q.money("paid");
            const income::TopUpKind kind = income::topUpKind(q.text("k"));
            switch (kind) {
            case income::TopUpKind::Opening: f.opening += paid; break;
            case income::TopUpKind::Renewal: f.renewal += paid; break;
            case income::TopUpKind::StoredValue: f.storedTopUp += paid; break;
            case income::TopUpKind::None: break;
            }
            if (kind != income::TopUpKind::None && income::channelOf(q.text("m")) == income::Channel::Card)
                f.cardTaken += paid;
            f.bonus += q.money("bonus");
        }
    }
    {
        db::Query q(c, QStringLiteral("select sum([储值卡]) as a,sum([现金]) as b,sum([信用卡]) as d,sum([微信]) as e,"
                                      "sum([支付宝]) as g from [金额记录] where [日期]>=:rq1 and [日期]<:rq2"));
        range.bind(q);
        if (q.next()) {
            f.cardSpent = q.money("a");
            f.cashSpent = q.money("b");
            f.creditSpent = q.money("d");
            f.wechatSpent = q.money("e");
            f.alipaySpent = q.money("g");
            f.cardTaken += f.creditSpent;
        }
    }
    {
        db::Query q(c, "select [付款方式] as m,sum(" + income::kCoachingBoughtCount + ") as bought,sum(" +
                           income::kCoachingGivenCount + ") as given,sum(" + income::kCoachingReceived +
                           ") as paid from [购买私教] where [购买日期]>=:rq1 and [购买日期]<:rq2 group by [付款方式]");
        range.bind(q);
        while (q.next()) {
            const Money paid = q.money("paid");
            f.coachingBought += q.integer("bought");
            f.coachingGiven += q.integer("given");
            f.coachingTotal += paid;
            // "信用卡交费：" names the bank card only; the card total takes every card.
            if (q.text("m") == QStringLiteral("银行卡")) f.coachingCredit += paid;
            if (income::channelOf(q.text("m")) == income::Channel::Card) f.cardTaken += paid;
        }
    }
    {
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
