/*
 * Starts the whole program for a test, logs in through the login window's own controls, and checks
 * that main window entries open their windows. The clock and the backup folder are set before the
 * program is created. expectEntriesOpen() then drives the running program and compares the windows
 * its modal driver recorded.
 */
#include "support/program.h"

#include <QCoreApplication>

#include "access/login.h"
#include "data/schema.h"
#include "data/settings.h"
#include "platform/clock.h"
#include "platform/ime/ime.h"

#include <QAction>
#include <QToolButton>
#include <stdexcept>

namespace velmo::test {

LoggedInProgram::LoggedInProgram(const QDateTime& now) : appName_(QCoreApplication::applicationName()) {
    Clock::fix(now);
    data::AppSettings::setBackupDir(home.file("qvbak"));
    program_ = std::make_unique<app::Program>();
    if (!program_->start()) throw std::runtime_error("the program did not start");
    program_->login()->Edit1->setText(data::kInitialSuperPassword);
    program_->login()->BitBtn1->click();
    if (!program_->mainForm()) throw std::runtime_error("the super user was not logged in");
}

LoggedInProgram::~LoggedInProgram() {
    // Ended by hand: as a member it would outlive this body, and the clock would be released while
    // the program still exists.
    program_.reset();
    ime::apply(QString());
    Clock::release();
    // The program names itself in Chinese; later tests' temporary folders
    // (named after the application) stay as the test program had them.
    QCoreApplication::setApplicationName(appName_);
}

void expectEntriesOpen(LoggedInProgram& p, const std::vector<GuardedEntry>& entries) {
    const auto before = p.modal.opened();
    for (const GuardedEntry& e : entries) {
        // One answer for the menu item's run and one for the launcher's.
        p.modal.on(e.window, [](QDialog&) { return int(QDialog::Rejected); });
        p.modal.on(e.window, [](QDialog&) { return int(QDialog::Rejected); });
        QAction* item = p.main().findChild<QAction*>(e.menu);
        // A failed ASSERT leaves only this function, skipping the checks after the loop; the
        // calling test goes on.
        ASSERT_NE(item, nullptr) << e.menu;
        item->trigger();
        auto* launcher = p.main().findChild<QToolButton*>(e.launcher);
        ASSERT_NE(launcher, nullptr) << e.launcher;
        launcher->click();
    }
    auto want = before;
    // Entries for windows A and B add A, A, B, B to what had opened before, so order counts as
    // well as number.
    for (const GuardedEntry& e : entries) want.insert(want.end(), 2, QString::fromUtf8(e.window));
    EXPECT_EQ(p.modal.opened(), want);
    EXPECT_TRUE(p.msgs.empty()) << p.msgs.lastText().toStdString();
}

QStringList refusalsOf(const std::vector<GuardedEntry>& entries) {
    QStringList texts;
    for (const GuardedEntry& e : entries) texts << QString::fromUtf8(e.refusal);
    return texts;
}

} // namespace velmo::test
