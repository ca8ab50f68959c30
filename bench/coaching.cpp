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
    const DayRange year(Clock::today().addDays(-364), Clock::today());
    // The three lists of the management window, each beside its bare statement.
    struct List {
        const char* name;
        QString sql;
        const DayRange* range;
        db::Dataset ds;
        std::vector<double> ours, floor;
        int bareRows = 0;
        int64_t bareKeys = 0;
        List(db::Connection& c, const char* n, const QString& s, const DayRange* r)
            : name(n), sql(s), range(r), ds(c, s) {}
        void open() {
            ds.close();
            if (range) range->bind(ds);
            ds.open();
        }
        void bare(sqlite3* h) {
            bareKeys = 0;
            bareRows = bareRead(h, sql, range, bareKeys);
        }
    };
    List lists[] = {{c, "coachingyear_summary", coaching::lists::summarySql(), nullptr},
                    {c, "coachingyear_packages", coaching::lists::periodPackagesSql(), &year},
                    {c, "coachingyear_lessons", coaching::lists::periodLessonsSql(), &year}};
    for (List& l : lists) {   // untimed warm pass, and the rows compared
        l.open();
        l.bare(c.handle());
        int64_t ourKeys = 0;
        foldKeys(l.ds, ourKeys);
        if (l.ds.recordCount() != l.bareRows || ourKeys != l.bareKeys)
            std::fprintf(stderr, "%s: the dataset shows %d rows, the bare statement %d (keys %s)\n", l.name,
                         l.ds.recordCount(), l.bareRows, ourKeys == l.bareKeys ? "equal" : "differ");
    }
    std::fprintf(stderr, "coachingyear: %d summary rows, %d packages, %d lessons over %s .. %s\n",
                 lists[0].ds.recordCount(), lists[1].ds.recordCount(), lists[2].ds.recordCount(),
                 qPrintable(year.firstText()), qPrintable(year.lastText()));
    std::vector<double> a, b;
    for (int i = 0; i < 11; ++i) {
        double ours = 0, floor = 0;
        for (List& l : lists) {
            // Alternate which goes first, so neither always meets a warmer cache.
            QElapsedTimer t;
            if (i % 2) {
                t.start(); l.open(); l.ours.push_back(msSince(t));
                t.restart(); l.bare(c.handle()); l.floor.push_back(msSince(t));
            } else {
                t.start(); l.bare(c.handle()); l.floor.push_back(msSince(t));
                t.restart(); l.open(); l.ours.push_back(msSince(t));
            }
            ours += l.ours.back();
            floor += l.floor.back();
        }
        a.push_back(ours);
        b.push_back(floor);
    }
    report("coachingyear", a, b);
    for (List& l : lists) report(l.name, l.ours, l.floor);
}

} // namespace velmo::bench
