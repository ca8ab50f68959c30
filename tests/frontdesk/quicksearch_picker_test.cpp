/*
 * Drives the modal member picker against a small seeded member table and checks what each way of
 * leaving it hands back. A test queues a script under the dialog's object name and then calls
 * pick(), which opens the dialog; the script works the widgets from inside and returns the
 * dialog's result, so it has to be queued first. The fixture's one form serves several picks in a
 * row, which is how a filter or search text left over from an earlier pick would show. The last
 * test also checks that a pick does not disturb the quick-search panel's own list.
 */
#include "frontdesk/quicksearch.h"
#include "frontdesk/xzjsr.h"
#include "support/fixtures.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

using namespace velmo;
using namespace velmo::test;
using Mode = frontdesk::TxzjsrForm::Mode;

namespace {

class MemberPickerTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // The rows are chosen so that searches overlap: "12" is in the card 0012 and in the name
        // 王12, and "00" is in all four cards.
        addMember(conn(), "0001", {{"会员姓名", "张三"}, {"会员类型", "月卡"}});
        addMember(conn(), "0012", {{"会员姓名", "李四"}, {"会员类型", "年卡"}});
        addMember(conn(), "0100", {{"会员姓名", "王12"}, {"会员类型", "次卡"}});
        addMember(conn(), "0200", {{"会员姓名", "O'Neil"}, {"会员类型", "季卡"}});
        form = std::make_unique<frontdesk::TxzjsrForm>(*dm);
    }
    void TearDown() override {
        // The form was built on *dm, so it goes before the base fixture takes its database apart.
        form.reset();
        DbTest::TearDown();
    }
    db::Dataset& list() { return form->list(); }
    // The operator types `search`, moves to row `row` of what is shown and
    // presses "选中".
    void choose(const QString& search, int row) {
        // Only queues the script; nothing runs until pick() opens the dialog. By then choose() has
        // returned, so search and row are captured by value.
        modal->on("TxzjsrForm", [this, search, row](QDialog& d) {
            form->Edit1->setText(search);
            // The index is taken after the text is set, so row counts from 0 within the filtered
            // list.
            form->DBGrid1->setCurrentIndex(list().index(row, 0));
            form->BitBtn1->click();
            return d.result();
        });
    }
    std::unique_ptr<frontdesk::TxzjsrForm> form;
};

TEST_F(MemberPickerTest, Window) {
    EXPECT_EQ(form->objectName(), "TxzjsrForm");
    EXPECT_EQ(form->windowTitle(), "选择会员");
    EXPECT_EQ(form->size(), QSize(532, 366));
    EXPECT_EQ(form->mode(), Mode::None);
    EXPECT_EQ(form->Label1->text(), "输入会员卡号或名称：");
    EXPECT_EQ(form->BitBtn1->text(), "选中");
    EXPECT_EQ(form->BitBtn2->text(), "取消");
    EXPECT_EQ(form->DBGrid1->selectionBehavior(), QAbstractItemView::SelectRows);
}

