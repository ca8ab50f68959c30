/*
 * Drives the leave windows over a front desk panel: LeaveDesk behind the panel's leave tab, the
 * registration and early-return dialogs, and the leave list that uses the same two dialogs. Modal
 * handlers are registered before the click that opens a dialog; they fill it in, press its buttons
 * and give back its result while the opening call waits. Afterwards the tests compare the database
 * with what the panel and lists show. Rows inserted directly become visible to the panel only
 * after presenter->refresh().
 */
#include "frontdesk/memberpresenter.h"
#include "frontdesk/xzjsr.h"
#include "leave/hyqj.h"
#include "leave/hyqjlr.h"
#include "leave/hyxj.h"
#include "leave/leavedesk.h"
#include "support/frontdesk.h"

#include <QApplication>
#include <QTest>

using namespace velmo;
using namespace velmo::test;
using namespace velmo::leave;
namespace lt = velmo::leave::leave_text;

// Kept in the global namespace, where GoogleTest's lookup for QString finds it.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Saves a picture of the window only if VELMO_SCREENSHOTS names a directory; ordinary runs skip
// the rendering.
void shoot(QWidget& w, const char* name) {
    const QString dir = qEnvironmentVariable("VELMO_SCREENSHOTS");
    if (!dir.isEmpty()) w.grab().save(dir + '/' + QString::fromUtf8(name) + ".png");
}

// Sets up the panel's presenter, both dialogs and the desk that opens them, along with members 001
// and 002, whose expiries the tests follow.
class LeaveWindows : public FrontDeskTest {
protected:
    void SetUp() override {
        FrontDeskTest::SetUp();
        presenter = std::make_unique<frontdesk::MemberPresenter>(*dm, *panel);
        add = std::make_unique<ThyqjlrForm>(*session);
        end = std::make_unique<ThyxjForm>(*session);
        // The desk is built last because it is handed plain pointers to the two dialogs.
        desk = std::make_unique<LeaveDesk>(*session, *panel, add.get(), end.get());
        addCardType(conn(), "月卡");
        addMember(conn(), "001", {{"会员姓名", "张三"}, {"开卡日期", "2026-01-01"}, {"到期日期", "2027-01-01"},
                                  {"移动电话", "139"}});
        addMember(conn(), "002", {{"会员姓名", "李四"}, {"开卡日期", "2026-01-01"}, {"到期日期", "2027-03-01"}});
    }
    // Releases in reverse order: the desk before the dialogs it points to, and everything before
    // the base class takes down the session, data module and panel they were built on. Left to the
    // destructor, this would happen only after the base TearDown.
    void TearDown() override {
        desk.reset();
        end.reset();
        add.reset();
        presenter.reset();
        FrontDeskTest::TearDown();
    }
    // Writes only the leave row and leaves the member's expiry alone, so a later deletion or early
    // return subtracts from the expiry set up in SetUp.
    qint64 addLeave(const QString& card, const char* registered, const char* from, const char* until) {
        const QDate f = QDate::fromString(from, "yyyy-MM-dd"), u = QDate::fromString(until, "yyyy-MM-dd");
        return insertRow(conn(), "会员请假", {{"会员卡号", card}, {"会员姓名", "会员" + card}, {"请假日期", registered},
                                            {"开始日期", from}, {"结束日期", until}, {"请假天数", f.daysTo(u)}});
    }
    QString expiry(const QString& card) {
        return scalar("select [到期日期] from [会员信息] where [会员卡号]=:k", {{"k", card}}).toString();
    }
    // Puts the leave tab's cursor on the leave `id`.
    void selectLeave(qint64 id) {
        db::Dataset& ds = dm->ADOQ_hyqjhykh;
        for (int r = 0; r < ds.recordCount(); ++r)
            if (ds.integer(r, "编号") == id) {
                panelControl<QTableView>(*panel, "DBGrid8")->setCurrentIndex(ds.index(r, ds.fieldIndex("开始日期")));
                return;
            }
        ADD_FAILURE() << "leave " << id << " not listed";
    }
    std::unique_ptr<frontdesk::MemberPresenter> presenter;
    std::unique_ptr<ThyqjlrForm> add;
    std::unique_ptr<ThyxjForm> end;
    std::unique_ptr<LeaveDesk> desk;
};

