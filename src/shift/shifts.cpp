/*
 * Begins, ends and looks up the shift rows of [交班记录]. A new shift first ends the open ones, within
 * one transaction: endAll() fixes their end time and key limits, has shiftTakings() add up what
 * falls inside, and stores the totals. The new row then starts at the same moment and records the
 * highest keys so far as its lower limits. A null end time marks a shift as open in the queries,
 * and the lookups turn rows into Shift values through read().
 */
#include "shift/shifts.h"

#include "data/auditlog.h"

#include "platform/clock.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "shift/takings.h"

namespace velmo::shift {

// A closed shift ignores `now`, because shownEnd() then returns its own end.
qint64 Shift::lengthSeconds(const QDateTime& now) const {
    return std::max<qint64>(0, start.secsTo(shownEnd(now)));
}

// Whole minutes only, rounded down: 29100 seconds give 8 hours and a remainder of 300, shown as
// "8小时05分". 59 seconds show as "0小时00分", and a negative length counts as 0.
QString lengthText(qint64 seconds) {
    seconds = std::max<qint64>(0, seconds);
    return QStringLiteral("%1小时%2分").arg(seconds / 3600).arg((seconds % 3600) / 60, 2, 10, QLatin1Char('0'));
}

namespace {

// Has to name each column that read() asks for. The space at the end lets callers append their
// where or order clause directly.
const QString kColumns = QStringLiteral(
    "select [编号],[操作员],[前台],[开始时间],[结束时间],[起始支出编号],[截止支出编号],[起始私教编号],[截止私教编号],"
    "[应有现金] "
    "from [交班记录] ");

// Expects the query to stand on a row, so next() must have returned true.
Shift read(const db::Query& q) {
    Shift s;
    s.id = q.integer("编号");
    s.operatorName = q.text("操作员");
    s.desk = q.isNull("前台") ? QString() : q.text("前台");
    s.start = Clock::parseDateTime(q.text("开始时间"));
    // With a null or empty end time `end` stays invalid, which is what isOpen() tests.
    if (!q.isNull("结束时间") && !q.text("结束时间").isEmpty()) s.end = Clock::parseDateTime(q.text("结束时间"));
    s.expensesAfter = q.integer("起始支出编号");
    s.expensesUpTo = q.integer("截止支出编号");
    s.coachingAfter = q.integer("起始私教编号");
    s.coachingUpTo = q.integer("截止私教编号");
    // Comes after `end` has been set, since isOpen() depends on it. An open shift has no cash
    // figure handed over yet.
    if (!s.isOpen()) s.handedOverCash = q.money("应有现金");
    return s;
}

// An empty table has no maximum; the null result becomes 0. The table name goes into the SQL as it
// is, so callers pass fixed names only.
qint64 lastKey(db::Connection& c, const QString& table) {
    return db::Query::scalar(c, "select max([编号]) from [" + table + "]").toLongLong();
}

// The desk's own open shifts, with those of no desk (recorded before desks
// were told apart).
const QString kOfDesk = QStringLiteral("([前台]=:qt or [前台]='' or [前台] is null) ");

// Desk ends what one desk left open; Every ignores desks, for the restore.
enum class Which { Desk, Every };

// Reads all rows into a list first, so endAll() can update the same table while it goes through
// them.
std::vector<Shift> openShifts(db::Connection& c, Which which, const QString& desk) {
    std::vector<Shift> out;
    db::Query q(c, kColumns + "where [结束时间] is null " + (which == Which::Desk ? "and " + kOfDesk : QString()) +
                       "order by [编号]");
    // The parameter exists only in the desk form of the statement, so it is bound only there.
    if (which == Which::Desk) q.bind("qt", desk);
    while (q.next()) out.push_back(read(q));
    return out;
}

// Ends the open shifts; says which, with what each took in.
QStringList endAll(db::Connection& c, const QDateTime& now, Which which, const QString& desk) {
    QStringList ended;
    // Read once before the loop, so the shifts ended together share the same last keys.
    const qint64 expenses = lastKey(c, QStringLiteral("费用支出"));
    const qint64 coaching = lastKey(c, QStringLiteral("购买私教"));
    for (Shift s : openShifts(c, which, desk)) {
        s.end = now;
        // If the newest rows were deleted, the highest key can be below the start key. With a
        // start of 40 and a highest key of 38, the limit becomes 40, and "after 40, up to 40" is
        // simply empty.
        s.expensesUpTo = std::max(expenses, s.expensesAfter);
        s.coachingUpTo = std::max(coaching, s.coachingAfter);
        // Needs the end and both limits set above; otherwise the shift would still count as open
        // and take in rows without an upper limit.
        const Takings t = shiftTakings(c, s);
        db::Query::run(c,
                       "update [交班记录] set [结束时间]=:jssj,[截止支出编号]=:zc,[截止私教编号]=:sj,[交班收入]=:sr,"
                       "[交班现金]=:xj,[交班储值卡]=:czk,[交班银行卡]=:yhk,[交班微信]=:wx,[交班支付宝]=:zfb,"
                       "[交班支出]=:zhc,[应有现金]=:yyxj where [编号]=:bh",
                       {{"jssj", Clock::dateTimeText(now)},
                        {"zc", s.expensesUpTo},
                        {"sj", s.coachingUpTo},
                        {"sr", QVariant::fromValue(t.income())},
                        {"xj", QVariant::fromValue(t.channelTotal(Channel::Cash))},
                        {"czk", QVariant::fromValue(t.channelTotal(Channel::StoredValue))},
                        {"yhk", QVariant::fromValue(t.channelTotal(Channel::Card))},
                        {"wx", QVariant::fromValue(t.channelTotal(Channel::WeChat))},
                        {"zfb", QVariant::fromValue(t.channelTotal(Channel::Alipay))},
                        {"zhc", QVariant::fromValue(t.expenses())},
                        {"yyxj", QVariant::fromValue(t.drawerCash())},
                        {"bh", s.id}});
        ended << QStringLiteral("%1 的班（交班收入 %2，应有现金 %3）")
                     .arg(s.operatorName, t.income().toString(), t.drawerCash().toString());
    }
    return ended;
}

// One reading of the clock ends the old shifts and starts the new one. As a shift's end is not
// part of it, a row stamped with exactly that second belongs to the new shift.
Shift begin(db::Connection& c, const QString& operatorName, const QString& desk, Which ending) {
    const QDateTime now = Clock::now();
    // Ending, starting and logging are committed together, so a handover is not stored by halves.
    db::Transaction t(c);
    const QStringList ended = endAll(c, now, ending, desk);
    Shift s;
    s.operatorName = operatorName;
    s.desk = desk;
    s.start = now;
    s.expensesAfter = lastKey(c, QStringLiteral("费用支出"));
    s.coachingAfter = lastKey(c, QStringLiteral("购买私教"));
    // The upper limits start equal to the lower ones. They are not used while the end time is
    // null; endAll() sets the real ones.
    db::Query::run(c,
                   "insert into [交班记录] ([操作员],[前台],[开始时间],[结束时间],[起始支出编号],[截止支出编号],"
                   "[起始私教编号],[截止私教编号]) values(:czy,:qt,:kssj,null,:zc,:zc,:sj,:sj)",
                   {{"czy", operatorName},
                    {"qt", desk},
                    {"kssj", Clock::dateTimeText(now)},
                    {"zc", s.expensesAfter},
                    {"sj", s.coachingAfter}});
    // Taken directly after the insert, before the log entry is written.
    s.id = c.lastInsertId();
    QString what = QStringLiteral("%1 在 %2 开始交班记录（编号 %3）").arg(operatorName, desk).arg(s.id);
    if (!ended.isEmpty()) what += QStringLiteral("；结束") + ended.join(QStringLiteral("，"));
    data::logOperation(c, data::logcat::kLogin, operatorName, what, operatorName);
    t.commit();
    return s;
}

} // namespace

Shift beginShift(db::Connection& c, const QString& operatorName, const QString& desk) {
    return begin(c, operatorName, desk, Which::Desk);
}

Shift restartShiftsAfterRestore(db::Connection& c, const QString& operatorName, const QString& desk) {
    return begin(c, operatorName, desk, Which::Every);
}

// The exit is logged even if the desk had no open shift; the entry then lacks the list of ended
// ones.
void endOpenShifts(db::Connection& c, const QString& desk) {
    db::Transaction t(c);
    const QStringList ended = endAll(c, Clock::now(), Which::Desk, desk);
    data::logOperation(c, data::logcat::kLogin, c.operatorName(),
                       QStringLiteral("退出系统") + (ended.isEmpty() ? QString() : QStringLiteral("，结束") + ended.join(QStringLiteral("，"))));
    t.commit();
}

std::optional<Shift> currentShift(db::Connection& c, const QString& desk) {
    db::Query q(c, kColumns + "where [结束时间] is null and " + kOfDesk + "order by [编号] desc");
    q.bind("qt", desk);
    if (!q.next()) return std::nullopt;
    return read(q);
}

// Finds a shift of any desk, open or closed.
std::optional<Shift> findShift(db::Connection& c, qint64 id) {
    db::Query q(c, kColumns + "where [编号]=:bh");
    q.bind("bh", id);
    if (!q.next()) return std::nullopt;
    return read(q);
}

// Covers all desks. The limit is applied while reading, not in the SQL, and a limit of 0 gives an
// empty list.
std::vector<Shift> recentShifts(db::Connection& c, int limit) {
    std::vector<Shift> out;
    db::Query q(c, kColumns + "order by [编号] desc");
    while (q.next() && int(out.size()) < limit) out.push_back(read(q));
    return out;
}

} // namespace velmo::shift
