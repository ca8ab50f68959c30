#pragma once
#include <QDate>
#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <thread>

// The live file's pages are checked once a day on a worker, over the newest
// backup beside it rather than the live file itself: a backup holds the live
// file's bytes as they were when it was made (compared byte for byte as it was
// written), and reading it takes no lock on the live file, so the desk writes
// on meanwhile and the exit backup need not check every page itself. A damaged
// live file is found within a day of use, long before its good backups of
// earlier days are pruned.
namespace velmo::maintenance {

// The most recently written "*.xqb" backup of `dir`; empty when there is none.
QString newestBackup(const QString& dir);

class DailyFileCheck {
public:
    struct Hooks {
        std::function<QDate()> lastPassed;              // the day of the last passed check
        std::function<void(const QDate&)> recordPassed;
        // On the starting thread: the file checked and why it failed.
        std::function<void(const QString& file, const QString& failure)> failed;
    };
    explicit DailyFileCheck(Hooks hooks) : hooks_(std::move(hooks)) {}
    ~DailyFileCheck() { stop(); }
    DailyFileCheck(const DailyFileCheck&) = delete;
    DailyFileCheck& operator=(const DailyFileCheck&) = delete;

    // Starts the full check of the newest backup in `backupDir` unless one
    // passed on `today` already or there is no backup. The outcome arrives
    // through the event loop of the starting thread: a pass records `today`,
    // a failure is reported (and the day not recorded, so the next start checks again).
    bool start(const QString& backupDir, const QString& password, const QDate& today);
    // Ends a running check and waits for its worker; a stopped check counts for nothing.
    void stop();
    bool running() const { return worker_.joinable() && !finished_.load(); }

private:
    Hooks hooks_;
    QObject context_;   // results are queued to it, so none arrives once it is gone
    std::atomic<bool> stop_{false};
    std::atomic<bool> finished_{false};
    std::thread worker_;
};

} // namespace velmo::maintenance
