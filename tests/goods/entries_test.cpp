#include "access/login.h"
#include "app/mainform.h"
#include "app/program.h"
#include "data/qelvoDM.h"
#include "data/settings.h"
#include "platform/ime/ime.h"
#include "support/fixtures.h"
#include "support/frontdesk.h"

using namespace velmo;
using namespace velmo::test;

namespace {

// The goods windows open from the program's own menus, launchers and the
// goods tab, each behind its permission with its exact refusal.
TEST(GoodsEntries, MenusLaunchersAndTheGoodsTabOpenTheirWindowsBehindTheirRights) {
    TempHome home;
    ui::MsgRecorder msgs;
    ui::ModalDriver modal;
    Clock::fix(QDateTime(QDate(2026, 12, 20), QTime(10, 0, 0)));
    data::AppSettings::setBackupDir(home.file("qvbak"));
    {
        app::Program p;
        ASSERT_TRUE(p.start());
        p.login()->Edit1->setText(data::kInitialSuperPassword);
        p.login()->BitBtn1->click();
        app::TmainForm* m = p.mainForm();
        struct Entry { const char* menu; const char* launcher; const char* window; const char* refusal; };
        const Entry entries[] = {
            {"N5", "SpeedButton24", "spxxForm", "对不起，您无权进行商品基本信息操作！"},
            {"N19", "SpeedButton29", "kccxForm", "对不起，您无权进行商品库存查询！"},
            {"N20", "SpeedButton25", "spjhForm", "对不起，您无权进行商品进货操作！"},
            {"N21", "SpeedButton28", "spthForm", "对不起，您无权进行商品退货操作！"},
            {"N22", "SpeedButton26", "jhcxForm", "对不起，您无权进行商品采购查询！"},
            {"N23", "SpeedButton27", "xfcxForm", "对不起，您无权进行商品消费查询！"},
        };
        for (const Entry& e : entries) {
            modal.on(e.window, [](QDialog&) { return int(QDialog::Rejected); });
            modal.on(e.window, [](QDialog&) { return int(QDialog::Rejected); });
            QAction* item = m->findChild<QAction*>(e.menu);
            ASSERT_NE(item, nullptr) << e.menu;
            item->trigger();
            auto* launcher = m->findChild<QToolButton*>(e.launcher);
            ASSERT_NE(launcher, nullptr) << e.launcher;
            launcher->click();
        }
        std::vector<QString> want;
        for (const Entry& e : entries) want.insert(want.end(), 2, QString::fromUtf8(e.window));
        EXPECT_EQ(modal.opened(), want);
        EXPECT_TRUE(msgs.empty()) << msgs.lastText().toStdString();

        // The goods tab's "增加消费" with no member on display.
        panelControl(*m->memberPanel, "BitBtn6")->click();
        EXPECT_EQ(msgs.lastText(), "请首先选择会员！");

        // An operator without the rights is refused with the function's text.
        m->session().setOperator("前台");
        msgs.clear();
        for (const Entry& e : entries) m->runEntry(e.menu);
        panelControl(*m->memberPanel, "BitBtn6")->click();
        QStringList texts;
        for (const Entry& e : entries) texts << QString::fromUtf8(e.refusal);
        texts << "对不起，您无权进行增加消费操作！";
        EXPECT_EQ(msgs.texts(), texts);
        EXPECT_EQ(modal.opened().size(), want.size());
    }
    ime::apply(QString());
    Clock::release();
}

} // namespace