TEST_F(LeaveWindows, LeaveTabRegistersDeletesAndEnds) {
    // No member is shown yet, so the click has to stop at a message; no dialog handler is
    // registered at this point.
    desk->BitBtn16Click();
    EXPECT_EQ(msgs->lastText(), lt::kChooseMember);
    presenter->showMember("001");
    modal->on("hyqjlrForm", [&](QDialog& d) {
        auto& w = static_cast<ThyqjlrForm&>(d);
        // Opened from the tab, the dialog already has its member, so the search button is hidden.
        // It proposes 30 days until the dates are changed.
        EXPECT_TRUE(w.SpeedButton2->isHidden());
        EXPECT_EQ(w.Edit1->text(), "001");
        EXPECT_EQ(w.Label11->text(), "张三");
        EXPECT_EQ(w.Label14->text(), "2027-01-01");
        EXPECT_EQ(w.Label16->text(), "30天");
        w.DateEdit1->setDate(QDate(2026, 12, 21));
        w.DateEdit2->setDate(QDate(2026, 12, 31));
        EXPECT_EQ(w.Label16->text(), "10天");
        shoot(w, "hyqjlr");
        w.BitBtn1->click();
        return d.result();
    });
    desk->BitBtn16Click();
    // 21 to 31 December is 10 days, so 1 January becomes 11 January. The panel's field 34 has to
    // show the new expiry without a manual refresh.
    EXPECT_EQ(expiry("001"), "2027-01-11");
    EXPECT_EQ(panel->valueText(34), "2027-01-11");
    ASSERT_EQ(dm->ADOQ_hyqjhykh.recordCount(), 1);
    const qint64 planned = dm->ADOQ_hyqjhykh.integer(0, "编号");

    // A planned leave is deleted after the question; the expiry comes back.
    selectLeave(planned);
    msgs->clear();
    desk->BitBtn17Click();
    // The last message being the one titled 删除 shows that the user was asked before the leave
    // went.
    EXPECT_EQ(msgs->last().caption, "删除");
    EXPECT_EQ(expiry("001"), "2027-01-01");
    EXPECT_EQ(panel->valueText(34), "2027-01-01");
    EXPECT_EQ(dm->ADOQ_hyqjhykh.recordCount(), 0);

    // A running one cannot be deleted, but ends early.
    const qint64 running = addLeave("001", "2026-12-10", "2026-12-10", "2026-12-30");
    // The leave was inserted behind the presenter's back, so the list has to be reloaded before
    // the cursor can be put on it.
    presenter->refresh();
    selectLeave(running);
    msgs->clear();
    desk->BitBtn17Click();
    EXPECT_EQ(msgs->lastText(), lt::kStarted);
    modal->on("hyxjForm", [&](QDialog& d) {
        auto& w = static_cast<ThyxjForm&>(d);
        EXPECT_EQ(w.Label9->text(), "001");
        EXPECT_EQ(w.Label16->text(), "2026-12-10");
        EXPECT_EQ(w.Label17->text(), "2026-12-30");
        EXPECT_EQ(w.DateEdit1->date(), QDate(2026, 12, 20));
        shoot(w, "hyxj");
        // One day past the end of the leave is refused and the dialog stays open, which is why a
        // corrected date can be entered in the same handler.
        w.DateEdit1->setDate(QDate(2026, 12, 31));
        w.BitBtn1->click();
        EXPECT_EQ(msgs->lastText(), lt::kReturnAfterEnd);
        w.DateEdit1->setDate(QDate(2026, 12, 25));
        w.BitBtn1->click();
        return d.result();
    });
    desk->BitBtn18Click();
    // Returning on the 25th instead of the 30th gives back 5 days: 1 January becomes 27 December.
    EXPECT_EQ(expiry("001"), "2026-12-27");
    EXPECT_EQ(panel->valueText(34), "2026-12-27");

    // A leave ending today can neither be ended early nor deleted.
    db::Query::run(conn(), "delete from [会员请假]");
    const qint64 endsToday = addLeave("001", "2026-12-01", "2026-12-15", "2026-12-20");
    presenter->refresh();
    selectLeave(endsToday);
    msgs->clear();
    desk->BitBtn18Click();
    desk->BitBtn17Click();
    // Exactly two messages, in the order of the clicks: deleting a started leave is refused
    // straight away, without the question first.
    EXPECT_EQ(msgs->texts(), QStringList({lt::kOver, lt::kStarted}));
}

