#pragma once
#include "app/mainform.h"
#include "app/program.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"
#include "support/fixtures.h"

#include <QDateTime>
#include <memory>
#include <vector>

namespace velmo::test {

// The real program started on a fresh database in a temporary program folder
// and logged in as the super user, with messages recorded and modal runs
// driven. The clock stands at `now` until the fixture ends.
class LoggedInProgram {
public:
    explicit LoggedInProgram(const QDateTime& now = QDateTime(QDate(2026, 12, 20), QTime(10, 0, 0)));
    ~LoggedInProgram();
    LoggedInProgram(const LoggedInProgram&) = delete;
    LoggedInProgram& operator=(const LoggedInProgram&) = delete;

    app::Program& program() { return *program_; }
    app::TmainForm& main() { return *program_->mainForm(); }

    TempHome home;
    ui::MsgRecorder msgs;
    ui::ModalDriver modal;

private:
    QString appName_;
    std::unique_ptr<app::Program> program_;
};

// One guarded entry of the main window: its menu item, its launcher, the
// window both open and the refusal an operator without the right gets.
struct GuardedEntry {
    const char* menu;
    const char* launcher;
    const char* window;
    const char* refusal;
};

// Each entry's menu item and launcher open its window (two runs each, in
// order) with no message shown.
void expectEntriesOpen(LoggedInProgram& p, const std::vector<GuardedEntry>& entries);
// The refusal texts of the entries, in order.
QStringList refusalsOf(const std::vector<GuardedEntry>& entries);

} // namespace velmo::test
