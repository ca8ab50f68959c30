/*
 * Runs the whole program through one working day on a fixed clock: the super user logs in at
 * 08:00, 前台 takes over at 14:00 and the program is left at 20:00. Forms that open modally are
 * answered by handlers registered under the form's name, so a handler has to be in place before
 * the click that opens its form. A second block then opens the database file again and checks what
 * the day left in it.
 */
#include "access/login.h"
#include "access/operators.h"
#include "access/relogin.h"
#include "app/mainform.h"
#include "app/program.h"
#include "data/qelvoDM.h"
#include "data/settings.h"
#include "platform/ime/ime.h"
#include "shift/jbdz.h"
#include "shift/shifts.h"
#include "support/fixtures.h"

#include <QMenu>
#include <QMenuBar>

using namespace velmo;
using namespace velmo::test;

namespace {

// Login, shift change and exit keep the shifts; the statement opens from the
// 系统设置 menu and is offered at the shift change; earlier shifts are behind
// the business report's right.
TEST(ShiftEntries, LoginShiftChangeAndExitRecordTheShiftsAndTheMenuOpensTheStatement) {
    TempHome home;
    ui::MsgRecorder msgs;
    ui::ModalDriver modal;
    Clock::fix(QDateTime(QDate(2026, 12, 20), QTime(8, 0, 0)));
    data::AppSettings::setBackupDir(home.file("qvbak"));
    {
        app::Program p;
        ASSERT_TRUE(p.start());
        db::Connection& c = p.dm()->mainADOC();
        // 前台 has to exist before the shift change, because the relogin handler further down picks
        // that name from ComboBox1.
        ASSERT_EQ(access::addOperator(c, "前台", "1", "1"), access::AddOperator::Added);
        p.login()->Edit1->setText(data::kInitialSuperPassword);
        p.login()->BitBtn1->click();
        app::TmainForm* m = p.mainForm();
        auto first = shift::currentShift(c, data::AppSettings::deskName());
        ASSERT_TRUE(first);
        EXPECT_EQ(first->desk, m->session().desk());
        EXPECT_EQ(first->operatorName, data::kSuperUser);
        // Exact equality holds only because the clock is fixed and does not move between login and
        // check.
        EXPECT_EQ(first->start, Clock::now());

        // 交班对账 sits in the 系统设置 menu.
        auto* menu = m->menuBar()->findChild<QMenu*>("menu系统设置");
        ASSERT_NE(menu, nullptr);
        QAction* item = m->findChild<QAction*>("N45");
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text(), "交班对账");
        EXPECT_TRUE(menu->actions().contains(item));

        // At 换班登录 the statement comes first, then the next operator logs in.
        Clock::fix(QDateTime(QDate(2026, 12, 20), QTime(14, 0, 0)));
        // The first shift must still be open when the statement appears. Rejected just closes the
        // statement; the login form has to follow all the same.
        modal.on("jbdzForm", [](QDialog& d) {
            auto& f = static_cast<shift::TjbdzForm&>(d);
            EXPECT_TRUE(f.shown() && f.shown()->shift.isOpen());
            return int(QDialog::Rejected);
        });
        modal.on("TreloginForm", [](QDialog& d) {
            auto& f = static_cast<access::TreloginForm&>(d);
            f.ComboBox1->setCurrentIndex(f.ComboBox1->findText("前台"));
            f.Edit1->setText("1");
            f.BitBtn1->click();
            return d.result();
        });
        m->SpeedButton10->click();
        EXPECT_EQ(modal.opened(), std::vector<QString>({"jbdzForm", "TreloginForm"}));
        EXPECT_EQ(msgs.texts(), QStringList({"交班前是否查看本班的交班对账？"}));
        EXPECT_EQ(m->session().operatorName(), "前台");
        auto second = shift::currentShift(c, data::AppSettings::deskName());
        ASSERT_TRUE(second);
        EXPECT_EQ(second->operatorName, "前台");
        // One instant, 14:00, closes the first shift while the second is already running, so the
        // desk has no gap between them.
        EXPECT_EQ(shift::findShift(c, first->id)->end, Clock::now());

        // The new operator sees their own shift, and is refused earlier ones.
        msgs.clear();
        modal.on("jbdzForm", [](QDialog& d) {
            static_cast<shift::TjbdzForm&>(d).BitBtn1->click();
            return int(QDialog::Rejected);
        });
        item->trigger();
        EXPECT_EQ(modal.opened().back(), "jbdzForm");
        EXPECT_EQ(msgs.texts(), QStringList({"对不起，您无权进行营业报表操作！"}));

        // Leaving ends the shift.
        Clock::fix(QDateTime(QDate(2026, 12, 20), QTime(20, 0, 0)));
        // The answer is set first because the message comes up inside the trigger call.
        msgs.answer(ui::Answer::Ok);
        m->N9->trigger();
        EXPECT_FALSE(p.dm()->connected());
    }
    {
        auto dm = data::TqelvoDMForm::open(data::AppPaths::databaseFile(), data::AppSettings::databasePassword());
        db::Connection& c = dm->mainADOC();
        EXPECT_FALSE(shift::currentShift(c, data::AppSettings::deskName()));
        const auto all = shift::recentShifts(c);
        // The shifts run 08:00 to 14:00 and 14:00 to 20:00. The list is newest first, so index 0
        // is the one that leaving the program ended.
        ASSERT_EQ(all.size(), 2u);
        EXPECT_EQ(all[0].operatorName, "前台");
        EXPECT_EQ(all[0].end, QDateTime(QDate(2026, 12, 20), QTime(20, 0, 0)));
    }
    ime::apply(QString());
    // The fixed time is shared state and would otherwise carry over into later tests.
    Clock::release();
}

} // namespace
