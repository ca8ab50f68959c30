/*
 * Adds up the money of a period with four aggregate queries, one each for top-ups, payment
 * amounts, coaching packages and locker rentals. Each is bound to the same range, and each fills
 * its own fields of one result, so the blocks do not depend on their order. Top-ups are grouped in
 * the database by a short text key, and the key is turned into a kind here to choose the field
 * that receives the sum. The SQL fragments shared with other statements are joined into the query
 * text.
 */
#include "reports/business.h"

#include "platform/db/query.h"

namespace velmo::reports {

// The longest prefix tested, 自定义续费, has exactly the five characters that kTopUpKindKey keeps. A
// longer prefix would never match a key cut by that expression.
income::TopUpKind income::topUpKind(const QString& key) {
    if (key.startsWith(QStringLiteral("续费等级"))) return TopUpKind::Opening;
    if (key.startsWith(QStringLiteral("交费等级")) || key.startsWith(QStringLiteral("自定义续费")))
        return TopUpKind::Renewal;
    if (key.startsWith(QStringLiteral("会员交费"))) return TopUpKind::StoredValue;
    return TopUpKind::None;
}

// The trimmed text must match as a whole: " 微信 " gives WeChat, while a longer text that merely
// begins with 微信 ends up as Cash, like an empty one.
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
    // An invalid range runs no query and returns the figures as constructed.
    if (!range.isValid()) return f;
    {
        db::Query q(c, "select " + income::kTopUpKindKey + " as k,sum([实际存入金额]) as paid,"
                       "sum([优惠金额]) as bonus from [会员充值] where [充值日期]>=:rq1 and [充值日期]<:rq2 "
                       "group by " + income::kTopUpKindKey);
        range.bind(q);
        while (q.next()) {
            const Money paid = q.money("paid");
            // Several keys can map to one kind, because the fifth character may differ after 交费等级,
            // so the sums are added up and not assigned.
            switch (income::topUpKind(q.text("k"))) {
            case income::TopUpKind::Opening: f.opening += paid; break;
            case income::TopUpKind::Renewal: f.renewal += paid; break;
            case income::TopUpKind::StoredValue: f.storedTopUp += paid; break;
            case income::TopUpKind::None: break;
            }
            // Stands outside the switch so that rows of kind None still count their bonus.
            f.bonus += q.money("bonus");
        }
    }
    {
        // Without a group by, SQL returns one row even for an empty period, with null sums in it.
        db::Query q(c, QStringLiteral("select sum([储值卡]) as a,sum([现金]) as b,sum([信用卡]) as d,sum([微信]) as e,"
                                      "sum([支付宝]) as g from [金额记录] where [日期]>=:rq1 and [日期]<:rq2"));
        range.bind(q);
        if (q.next()) {
            f.cardSpent = q.money("a");
            f.cashSpent = q.money("b");
            f.creditSpent = q.money("d");
            f.wechatSpent = q.money("e");
            f.alipaySpent = q.money("g");
        }
    }
    {
        // The card sum is a part of the paid sum, not an addition to it: packages bought for 1000
        // by 银行卡 and 500 by 现金 give paid 1500 and card 1000.
        db::Query q(c, "select sum(" + income::kCoachingBoughtCount + ") as bought,sum(" +
                           income::kCoachingGivenCount + ") as given,sum(" + income::kCoachingReceived +
                           ") as paid,"
                           "sum(case when [状态]='购买' and [付款方式]='银行卡' then [实收金额] else 0 end) as card "
                           "from [购买私教] where [购买日期]>=:rq1 and [购买日期]<:rq2");
        range.bind(q);
        if (q.next()) {
            f.coachingBought = q.integer("bought");
            f.coachingGiven = q.integer("given");
            f.coachingTotal = q.money("paid");
            f.coachingCredit = q.money("card");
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
