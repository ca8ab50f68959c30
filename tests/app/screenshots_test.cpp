/*
 * Renders the program's windows to PNG files for a person to judge by eye; the one thing checked
 * is that each picture could be saved. One test walks through the login window, the five main
 * pages, the member panel with its tabs, the quick search and the user window. The windows share
 * the fixture's session, and each picture shows the state left by the steps before it, so the
 * order of the steps matters.
 */
#include "access/login.h"
#include "app/mainform.h"
#include "app/userinfo.h"
#include "support/fixtures.h"

#include <QApplication>
#include <QDir>

using namespace velmo;
using namespace velmo::test;

namespace {

// Pictures of the windows for a person to look at; run with
// --gtest_also_run_disabled_tests (files go to $VELMO_SHOTS or /tmp/velmo_shots).
class Screenshots : public DbTest {};

TEST_F(Screenshots, DISABLED_MainWindowPagesLoginAndClubDetails) {
    const QString dir = qEnvironmentVariable("VELMO_SHOTS", "/tmp/velmo_shots");
    QDir().mkpath(dir);
    // Pending events are handled first, so that queued layout and paint work is done before the
    // window is grabbed.
    auto save = [&](QWidget* w, const QString& name) {
        QApplication::processEvents();
        EXPECT_TRUE(w->grab().save(dir + "/" + name + ".png"));
    };
    access::TLoginForm login(*session);
    login.show();
    save(&login, "login");

    app::TmainForm form(*session);
    form.afterLogin();
    form.showNormal();
    form.resize(1000, 640);
    form.layoutLaunchers();
    for (int page = 0; page < 5; ++page) {
        form.selectPage(page);
        if (page > 0) form.layoutLaunchers();
        save(&form, QStringLiteral("main_page%1").arg(page));
    }
    form.selectPage(0);
    frontdesk::MemberPanel* p = form.memberPanel;
    const QStringList values = {"A1", "张三", "月卡", "可用", "12次", "123.45元", "88分", "3次", "2026-11-20",
                                "2027-06-30", "08:00 至 20:00", "2026-12-19 18:05:10", "李教练", "王顾问", "G07",
                                "2027-03-01", "13900001111", "010-1234",
                                "该会员快要到期，请即时续费。该衣柜快要到期，请即时续租。"};
    // The value labels are numbered from 25 in the order of the list: its 19 texts fill labels 25
    // to 43.
    for (int i = 0; i < values.size(); ++i) p->valueLabel(25 + i)->setText(values[i]);
    save(&form, "main_member");
    for (int t = 1; t < p->PageControl2->count(); ++t) {
        p->PageControl2->setCurrentIndex(t);
        save(p->PageControl2, QStringLiteral("member_tab%1").arg(t));
    }

    // Back to the first tab before the search, as the loop above leaves the last one showing.
    p->PageControl2->setCurrentIndex(0);
    addMember(conn(), "A1", {{"会员姓名", "张三"}});
    addMember(conn(), "B2", {{"会员姓名", "李四"}});
    form.memberPanel->BitBtn1->click();
    save(&form, "main_quicksearch");
    form.Panel17->BitBtn20->click();

    form.userinfoForm->FormShow();
    form.userinfoForm->show();
    save(form.userinfoForm, "userinfo");
}

} // namespace
