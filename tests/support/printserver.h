#pragma once
// The throwaway print server of scripts/cupstest, as the printing tests see it.

#include <QSizeF>
#include <QString>
#include <QStringList>
#include <optional>

namespace velmo::test {

// A job as it came out of a test queue: its final PDF after the server's
// filters put it on the paper it was asked for.
struct PrintedJob {
    QString path;
    int pages = 0;
    QSizeF sizeMm;        // the first page's
    QString text;         // pdftotext
    QString options;      // what the job was sent with
};

class PrintServer {
public:
    // Empty when the tests do not run under scripts/cupstest.
    static QString jobsDir() { return qEnvironmentVariable("VELMO_CUPS_JOBS"); }
    static QString slipQueue() { return qEnvironmentVariable("VELMO_CUPS_SLIP"); }
    static QString a4Queue() { return qEnvironmentVariable("VELMO_CUPS_A4"); }

    // The job files of `queue` now.
    static QStringList jobs(const QString& queue);
    // The one job of `queue` that is not in `before`, waited for (about 30 s
    // at most); none when no new job came.
    static std::optional<PrintedJob> nextJob(const QString& queue, const QStringList& before);
    // Runs a print server command (cupsreject, cupsaccept) on the test server.
    static bool command(const QString& program, const QStringList& args);
};

// While alive, this process's print client talks to a server that is not
// there (as after the print server died, or on a machine with none).
class NoPrintServer {
public:
    NoPrintServer();
    ~NoPrintServer();
    NoPrintServer(const NoPrintServer&) = delete;
    NoPrintServer& operator=(const NoPrintServer&) = delete;

private:
    QByteArray previous_;
    bool had_;
};

} // namespace velmo::test
