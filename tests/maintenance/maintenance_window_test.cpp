// The maintenance windows driven offscreen: fields filled by name, buttons
// clicked, messages read back from the recorder.
#include "files.h"

#include "app/mainform.h"
#include "data/settings.h"
#include "maintenance/databackup.h"
#include "maintenance/datarestore.h"
#include "maintenance/sjkmm.h"
#include "maintenance/sjql.h"
#include "maintenance/sjys.h"
#include "maintenance/ysgc.h"
#include "shift/shifts.h"
#include "shift/takings.h"

#include <QDir>
#include <QTest>

using namespace velmo;
using namespace velmo::test;
using namespace velmo::maintenance;

// GoogleTest finds a printer by argument-dependent lookup, so this overload has to sit in the
// namespace where QString is declared. The macros open that namespace when Qt is built with one
// and expand to nothing otherwise.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << s.toStdString(); }
QT_END_NAMESPACE

namespace {

// GoogleTest builds a new fixture for each test, so the progress window and the reset count start
// afresh every time. The forms are locals of the test bodies and are gone before these members are
// destroyed.
class MaintenanceWindows : public DbTest {
protected:
    // An empty string from setDatabasePassword counts as success. If it returns anything else, the
    // assertion leaves SetUp before the marker row is written, and GoogleTest skips the test body.
    void SetUp() override {
        DbTest::SetUp();
        ASSERT_EQ(data::AppSettings::setDatabasePassword(kTestPassword), QString());
        // This row tells the databases apart: "live" is the one the test started with, while the
        // files made for restoring carry "restored". A restore that took effect therefore shows in
        // a single value.
        db::Query::run(conn(), "insert into [职务] ([职务名称]) values('live')");
    }
    // The query has no where clause, so it counts on the table holding just the one marker row.
    QString marker() { return scalar("select [职务名称] from [职务]").toString(); }
    // Builds a handler that fills the window, presses BitBtn1 and hands back the window's own
    // result. The cast is unchecked, so Form must be the class of the window whose name the
    // handler is registered under. What fill captures by reference has to live until that window
    // has run.
    template <class Form>
    static ui::ModalDriver::Handler clicking(std::function<void(Form&)> fill) {
        return [fill](QDialog& d) {
            auto& f = static_cast<Form&>(d);
            fill(f);
            // click() calls the connected slots before it returns, so the result read next already
            // reflects the whole operation.
            f.BitBtn1->click();
            return f.result();
        };
    }
    TysgcForm progress;
    int resets = 0;
    // Stands in for the front desk's reset. The forms that replace or rewrite the database receive
    // it, and the tests read from the count whether and how often it ran.
    std::function<void()> reset = [this] { ++resets; };
};

// A picture of the window only when VELMO_SCREENSHOTS names a folder to look at.
void save(QWidget* w, const QString& name) {
    // An unset variable reads as an empty string, so an ordinary run grabs nothing.
    const QString dir = qEnvironmentVariable("VELMO_SCREENSHOTS");
    if (!dir.isEmpty()) w->grab().save(dir + '/' + name + ".png");
}

} // namespace

TEST_F(MaintenanceWindows, MenuEntriesRefuseOperatorsWithoutTheRight) {
    // The row sets only a name and a password and ticks no right, which is what the refusals below
    // depend on.
    insertRow(conn(), "操作人员", {{"操作人员", "小王"}, {"操作密码", "1"}});
    session->setOperator("小王");
    app::TmainForm main(*session);
    const std::pair<const char*, const char*> entries[] = {
        {"N12", "对不起，您无权进行数据备份操作！"}, {"N13", "对不起，您无权进行数据恢复操作！"},
        {"N14", "对不起，您无权进行数据压缩操作！"}, {"N15", "对不起，您无权进行数据清理操作！"},
    };
    for (auto [entry, text] : entries) {
        bool ran = false;
        // The entry's real action is replaced by a flag. A refusal must then show twice: runEntry
        // returns false and the flag stays false, so the right is checked before the action is
        // reached.
        main.setAction(entry, [&] { ran = true; });
        EXPECT_FALSE(main.runEntry(entry));
        EXPECT_FALSE(ran);
        EXPECT_EQ(msgs->last().text, QString::fromUtf8(text));
        EXPECT_EQ(msgs->last().icon, Icon::Error);
    }
    // The database password is the super user's alone, whatever is ticked.
    TsjkmmForm password(*session, progress);
    // No handler is registered for this window. The empty list of opened windows below shows that
    // the refusal comes before the dialog is shown.
    password.run();
    EXPECT_EQ(msgs->lastText(), QStringLiteral("对不起，您无权进行更改数据库密码操作！"));
    EXPECT_TRUE(modal->opened().empty());
}

