/*
 * Times three ways of copying the club file (the backup, the exit's backup and the compacted copy)
 * against a plain flushed copy of the same file. Each way gets its own loop in which a floor run
 * comes directly before the measured one, so both meet similar disk conditions. The work lambdas
 * share fixed target paths in the work directory, and the full check reads the copy that the last
 * exit run left there. A BENCH line per way goes to stdout, failures to stderr.
 */
#include "bench/filework.h"

#include "maintenance/dbmaintenance.h"
#include "platform/db/dbcopy.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace velmo::bench {

namespace {

// Takes its own copy because it sorts. An even count gives the mean of the middle two: 1, 2, 3, 4
// yields 2.5. An empty list yields 0.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    if (v.empty()) return 0;
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}
double worst(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

// p95_ms carries the slowest run. The ratio divides the medians, so 300 ms over a floor of 100 ms
// prints 3.00, and it prints 0 when the floor is 0.
void line(const char* name, const std::vector<double>& ours, const std::vector<double>& floor, qint64 bytes) {
    const double m = median(ours), f = median(floor);
    std::printf("BENCH %s median_ms=%.1f p95_ms=%.1f floor_ms=%.1f ratio=%.2f file_mb=%.0f\n", name, m, worst(ours), f,
                f > 0 ? m / f : 0.0, bytes / 1048576.0);
    // Pushes the line out at once, also when stdout is a buffered pipe.
    std::fflush(stdout);
}

template <class F>
double timed(F&& work) {
    QElapsedTimer t;
    t.start();
    work();
    return t.nsecsElapsed() / 1e6;
}

} // namespace

void benchFileWork(const QString& clubFile, const QString& password, const QString& workDir, int runs) {
    QDir().mkpath(workDir);
    const QString plain = QDir(workDir).filePath("plain-copy.bin");
    const QString backup = QDir(workDir).filePath("qlv.xqb");
    const QString compact = QDir(workDir).filePath("compact.xqd");
    const QStringList tables = maintenance::permanentTables();
    // Only prints: the run goes on and its time is still counted, so a failure on stderr means the
    // figures cannot be relied on.
    auto fail = [](const char* what, const QString& why) {
        std::fprintf(stderr, "%s failed: %s\n", what, qPrintable(why));
    };
    auto floorRun = [&] {
        // The old copy is removed inside the timed span, so each floor run creates its target
        // anew.
        QFile::remove(plain);
        const QString e = db::copyFileFlushed(clubFile, plain);
        if (!e.isEmpty()) fail("plain copy", e);
    };
    auto backupRun = [&] {
        const QString e = db::writeVerifiedCopy(clubFile, backup, password, tables, db::CopyKind::Bytes);
        if (!e.isEmpty()) fail("backup", e);
    };
    // The exit's copy: compared as written, its pages left to the daily check.
    auto exitRun = [&] {
        const QString e = db::writeVerifiedCopy(clubFile, backup, password, tables, db::CopyKind::BytesCompared);
        if (!e.isEmpty()) fail("exit backup", e);
    };
    auto compactRun = [&] {
        const QString e = db::writeVerifiedCopy(clubFile, compact, password, tables, db::CopyKind::Compacted);
        if (!e.isEmpty()) fail("compact", e);
    };
    // Warm: the club file in the page cache for every measured run alike.
    floorRun();
    std::vector<double> floor, backups, compacts;
    for (int i = 0; i < runs; ++i) {
        floor.push_back(timed(floorRun));
        backups.push_back(timed(backupRun));
    }
    line("backup", backups, floor, QFileInfo(clubFile).size());
    std::vector<double> floorExit, exits;
    for (int i = 0; i < runs; ++i) {
        floorExit.push_back(timed(floorRun));
        exits.push_back(timed(exitRun));
    }
    line("exitbackup", exits, floorExit, QFileInfo(clubFile).size());
    // The daily check of the exit's copy, on its worker while the desk works: once, for the record.
    const double checked = timed([&] {
        // Has to come after the exit loop and before the files are removed, since it reads the
        // copy written there.
        const QString e = db::verifyDatabaseFile(backup, password, tables, db::Check::Full);
        if (!e.isEmpty()) fail("daily check", e);
    });
    std::fprintf(stderr, "exitbackup: the daily full check of the copy takes %.0f ms on its worker\n", checked);
    std::vector<double> floor2;
    for (int i = 0; i < runs; ++i) {
        floor2.push_back(timed(floorRun));
        compacts.push_back(timed(compactRun));
    }
    // file_mb is the size of the source here too, not of the smaller result.
    line("compact", compacts, floor2, QFileInfo(clubFile).size());
    for (const QString& f : {plain, backup, compact}) QFile::remove(f);
}

} // namespace velmo::bench
