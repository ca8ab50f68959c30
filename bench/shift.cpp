/*
 * Times shift::shiftTakings against the same figures read through bare statements on the same
 * connection. It first picks a day and an operator from the ledger and builds a shift whose time
 * and key bounds both sides use, so they cover the same rows. An untimed pass of each side comes
 * first, then 21 timed pairs go to the report. The two sides meet in one number, the net total in
 * cents, compared before and after the timing; a difference is printed to stderr and does not stop
 * the run.
 */
#include "bench/shift.h"

#include "bench/measure.h"
#include "data/qelvoDM.h"
#include "platform/clock.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "shift/takings.h"

#include <QElapsedTimer>
#include <cstdio>
#include <sqlcipher/sqlite3.h>
#include <vector>

namespace velmo::bench {

namespace {

using Params = Binds;


// Adds one column over the rows; a cell that is absent or does not parse as an integer adds 0.
qint64 sumOf(const std::vector<QByteArrayList>& rows, int column) {
    qint64 s = 0;
    for (const auto& r : rows) s += r.value(column).toLongLong();
    return s;
}

} // namespace

void benchShift(data::TqelvoDMForm& dm) {
    db::Connection& c = dm.mainADOC();
    sqlite3* h = c.handle();

    // The busiest day by ledger rows, and the operator with most rows on it.
    QString day, op;
    {
        // Ties on the row count go to the earliest day, so the same data gives the same shift on
        // every run.
        db::Query q(c, "select substr([日期],1,10) as d,count(*) as n from [金额记录] group by substr([日期],1,10) "
                       "order by n desc, d limit 1");
        if (!q.next()) {
            std::fprintf(stderr, "shift: the club has no ledger rows\n");
            return;
        }
        day = q.text("d");
        db::Query o(c, "select [操作员],count(*) as n from [金额记录] where [日期]>=:a and [日期]<:b "
                       "group by [操作员] order by n desc, [操作员] limit 1");
        // The dates are compared as text: with day 2026-03-05, "2026-03-05 23:59:59" still sorts
        // below "2026-03-05 99", and the next day sorts above it.
        o.bind("a", day).bind("b", day + " 99");
        o.next();
        op = o.text("操作员");
    }
    shift::Shift s;
    s.id = 1;
    s.operatorName = op;
    s.start = QDateTime::fromString(day + " 08:00:00", "yyyy-MM-dd hh:mm:ss");
    s.end = s.start.addSecs(12 * 3600);
    // The day's packages and expenses, as the shift's key bounds would hold them.
    const auto bounds = [&](const QString& table, const QString& dateColumn, qint64& after, qint64& upTo) {
        db::Query q(c, "select min([编号]) as a,max([编号]) as b from [" + table + "] where [" + dateColumn +
                           "]>=:a and [" + dateColumn + "]<:b");
        q.bind("a", day).bind("b", day + " 99");
        q.next();
        // The statements take keys > after and <= upTo, so the lowest key is lowered by one to
        // stay included: keys 120 to 135 give 119 and 135. The floor of 0 keeps a lowest key of 0
        // from giving -1.
        after = std::max<qint64>(0, q.integer("a") - 1);
        upTo = q.integer("b");
    };
    bounds("购买私教", "购买日期", s.coachingAfter, s.coachingUpTo);
    bounds("费用支出", "日期", s.expensesAfter, s.expensesUpTo);

    // The floor: the same five statements, prepared and stepped bare.
    const QByteArray from = Clock::dateTimeText(s.start).toUtf8(), to = Clock::dateTimeText(s.end).toUtf8();
    const Params times = {{":czy", op.toUtf8()}, {":t1", from}, {":t2", to}};
    const Params coachingKeys = {{":czy", op.toUtf8()},
                                 {":id1", QByteArray::number(s.coachingAfter)},
                                 {":id2", QByteArray::number(s.coachingUpTo)}};
    const Params expenseKeys = {{":czy", op.toUtf8()},
                                {":id1", QByteArray::number(s.expensesAfter)},
                                {":id2", QByteArray::number(s.expensesUpTo)}};
    namespace income = reports::income;
    const QString topUps = "select " + income::kTopUpKindKey + " as k,[结帐方式],count(*),sum([实际存入金额]),"
                           "sum([优惠金额]) from [会员充值] where [操作员]=:czy and [充值日期]>=:t1 and [充值日期]<:t2 "
                           "group by " + income::kTopUpKindKey + ",[结帐方式]";
    const QString ledger = QStringLiteral(
        "select count(*),sum([现金]),sum([储值卡]),sum([信用卡]),sum([微信]),sum([支付宝]) from [金额记录] "
        "where [操作员]=:czy and [日期]>=:t1 and [日期]<:t2");
    const QString coaching = "select [付款方式],count(*),sum(" + income::kCoachingReceived +
                             ") from [购买私教] where [操作员]=:czy and [编号]>:id1 and [编号]<=:id2 group by [付款方式]";
    // No operator condition here, unlike the other four: lockers rented by anyone within the
    // shift's hours count.
    const QString lockers = QStringLiteral(
        "select sum([租金]),sum([押金]) from [衣柜出租] where [登记日期]>=:t1 and [登记日期]<:t2");
    const QString expenses =
        QStringLiteral("select count(*),sum([金额]) from [费用支出] where [操作员]=:czy and [编号]>:id1 and [编号]<=:id2");

    shift::Takings ours;
    qint64 bareTotal = 0;
    const auto runOurs = [&] { ours = shift::shiftTakings(c, s); };
    const auto runFloor = [&] {
        qint64 total = 0;
        for (const auto& r : bareTexts(h, topUps, times))
            if (income::topUpKind(QString::fromUtf8(r[0])) != income::TopUpKind::None) total += r[3].toLongLong();
        // Column 0 is the row count, so the money starts at 1.
        const auto l = bareTexts(h, ledger, times);
        for (int col = 1; col <= 5; ++col) total += sumOf(l, col);
        total += sumOf(bareTexts(h, coaching, coachingKeys), 2);
        const auto k = bareTexts(h, lockers, times);
        total += sumOf(k, 0) + sumOf(k, 1);
        // Expenses are taken off, so the totals agree only if the statement's lines carry them as
        // negative amounts. Top-ups 50000, ledger 20000, coaching 30000, lockers 15000 and
        // expenses 15000 make 100000 cents.
        total -= sumOf(bareTexts(h, expenses, expenseKeys), 1);
        bareTotal = total;
    };
    const auto check = [&] {
        Money sum;
        for (const shift::Line& l : ours.lines) sum += l.amount;
        if (sum.cents() != bareTotal)
            std::fprintf(stderr, "shift: the statement's total %lld differs from the bare statements' %lld\n",
                         static_cast<long long>(sum.cents()), static_cast<long long>(bareTotal));
    };

    runOurs();
    runFloor();
    check();
    std::vector<double> a, b;
    for (int i = 0; i < 21; ++i) {
        QElapsedTimer t;
        const auto timedOurs = [&] { t.start(); runOurs(); a.push_back(msSince(t)); };
        const auto timedFloor = [&] { t.start(); runFloor(); b.push_back(msSince(t)); };
        // The order alternates so that neither side always runs on pages the other has just read.
        if (i % 2) { timedOurs(); timedFloor(); } else { timedFloor(); timedOurs(); }
    }
    check();
    report("shift", a, b);
    qint64 rows = 0;
    for (const shift::Line& l : ours.lines) rows += l.count;
    std::fprintf(stderr, "shift: %s %s 08:00-20:00, %lld counted rows, cash %s\n", qPrintable(day), qPrintable(op),
                 static_cast<long long>(rows), qPrintable(ours.drawerCash().toString()));
}

} // namespace velmo::bench
