#include "bench/measure.h"
#include "bench/lockerleave.h"

#include "data/qelvoDM.h"
#include "lockers/lockerlists.h"
#include "platform/clock.h"
#include "platform/dayrange.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <sqlcipher/sqlite3.h>
#include <vector>

namespace velmo::bench {

namespace {

int64_t keysOf(const db::Dataset& ds) {
    int64_t keys = 0;
    for (int r = 0; r < ds.recordCount(); ++r) keys = keys * 31 + ds.integer(r, "编号");
    return keys;
}

DayRange lastYear() { return DayRange(Clock::today().addDays(-364), Clock::today()); }

} // namespace

void benchLockerList(data::TqelvoDMForm& dm) {
    db::Connection& c = dm.mainADOC();
    db::Dataset state(c, lockers::kLockerStateSql);
    db::Dataset ledger(c, lockers::kRentalLedgerSql);
    const DayRange year = lastYear();
    // The window picks the ledger's statement at every opening; the floor
    // reads the one it picks.
    const QString ledgerSql = lockers::rentalLedgerSql(c, year);
    auto ours = [&] {
        state.close();
        state.open();
        ledger.setSql(lockers::rentalLedgerSql(c, year));
        year.bind(ledger);
        ledger.open();
    };
    int64_t bareKeys = 0;
    auto floor = [&] {
        bareKeys = 0;
        return bareRead(c.handle(), lockers::kLockerStateSql, nullptr, bareKeys) +
               bareRead(c.handle(), ledgerSql, &year, bareKeys);
    };
    ours();
    const int bareRows = floor();
    int64_t ourKeys = 0;
    ourKeys = keysOf(state);
    for (int r = 0; r < ledger.recordCount(); ++r) ourKeys = ourKeys * 31 + ledger.integer(r, "编号");
    if (state.recordCount() + ledger.recordCount() != bareRows || ourKeys != bareKeys)
        std::fprintf(stderr, "lockerlist: the datasets show %d rows, the bare statements %d\n",
                     state.recordCount() + ledger.recordCount(), bareRows);
    std::fprintf(stderr, "lockerlist: %d lockers, %d ledger rows over %s .. %s (%s)\n", state.recordCount(),
                 ledger.recordCount(), qPrintable(year.firstText()), qPrintable(year.lastText()),
                 ledgerSql == lockers::kRentalLedgerWalkSql ? "walked in locker order" : "sorted");
    std::vector<double> a, b;
    for (int i = 0; i < 21; ++i) {
        QElapsedTimer t;
        if (i % 2) {
            t.start(); ours(); a.push_back(msSince(t));
            t.restart(); floor(); b.push_back(msSince(t));
        } else {
            t.start(); floor(); b.push_back(msSince(t));
            t.restart(); ours(); a.push_back(msSince(t));
        }
    }
    report("lockerlist", a, b);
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
        return bareRead(c.handle(), list.sql(), &year, bareKeys);
    };
    ours();
    const int bareRows = floor();
    if (list.recordCount() != bareRows || keysOf(list) != bareKeys)
        std::fprintf(stderr, "leavelist: the list shows %d rows, the bare statement %d\n", list.recordCount(), bareRows);
    std::fprintf(stderr, "leavelist: %d leaves registered over %s .. %s\n", list.recordCount(),
                 qPrintable(year.firstText()), qPrintable(year.lastText()));
    std::vector<double> a, b;
    for (int i = 0; i < 21; ++i) {
        QElapsedTimer t;
        if (i % 2) {
            t.start(); ours(); a.push_back(msSince(t));
            t.restart(); floor(); b.push_back(msSince(t));
        } else {
            t.start(); floor(); b.push_back(msSince(t));
            t.restart(); ours(); a.push_back(msSince(t));
        }
    }
    list.close();
    report("leavelist", a, b);
}

} // namespace velmo::bench