TEST_F(MaintenanceWindows, BackupWithAChosenFolder) {
    TbackupForm form(*session, progress);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("数据备份"));
    EXPECT_EQ(form.Label2->text(), QStringLiteral("备份路径"));
    EXPECT_EQ(form.BitBtn2->text(), QStringLiteral("选择路径"));
    EXPECT_EQ(form.BitBtn1->text(), QStringLiteral("备份"));
    EXPECT_EQ(form.BitBtn3->text(), QStringLiteral("取消"));
    EXPECT_EQ(form.selctdirectoryForm->windowTitle(), QStringLiteral("硬盘备份路径选择"));
    QDir(home->path()).mkpath("usb/club");
    const QString chosen = home->file("usb/club");
    // A typed folder that does not exist is refused and not made; then a folder is picked.
    modal->on("TbackupForm", [&](QDialog& d) {
        auto& f = static_cast<TbackupForm&>(d);
        // The keys are added to the folder already offered, home/backup, so the box then reads
        // home/backup/nowhere. That is the path checked for below.
        QTest::keyClicks(f.Edit1, "/nowhere");
        f.BitBtn1->click();
        // Rejected is also the result of a dialog that has not been closed yet. Here it means that
        // the press did not accept the window, which goes on to a second attempt.
        EXPECT_EQ(f.result(), QDialog::Rejected);
        EXPECT_TRUE(msgs->lastText().contains(QStringLiteral("备份路径不存在")));
        EXPECT_FALSE(QFileInfo::exists(home->path() + "/backup/nowhere"));
        save(&f, "backup");
        // This opens the folder window from inside the running handler. Its own handler is
        // registered further down, but before form.run(), so it is in place by the time of this
        // click.
        f.BitBtn2->click();
        f.BitBtn1->click();
        return f.result();
    });
    modal->on("TselctdirectoryForm", [&](QDialog& d) {
        auto& p = static_cast<TselctdirectoryForm&>(d);
        save(&p, "selectdirectory");
        p.selectPath(chosen);
        p.BitBtn1->click();
        return p.result();
    });
    form.run();
    EXPECT_EQ(form.Edit1->text(), QDir::toNativeSeparators(chosen));
    EXPECT_EQ(msgs->last().text, QStringLiteral("恭喜，您已经备份数据成功！"));
    EXPECT_EQ(msgs->last().icon, Icon::Exclamation);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    // Reading the marker out of the written file shows that it is a usable copy with the live
    // data, not merely that a file of that name exists.
    EXPECT_EQ(markerOf(chosen + "/qlv.xqb"), "live");
    EXPECT_FALSE(progress.isVisible());
}

