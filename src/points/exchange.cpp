/*
 * Holds the rules and SQL for spending points: the rate arithmetic, the basket table, and the two
 * transactions that commit a basket or undo a stored exchange. A membership line carries its days
 * in its remark, written by membershipRemark and read back by remarkDays, so the two formats must
 * stay in step. commitExchange and deleteExchange mirror each other over points, expiry, stock and
 * exchange rows, and both write a log entry. A refusal returns before the commit, so nothing of
 * the attempt is kept.
 */
#include "points/exchange.h"

#include "data/auditlog.h"

#include "data/member.h"
#include "data/settingrows.h"
#include "goods/catalogue.h"
#include "goods/stock.h"
#include "platform/checked.h"
#include "platform/clock.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QRegularExpression>

namespace velmo::points {

using namespace exchange_text;

Rate readRate(db::Connection& c) {
    const data::OtherSettings s = data::readOtherSettings(c);
    return Rate{s.exchangePoints, s.exchangeDays};
}

QString rateText(const Rate& r) {
    return QStringLiteral("使用%1积分可换%2天会籍").arg(r.points).arg(r.days);
}

// Multiplying before dividing lets part of a unit count: 255 points at 100 points for 30 days give
// 7650 / 100 = 76 days, where dividing first would give 60. The first check also keeps the divisor
// above zero.
std::optional<qint64> daysFor(qint64 points, const Rate& r) {
    if (r.points <= 0 || points <= 0 || r.days <= 0) return qint64(0);
    const auto product = checked::mul(points, r.days);
    if (!product) return std::nullopt;
    return *product / r.points;
}

QString membershipRemark(qint64 days, const QDate& newExpiry) {
    return QStringLiteral("会籍增加%1天，截止日期到%2").arg(days).arg(Clock::dateText(newExpiry));
}

// Looks only at the start of the trimmed remark, so text after the day count does not matter:
// "会籍增加30天，截止日期到2025-03-02" gives 30. Eighteen digits at most always fit in 64 bits.
std::optional<qint64> remarkDays(const QString& remark) {
    static const QRegularExpression re(QStringLiteral("^会籍增加(\\d{1,18})天"));
    const auto m = re.match(remark.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    bool ok = false;
    const qint64 n = m.captured(1).toLongLong(&ok);
    if (!ok) return std::nullopt;
    return n;
}

namespace {
BasketLine lineOf(const db::Query& q) {
    BasketLine l;
    l.seq = static_cast<int>(q.integer("序号"));
    l.code = q.text("商品编号");
    l.name = q.text("商品名称");
    l.quantity = q.integer("数量");
    l.points = q.integer("兑换积分");
    l.remark = q.text("备注");
    return l;
}

// The days a membership line or record stands for: what its remark states,
// the current rate only for rows written without one.
std::optional<qint64> membershipDays(const QString& remark, qint64 points, const Rate& r) {
    if (const auto n = remarkDays(remark)) return n;
    return daysFor(points, r);
}
} // namespace

std::vector<BasketLine> readBasket(db::Connection& c) {
    std::vector<BasketLine> out;
    // removeLine counts dates on from one line to the next, so it depends on this order.
    db::Query q(c, "select * from [临时兑换商品] order by [序号]");
    while (q.next()) out.push_back(lineOf(q));
    return out;
}

void clearBasket(db::Connection& c) { db::Query::run(c, "delete from [临时兑换商品]"); }

// The next number is the row count plus one, so three lines make the new one 4. This holds only
// while the numbers have no gaps, which is why removeLine renumbers.
void appendLine(db::Connection& c, BasketLine line) {
    const qint64 n = db::Query::scalar(c, "select count(*) from [临时兑换商品]").toLongLong();
    db::Query::run(c,
                   "insert into [临时兑换商品] ([序号],[商品编号],[商品名称],[数量],[兑换积分],[备注]) "
                   "values(:xh,:spbh,:spmc,:sl,:dhjf,:bz)",
                   {{"xh", n + 1}, {"spbh", line.code}, {"spmc", line.name}, {"sl", line.quantity},
                    {"dhjf", line.points}, {"bz", line.remark.trimmed()}});
}

// Deletes, renumbers and then walks the remaining membership lines from the first, adding up their
// days from the expiry. With expiry 2025-01-10 and lines of 30 and 10 days, the second ends on
// 2025-02-19; once the first is removed, its remark is rewritten to 2025-01-20.
void removeLine(db::Connection& c, int seq, const QDate& expiry) {
    db::Transaction t(c);
    db::Query::run(c, "delete from [临时兑换商品] where [序号]=:xh", {{"xh", seq}});
    // Renumbering moves every later line down by one: the order stays.
    db::Query::run(c, "update [临时兑换商品] set [序号]=[序号]-1 where [序号]>:xh", {{"xh", seq}});
    if (expiry.isValid()) {
        // Covers only the generated part of the remark, so text following the date survives the
        // replacement.
        static const QRegularExpression stated(QStringLiteral("^会籍增加\\d{1,18}天，截止日期到\\d{4}-\\d{2}-\\d{2}"));
        QDate end = expiry;
        for (const BasketLine& l : readBasket(c)) {
            if (!l.isMembership()) continue;
            const auto days = remarkDays(l.remark);
            if (!days) continue;
            const auto next = checked::addDays(end, *days);
            if (!next) break;
            end = *next;
            QString remark = l.remark;
            remark.replace(stated, membershipRemark(*days, end));
            // Membership lines before the removed one keep their dates, so they need no update.
            if (remark != l.remark)
                db::Query::run(c, "update [临时兑换商品] set [备注]=:bz where [序号]=:xh",
                               {{"bz", remark}, {"xh", l.seq}});
        }
    }
    t.commit();
}

qint64 basketMembershipDays(db::Connection& c) {
    const Rate r = readRate(c);
    qint64 sum = 0;
    for (const BasketLine& l : readBasket(c)) {
        if (!l.isMembership()) continue;
        // A line whose days cannot be calculated adds nothing, and a sum that would leave 64 bits
        // stays at its last value.
        sum = checked::add(sum, membershipDays(l.remark, l.points, r).value_or(0)).value_or(sum);
    }
    return sum;
}

// Spending the whole balance is allowed: 3 units at 40 cost 120, accepted with 120 available and
// refused with 119. Overflow is ruled out before the comparison.
Outcome<qint64> linePoints(qint64 quantity, qint64 perUnit, qint64 available) {
    const auto p = checked::mul(quantity, perUnit);
    if (!p) return Outcome<qint64>::refused(kTooLarge);
    if (*p > available) return Outcome<qint64>::refused(kOverAvailable);
    return Outcome<qint64>::ok(*p);
}

// Only calculates; nothing is stored. 200 points at 100 points for 30 days buy 60 days, and from a
// base of 2025-01-31 the new expiry is 2025-04-01.
Outcome<MembershipQuote> quoteMembership(qint64 points, qint64 available, const Rate& r, const QDate& base) {
    using O = Outcome<MembershipQuote>;
    if (points > available) return O::refused(kOverAvailable);
    const auto days = daysFor(points, r);
    if (!days) return O::refused(kTooLarge);
    const auto end = checked::addDays(base, *days);
    if (!end) return O::refused(kPastLastDate);
    return O::ok(MembershipQuote{*days, *end, membershipRemark(*days, *end)});
}

// Works in two passes: the first totals the basket and checks it against the balance, the second
// writes stock movements and exchange rows. Member, basket and log follow in the same transaction.
Outcome<ExchangeResult> commitExchange(db::Connection& c, const QString& card, const QString& operatorName,
                                       const QDate& today) {
    using O = Outcome<ExchangeResult>;
    db::Transaction t(c);
    const auto m = data::readMember(c, card);
    // A missing member is reported as gone, unlike the other failures, which are refusals.
    if (!m) return O::gone(kUnknownCard);
    const std::vector<BasketLine> lines = readBasket(c);
    qint64 total = 0;
    for (const BasketLine& l : lines) {
        const auto s = checked::add(total, l.points);
        if (!s) return O::refused(kTooLarge);
        total = *s;
    }
    // Each row of one commit stores this same balance, not a running one: with 500 points and
    // lines of 100 and 50, both rows show 500 and the member ends with 350.
    const qint64 before = m->points;
    if (before < total) return O::refused(kOverBalance);

    const Rate rate = readRate(c);
    // Runs along with the loop, so several membership lines extend the date one after another.
    QDate expiry = m->expires;
    db::Query record(c,
                     "insert into [兑换商品] ([会员卡号],[会员姓名],[会员积分],[商品编号],[商品名称],[兑换日期],"
                     "[数量],[兑换积分],[备注]) values(:hykh,:hyxm,:hyjf,:spbh,:spmc,:dhrq,:sl,:dhjf,:bz)");
    for (const BasketLine& l : lines) {
        if (l.isMembership()) {
            // Days fixed when the line was made; no stock moves for them.
            const auto days = membershipDays(l.remark, l.points, rate);
            if (!days) return O::refused(kTooLarge);
            if (expiry.isValid() && *days != 0) {
                const auto end = checked::addDays(expiry, *days);
                if (!end) return O::refused(kPastLastDate);
                expiry = *end;
            }
        } else if (const auto p = goods::findProduct(c, l.code); p && p->stockTracked) {
            // Reached only for a product found in the catalogue with stock tracking on; other
            // goods get just the exchange row. Goods going out are negative, so a line of 3
            // records -3.
            goods::Movement mv;
            mv.date = today;
            mv.kind = goods::movement::kExchange;
            mv.code = p->code;
            mv.name = p->name;
            mv.unit = p->unit;
            mv.quantity = -Quantity::whole(l.quantity);
            mv.operatorName = operatorName;
            goods::recordMovement(c, mv);
        }
        record.bind("hykh", m->card)
            .bind("hyxm", m->name)
            .bind("hyjf", before)
            .bind("spbh", l.code)
            .bind("spmc", l.name)
            .bind("dhrq", Clock::dateText(today))
            .bind("sl", l.quantity)
            .bind("dhjf", l.points)
            .bind("bz", l.remark);
        record.exec();
        // The one insert statement serves the whole loop and is made ready here for the next
        // line's values.
        record.reset();
    }
    data::ColumnValues cols{{QStringLiteral("会员积分"), before - total}};
    if (expiry != m->expires) cols.emplace_back(QStringLiteral("到期日期"), expiry);
    data::updateMember(c, m->card, cols);
    // Emptied in the same transaction that takes the points, so a committed basket cannot be spent
    // again. The log text below uses the lines already in memory.
    clearBasket(c);
    QStringList items;
    for (const BasketLine& l : lines) items << QStringLiteral("%1(%2) × %3，%4 积分").arg(l.name, l.code).arg(l.quantity).arg(l.points);
    data::logOperation(c, data::logcat::kPoints, m->card,
                       QStringLiteral("积分兑换 %1 积分：%2；").arg(total).arg(items.join(QStringLiteral("，"))) +
                           data::changesText({{QStringLiteral("会员积分"), before, before - total},
                                              {QStringLiteral("到期日期"), m->expires, expiry}}),
                       operatorName);
    t.commit();
    return O::ok(ExchangeResult{m->card, before - total, expiry, static_cast<int>(lines.size())});
}

// Undoes one stored exchange from its own row: points, days and quantity come from what was
// recorded, not from the product's present price.
Outcome<ExchangeResult> deleteExchange(db::Connection& c, qint64 id, const QString& operatorName,
                                       const QDate& today) {
    using O = Outcome<ExchangeResult>;
    db::Transaction t(c);
    db::Query q(c, "select * from [兑换商品] where [编号]=:bh");
    q.bind("bh", id);
    // A record already deleted stops here, so its points are not given back twice.
    if (!q.next()) return O::refused(kRecordGone);
    const QString card = q.text("会员卡号");
    const QString name = q.text("商品名称");
    const QString code = q.text("商品编号");
    const qint64 quantity = q.integer("数量");
    const qint64 points = q.integer("兑换积分");
    const QString remark = q.text("备注");
    const auto m = data::readMember(c, card);
    if (!m) return O::gone(kUnknownCard);

    const auto after = checked::add(m->points, points);
    if (!after) return O::refused(kTooLarge);
    QDate expiry = m->expires;
    if (name == kMembershipName) {
        // The remark's day count comes first, so a line that gave 30 days takes off 30 even after
        // the rate has changed.
        const auto days = membershipDays(remark, points, readRate(c));
        if (!days) return O::refused(kTooLarge);
        if (expiry.isValid() && *days != 0) {
            // Counts backwards: 2025-03-02 less 30 days is 2025-01-31. The day count is never
            // negative, so its sign can be turned without overflow.
            const auto end = checked::addDays(expiry, -*days);
            if (!end) return O::refused(kPastLastDate);
            expiry = *end;
        }
    } else if (const auto p = goods::findProduct(c, code); p && p->stockTracked) {
        // The returned goods are booked as a positive movement dated today, under the product's
        // current name and unit.
        goods::Movement mv;
        mv.date = today;
        mv.kind = goods::movement::kExchangeUndone;
        mv.code = p->code;
        mv.name = p->name;
        mv.unit = p->unit;
        mv.quantity = Quantity::whole(quantity);
        mv.operatorName = operatorName;
        goods::recordMovement(c, mv);
    }
    data::ColumnValues cols{{QStringLiteral("会员积分"), *after}};
    // The expiry column is written only when the date has changed.
    if (expiry != m->expires) cols.emplace_back(QStringLiteral("到期日期"), expiry);
    data::updateMember(c, m->card, cols);
    db::Query::run(c, "delete from [兑换商品] where [编号]=:bh", {{"bh", id}});
    data::logOperation(c, data::logcat::kDelete, m->card,
                       QStringLiteral("删除积分兑换记录（编号 %1）：%2(%3) × %4，%5 积分；").arg(id).arg(name, code)
                               .arg(quantity).arg(points) +
                           data::changesText({{QStringLiteral("会员积分"), m->points, *after},
                                              {QStringLiteral("到期日期"), m->expires, expiry}}),
                       operatorName);
    t.commit();
    return O::ok(ExchangeResult{m->card, *after, expiry, 1});
}

} // namespace velmo::points
