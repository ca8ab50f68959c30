#pragma once
// The figures of the business report over a period of whole days: the money
// taken for memberships and top-ups (what was paid in, the bonus apart), what
// members spent by kind of payment, coaching packages and locker rentals.
#include "platform/dayrange.h"
#include "platform/money.h"

#include <QString>

namespace velmo::db { class Connection; }

namespace velmo::reports {

namespace sql {
inline const QString kTopUps = QStringLiteral(
    "select * from [会员充值] where [充值日期]>=:rq1 and [充值日期]<:rq2 order by [充值日期] DESC");
inline const QString kSpending = QStringLiteral(
    "select [消费日期],[会员卡号],[会员姓名],[总金额] as [消费总额],[操作员],[付款方式],[备注] from [会员消费] "
    "where [消费日期]>=:rq1 and [消费日期]<:rq2 order by [消费日期] DESC");
inline const QString kCoachingBought = QStringLiteral(
    "select * from [购买私教] where [购买日期]>=:rq1 and [购买日期]<:rq2 order by [购买日期] DESC");
} // namespace sql

struct BusinessFigures {
    Money opening;        // 开户收费: paid in at enrolment
    Money renewal;        // 续会籍收费: membership paid or renewed, custom renewals included
    Money storedTopUp;    // 储值卡交费
    Money bonus;          // 储值优惠: every top-up row's bonus
    Money cardSpent, cashSpent, creditSpent, wechatSpent, alipaySpent;
    qint64 coachingBought = 0, coachingGiven = 0;
    Money coachingCredit;  // 信用卡交费: packages paid by bank card
    Money coachingTotal;   // 金额合计 of bought packages
    Money rent, deposit;
    // Every payment of the period taken by card, as the card terminal's
    // slips add up: fees and top-ups by their 结帐方式, sales, packages by
    // their 付款方式 (locker rent and deposits are taken in cash).
    Money cardTaken;

    Money spentTotal() const { return cardSpent + cashSpent + creditSpent + wechatSpent + alipaySpent; }
    Money lockerTotal() const { return rent + deposit; }
    // Money taken in: stored-value spending is not, it came in with the top-up.
    Money income() const {
        return opening + renewal + storedTopUp + cashSpent + creditSpent + wechatSpent + alipaySpent + coachingTotal +
               rent + deposit;
    }
    // "信用卡金额：".
    Money creditTotal() const { return cardTaken; }
};

BusinessFigures businessFigures(db::Connection& c, const DayRange& range);

// The rules of money received, shared by every statement that counts takings:
// the figures above over whole days, the shift hand-over over one operator's
// hours. A statement selects its rows its own way and applies these.
namespace income {
// What a top-up row was paid for, read from the start of its 充值说明 (the
// key below); other rows (corrections, card changes) bring no income.
enum class TopUpKind { Opening, Renewal, StoredValue, None };
TopUpKind topUpKind(const QString& key);
// The first five characters of 充值说明, enough to tell every kind.
inline const QString kTopUpKindKey = QStringLiteral("substr(coalesce([充值说明],''),1,5)");
// [购买私教]: a bought package brings what was received; a given one nothing.
inline const QString kCoachingReceived = QStringLiteral("case when [状态]='购买' then [实收金额] else 0 end");
inline const QString kCoachingBoughtCount = QStringLiteral("case when [状态]='购买' then [数量] else 0 end");
inline const QString kCoachingGivenCount = QStringLiteral("case when [状态]='赠送' then [数量] else 0 end");
// The payment method a package or top-up names ([付款方式], [结帐方式]).
enum class Channel { Cash, StoredValue, Card, WeChat, Alipay };
Channel channelOf(const QString& method);
} // namespace income

} // namespace velmo::reports
