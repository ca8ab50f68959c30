/*
 * Starts the whole program with an operator logged in and opens the top-up, payment, expense and
 * return windows through the main window's own controls. Handlers registered with modal close each
 * dialog, and the list of opened names shows which control led where. The operator is then changed
 * to one without the rights, and the same entries must answer with a refusal.
 */
#include "access/login.h"
#include "app/mainform.h"
#include "app/program.h"
#include "billing/hycz.h"
#include "data/qelvoDM.h"
#include "data/settings.h"
#include "expenses/rczc.h"
#include "frontdesk/memberpanel.h"
#include "platform/ime/ime.h"
#include "support/fixtures.h"
#include "support/program.h"
#include "support/frontdesk.h"

using namespace velmo;
using namespace velmo::test;

namespace {

// Returns, top-up statistics and daily expenses open from the program's own
// menu item, launchers and buttons, each behind its right.
TEST(ReturnEntries, TheProgramsOwnEntriesOpenTheWindowsBehindTheirRights) {
    LoggedInProgram p;
    auto& msgs = p.msgs;
    auto& modal = p.modal;
    app::TmainForm* m = &p.main();
    auto* topUps = m->findChild<billing::ThyczForm*>();
    ASSERT_NE(topUps, nullptr);
    // Handlers for the same name are used up in order of registration: the first opening, from
    // N32, goes on to the payment dialog, and the second, from SpeedButton13, just closes.
    modal.on("hyczForm", [&](QDialog&) {
        modal.on("ThyjfForm", [](QDialog&) { return int(QDialog::Rejected); });
        topUps->SpeedButton2->click();   // the payment dialog's statistics entry
        return int(QDialog::Rejected);
    });
    modal.on("hyczForm", [](QDialog&) { return int(QDialog::Rejected); });
    m->findChild<QAction*>("N32")->trigger();
    m->findChild<QToolButton*>("SpeedButton13")->click();
    auto* expensesWindow = m->findChild<expenses::TrczcForm*>();
    ASSERT_NE(expensesWindow, nullptr);
    modal.on("rczcForm", [&](QDialog&) {
        modal.on("fyxmForm", [](QDialog&) { return int(QDialog::Rejected); });
        expensesWindow->SpeedButton8->click();
        return int(QDialog::Rejected);
    });
    m->findChild<QToolButton*>("SpeedButton4")->click();
    EXPECT_EQ(modal.opened(), (std::vector<QString>{"hyczForm", "ThyjfForm", "hyczForm", "rczcForm", "fyxmForm"}));
    // The goods tab's "会员退货" with no member on display.
    panelControl(*m->memberPanel, "BitBtn19")->click();
    EXPECT_EQ(msgs.lastText(), "请首先选择会员！");

    m->session().setOperator("前台");
    msgs.clear();
    m->runEntry("N32");
    m->findChild<QToolButton*>("SpeedButton4")->click();
    // There is still no member on display, yet the refusal names the missing right: the right is
    // checked before the member.
    panelControl(*m->memberPanel, "BitBtn19")->click();
    EXPECT_EQ(msgs.texts(), (QStringList{"对不起，您无权进行会员交费统计！", "对不起，您无权进行日常支出操作！",
                                         "对不起，您无权进行会员退货操作！"}));
    // Still the five from before, so no refused entry opened its window first.
    EXPECT_EQ(modal.opened().size(), 5u);
}

} // namespace
