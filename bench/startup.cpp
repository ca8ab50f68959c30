/*
 * Times how long the probe program takes from launch to its first painted window, against a floor
 * run that shows only an empty one. benchStartup prepares a program folder and settings file,
 * points the probe at them through the environment, and collects one startOnce timing per process
 * for the report.
 */
#include "bench/startup.h"

#include "bench/measure.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace velmo::bench {

namespace {

// Milliseconds from starting `args` of the probe to its "shown"; negative on a failure.
double startOnce(const QString& probe, const QStringList& args, const QProcessEnvironment& env) {
    // The clock starts just before the launch and is read once the marker arrives, so the probe's
    // shutdown is not counted: a marker at 180 ms and an exit at 230 ms give 180.
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer t;
    t.start();
    p.start(probe, args);
    if (!p.waitForStarted(10000)) return -1;
    QByteArray out;
    // Output may arrive in pieces, so it is gathered until the whole marker is there; a probe that
    // exits early or stays silent for 60 seconds ends the wait.
    while (!out.contains("shown\n")) {
        if (!p.waitForReadyRead(60000)) break;
        out += p.readAllStandardOutput();
    }
    const double ms = msSince(t);
    if (!p.waitForFinished(30000)) p.kill();
    return out.contains("shown\n") ? ms : -1;
}

} // namespace

void benchStartup(const QString& clubFile, const QString& password, const QString& workDir, int runs) {
    const QString probe = QCoreApplication::applicationDirPath() + QStringLiteral("/velmo_startup_probe");
    if (!QFileInfo(probe).isExecutable()) {
        std::fprintf(stderr, "startup: %s is missing\n", qPrintable(probe));
        return;
    }
    // A program folder of its own: the club file under a second name, the settings naming its key.
    const QDir home(workDir);
    home.mkpath(QStringLiteral("data"));
    const QString live = home.filePath(QStringLiteral("data/qlv.xqd"));
    // A hard link avoids a copy and shares the cached pages, but needs both paths on one file
    // system. A link left by an earlier call is used again.
    if (!QFileInfo::exists(live)) {
        std::error_code ec;
        std::filesystem::create_hard_link(QFile::encodeName(clubFile).toStdString(),
                                          QFile::encodeName(live).toStdString(), ec);
        if (ec) {
            std::fprintf(stderr, "startup: cannot link the club file: %s\n", ec.message().c_str());
            return;
        }
    }
    QFile ini(home.filePath(QStringLiteral("velmo.INI")));
    if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    ini.write("[qelvo]\nDbPassword=" + password.toUtf8() + "\nBackupDir=" +
              QFile::encodeName(home.filePath(QStringLiteral("backup"))) + "\n");
    ini.close();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VELMO_HOME"), home.absolutePath());
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM"))) env.insert(QStringLiteral("QT_QPA_PLATFORM"), "offscreen");
    // One untimed start of each: the program's libraries and the file in the page cache.
    if (startOnce(probe, {}, env) < 0 || startOnce(probe, {"--floor"}, env) < 0) {
        std::fprintf(stderr, "startup: the program did not show its login window\n");
        return;
    }
    std::vector<double> ours, floor;
    for (int i = 0; i < runs; ++i) {
        auto a = [&] { ours.push_back(startOnce(probe, {}, env)); };
        auto b = [&] { floor.push_back(startOnce(probe, {"--floor"}, env)); };
        // The order swaps each round (round 0 floor first, round 1 program first), so a drift in
        // machine speed falls on both alike.
        if (i % 2) { a(); b(); } else { b(); a(); }
    }
    report("startup", ours, floor);
}

} // namespace velmo::bench
