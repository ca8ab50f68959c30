#include "support/frontdesk.h"
#include "support/program.h"

using namespace velmo;
using namespace velmo::test;

namespace {

// The goods windows open from the program's own menus, launchers and the
// goods tab, each behind its permission with its exact refusal.
TEST(GoodsEntries, MenusLaunchersAndTheGoodsTabOpenTheirWindowsBehindTheirRights) {
    LoggedInProgram p;
    app::TmainForm* m = &p.main();
    const std::vector<GuardedEntry> entries = {
        {"N5", "SpeedButton24", "spxxForm", "对不起，您无权进行商品基本信息操作！"},
        {"N19", "SpeedButton29", "kccxForm", "对不起，您无权进行商品库存查询！"},
        {"N20", "SpeedButton25", "spjhForm", "对不起，您无权进行商品进货操作！"},
        {"N21", "SpeedButton28", "spthForm", "对不起，您无权进行商品退货操作！"},
        {"N22", "SpeedButton26", "jhcxForm", "对不起，您无权进行商品采购查询！"},
        {"N23", "SpeedButton27", "xfcxForm", "对不起，您无权进行商品消费查询！"},
    };
    expectEntriesOpen(p, entries);
    const size_t opened = p.modal.opened().size();

    // The goods tab's "增加消费" with no member on display.
    panelControl(*m->memberPanel, "BitBtn6")->click();
    EXPECT_EQ(p.msgs.lastText(), "请首先选择会员！");

    // An operator without the rights is refused with the function's text.
    m->session().setOperator("前台");
    p.msgs.clear();
    for (const GuardedEntry& e : entries) m->runEntry(e.menu);
    panelControl(*m->memberPanel, "BitBtn6")->click();
    EXPECT_EQ(p.msgs.texts(), refusalsOf(entries) << "对不起，您无权进行增加消费操作！");
    EXPECT_EQ(p.modal.opened().size(), opened);
}

} // namespace