TEST_F(MaintenanceWindows, FirstBackupMakesTheOfferedFolderOwnerOnly) {
    TbackupForm form(*session, progress);
    const QString offered = home->path() + "/backup";
    // The folder must be absent at the start, otherwise the permissions checked at the end could
    // belong to a folder the backup had only found there.
    ASSERT_FALSE(QFileInfo::exists(offered));
    QString shown;
    modal->on("TbackupForm", [&](QDialog& d) {
        auto& f = static_cast<TbackupForm&>(d);
        shown = f.Edit1->text();
        f.BitBtn1->setFocus();
        // Return goes to the focused button itself, so the backup is started from the keyboard
        // with the offered path untouched.
        QTest::keyClick(f.BitBtn1, Qt::Key_Return);
        return f.result();
    });
    form.run();
    EXPECT_EQ(shown, QDir::toNativeSeparators(offered));
    EXPECT_EQ(msgs->last().text, QStringLiteral("恭喜，您已经备份数据成功！"));
    EXPECT_EQ(markerOf(offered + "/qlv.xqb"), "live");
    // Qt reports the current user's access as separate User flags beside the Owner flags, so those
    // are masked out first. What remains must be exactly the owner's read, write and execute bits,
    // mode 0700. With 0755 the group and other bits would remain and the comparison would fail.
    EXPECT_EQ(QFile::permissions(offered) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(MaintenanceWindows, RestoreFromTheFileDialogResetsTheFrontDesk) {
    QDir(home->path()).mkpath("backup");
    makeClubFile(home->file("backup/qlv.xqb"), "restored");
    TrestoreForm form(*session, progress, reset);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("数据恢复"));
    EXPECT_EQ(form.Label2->text(), QStringLiteral("恢复文件"));
    EXPECT_EQ(form.BitBtn2->text(), QStringLiteral("选择文件"));
    EXPECT_EQ(form.BitBtn1->text(), QStringLiteral("恢复"));
    EXPECT_EQ(form.OpenDialog1->nameFilters(), QStringList{"*.xqb"});
    modal->on("TrestoreForm", [&](QDialog& d) {
        auto& f = static_cast<TrestoreForm&>(d);
        save(&f, "restore");
        // Three blanks must count as an empty name. The same blanks then show that cancelling the
        // file dialog leaves the box alone.
        f.Edit1->setText("   ");
        f.BitBtn1->click();
        EXPECT_EQ(msgs->last().text, QStringLiteral("恢复文件名称不能为空！"));
        EXPECT_EQ(msgs->last().icon, Icon::Error);
        EXPECT_EQ(resets, 0);
        f.BitBtn2->click();  // cancelled: the box keeps its text
        EXPECT_EQ(f.Edit1->text(), "   ");
        f.BitBtn2->click();
        f.BitBtn1->click();
        return f.result();
    });
    // Two handlers under one name are used up in the order they are registered: the first press of
    // BitBtn2 is cancelled, the second picks the file.
    modal->on("OpenDialog1", [](QDialog& d) { return int(QDialog::Rejected); });
    modal->on("OpenDialog1", [&](QDialog& d) {
        auto& dlg = static_cast<QFileDialog&>(d);
        // The dialog opens in the backup folder although the box holds only blanks at that moment.
        EXPECT_EQ(QDir(dlg.directory()).absolutePath(), QDir(home->file("backup")).absolutePath());
        dlg.selectFile(home->file("backup/qlv.xqb"));
        return int(QDialog::Accepted);
    });
    form.run();
    EXPECT_EQ(QDir::fromNativeSeparators(form.Edit1->text()), home->file("backup/qlv.xqb"));
    EXPECT_EQ(msgs->last().text, QStringLiteral("恭喜，您已经恢复数据成功！"));
    // One reset in all: the refused press and the cancelled dialog added none.
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(marker(), "restored");
}

TEST_F(MaintenanceWindows, RestoreAsksForTheEarlierPasswordOfAnOldBackup) {
    // The third argument keys the file with a password other than the one in the settings, which
    // is what makes the restore ask.
    makeClubFile(home->file("old.xqb"), "restored", "earlier");
    TrestoreForm form(*session, progress, reset);
    EXPECT_EQ(form.passwordForm->Edit1->echoMode(), QLineEdit::Password);
    int asked = 0;
    // 取消 first: nothing happens; then the password it was made with.
    modal->on("TbackupPasswordForm", [&](QDialog&) { ++asked; return int(QDialog::Rejected); });
    modal->on("TbackupPasswordForm", [&](QDialog& d) {
        auto& p = static_cast<TbackupPasswordForm&>(d);
        ++asked;
        save(&p, "restorepassword");
        EXPECT_EQ(p.windowTitle(), QStringLiteral("恢复文件密码"));
        // Pressed while the box is still empty: the window complains and stays usable, so the
        // password can be typed in the same run.
        p.BitBtn1->click();
        EXPECT_EQ(msgs->lastText(), QStringLiteral("密码不能为空！"));
        QTest::keyClicks(p.Edit1, "earlier");
        p.BitBtn1->click();
        return p.result();
    });
    modal->on("TrestoreForm", [&](QDialog& d) {
        auto& f = static_cast<TrestoreForm&>(d);
        // Selecting everything makes the typed path replace the text in the box instead of being
        // added to it.
        f.Edit1->selectAll();
        QTest::keyClicks(f.Edit1, home->file("old.xqb"));
        f.BitBtn1->click();
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(marker(), "live");
        EXPECT_EQ(resets, 0);
        // The same window is used again with the same path, so a cancelled password question must
        // leave it ready for another try.
        f.BitBtn1->click();
        return f.result();
    });
    form.run();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(msgs->last().text, QStringLiteral("恭喜，您已经恢复数据成功！"));
    EXPECT_EQ(marker(), "restored");
    EXPECT_EQ(resets, 1);
    // The password form lives as long as the restore form, so its box has to be emptied or the
    // password would stay in memory and show up at the next question.
    EXPECT_TRUE(form.passwordForm->Edit1->text().isEmpty());
    // The file was keyed with "earlier", but the database in place must open with the password in
    // the settings, the one the program uses for it.
    EXPECT_EQ(markerOf(dm->databasePath(), data::AppSettings::databasePassword()), "restored");
}

// Backed up during 超级用户's shift (another desk open too), handed over to 张三,
// restored by 张三: the backup's shifts end at the restore and 张三 works on in his own.
TEST_F(MaintenanceWindows, RestoreEndsTheBackupsShiftsAndBeginsOneForTheOperatorAtTheDesk) {
    fixNow("2026-12-20 08:00:00");
    // Both shifts are open when the backup is made at 08:00, so the file carries two shifts
    // without an end.
    const shift::Shift boss = shift::beginShift(conn(), data::kSuperUser, session->desk());
    const shift::Shift other = shift::beginShift(conn(), "小李", "前台2");
    QDir(home->path()).mkdir("b");
    ASSERT_TRUE(backupDatabase(dm->databasePath(), home->file("b"), kTestPassword));
    fixNow("2026-12-20 09:00:00");
    // 张三 and his shift are added at 09:00, after the backup, so the file knows neither. His shift
    // after the restore cannot have come from the file and must have been begun by the restore.
    insertRow(conn(), "操作人员", {{"操作人员", "张三"}, {"操作密码", "1"}});
    shift::beginShift(conn(), "张三", session->desk());
    session->setOperator("张三");

    fixNow("2026-12-20 10:00:00");
    TrestoreForm form(*session, progress, reset);
    modal->on("TrestoreForm", clicking<TrestoreForm>([&](TrestoreForm& f) { f.Edit1->setText(home->file("b/qlv.xqb")); }));
    form.run();
    ASSERT_EQ(msgs->last().text, QStringLiteral("恭喜，您已经恢复数据成功！"));
    for (const shift::Shift& s : {boss, other}) {
        // The backup is a copy of the live database, so the ids returned by beginShift find the
        // same shifts in the restored one. Both must end at 10:00, the fixed time of the restore,
        // whichever desk they belong to.
        const auto ended = shift::findShift(conn(), s.id);
        ASSERT_TRUE(ended);
        EXPECT_EQ(ended->end, Clock::now()) << s.operatorName.toStdString();
    }
    const auto now = shift::currentShift(conn(), session->desk());
    ASSERT_TRUE(now);
    EXPECT_EQ(now->operatorName, "张三");
    EXPECT_EQ(now->start, Clock::now());
    // A shift without an end time is an open one. Of the two in the file and the new one, only the
    // new one may be left open.
    EXPECT_EQ(scalar("select count(*) from [交班记录] where [结束时间] is null").toInt(), 1);
    // What 张三 takes now is his shift's.
    fixNow("2026-12-20 10:30:00");
    // The row is dated 10:15, between the shift's start at 10:00 and the clock now fixed at 10:30,
    // and carries the operator's name. The drawer must then hold exactly these 20 yuan.
    insertRow(conn(), "金额记录", {{"会员卡号", "1"}, {"现金", QVariant::fromValue(Money::fromYuan(20))},
                                  {"日期", "2026-12-20 10:15:00"}, {"操作员", "张三"}});
    EXPECT_EQ(shift::shiftTakings(conn(), *now).drawerCash(), Money::fromYuan(20));
}

TEST_F(MaintenanceWindows, FailedRestoreSaysWhyAndStaysOpen) {
    // 5000 equal bytes make a file that exists and has some size but is no database, so the
    // refusal has to come from its content.
    writeBytes(home->file("bad.xqb"), QByteArray(5000, 'b'));
    TrestoreForm form(*session, progress, reset);
    modal->on("TrestoreForm", clicking<TrestoreForm>([&](TrestoreForm& f) { f.Edit1->setText(home->file("bad.xqb")); }));
    form.run();
    EXPECT_EQ(form.result(), QDialog::Rejected);
    // Only the fixed opening of the message is compared, since the reason follows it.
    EXPECT_TRUE(msgs->lastText().startsWith(QStringLiteral("恢复文件不能使用，数据库保持不变。")));
    EXPECT_EQ(msgs->last().icon, Icon::Warning);
    EXPECT_EQ(marker(), "live");
    // The button must be usable again after a failure, so that another file can be tried in the
    // same window.
    EXPECT_TRUE(form.BitBtn1->isEnabled());
}

TEST_F(MaintenanceWindows, CompactionAndCleanup) {
    TsjysForm compact(*session, progress, reset);
    EXPECT_EQ(compact.windowTitle(), QStringLiteral("数据压缩"));
    EXPECT_EQ(compact.BitBtn1->text(), QStringLiteral("开始压缩"));
    EXPECT_TRUE(compact.Memo1->isReadOnly());
    EXPECT_TRUE(compact.Memo1->toPlainText().startsWith(QStringLiteral("\n    随着输入数据的增多，数据库文件\n自然会相应加大。")));
    modal->on("TsjysForm", clicking<TsjysForm>([&](TsjysForm& f) { save(&f, "compact"); }));
    compact.run();
    EXPECT_EQ(msgs->last().text, QStringLiteral("恭喜，您已经压缩数据成功！"));
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(marker(), "live");

    insertRow(conn(), "会员登记", {{"会员卡号", "A"}});
    // "开始清理" stays disabled until the work is over (the reset is its last step).
    bool disabledWhileRunning = false;
    // The reset function is an argument of the constructor of the very form it has to look at. The
    // pointer bridges that: it is set after construction and before run(), and the function is not
    // called until the work is under way.
    TsjqlForm* cleanupForm = nullptr;
    TsjqlForm cleanup(*session, progress, [&] {
        disabledWhileRunning = !cleanupForm->BitBtn1->isEnabled();
        ++resets;
    });
    cleanupForm = &cleanup;
    EXPECT_EQ(cleanup.windowTitle(), QStringLiteral("数据清理"));
    EXPECT_EQ(cleanup.BitBtn1->text(), QStringLiteral("开始清理"));
    EXPECT_TRUE(cleanup.Memo1->toPlainText().endsWith(QStringLiteral("除请用户自行删除。")));
    modal->on("TsjqlForm", clicking<TsjqlForm>([&](TsjqlForm& f) { save(&f, "cleanup"); }));
    cleanup.run();
    EXPECT_TRUE(disabledWhileRunning);
    EXPECT_TRUE(cleanup.BitBtn1->isEnabled());
    EXPECT_EQ(msgs->last().text, QStringLiteral("数据清理完毕！"));
    EXPECT_EQ(count("会员登记"), 0);
    // One reset from the compaction and one from the cleanup, as both share the fixture's counter.
    EXPECT_EQ(resets, 2);
}

// Only a deliberate press starts a cleanup or a compaction: Enter in the
// window's notice (or the log-years box) empties nothing.
TEST_F(MaintenanceWindows, EnterInTheWindowStartsNoCleanupOrCompaction) {
    insertRow(conn(), "操作人员", {{"操作人员", "小王"}, {"操作密码", "1"}});
    // The super user and an operator without any right are both tried, since the window need not
    // show the same boxes to each.
    for (const char* who : {"超级用户", "小王"}) {
        session->setOperator(QString::fromUtf8(who));
        insertRow(conn(), "会员登记", {{"会员卡号", "A"}});
        TsjqlForm cleanup(*session, progress, reset);
        modal->on("TsjqlForm", [&](QDialog& d) {
            // Focus and key handling depend on the active window, so the dialog is activated
            // before any box is given the focus.
            d.activateWindow();
            for (QWidget* w : std::initializer_list<QWidget*>{cleanup.Memo1, cleanup.SpinEdit1}) {
                // A hidden box cannot take the focus, and a press there would prove nothing.
                if (!w->isVisible()) continue;
                w->setFocus();
                QTest::keyClick(w, Qt::Key_Return);
            }
            // If Enter left the window open, the handler closes it as cancelled. If Enter closed
            // it, the window's own result is passed on.
            return d.isVisible() ? int(QDialog::Rejected) : d.result();
        });
        cleanup.run();
        EXPECT_EQ(count("会员登记"), 1) << who;
        EXPECT_EQ(resets, 0) << who;
        TsjysForm compact(*session, progress, reset);
        modal->on("TsjysForm", [&](QDialog& d) {
            d.activateWindow();
            compact.Memo1->setFocus();
            QTest::keyClick(compact.Memo1, Qt::Key_Return);
            return d.isVisible() ? int(QDialog::Rejected) : d.result();
        });
        compact.run();
        EXPECT_EQ(resets, 0) << who;
        // Not even a message may appear: Enter must not get as far as a refusal, a question or a
        // report of success.
        EXPECT_TRUE(msgs->empty()) << who << msgs->lastText().toStdString();
        // Empties the table so that the second operator also starts with exactly one row, the
        // count compared above.
        db::Query::run(conn(), "delete from [会员登记]");
    }
}

TEST_F(MaintenanceWindows, DatabasePasswordDialog) {
    TsjkmmForm form(*session, progress);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("更改数据库密码"));
    EXPECT_EQ(form.Edit2->echoMode(), QLineEdit::Password);
    modal->on("TsjkmmForm", [&](QDialog& d) {
        auto& f = static_cast<TsjkmmForm&>(d);
        save(&f, "dbpassword");
        f.Edit1->setText(kTestPassword);
        f.Edit2->setText("n1");
        f.Edit3->setText("n2");
        f.BitBtn1->click();
        EXPECT_EQ(msgs->last().text, QStringLiteral("两次输入的新密码不一致！"));
        // The old password in Edit1 is not typed again for the second attempt, so a mismatch may
        // clear the new password but must keep the old one.
        EXPECT_TRUE(f.Edit2->text().isEmpty());
        // A password with Chinese characters and a blank must reach the settings and the database
        // key unchanged.
        f.Edit2->setText("新密码 1");
        f.Edit3->setText("新密码 1");
        f.BitBtn1->click();
        return f.result();
    });
    form.run();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_TRUE(msgs->lastText().startsWith(QStringLiteral("恭喜，您已经更改数据库密码成功！")));
    EXPECT_EQ(data::AppSettings::databasePassword(), QStringLiteral("新密码 1"));
    // The settings and the file have to change together. If only one did, the program could no
    // longer open its database with the password it has stored.
    EXPECT_EQ(markerOf(dm->databasePath(), QStringLiteral("新密码 1")), "live");
    EXPECT_TRUE(form.Edit1->text().isEmpty());  // nothing typed stays behind
    // The next backup is keyed with the new password.
    QDir(home->path()).mkdir("b");
    ASSERT_TRUE(backupDatabase(dm->databasePath(), home->file("b"), data::AppSettings::databasePassword()));
    EXPECT_EQ(markerOf(home->file("b/qlv.xqb"), QStringLiteral("新密码 1")), "live");
}

TEST_F(MaintenanceWindows, ProgressWindowIsBorderlessAndShowsTheCallersText) {
    progress.start(QStringLiteral("压缩数据"), QStringLiteral("正在压缩，请稍候......"));
    EXPECT_TRUE(progress.isVisible());
    EXPECT_TRUE(progress.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(progress.windowTitle(), QStringLiteral("压缩数据"));
    EXPECT_EQ(progress.Panel1->text(), QStringLiteral("正在压缩，请稍候......"));
    progress.progress(0.5);
    // The fraction is shown in thousandths: 0.5 gives 500.
    EXPECT_EQ(progress.ProgressBar1->value(), 500);
    save(&progress, "progress");
    progress.finish();
    EXPECT_FALSE(progress.isVisible());
}
