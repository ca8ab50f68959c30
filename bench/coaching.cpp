#include "bench/measure.h"
#include "bench/coaching.h"

#include "access/session.h"
#include "coaching/gmsj.h"
#include "coaching/packages.h"
#include "coaching/sjgl.h"
#include "coaching/sjxf.h"
#include "coaching/sjxmgl.h"
#include "data/qelvoDM.h"
#include "platform/clock.h"
#include "platform/dayrange.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/ui/msg.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sqlcipher/sqlite3.h>
#include <utility>
#include <vector>

namespace velmo::bench {

namespace {

// The rows the dataset holds (read so far), first column folded as bareRead does.
int64_t foldKeys(const db::Dataset& ds) {
    int64_t keys = 0;
    const QString first = ds.fieldNames().value(0);
    for (int r = 0; r < ds.totalCount(); ++r) keys = keys * 31 + ds.integer(r, first);
    return keys;
}

// Runs the event loop until `ds` has every row in, as the window receives them.
void waitFetched(db::Dataset& ds) {
    if (!ds.reading()) return;
    QEventLoop loop;
    QObject::connect(&ds, &db::Dataset::fetched, &loop, &QEventLoop::quit);
    loop.exec();
}

void check(const char* what, const db::Dataset& ds, int bareRowsRead, int64_t bareKeys) {
    if (ds.totalCount() != bareRowsRead || foldKeys(ds) != bareKeys)
        std::fprintf(stderr, "%s: the window holds %d rows, the bare statement %d (keys %s)\n", what,
                     ds.totalCount(), bareRowsRead, foldKeys(ds) == bareKeys ? "equal" : "differ");
}

} // namespace

void benchCoachingYear(data::TqelvoDMForm& dm) {
    access::Session session(dm, ui::showMessage);
    session.setOperator(QStringLiteral("超级用户"));
    coaching::TgmsjForm buy(session);
    coaching::TsjxfForm lesson(session);
    coaching::TsjxmglForm items(session);
    coaching::TsjglForm w(session, &buy, &lesson, &items);
    sqlite3* h = dm.mainADOC().handle();

    // The window over a year: both pages' periods set, the summary on show.
    const DayRange year(Clock::today().addDays(-364), Clock::today());
    w.DateEdit1->setDate(year.first());
    w.DateEdit2->setDate(year.last());
    w.DateEdit3->setDate(year.first());
    w.DateEdit4->setDate(year.last());
    w.show();
    auto showSummary = [&] {
        w.PageControl1->setCurrentIndex(0);
        w.RadioButton1Click();
    };
    auto showPackages = [&] { w.RadioButton2Click(); };
    auto showLessons = [&] { w.PageControl1->setCurrentIndex(1); };
    const QString summarySql = coaching::lists::summarySql();
    const QString memberSql = coaching::lists::memberPackagesSql();
    const QString packagesSql = coaching::lists::periodPackagesSql();
    const QString lessonsSql = coaching::lists::periodLessonsSql();
    const QByteArray card = [&] {
        db::Dataset s(dm.mainADOC(), summarySql);
        s.setReadInSlices(true);
        s.open();
        return s.text(0, QStringLiteral("会员卡号")).toUtf8();
    }();
    // The summary's floor: its rows and the first member's packages the window shows beside them.
    auto bareSummary = [&](int limit, int64_t& keys) {
        int64_t member = 0;
        const int n = bareRead(h, summarySql, {}, limit, keys);
        bareRead(h, memberSql, {{":hykh", card}}, -1, member);
        return n;
    };

    // Untimed warm pass through the whole flow, and the rows compared.
    showSummary();
    w.queryLists();
    waitFetched(w.ADODS_hysjhz);
    showPackages();
    waitFetched(w.ADOQ_gmsj);
    showLessons();
    waitFetched(w.ADOQ_sjxf);
    {
        int64_t k1 = 0, k2 = 0, k3 = 0;
        const int n1 = bareSummary(-1, k1);
        const int n2 = bareRead(h, packagesSql, periodBinds(year), -1, k2);
        const int n3 = bareRead(h, lessonsSql, periodBinds(year), -1, k3);
        check("coachingyear_summary", w.ADODS_hysjhz, n1, k1);
        check("coachingyear_packages", w.ADOQ_gmsj, n2, k2);
        check("coachingyear_lessons", w.ADOQ_sjxf, n3, k3);
        if (w.ADOQ_hysjmx.sql() != memberSql || w.ADOQ_hysjmx.text(0, "会员卡号").toUtf8() != card)
            std::fprintf(stderr, "coachingyear: the packages shown are not the first member's\n");
    }
    std::fprintf(stderr, "coachingyear: %d summary rows, %d packages, %d lessons over %s .. %s\n",
                 w.ADODS_hysjhz.recordCount(), w.ADOQ_gmsj.recordCount(), w.ADOQ_sjxf.recordCount(),
                 qPrintable(year.firstText()), qPrintable(year.lastText()));

    // Complete: the query and each page shown in turn, each list then read
    // to its end as a report, an export or a print asks for it (readRest),
    // beside each statement stepped bare to its end. `arrival` instead lets
    // the rows arrive through the event loop of the shown window, as the
    // operator watches them come: the grid repaints after each slice.
    struct Step {
        const char* name;
        std::function<void()> show;
        db::Dataset* ds;
        std::function<int(int64_t&)> bare;
        std::vector<double> ours, floor;
    };
    auto run = [&](int runs, bool arrival, std::vector<double>& a, std::vector<double>& b, Step* steps) {
        for (int i = 0; i < runs; ++i) {
            showSummary();   // nothing due: reads nothing
            double ours = 0, floor = 0;
            for (int k = 0; k < 3; ++k) {
                Step& s = steps[k];
                // Alternate which goes first, so neither always meets a warmer cache.
                QElapsedTimer t;
                int64_t keys = 0;
                auto window = [&] {
                    t.start();
                    s.show();
                    if (arrival) waitFetched(*s.ds);
                    else s.ds->readRest();
                    s.ours.push_back(msSince(t));
                };
                auto bare = [&] {
                    t.start();
                    s.bare(keys);
                    s.floor.push_back(msSince(t));
                };
                if (i % 2) { window(); bare(); } else { bare(); window(); }
                ours += s.ours.back();
                floor += s.floor.back();
            }
            a.push_back(ours);
            b.push_back(floor);
        }
    };
    auto makeSteps = [&] {
        return std::vector<Step>{
            {"coachingyear_summary", [&] { w.queryLists(); }, &w.ADODS_hysjhz,
             [&](int64_t& k) { return bareSummary(-1, k); }, {}, {}},
            {"coachingyear_packages", showPackages, &w.ADOQ_gmsj,
             [&](int64_t& k) { return bareRead(h, packagesSql, periodBinds(year), -1, k); }, {}, {}},
            {"coachingyear_lessons", showLessons, &w.ADOQ_sjxf,
             [&](int64_t& k) { return bareRead(h, lessonsSql, periodBinds(year), -1, k); }, {}, {}},
        };
    };
    {
        std::vector<Step> steps = makeSteps();
        std::vector<double> a, b;
        run(11, false, a, b, steps.data());
        report("coachingyear", a, b);
        for (Step& s : steps) report(s.name, s.ours, s.floor);
    }
    {
        std::vector<Step> steps = makeSteps();
        std::vector<double> a, b;
        run(5, true, a, b, steps.data());
        report("coachingyear_arrival", a, b);
    }

    // Shown: the query handler and each first showing of a page, until they
    // return with the first rows in the grid; the floor is the bare read of
    // as many first rows.
    std::vector<double> shown, shownFloor, packages, packagesFloor, lessons, lessonsFloor;
    int firstRows[3] = {};
    for (int i = 0; i < 21; ++i) {
        showSummary();
        QElapsedTimer t;
        int64_t keys[3] = {};
        t.start();
        w.queryLists();
        shown.push_back(msSince(t));
        t.restart();
        showPackages();
        packages.push_back(msSince(t));
        t.restart();
        showLessons();
        lessons.push_back(msSince(t));
        const db::Dataset* lists[3] = {&w.ADODS_hysjhz, &w.ADOQ_gmsj, &w.ADOQ_sjxf};
        for (int l = 0; l < 3; ++l) firstRows[l] = lists[l]->totalCount();
        t.restart();
        const int n0 = bareSummary(firstRows[0], keys[0]);
        shownFloor.push_back(msSince(t));
        t.restart();
        const int n1 = bareRead(h, packagesSql, periodBinds(year), firstRows[1], keys[1]);
        packagesFloor.push_back(msSince(t));
        t.restart();
        const int n2 = bareRead(h, lessonsSql, periodBinds(year), firstRows[2], keys[2]);
        lessonsFloor.push_back(msSince(t));
        if (i == 0) {
            check("coachingyear_shown", w.ADODS_hysjhz, n0, keys[0]);
            check("coachingyear_tab_packages", w.ADOQ_gmsj, n1, keys[1]);
            check("coachingyear_tab_lessons", w.ADOQ_sjxf, n2, keys[2]);
        }
    }
    std::fprintf(stderr, "coachingyear_shown: first rows %d, %d, %d\n", firstRows[0], firstRows[1], firstRows[2]);
    report("coachingyear_shown", shown, shownFloor);
    report("coachingyear_tab_packages", packages, packagesFloor);
    report("coachingyear_tab_lessons", lessons, lessonsFloor);
    w.hide();
}

} // namespace velmo::bench
