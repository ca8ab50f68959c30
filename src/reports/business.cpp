#include "reports/business.h"

#include "platform/db/query.h"

namespace velmo::reports {

BusinessFigures businessFigures(db::Connection& c, const DayRange& range) {
    BusinessFigures f;
    if (!range.isValid()) return f;
    // The kind of a top-up is the start of its description; grouped by the
    // first five characters, enough for every kind.
    {
        db::Query q(c, QStringLiteral(
                           "select substr(coalesce([充值说明],''),1,5) as k,sum([实际存入金额]) as paid,"
                           "sum([优惠金额]) as bonus from [会员充值] where [充值日期]>=:rq1 and [充值日期]<:rq2 "
                           "group by substr(coalesce([充值说明],''),1,5)"));
        range.bind(q);
        while (q.next()) {
            const QString k = q.text("k");
            const Money paid = q.money("paid");
            if (k.startsWith(QStringLiteral("续费等级"))) f.opening += paid;
            else if (k.startsWith(QStringLiteral("交费等级")) || k.startsWith(QStringLiteral("自定义续费")))
                f.renewal += paid;
            else if (k.startsWith(QStringLiteral("会员交费"))) f.storedTopUp += paid;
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
        }
    }
    {
        db::Query q(c, QStringLiteral(
                           "select sum(case when [状态]='购买' then [数量] else 0 end) as bought,"
                           "sum(case when [状态]='赠送' then [数量] else 0 end) as given,"
                           "sum(case when [状态]='购买' then [实收金额] else 0 end) as paid,"
                           "sum(case when [状态]='购买' and [付款方式]='银行卡' then [实收金额] else 0 end) as card "
                           "from [购买私教] where [购买日期]>=:rq1 and [购买日期]<:rq2"));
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
