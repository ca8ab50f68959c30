#include "access/login.h"
#include "app/mainform.h"
#include "app/program.h"
#include "data/qelvoDM.h"
#include "data/settings.h"
#include "platform/ime/ime.h"
#include "reports/yybb.h"
#include "support/fixtures.h"

#include <QToolButton>

using namespace velmo;
using namespace velmo::test;

namespace {

// The statistics windows open from the program's menus and launchers, each
// behind its permission with its exact refusal.
TEST(ReportsEntries, MenusAndLaunchersOpenTheStatisticsWindowsBehindTheirRights) {
    TempHome home;
    ui::MsgRecorder msgs;
    ui::ModalDriver modal;
    Clock::fix(QDateTime(QDate(2027, 1, 20), QTime(10, 0, 0)));
    data::AppSettings::setBackupDir(home.file("qvbak"));
    {
        app::Program p;
        ASSERT_TRUE(p.start());
        p.login()->Edit1->setText(data::kInitialSuperPassword);
        p.login()->BitBtn1->click();
        app::TmainForm* m = p.mainForm();
        struct Entry { const char* menu; const char* launcher; const char* window; const char* refusal; };
        const Entry entries[] = {
            {"N25", "SpeedButton18", "hyxftjForm", "对不起，您无权进行会员消费统计！"},
            {"N26", "SpeedButton19", "yybbForm", "对不起，您无权进行营业报表操作！"},
            {"N30", "SpeedButton23", "hylfForm", "对不起，您无权进行会员来访统计！"},
            {"N28", "SpeedButton21", "hjgwyjForm", "对不起，您无权进行员工业绩管理操作！"},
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

        // The business report's top-up tab prints the billing desk's top-up report.
        bool topUpReport = false;
        modal.on("yybbForm", [&](QDialog& d) {
            auto& f = static_cast<reports::TyybbForm&>(d);
            f.PageControl1->setCurrentIndex(0);
            topUpReport = f.report()->layout()[0].hasText("会员充值统计");
            return int(QDialog::Rejected);
        });
        m->runEntry("N26");
        EXPECT_TRUE(topUpReport);
        want.push_back("yybbForm");

        m->session().setOperator("前台");
        msgs.clear();
        for (const Entry& e : entries) m->runEntry(e.menu);
        QStringList texts;
        for (const Entry& e : entries) texts << QString::fromUtf8(e.refusal);
        EXPECT_EQ(msgs.texts(), texts);
        EXPECT_EQ(modal.opened().size(), want.size());
    }
    ime::apply(QString());
    Clock::release();
}

} // namespace