TEST_F(MemberPickerTest, EachModeHandsOverTheChosenMember) {
    struct Case { Mode mode; QString search; int row; QString card, name, type; };
    // Traced by row: "12" leaves 0012 and 0100, so row 1 is 0100, while "00" leaves all four and
    // row 3 is 0200. The blanks around " 0012 " are ignored, and the apostrophe finds O'Neil as
    // plain text.
    const std::vector<Case> cases = {
        {Mode::Referrer, "", 1, "0012", "李四", "年卡"},
        {Mode::Payment, "12", 1, "0100", "王12", "次卡"},
        {Mode::Leave, "'", 0, "0200", "O'Neil", "季卡"},
        {Mode::CoachingPurchase, "张", 0, "0001", "张三", "月卡"},
        {Mode::CoachingLesson, " 0012 ", 0, "0012", "李四", "年卡"},
        {Mode::LockerRental, "00", 3, "0200", "O'Neil", "季卡"},
        {Mode::None, "王", 0, "0100", "王12", "次卡"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        choose(c.search, c.row);
        const auto picked = form->pick(c.mode);
        EXPECT_EQ(form->mode(), c.mode);
        ASSERT_TRUE(picked.has_value());
        EXPECT_EQ(picked->card, c.card);
        EXPECT_EQ(picked->name, c.name);
        EXPECT_EQ(picked->type, c.type);
        // A finished pick closes the list and drops its filter, so the next round starts from the
        // full table.
        EXPECT_FALSE(list().isOpen());
        EXPECT_FALSE(list().filtered());
    }
}

TEST_F(MemberPickerTest, OpensUnfilteredWithAnEmptySearch) {
    // Leaves a search behind on purpose: the second opening must show all four members again, not
    // just 李四.
    choose("李", 0);
    ASSERT_TRUE(form->pick(Mode::Payment));
    // Neither start value is an expected result, so a script that never ran fails the checks
    // below.
    int shown = -1;
    QString text = "?";
    modal->on("TxzjsrForm", [&](QDialog&) {
        shown = list().recordCount();
        text = form->Edit1->text();
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(form->pick(Mode::Leave));
    EXPECT_EQ(shown, 4);
    EXPECT_TRUE(text.isEmpty());
}

TEST_F(MemberPickerTest, CancelEscAndCloseHandOverNothing) {
    const std::vector<std::function<void()>> ways = {
        [this] { form->BitBtn2->click(); },
        [this] { QTest::keyClick(form->Edit1, Qt::Key_Escape); },
        [this] { QTest::keyClick(form->DBGrid1, Qt::Key_Escape); },
        [this] { form->close(); },
    };
    for (size_t i = 0; i < ways.size(); ++i) {
        SCOPED_TRACE(i);
        bool closed = false;
        modal->on("TxzjsrForm", [&, i](QDialog& d) {
            // Sets a filter first, so that the check after the pick proves that leaving without a
            // choice clears it too.
            form->Edit1->setText("0");
            ways[i]();
            // Read inside the script, so it shows that the action itself closed the dialog and not
            // the script's return.
            closed = !d.isVisible();
            return d.result();
        });
        EXPECT_FALSE(form->pick(Mode::Payment).has_value());
        EXPECT_TRUE(closed);
        EXPECT_FALSE(list().isOpen());
        EXPECT_FALSE(list().filtered());
    }
}

TEST_F(MemberPickerTest, ChooseOnAnEmptyListKeepsThePickerOpen) {
    bool stillOpen = false;
    modal->on("TxzjsrForm", [&](QDialog& d) {
        form->Edit1->setText("无此人");
        form->BitBtn1->click();
        // With no row to click, the double-click handler is called directly; like the button it
        // must do nothing without a current member.
        form->DBGrid1DblClick();
        stillOpen = d.isVisible() && d.result() != QDialog::Accepted && list().isOpen();
        // The picker is still open here, so the script has to cancel it itself before it returns.
        form->BitBtn2->click();
        return d.result();
    });
    EXPECT_FALSE(form->pick(Mode::Referrer).has_value());
    EXPECT_TRUE(stillOpen);
}

TEST_F(MemberPickerTest, DoubleClickPicksTheClickedRow) {
    modal->on("TxzjsrForm", [&](QDialog& d) {
        // visualRect() gives viewport coordinates, so the mouse events go to the viewport and not
        // to the grid. Row 2 of the unfiltered list is card 0100.
        const QRect cell = form->DBGrid1->visualRect(list().index(2, 1));
        QTest::mouseClick(form->DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(form->DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
        return d.result();
    });
    const auto picked = form->pick(Mode::LockerRental);
    ASSERT_TRUE(picked.has_value());
    EXPECT_EQ(picked->card, "0100");
}

TEST_F(MemberPickerTest, EnterWalksSearchListAndChoose) {
    QWidget* afterSearch = nullptr;
    QWidget* afterList = nullptr;
    modal->on("TxzjsrForm", [&](QDialog& d) {
        d.activateWindow();
        // Focus can only be followed in an active window. If activation fails, the pick is
        // rejected and the focus checks below fail. The cast gives both returns the type int,
        // which the lambda's deduced return type needs.
        if (!QTest::qWaitForWindowActive(&d)) return int(QDialog::Rejected);
        QTest::keyClicks(QApplication::focusWidget(), "00");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        afterSearch = QApplication::focusWidget();
        // "00" keeps all four rows, so one step down from the first lands on 0012, the card
        // expected at the end.
        QTest::keyClick(afterSearch, Qt::Key_Down);
        QTest::keyClick(afterSearch, Qt::Key_Return);
        afterList = QApplication::focusWidget();
        // Return in the list only moves the focus to the button; this second Return presses it. It
        // is skipped if the dialog has already closed.
        if (d.isVisible()) QTest::keyClick(afterList, Qt::Key_Return);
        return d.result();
    });
    const auto picked = form->pick(Mode::Payment);
    EXPECT_EQ(afterSearch, form->DBGrid1);
    EXPECT_EQ(afterList, form->BitBtn1);
    ASSERT_TRUE(picked.has_value());
    EXPECT_EQ(picked->card, "0012");
}

// The quick-search panel stays open beside the front desk's buttons: a window
// that picks a member meanwhile (the referrer of a new member, a payment)
// leaves the panel's list and search as they were.
TEST_F(MemberPickerTest, APickWhileTheQuickSearchIsOpenLeavesItsListAlone) {
    frontdesk::QuickSearchPanel quick(*dm);
    quick.open();
    QTest::keyClicks(quick.Edit2, "001");
    ASSERT_EQ(dm->ADODS_jsrxx.recordCount(), 2);
    // This search would leave a single row, so a list shared with the panel would no longer count
    // 2 below.
    choose("O'", 0);
    ASSERT_TRUE(form->pick(Mode::Referrer).has_value());
    EXPECT_TRUE(dm->ADODS_jsrxx.isOpen());
    EXPECT_EQ(dm->ADODS_jsrxx.recordCount(), 2);
    EXPECT_EQ(quick.DBGrid9->model()->rowCount(), 2);
    // Still the panel's own search: the next key narrows it, 选中 shows the member.
    QTest::keyClicks(quick.Edit2, "2");
    ASSERT_EQ(dm->ADODS_jsrxx.recordCount(), 1);
    QSignalSpy chosen(&quick, &frontdesk::QuickSearchPanel::memberChosen);
    quick.BitBtn14->click();
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toString(), "0012");
}

} // namespace
