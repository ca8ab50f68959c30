/*
 * Adds up what an operator took in during a shift, by kind of takings and payment method.
 * shiftTakings() works out the shift's bounds once and passes them to five functions, each of
 * which reads one table and fills its own lines of the same Takings. Tables with a full date-time
 * are cut by time, while coaching and expenses are cut by key. Money going out is kept negative,
 * so the totals are plain sums. Open and closed shifts take the same path and differ only in their
 * upper bounds.
 */
#include "shift/takings.h"

#include "platform/clock.h"
#include "platform/db/query.h"

#include <limits>

namespace velmo::shift {

namespace income = reports::income;

// The order must follow Channel, because callers use the channel's number as the index.
const std::array<QString, kChannels>& channelCaptions() {
    static const std::array<QString, kChannels> c = {QStringLiteral("现金"), QStringLiteral("储值卡"),
                                                     QStringLiteral("信用卡/银行卡"), QStringLiteral("微信"),
                                                     QStringLiteral("支付宝")};
    return c;
}

QString kindCaption(Kind k) {
    switch (k) {
    case Kind::Opening: return QStringLiteral("开户收费");
    case Kind::Renewal: return QStringLiteral("续会籍收费");
    case Kind::StoredTopUp: return QStringLiteral("储值卡交费");
    case Kind::Sales: return QStringLiteral("商品消费");
    case Kind::Returns: return QStringLiteral("会员退货");
    case Kind::Coaching: return QStringLiteral("私教收费");
    case Kind::LockerRent: return QStringLiteral("衣柜租金");
    case Kind::Deposits: return QStringLiteral("衣柜押金");
    case Kind::DepositsBack: return QStringLiteral("退还押金");
    case Kind::Expenses: return QStringLiteral("日常支出");
    }
    // Reached only for a value outside the enum; the caption is then empty.
    return {};
}

// Runs over all kinds, so returned deposits, returns and expenses lower the total of the method
// they were paid by.
Money Takings::channelTotal(Channel c) const {
    Money sum;
    for (const Line& l : lines) sum += l[c];
    return sum;
}

// Leaves out expenses and whatever was paid from stored value, since that money was already
// counted when the card was topped up. A top-up of 200 in cash and a sale of 80, paid with 50 from
// the card and 30 in cash, give 200 + 30 = 230.
Money Takings::income() const {
    Money sum;
    for (int k = 0; k < kKinds; ++k) {
        if (Kind(k) == Kind::Expenses) continue;
        sum += lines[k].amount - lines[k][Channel::StoredValue];
    }
    return sum;
}

namespace {

// The rows of the shift: stored date-times from the start up to the end (the
// end itself belongs to the next shift), keys within the shift's bounds.
struct Bounds {
    // Date-times are compared as text. This works because the format runs from year to second with
    // fixed widths, so the order of the text is the order of time.
    QString from, to;
    qint64 expensesAfter, expensesUpTo, coachingAfter, coachingUpTo;
};

// For a shift from 08:00:00 to 20:00:00, a row at 08:00:00 counts and one at 20:00:00 does not.
// The open-ended upper text sorts behind all dates of the same format.
Bounds boundsOf(const Shift& s) {
    Bounds b;
    b.from = Clock::dateTimeText(s.start);
    // While open, everything written since the start; a clock set back below
    // the start gives an empty span, never a reversed one.
    b.to = s.isOpen() ? QStringLiteral("9999-12-32") : Clock::dateTimeText(std::max(s.start, s.end));
    // The lower keys are exclusive: they are the last rows from before the shift.
    b.expensesAfter = s.expensesAfter;
    b.coachingAfter = s.coachingAfter;
    // An open shift's stored upper keys still equal its lower ones and would shut out all rows, so
    // the largest number replaces them.
    b.expensesUpTo = s.isOpen() ? std::numeric_limits<qint64>::max() : s.expensesUpTo;
    b.coachingUpTo = s.isOpen() ? std::numeric_limits<qint64>::max() : s.coachingUpTo;
    return b;
}

// The database returns one row per kind and payment text. Several of them can meet in one line, or
// even in one channel, so everything is added and nothing assigned.
void topUps(db::Connection& c, const Shift& s, const Bounds& b, Takings& t) {
    db::Query q(c, "select " + income::kTopUpKindKey + " as k,[结帐方式] as m,count(*) as n,"
                   "sum([实际存入金额]) as paid,sum([优惠金额]) as bonus from [会员充值] "
                   "where [操作员]=:czy and [充值日期]>=:t1 and [充值日期]<:t2 "
                   "group by " + income::kTopUpKindKey + ",[结帐方式]");
    q.bind("czy", s.operatorName).bind("t1", b.from).bind("t2", b.to);
    while (q.next()) {
        // Added before the kind is looked at, so the bonus of a group skipped below still counts.
        t.bonus += q.money("bonus");
        Kind kind = Kind::Opening;
        switch (income::topUpKind(q.text("k"))) {
        case income::TopUpKind::Opening: kind = Kind::Opening; break;
        case income::TopUpKind::Renewal: kind = Kind::Renewal; break;
        case income::TopUpKind::StoredValue: kind = Kind::StoredTopUp; break;
        // Goes on with the next row of the while loop; the group adds nothing to the lines.
        case income::TopUpKind::None: continue;
        }
        Line& l = t[kind];
        const Money paid = q.money("paid");
        l.count += q.integer("n");
        l.amount += paid;
        l[income::channelOf(q.text("m"))] += paid;
    }
}

// The sign of a row's total over all five methods decides. Cash 30 with stored value -10 makes 20
// and is a sale; cash -20 with stored value 5 makes -15 and is a return. Its amounts stay
// negative.
void ledger(db::Connection& c, const Shift& s, const Bounds& b, Takings& t) {
    // A row paying back more than it takes is a return.
    db::Query q(c, "select case when coalesce([储值卡],0)+coalesce([现金],0)+coalesce([信用卡],0)+"
                   "coalesce([微信],0)+coalesce([支付宝],0)<0 then 1 else 0 end as back,count(*) as n,"
                   "sum([现金]) as xj,sum([储值卡]) as czk,sum([信用卡]) as xyk,sum([微信]) as wx,"
                   "sum([支付宝]) as zfb from [金额记录] where [操作员]=:czy and [日期]>=:t1 and [日期]<:t2 "
                   "group by case when coalesce([储值卡],0)+coalesce([现金],0)+coalesce([信用卡],0)+"
                   "coalesce([微信],0)+coalesce([支付宝],0)<0 then 1 else 0 end");
    q.bind("czy", s.operatorName).bind("t1", b.from).bind("t2", b.to);
    while (q.next()) {
        Line& l = t[q.integer("back") ? Kind::Returns : Kind::Sales];
        l.count += q.integer("n");
        l[Channel::Cash] += q.money("xj");
        l[Channel::StoredValue] += q.money("czk");
        l[Channel::Card] += q.money("xyk");
        l[Channel::WeChat] += q.money("wx");
        l[Channel::Alipay] += q.money("zfb");
        // Adding the whole line is right only because each of the two lines receives a single
        // group. A second group for the same line would count the first one's channels again.
        for (const Money& m : l.channels) l.amount += m;
    }
}

// Goes by key: with bounds 100 and 105, the rows 101 to 105 count. Only rows in the state 购买 are
// counted as purchases, but the received money is summed over the rows in any state.
void coaching(db::Connection& c, const Shift& s, const Bounds& b, Takings& t) {
    db::Query q(c, "select [付款方式] as m,sum(case when [状态]='购买' then 1 else 0 end) as n,sum(" +
                       income::kCoachingReceived +
                       ") as paid from [购买私教] where [操作员]=:czy and [编号]>:id1 and [编号]<=:id2 "
                       "group by [付款方式]");
    q.bind("czy", s.operatorName).bind("id1", b.coachingAfter).bind("id2", b.coachingUpTo);
    Line& l = t[Kind::Coaching];
    while (q.next()) {
        const Money paid = q.money("paid");
        l.count += q.integer("n");
        l.amount += paid;
        l[income::channelOf(q.text("m"))] += paid;
    }
}

// One query fills three lines. A row with rent 50 and deposit 100 counts in both the rent and the
// deposit line; a negative deposit is money handed back.
void lockers(db::Connection& c, const Shift& s, const Bounds& b, Takings& t) {
    // Rent and deposits are paid at the desk in cash. Rows written before the
    // ledger named its operator count by their time alone.
    db::Query q(c, "select sum(case when [租金]<>0 then 1 else 0 end) as rn,sum([租金]) as rent,"
                   "sum(case when [押金]>0 then 1 else 0 end) as dn,sum(case when [押金]>0 then [押金] else 0 end) as dep,"
                   "sum(case when [押金]<0 then 1 else 0 end) as bn,sum(case when [押金]<0 then [押金] else 0 end) as back "
                   "from [衣柜出租] where [登记日期]>=:t1 and [登记日期]<:t2 "
                   "and ([操作员]=:czy or [操作员]='' or [操作员] is null)");
    q.bind("t1", b.from).bind("t2", b.to).bind("czy", s.operatorName);
    if (!q.next()) return;
    // Assigns instead of adding, which is enough because the query gives one row and each kind is
    // filled once.
    const auto fill = [&t](Kind k, qint64 n, Money m) {
        Line& l = t[k];
        l.count = n;
        l.amount = m;
        l[Channel::Cash] = m;
    };
    fill(Kind::LockerRent, q.integer("rn"), q.money("rent"));
    fill(Kind::Deposits, q.integer("dn"), q.money("dep"));
    // Stays negative as summed, so returned deposits reduce the cash and the income.
    fill(Kind::DepositsBack, q.integer("bn"), q.money("back"));
}

void expenses(db::Connection& c, const Shift& s, const Bounds& b, Takings& t) {
    // Expenses are paid out of the drawer.
    db::Query q(c, "select count(*) as n,sum([金额]) as je from [费用支出] "
                   "where [操作员]=:czy and [编号]>:id1 and [编号]<=:id2");
    q.bind("czy", s.operatorName).bind("id1", b.expensesAfter).bind("id2", b.expensesUpTo);
    if (!q.next()) return;
    Line& l = t[Kind::Expenses];
    l.count = q.integer("n");
    // Expenses are stored as positive amounts and turned round here: 120 spent becomes -120 in
    // both the amount and the cash channel.
    l.amount = -q.money("je");
    l[Channel::Cash] = l.amount;
}

} // namespace

// The order of the five calls does not matter, as no two of them write the same line, and only
// topUps() adds to the bonus. For a closed shift the end and the upper keys must be set before the
// call.
Takings shiftTakings(db::Connection& c, const Shift& s) {
    Takings t;
    const Bounds b = boundsOf(s);
    topUps(c, s, b, t);
    ledger(c, s, b, t);
    coaching(c, s, b, t);
    lockers(c, s, b, t);
    expenses(c, s, b, t);
    return t;
}

} // namespace velmo::shift
