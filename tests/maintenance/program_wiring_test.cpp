// The maintenance menu of the running program: its entries open the windows,
// and a restore leaves the front desk re-read from the new file.
#include "files.h"

#include "access/login.h"
#include "app/mainform.h"
#include "app/program.h"
#include "data/settingrows.h"
#include "data/settings.h"
#include "frontdesk/memberpresenter.h"
#include "maintenance/datarestore.h"
#include "maintenance/sjkmm.h"
#include "platform/ime/ime.h"

#include <QDir>
#include <QMenu>
#include <QMenuBar>

using namespace velmo;
using namespace velmo::test;

// The steps build on one home folder and one running program, so their order matters. Settings and
// the candidate file exist before start(), the login comes before the main window is used, and a
// member is put on display before the restore so that an empty panel afterwards proves something.
TEST(MaintenanceInProgram, MenuOpensTheWindowsAndARestoreRereadsTheFrontDesk) {
    TempHome home;
    Clock::fix(QDateTime(QDate(2026, 12, 20), QTime(10, 0, 0)));
    ui::MsgRecorder msgs;
    ui::ModalDriver modal;
    ASSERT_EQ(data::AppSettings::setDatabasePassword(kTestPassword), QString());
    data::AppSettings::setBackupDir(home.file("qvbak"));
    QDir(home.path()).mkpath("backup");
    const QString candidate = home.file("backup/qlv.xqb");
    copyFreshDatabase(candidate);
    {
        // Only the candidate gets this club name, so meeting it after the restore shows the data
        // came from that file. The scope closes the connection before the program starts.
        auto c = db::Connection::open(candidate, kTestPassword);
        data::ClubDetails d;
        d.name = QStringLiteral("新店");
        data::saveClubDetails(*c, d);
    }
    // A restore killed before its swap left its staging copy; a killed backup its temporary.
    QDir(home.path()).mkpath("data");
    // The second stale name is the candidate's own name plus ".tmp", so the checks after start()
    // also prove that the cleanup removes the temporary and keeps the backup beside it.
    for (const QString& f : {home.file("data/qlv.xqd.restore.tmp"), home.file("backup/qlv.xqb.tmp")}) {
        QFile stale(f);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("stale");
    }
    {
        // The scope ends the program before the input method and the clock are reset below.
        app::Program p;
        ASSERT_TRUE(p.start()) << msgs.lastText().toStdString();
        EXPECT_FALSE(QFileInfo::exists(home.file("data/qlv.xqd.restore.tmp")));
        EXPECT_FALSE(QFileInfo::exists(home.file("backup/qlv.xqb.tmp")));
        EXPECT_TRUE(QFileInfo::exists(candidate));
        p.login()->Edit1->setText(data::kInitialSuperPassword);
        p.login()->BitBtn1->click();
        app::TmainForm& m = *p.mainForm();
        ASSERT_TRUE(m.isVisible());

        QMenu* menu = m.menuBar()->findChild<QMenu*>(QStringLiteral("menu系统维护"));
        ASSERT_NE(menu, nullptr);
        QStringList items;
        for (QAction* a : menu->actions()) items << a->text();
        EXPECT_EQ(items, QStringList({"操作权限", "数据备份", "数据恢复", "数据压缩", "数据清理", "更改数据库密码",
                                      "迁移到数据库服务器", "操作日志"}));

        // Three entries go through runEntry and N16 through its menu action, so both routes are
        // covered. N13, the restore, waits, because opened() is compared as a complete list.
        for (const char* entry : {"N12", "N14", "N15"}) EXPECT_TRUE(m.runEntry(entry));
        auto* item = m.findChild<QAction*>("N16");
        ASSERT_NE(item, nullptr);
        item->trigger();
        EXPECT_EQ(modal.opened(), std::vector<QString>({"TbackupForm", "TsjysForm", "TsjqlForm", "TsjkmmForm"}));

        addMember(p.dm()->mainADOC(), "A001");
        m.findChild<frontdesk::MemberPresenter*>()->showMember("A001");  // a member on display
        ASSERT_TRUE(m.memberPanel->hasMember());
        // Stands in for the user. Returning the form's own result lets runEntry see how the click
        // really ended.
        modal.on("TrestoreForm", [&](QDialog& d) {
            auto& f = static_cast<maintenance::TrestoreForm&>(d);
            f.Edit1->setText(candidate);
            f.BitBtn1->click();
            return f.result();
        });
        EXPECT_TRUE(m.runEntry("N13"));
        EXPECT_EQ(msgs.lastText(), QStringLiteral("恭喜，您已经恢复数据成功！"));
        EXPECT_FALSE(m.memberPanel->hasMember());
        // The window's name and the database's name are checked separately: the first could stay
        // stale although the connection already reads the new file.
        EXPECT_EQ(m.clubName(), QStringLiteral("新店"));
        EXPECT_EQ(data::readClubDetails(p.dm()->mainADOC()).name, QStringLiteral("新店"));
        // Hidden rather than closed, so no close event reaches the main window.
        m.hide();
        p.login()->hide();
    }
    ime::apply(QString());
    Clock::release();
}
