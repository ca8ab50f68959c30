/*
 * Times two screens' list reads against the same SQL stepped on the bare engine. Each benchmark
 * defines one closure for the program's side and one for the floor, runs both once untimed, and
 * compares row counts and a hash of the keys before timing them in turn. A mismatch is only
 * printed to stderr and the run goes on, so the BENCH line has to be read together with those
 * messages. Both sides must cover the same one-year range for the comparison to mean anything.
 */
#include "bench/measure.h"
#include "bench/lockerleave.h"
#include "bench/register.h"

#include "access/session.h"
#include "data/qelvoDM.h"
#include "lockers/lockerlists.h"
#include "lockers/yggl.h"
#include "platform/clock.h"
#include "platform/dayrange.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/ui/msg.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <sqlcipher/sqlite3.h>
#include <vector>

namespace velmo::bench {

namespace {

// Folds the keys in row order, so the same rows in another order give another result: 2 then 3
// gives 2*31+3 = 65, 3 then 2 gives 95. bareRead folds a statement's first column the same way, so
// the two agree only while 编号 is that first column.
int64_t keysOf(const db::Dataset& ds) {
    int64_t keys = 0;
    for (int r = 0; r < ds.recordCount(); ++r) keys = keys * 31 + ds.integer(r, "编号");
    return keys;
}

DayRange lastYear() { return DayRange(Clock::today().addDays(-364), Clock::today()); }

} // namespace

void benchLockerList(data::TqelvoDMForm& dm) {
    db::Connection& c = dm.mainADOC();
    // The management window as the operator has it: the state list reopened,
    // and the ledger's 查询 over a year with every row read, painted once.
    access::Session session(dm, ui::showMessage);
    lockers::TygglForm w(session, nullptr, nullptr, nullptr);
    db::Dataset& state = w.ADODS_ygzt;
    db::Dataset& ledger = w.ADOQ_ygcz;
    const DayRange year = lastYear();
    w.DateEdit1->setDate(year.first());
    w.DateEdit2->setDate(year.last());
    w.show();
    // The window picks the ledger's statement at every opening; the floor
    // reads the one it picks.
    const QString ledgerSql = lockers::rentalLedgerSql(c, year);
    auto ours = [&] {
        state.reopen();
        w.BitBtn2Click();
        ledger.readRest();
        QApplication::processEvents();
    };
    int64_t bareKeys = 0;
    // bareRead continues from the value it is given, so the hash must return to zero on each run.
    // The returned row count serves the check below; timeBoth discards it.
    auto floor = [&] {
        bareKeys = 0;
        return bareRead(c.handle(), lockers::kLockerStateSql, nullptr, bareKeys) +
               bareRead(c.handle(), ledgerSql, &year, bareKeys);
    };
    ours();
    const int bareRows = floor();
    int64_t ourKeys = 0;
    ourKeys = keysOf(state);
    // Continues from the state list's hash instead of starting again, so one number covers both
    // lists.
    for (int r = 0; r < ledger.recordCount(); ++r) ourKeys = ourKeys * 31 + ledger.integer(r, "编号");
    if (state.recordCount() + ledger.recordCount() != bareRows || ourKeys != bareKeys)
        std::fprintf(stderr, "lockerlist: the datasets show %d rows, the bare statements %d\n",
                     state.recordCount() + ledger.recordCount(), bareRows);
    std::fprintf(stderr, "lockerlist: %d lockers, %d ledger rows over %s .. %s (%s)\n", state.recordCount(),
                 ledger.recordCount(), qPrintable(year.firstText()), qPrintable(year.lastText()),
                 ledgerSql == lockers::kRentalLedgerWalkSql ? "walked in locker order" : "sorted");
    timeBoth("lockerlist", ours, floor);
    std::fprintf(stderr, "lockerlist: every row arriving through the event loop into the shown grid: %.1f ms\n",
                 arrivalMs([&] { state.reopen(); w.BitBtn2Click(); }, ledger));

    // Until the ledger's 查询 returns with its first rows in the grid.
    w.BitBtn2Click();
    // Taken before waitFetched lets further rows in, because the bare side below is asked for just
    // this many.
    const int first = ledger.totalCount();
    waitFetched(ledger);
    std::fprintf(stderr, "lockerlist_shown: %d ledger rows read at the click\n", first);
    std::vector<double> sa, sb;
    for (int i = 0; i < 21; ++i) {
        QElapsedTimer t;
        t.start(); w.BitBtn2Click(); sa.push_back(msSince(t));
        t.restart(); bareFirstRows(c.handle(), ledgerSql, &year, first); sb.push_back(msSince(t));
    }
    ledger.readRest();
    report("lockerlist_shown", sa, sb);
    w.close();
}

void benchLeaveList(data::TqelvoDMForm& dm) {
    db::Connection& c = dm.mainADOC();
    db::Dataset& list = dm.ADOQ_hyqj;
    const DayRange year = lastYear();
    auto ours = [&] {
        list.close();
        year.bind(list);
        list.open();
    };
    int64_t bareKeys = 0;
    auto floor = [&] {
        bareKeys = 0;
        // Takes the statement text from the dataset itself, so the floor follows any change to
        // that query.
        return bareRead(c.handle(), list.sql(), &year, bareKeys);
    };
    ours();
    const int bareRows = floor();
    if (list.recordCount() != bareRows || keysOf(list) != bareKeys)
        std::fprintf(stderr, "leavelist: the list shows %d rows, the bare statement %d\n", list.recordCount(), bareRows);
    std::fprintf(stderr, "leavelist: %d leaves registered over %s .. %s\n", list.recordCount(),
                 qPrintable(year.firstText()), qPrintable(year.lastText()));
    std::vector<double> a, b;
    // 21 runs, an odd number, make the median a measured time and not a mean of two.
    alternate(21, ours, floor, a, b);
    list.close();
    report("leavelist", a, b);
}

} // namespace velmo::bench
