/*
 * Checks that a database error thrown in a handler ends as one error message and the program goes
 * on. The error is caught at different places: in the application object when an event delivered
 * the call, around a modal dialog, or inside a slot connected with connectGuarded. MsgRecorder
 * collects the messages and ModalDriver answers dialogs, so nobody has to click. The last tests
 * check what text an error carries and that FailingWrites acts only within its scope.
 */
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/ui/guard.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"
#include "support/faults.h"
#include "support/fixtures.h"

#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace velmo;
using namespace velmo::test;

namespace {
// A handler that fails its first `failures` runs with a store error, then works.
struct FlakyHandler {
    int failures;
    int done = 0;
    // The count drops before the throw, so with failures at 1 the first run throws and the second
    // one reaches done.
    void operator()() {
        if (failures > 0) {
            --failures;
            throw db::DbError(QStringLiteral("disk I/O error"), 10, QStringLiteral("update [t] set [a]=:a"));
        }
        ++done;
    }
};
} // namespace

TEST(DbErrorGuard, ErrorEscapingAClickedSlotIsShownAndTheProgramGoesOn) {
    // A plain QApplication would let the exception out of event delivery, so the test stops here
    // if the wrong one is running.
    ASSERT_NE(dynamic_cast<ui::Application*>(qApp), nullptr) << "tests run under the program's application object";
    ui::MsgRecorder msgs;
    QPushButton button;
    FlakyHandler h{1};
    QObject::connect(&button, &QPushButton::clicked, [&] { h(); });
    QTest::mouseClick(&button, Qt::LeftButton);
    ASSERT_EQ(msgs.messages().size(), 1u);
    EXPECT_EQ(msgs.last().icon, ui::Icon::Error);
    EXPECT_EQ(msgs.last().caption, ui::kCaption);
    EXPECT_EQ(msgs.last().text, "读写磁盘时出错，请检查磁盘。");  // the cause in Chinese, not the statement
    EXPECT_EQ(msgs.last().details, "disk I/O error");              // the engine's words behind 详细信息
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(h.done, 1);
    EXPECT_EQ(msgs.messages().size(), 1u);
}

TEST(DbErrorGuard, ErrorInAQueuedCallIsShown) {
    ui::MsgRecorder msgs;
    FlakyHandler h{1};
    // Runs from the event loop while qWait spins it, with no caller of the test's own to catch the
    // error.
    QTimer::singleShot(0, [&] { h(); });
    QTest::qWait(20);
    EXPECT_EQ(msgs.texts(), QStringList{"读写磁盘时出错，请检查磁盘。"});
}

TEST(DbErrorGuard, ErrorInADialogDrivenThroughTheModalSeamIsShownAndTheDialogEnds) {
    ui::MsgRecorder msgs;
    ui::ModalDriver modal;
    QDialog d;
    d.setObjectName("Tprobe");
    auto* ok = new QPushButton(&d);
    FlakyHandler h{1};
    QObject::connect(ok, &QPushButton::clicked, [&] { h(); d.accept(); });
    bool after = false;
    // The error leaves click() and this handler too, so after stays false and the Accepted is
    // never returned; execModal answers Rejected.
    modal.on("Tprobe", [&](QDialog&) { ok->click(); after = true; return int(QDialog::Accepted); });
    EXPECT_EQ(ui::execModal(d), QDialog::Rejected);
    EXPECT_FALSE(after);
    EXPECT_EQ(msgs.texts(), QStringList{"读写磁盘时出错，请检查磁盘。"});
    EXPECT_FALSE(d.isVisible());
}

TEST(DbErrorGuard, AGuardedConnectionCatchesTheErrorInsideTheSlot) {
    // click() from code delivers the signal without an event, so only the
    // guard inside the slot stands between the error and the caller.
    ui::MsgRecorder msgs;
    QPushButton button;
    button.setCheckable(true);
    FlakyHandler h{1};
    ui::connectGuarded(&button, &QPushButton::clicked, &button, [&] { h(); });
    bool seen = false;
    // A second slot on the same signal: it still runs after the first one failed, because the
    // error never leaves that slot. The first click checks the button, so checked is true.
    ui::connectGuarded(&button, &QPushButton::clicked, &button, [&](bool checked) { seen = checked; });
    EXPECT_NO_THROW(button.click());
    EXPECT_EQ(msgs.texts(), QStringList{"读写磁盘时出错，请检查磁盘。"});
    EXPECT_TRUE(seen) << "a handler taking the signal's argument gets it";
    button.click();
    EXPECT_EQ(h.done, 1);
    EXPECT_EQ(msgs.messages().size(), 1u);
}

class DbErrorText : public DbTest {};

TEST_F(DbErrorText, KeepsTheStatementWithPlaceholdersNeverTheBoundValue) {
    FailingWrites fail(conn(), "用户信息", FailingWrites::Insert);
    try {
        db::Query::run(conn(), "insert into [用户信息] ([用户名称]) values(:yhmc)", {{"yhmc", "secret-typed-text"}});
        FAIL() << "the insert should have failed";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.text(), fail.text());
        // The statement is reported as written, with :yhmc in place of the value, so typed text
        // cannot reach a message through it.
        EXPECT_TRUE(e.statement().contains(":yhmc"));
        EXPECT_FALSE(e.statement().contains("secret-typed-text"));
        EXPECT_FALSE(e.text().contains("secret-typed-text"));
    }
}

TEST_F(DbErrorText, FailingWritesStopsAtTheEndOfItsScope) {
    {
        // With no kind of write named, an update fails as well; the end of the block must lift
        // this, as the same update below shows.
        FailingWrites fail(conn(), "用户信息");
        EXPECT_THROW(db::Query::run(conn(), "update [用户信息] set [用户名称]='x'"), db::DbError);
        EXPECT_NO_THROW(db::Query::run(conn(), "delete from [用户信息] where 1=0"));
    }
    EXPECT_NO_THROW(db::Query::run(conn(), "update [用户信息] set [用户名称]='x'"));
}
