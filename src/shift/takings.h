#pragma once
// What one operator took in during one shift: each kind of takings as a
// count and a sum, split by payment method, and the cash that should be in
// the drawer. Money received is counted by the business report's rules
// (reports::income), over the operator's rows in the shift's time.
#include "platform/money.h"
#include "reports/business.h"
#include "shift/shifts.h"

#include <array>

namespace velmo::shift {

using Channel = reports::income::Channel;
inline constexpr int kChannels = 5;   // 现金, 储值卡, 信用卡/银行卡, 微信, 支付宝
// The column captions, in Channel order.
const std::array<QString, kChannels>& channelCaptions();

enum class Kind {
    Opening,       // 开户收费
    Renewal,       // 续会籍收费
    StoredTopUp,   // 储值卡交费
    Sales,         // 商品消费: a ledger row of [金额记录] that takes money
    Returns,       // 会员退货: one that pays back (negative)
    Coaching,      // 私教收费: bought packages
    LockerRent,    // 衣柜租金
    Deposits,      // 衣柜押金 taken
    DepositsBack,  // 退还押金 (negative)
    Expenses,      // 日常支出 paid out (negative)
};
inline constexpr int kKinds = 10;
QString kindCaption(Kind k);

struct Line {
    qint64 count = 0;
    Money amount;                          // signed: paid out is negative
    std::array<Money, kChannels> channels; // amount by payment method
    Money& operator[](Channel c) { return channels[size_t(c)]; }
    Money operator[](Channel c) const { return channels[size_t(c)]; }
};

struct Takings {
    std::array<Line, kKinds> lines;
    Money bonus;   // 储值优惠 credited with the top-ups, not money received

    Line& operator[](Kind k) { return lines[size_t(k)]; }
    const Line& operator[](Kind k) const { return lines[size_t(k)]; }
    // Over every line, expenses included.
    Money channelTotal(Channel c) const;
    // Money taken in, as the business report's 总收入 counts it: every line
    // but the expenses, stored-value spending left out (it came in with the
    // top-up).
    Money income() const;
    Money expenses() const { return -(*this)[Kind::Expenses].amount; }
    // Cash taken less cash paid out (expenses, deposits given back).
    Money drawerCash() const { return channelTotal(Channel::Cash); }
};

// The takings of `s` up to Clock::now() while it is open. Rows carry the
// operator's name as it was written, so a shift stays readable after its
// operator was deleted. Locker rows written before the ledger named its
// operator count by the shift's time alone.
Takings shiftTakings(db::Connection& c, const Shift& s);

} // namespace velmo::shift
