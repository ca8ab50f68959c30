/*
 * Lets tests read what a CUPS test queue printed, from the PDF files in its jobs folder, and lets
 * them cut this process off from its print server. A test takes jobs() before printing and hands
 * that list to nextJob(), which polls the folder for a new name and describes the PDF with pdfinfo
 * and pdftotext. Outside programs go through run(), which blocks until they end or time out.
 * NoPrintServer swaps CUPS_SERVER for the length of a scope.
 */
#include "support/printserver.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#if __has_include(<cups/cups.h>)
#include <cups/cups.h>
#endif

namespace velmo::test {

namespace {
QString run(const QString& program, const QStringList& args, bool* ok = nullptr) {
    QProcess p;
    p.start(program, args);
    // The output is returned whether or not this holds, so a caller that passes no ok sees a
    // failure only as missing text.
    const bool done = p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (ok) *ok = done;
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The client caches where its server is: make it read CUPS_SERVER again.
void reconnect() {
#if __has_include(<cups/cups.h>)
    cupsSetServer(nullptr);
#endif
}
} // namespace

QStringList PrintServer::jobs(const QString& queue) {
    return QDir(jobsDir()).entryList({queue + QStringLiteral("-*.pdf")}, QDir::Files, QDir::Name);
}

std::optional<PrintedJob> PrintServer::nextJob(const QString& queue, const QStringList& before) {
    QElapsedTimer t;
    t.start();
    QStringList fresh;
    while (t.elapsed() < 30000) {
        fresh = jobs(queue);
        for (const QString& b : before) fresh.removeAll(b);
        if (!fresh.isEmpty()) break;
        QCoreApplication::processEvents();
        QThread::msleep(50);
    }
    // Two or more new files give no result, just as a timeout does.
    if (fresh.size() != 1) return std::nullopt;
    PrintedJob job;
    job.path = QDir(jobsDir()).filePath(fresh.front());
    const QString info = run(QStringLiteral("pdfinfo"), {job.path});
    static const QRegularExpression pages(R"(Pages:\s+(\d+))");
    static const QRegularExpression size(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)");
    job.pages = pages.match(info).captured(1).toInt();
    const auto m = size.match(info);
    // A PDF point is 1/72 inch: 595 pts gives 595 * 25.4 / 72, about 209.9 mm.
    job.sizeMm = QSizeF(m.captured(1).toDouble() * 25.4 / 72, m.captured(2).toDouble() * 25.4 / 72);
    job.text = run(QStringLiteral("pdftotext"), {job.path, QStringLiteral("-")});
    // Cuts off ".pdf", so slip-12.pdf is paired with slip-12.options; without that file the
    // options stay empty.
    QFile opts(job.path.chopped(4) + QStringLiteral(".options"));
    if (opts.open(QIODevice::ReadOnly)) job.options = QString::fromUtf8(opts.readAll()).trimmed();
    return job;
}

bool PrintServer::command(const QString& program, const QStringList& args) {
    bool ok = false;
    run(program, args, &ok);
    return ok;
}

// had_ tells a variable set to an empty value from one not set; previous_ is empty for both.
NoPrintServer::NoPrintServer() : previous_(qgetenv("CUPS_SERVER")), had_(qEnvironmentVariableIsSet("CUPS_SERVER")) {
    qputenv("CUPS_SERVER", QDir::temp().filePath(QStringLiteral("velmo-no-print-server/cups.sock")).toLocal8Bit());
    reconnect();
}

NoPrintServer::~NoPrintServer() {
    if (had_) qputenv("CUPS_SERVER", previous_);
    else qunsetenv("CUPS_SERVER");
    reconnect();
}

} // namespace velmo::test
