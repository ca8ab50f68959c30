/*
 * Runs the logged-in program and presses the member panel's two payment buttons. Without a chosen
 * member the payment button gives a message; with one it opens the payment dialog for that card,
 * and the history button opens a print preview.
 */
#include "access/login.h"
#include "app/mainform.h"
#include "app/program.h"
#include "billing/hyjf.h"
#include "data/qelvoDM.h"
#include "data/settings.h"
#include "frontdesk/memberpresenter.h"
#include "platform/ime/ime.h"
#include "platform/report/mypreview.h"
#include "support/fixtures.h"
#include "support/program.h"
#include "support/frontdesk.h"

#include <QApplication>

using namespace velmo;
using namespace velmo::test;

namespace {

// The program's main window reaches the payment dialog and the history print.
TEST(PaymentEntries, MainWindowButtonsOpenThePaymentDialogAndTheHistory) {
    LoggedInProgram p;
    auto& msgs = p.msgs;
    auto& modal = p.modal;
    app::TmainForm* m = &p.main();
    panelControl(*m->memberPanel, "BitBtn7")->click();
    EXPECT_EQ(msgs.lastText(), QStringLiteral("请首先选择会员！"));
    EXPECT_TRUE(modal.opened().empty());

    addCardType(p.program().dm()->mainADOC(), "月卡");
    addMember(p.program().dm()->mainADOC(), "001", {{"会员姓名", "张三"}});
    // Chooses the member through the presenter, which fills the panel the buttons read from.
    m->findChild<frontdesk::MemberPresenter*>()->showMember("001");
    ASSERT_EQ(m->memberPanel->memberName(), "张三");
    int shown = 0;
    // The handler stands in for the user while the dialog is open. Rejected closes it without a
    // payment, which is why the history below counts 0 records.
    modal.on("ThyjfForm", [&](QDialog& d) {
        ++shown;
        EXPECT_EQ(static_cast<billing::ThyjfForm&>(d).Edit1->text(), "001");
        return int(QDialog::Rejected);
    });
    panelControl(*m->memberPanel, "BitBtn7")->click();
    EXPECT_EQ(shown, 1);

    panelControl(*m->memberPanel, "BitBtn8")->click();
    report::TMorvPreview* preview = nullptr;
    // The preview is a window of its own and not a dialog the driver answers, so it is looked for
    // among the visible top-level windows.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* pv = qobject_cast<report::TMorvPreview*>(w); pv && pv->isVisible()) preview = pv;
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->reportName(), "会员充值记录");
    EXPECT_TRUE(preview->pages().at(0).hasText("会员姓名：001  张三"));
    EXPECT_TRUE(preview->pages().at(0).hasText("记录数：0"));
    preview->close();
    QApplication::processEvents();
}

} // namespace
