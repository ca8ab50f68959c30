#pragma once
#include "platform/db/connection.h"
#include "platform/outcome.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

// Spending a member's points: on exchangeable goods (stock goes out through
// the one stock-movement step) and on days of membership. The basket is the
// work table [临时兑换商品]; committing it and deleting a stored exchange
// each run in one transaction and re-read the member inside it.
namespace velmo::points {

namespace exchange_text {
inline const QString kNoMember = QStringLiteral("请首先选择会员！");
inline const QString kUnknownCard = QStringLiteral("会员卡号不存在！");
inline const QString kOverAvailable = QStringLiteral("兑换积分不能大于可用积分！");
inline const QString kOverBalance = QStringLiteral("兑换商品所需积分大于余额积分，不能兑换！");
inline const QString kNotOpened = QStringLiteral("该会员卡尚未开卡，请在开卡后兑换！");
inline const QString kCountCard = QStringLiteral("该会员卡为计次卡，不用兑换会籍！");
inline const QString kTooLarge = QStringLiteral("兑换数量与兑换积分的乘积过大，不能兑换！");
inline const QString kPastLastDate = QStringLiteral("会籍截止日期不能超过9999-12-31！");
inline const QString kRecordGone = QStringLiteral("该兑换记录已不存在！");
// The product (and basket line) that buys days of membership.
inline const QString kMembershipName = QStringLiteral("积分换会籍");
inline const QString kMembershipCode = QStringLiteral("000000");
} // namespace exchange_text

// 使用积分 points buy 兑换会籍 days (其它设置).
struct Rate {
    qint64 points = 0;
    qint64 days = 0;
};
Rate readRate(db::Connection& c);
// "使用100积分可换30天会籍"
QString rateText(const Rate& r);

// Whole days `points` buy: points × days div points-per-unit (remainder
// dropped); 0 when the rate's points are not above 0 or `points` is negative;
// nullopt when the product leaves 64 bits.
std::optional<qint64> daysFor(qint64 points, const Rate& r);

// "会籍增加N天，截止日期到yyyy-MM-dd": the remark of a membership line, the
// record of the days it bought.
QString membershipRemark(qint64 days, const QDate& newExpiry);
// N of such a remark; nullopt when the remark has no day count (older rows).
std::optional<qint64> remarkDays(const QString& remark);

// One row of the basket.
struct BasketLine {
    int seq = 0;           // 序号 1, 2, 3 …
    QString code, name;    // 商品编号, 商品名称
    qint64 quantity = 0;   // 数量
    qint64 points = 0;     // 兑换积分 of the whole line
    QString remark;        // 备注
    bool isMembership() const { return name == exchange_text::kMembershipName; }
};
std::vector<BasketLine> readBasket(db::Connection& c);
void clearBasket(db::Connection& c);
// Appends with the next number; the remark is trimmed.
void appendLine(db::Connection& c, BasketLine line);
// Removes line `seq` and numbers the rest 1, 2, 3 … in their order (one
// transaction). With the member's current expiry given, the later membership
// lines' remarks are restated so each "截止日期到…" again counts on from the
// lines left before it (the days each line adds stay as they were).
void removeLine(db::Connection& c, int seq, const QDate& expiry = QDate());
// Days the basket's membership lines already bought (so a second line counts on from them).
qint64 basketMembershipDays(db::Connection& c);

// The points of `quantity` units at `perUnit` each, refused when above
// `available` (kOverAvailable) or beyond 64 bits (kTooLarge).
Outcome<qint64> linePoints(qint64 quantity, qint64 perUnit, qint64 available);

// What a membership line of `points` gives counted from `base` (the expiry
// plus the days already in the basket).
struct MembershipQuote {
    qint64 days = 0;
    QDate newExpiry;
    QString remark;
};
Outcome<MembershipQuote> quoteMembership(qint64 points, qint64 available, const Rate& r, const QDate& base);

// Commits the basket for the member `card`: points re-read and checked
// against the basket's total, taken off, one [兑换商品] row per line, stock of
// tracked goods out, membership days added to the expiry; the basket is
// emptied. All or nothing; a database error rolls back and is thrown.
struct ExchangeResult {
    QString card;
    qint64 pointsAfter = 0;
    QDate expiry;   // as stored after (invalid: none)
    int lines = 0;
};
Outcome<ExchangeResult> commitExchange(db::Connection& c, const QString& card, const QString& operatorName,
                                       const QDate& today);

// Deletes the stored exchange `id`: its points back to the member (re-read),
// tracked stock back with a "兑换商品删除" movement, the days its remark names
// off the expiry. All or nothing.
Outcome<ExchangeResult> deleteExchange(db::Connection& c, qint64 id, const QString& operatorName,
                                       const QDate& today);

} // namespace velmo::points