TEST_F(LeaveWindows, TheCardBoxIsLockedSoTheLeaveGoesToTheMemberShown) {
    presenter->showMember("001");
    modal->on("hyqjlrForm", [&](QDialog& d) {
        auto& w = static_cast<ThyqjlrForm&>(d);
        d.show();
        // Focus and selection are set as a user would do it, so that the typed digits would
        // replace 001 if the box accepted them. The leave would then go to 002 while the label
        // still named 张三.
        w.Edit1->setFocus(Qt::MouseFocusReason);
        w.Edit1->selectAll();
        QTest::keyClicks(w.Edit1, "002");
        EXPECT_EQ(w.Edit1->text(), "001");
        EXPECT_EQ(w.Label11->text(), "张三");
        w.BitBtn1->click();
        return d.result();
    });
    desk->BitBtn16Click();
    EXPECT_EQ(scalar("select [会员卡号] from [会员请假]").toString(), "001");
    EXPECT_EQ(expiry("002"), "2027-03-01");
    // From the leave list the member comes from the picker only.
    modal->on("hyqjlrForm", [&](QDialog& d) {
        auto& w = static_cast<ThyqjlrForm&>(d);
        d.show();
        EXPECT_TRUE(w.Edit1->isReadOnly());
        QTest::keyClicks(w.Edit1, "002");
        EXPECT_EQ(w.Edit1->text(), "");
        // With no member picked the dialog refuses to save, so runFromList reports false and the
        // only leave is the one registered above.
        w.BitBtn1->click();
        EXPECT_EQ(msgs->lastText(), lt::kNoMember);
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(add->runFromList({}));
    EXPECT_EQ(count("会员请假"), 1);
}

TEST_F(LeaveWindows, OverlapIsShownAndTheDialogStays) {
    addLeave("001", "2026-12-01", "2026-12-10", "2026-12-25");
    presenter->showMember("001");
    modal->on("hyqjlrForm", [&](QDialog& d) {
        auto& w = static_cast<ThyqjlrForm&>(d);
        // The dialog proposes today, the 20th, as the start, which falls within the leave running
        // to the 25th.
        w.BitBtn1->click();   // starts today, before the 25th
        EXPECT_EQ(msgs->lastText(), lt::overlap(QDate(2026, 12, 25)));
        EXPECT_NE(d.result(), QDialog::Accepted);
        // A start on the 26th is clear of the existing leave, so only the order of the two dates
        // is left to refuse. The focus then goes to the start date, the field that the refusal
        // names.
        w.DateEdit1->setDate(QDate(2026, 12, 26));
        w.DateEdit2->setDate(QDate(2026, 12, 25));
        w.BitBtn1->click();
        EXPECT_EQ(msgs->lastText(), lt::kStartAfterEnd);
        EXPECT_EQ(w.focusWidget(), w.DateEdit1);
        return int(QDialog::Rejected);
    });
    desk->BitBtn16Click();
    EXPECT_EQ(count("会员请假"), 1);
}

TEST_F(LeaveWindows, LeaveListRegistersEndsAndDeletes) {
    addLeave("001", "2026-11-20", "2026-11-25", "2026-11-30");   // first day of the period
    addLeave("002", "2026-12-20", "2026-12-25", "2027-01-05");   // last day, planned
    addLeave("002", "2026-11-19", "2026-11-19", "2026-11-20");   // before the period
    presenter->showMember("002");
    // The list shares the registration and early-return dialogs with the desk, so a change made
    // here has to reach the panel too.
    ThyqjForm list(*session, add.get(), end.get());
    db::Dataset& rows = dm->ADOQ_hyqj;
    modal->on("hyqjForm", [&](QDialog&) {
        // The list opens on the month up to today, 20 November to 20 December, and goes by
        // registration date. Both end days are included and the leave registered on the 19th is
        // left out.
        EXPECT_EQ(rows.recordCount(), 2);
        EXPECT_EQ(list.DateEdit1->date(), QDate(2026, 11, 20));
        shoot(list, "hyqj");
        // Name filter, matched literally over card number or name.
        list.Edit1->setText("002");
        list.BitBtn1Click();
        EXPECT_EQ(rows.recordCount(), 1);
        EXPECT_EQ(list.DBGrid1->currentIndex().row(), 0);   // the row 销假 and 删除 take, shown
        // No card number or name contains a percent sign, so a literal match lists nothing; as a
        // wildcard it would list everything.
        list.Edit1->setText("%");
        list.BitBtn1Click();
        EXPECT_EQ(rows.recordCount(), 0);
        list.Edit1->clear();
        list.BitBtn1Click();

        // Registering for a member picked in the dialog.
        modal->on("hyqjlrForm", [&](QDialog& d) {
            auto& w = static_cast<ThyqjlrForm&>(d);
            EXPECT_FALSE(w.SpeedButton2->isHidden());
            EXPECT_EQ(w.Edit1->text(), "");
            // The picker's handler is registered inside the outer one, before the click on the
            // search button, because the picker opens on top of the registration dialog.
            modal->on("TxzjsrForm", [](QDialog& p) {
                auto& s = static_cast<frontdesk::TxzjsrForm&>(p);
                s.Edit1->setText("张三");
                s.BitBtn1->click();
                return p.result();
            });
            w.SpeedButton2->click();
            EXPECT_EQ(w.Label11->text(), "张三");
            w.BitBtn1->click();
            return d.result();
        });
        list.SpeedButton1Click();
        EXPECT_EQ(rows.recordCount(), 3);
        // The proposed 30 days were kept, taking the expiry from 1 January to 31 January. The new
        // leave is registered today and so appears in the period at once.
        EXPECT_EQ(expiry("001"), "2027-01-31");

        // Deleting 002's planned leave from here refreshes the panel showing 002.
        for (int r = 0; r < rows.recordCount(); ++r)
            if (rows.text(r, "会员卡号") == "002") list.DBGrid1->setCurrentIndex(rows.index(r, 1));
        // The loop before this found the only leave of 002 in the period. Its 11 days, 25 December
        // to 5 January, come off the expiry: 1 March becomes 18 February.
        msgs->clear();
        list.SpeedButton3Click();
        EXPECT_EQ(msgs->last().caption, "删除");
        EXPECT_EQ(expiry("002"), "2027-02-18");
        EXPECT_EQ(panel->valueText(34), "2027-02-18");
        EXPECT_EQ(rows.recordCount(), 2);

        // The leave that ended in November cannot be ended early.
        for (int r = 0; r < rows.recordCount(); ++r)
            if (rows.text(r, "结束日期") == "2026-11-30") list.DBGrid1->setCurrentIndex(rows.index(r, 1));
        // The row was picked by its end date because 001 now has two leaves in the list.
        msgs->clear();
        list.SpeedButton2Click();
        EXPECT_EQ(msgs->lastText(), lt::kOver);
        return int(QDialog::Rejected);
    });
    list.run();
    // The dataset belongs to the shared data module, not to the window, so it has to be closed
    // when the list ends.
    EXPECT_FALSE(rows.isOpen());
}

} // namespace

// From the leave list the dialog starts on its member search button; once a
// member is picked the keys go on to the dates, not back into the search.
TEST_F(LeaveWindows, AfterPickingTheMemberTheFocusGoesOnToTheDates) {
    // Set inside the picker's handler, so the test can tell that the Return key really opened the
    // picker.
    bool picked = false;
    modal->on("hyqjlrForm", [&](QDialog& d) {
        auto& w = static_cast<ThyqjlrForm&>(d);
        d.activateWindow();
        // QApplication::focusWidget() reports a widget only while one of the application's windows
        // is active, so the focus checks have to wait for that.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
        EXPECT_EQ(QApplication::focusWidget(), w.SpeedButton2);
        modal->on("TxzjsrForm", [&](QDialog& p) {
            auto& s = static_cast<frontdesk::TxzjsrForm&>(p);
            s.Edit1->setText("张三");
            s.BitBtn1->click();
            picked = true;
            return p.result();
        });
        QTest::keyClick(w.SpeedButton2, Qt::Key_Return);
        EXPECT_TRUE(picked);
        EXPECT_EQ(w.Label11->text(), "张三");
        EXPECT_EQ(QApplication::focusWidget(), w.DateEdit1);
        return int(QDialog::Rejected);
    });
    add->runFromList({});
}
