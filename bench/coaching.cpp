#include "bench/measure.h"
#include "bench/coaching.h"

#include "coaching/packages.h"
#include "data/qelvoDM.h"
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

// The first column of every row, folded as bareRead does.
void foldKeys(const db::Dataset& ds, int64_t& keys) {
    const QString first = ds.fieldNames().value(0);
    for (int r = 0; r < ds.recordCount(); ++r) keys = keys * 31 + ds.integer(r, first);
}

} // namespace

void benchCoachingYear(data::TqelvoDMForm& dm) {
    db::Connection& c = dm.mainADOC();
    db::Dataset summary(c, coaching::lists::summarySql());
    db::Dataset packages(c, coaching::lists::periodPackagesSql());
    db::Dataset lessons(c, coaching::lists::periodLessonsSql());
    const DayRange year(Clock::today().addDays(-364), Clock::today());
    auto ours = [&] {
        summary.close();
        summary.open();
        packages.close();
        year.bind(packages);
        packages.open();
        lessons.close();
        year.bind(lessons);
        lessons.open();
    };
    int64_t bareKeys = 0;
    auto floor = [&] {
        bareKeys = 0;
        return bareRead(c.handle(), coaching::lists::summarySql(), nullptr, bareKeys) +
               bareRead(c.handle(), coaching::lists::periodPackagesSql(), &year, bareKeys) +
               bareRead(c.handle(), coaching::lists::periodLessonsSql(), &year, bareKeys);
    };
    ours();
    const int bareRows = floor();
    int64_t ourKeys = 0;
    foldKeys(summary, ourKeys);
    foldKeys(packages, ourKeys);
    foldKeys(lessons, ourKeys);
    const int rows = summary.recordCount() + packages.recordCount() + lessons.recordCount();
    if (rows != bareRows || ourKeys != bareKeys)
        std::fprintf(stderr, "coachingyear: the datasets show %d rows, the bare statements %d (keys %s)\n", rows,
                     bareRows, ourKeys == bareKeys ? "equal" : "differ");
    std::fprintf(stderr, "coachingyear: %d summary rows, %d packages, %d lessons over %s .. %s\n",
                 summary.recordCount(), packages.recordCount(), lessons.recordCount(), qPrintable(year.firstText()),
                 qPrintable(year.lastText()));
    std::vector<double> a, b;
    for (int i = 0; i < 11; ++i) {
        QElapsedTimer t;
        if (i % 2) {
            t.start(); ours(); a.push_back(msSince(t));
            t.restart(); floor(); b.push_back(msSince(t));
        } else {
            t.start(); floor(); b.push_back(msSince(t));
            t.restart(); ours(); a.push_back(msSince(t));
        }
    }
    report("coachingyear", a, b);
}

} // namespace velmo::bench
