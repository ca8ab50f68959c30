#include "reports/yybb.h"
#include "support/program.h"

using namespace velmo;
using namespace velmo::test;

namespace {

// The statistics windows open from the program's menus and launchers, each
// behind its permission with its exact refusal.
TEST(ReportsEntries, MenusAndLaunchersOpenTheStatisticsWindowsBehindTheirRights) {
    LoggedInProgram p(QDateTime(QDate(2027, 1, 20), QTime(10, 0, 0)));
    app::TmainForm* m = &p.main();
    const std::vector<GuardedEntry> entries = {
        {"N25", "SpeedButton18", "hyxftjForm", "对不起，您无权进行会员消费统计！"},
        {"N26", "SpeedButton19", "yybbForm", "对不起，您无权进行营业报表操作！"},
        {"N30", "SpeedButton23", "hylfForm", "对不起，您无权进行会员来访统计！"},
        {"N28", "SpeedButton21", "hjgwyjForm", "对不起，您无权进行员工业绩管理操作！"},
    };
    expectEntriesOpen(p, entries);

    // The business report's top-up tab prints the billing desk's top-up report.
    bool topUpReport = false;
    p.modal.on("yybbForm", [&](QDialog& d) {
        auto& f = static_cast<reports::TyybbForm&>(d);
        f.PageControl1->setCurrentIndex(0);
        topUpReport = f.report()->layout()[0].hasText("会员充值统计");
        return int(QDialog::Rejected);
    });
    m->runEntry("N26");
    EXPECT_TRUE(topUpReport);
    const size_t opened = p.modal.opened().size();

    m->session().setOperator("前台");
    p.msgs.clear();
    for (const GuardedEntry& e : entries) m->runEntry(e.menu);
    EXPECT_EQ(p.msgs.texts(), refusalsOf(entries));
    EXPECT_EQ(p.modal.opened().size(), opened);
}

} // namespace
