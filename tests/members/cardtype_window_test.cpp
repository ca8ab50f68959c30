/*
 * Drives the card type list and its editor through their own buttons and boxes against a test
 * database. A test registers what happens inside each window with the modal driver, then runs the
 * list; a click there opens the editor, whose handler runs nested before the click returns.
 * Handlers must therefore be registered before the click that needs them. What was saved is read
 * back from the database, while messages and opened windows are checked through the recorders
 * shared by the fixture.
 */
#include "members/hydjsz.h"
#include "members/klxsz.h"
#include "platform/ui/grid.h"
#include "support/fixtures.h"

#include <QHeaderView>

namespace velmo::test {
namespace {

using members::ThydjszForm;
using members::TklxszForm;
using ui::Icon;

// Keeps one list form for the whole test, so repeated withList calls run the same object again and
// also exercise its reopening.
class CardTypeWindows : public DbTest {
protected:
    // Opens the list and runs `body` while it shows.
    void withList(const std::function<void(ThydjszForm&)>& body) {
        // The body is captured by value because the driver keeps the handler and calls it later,
        // from within run().
        modal->on("hydjszForm", [body](QDialog& d) {
            body(static_cast<ThydjszForm&>(d));
            // The list has nothing to confirm, so its window ends as rejected whatever the body
            // did.
            return int(QDialog::Rejected);
        });
        owner->run();
    }
    // The editor's next opening runs `fill`, then clicks "确定".
    void onEditor(const std::function<void(TklxszForm&)>& fill) {
        // Registers only; nothing runs until a click in the list opens the editor.
        modal->on("klxszForm", [fill](QDialog& d) {
            auto& f = static_cast<TklxszForm&>(d);
            fill(f);
            f.BitBtn1->click();
            // Passes on the result that the click on the confirm button left in the dialog.
            return d.result();
        });
    }
    // setText does not emit editingFinished, so the rules applied on leaving a box have to be
    // triggered by hand.
    void leave(QLineEdit* e) { emit e->editingFinished(); }

    void SetUp() override {
        DbTest::SetUp();
        // The form is built on the session, which the base set-up has to provide first.
        owner = std::make_unique<ThydjszForm>(*session);
    }
    void TearDown() override {
        // Released before the base tear-down, because the form still refers to the session.
        owner.reset();
        DbTest::TearDown();
    }
    std::unique_ptr<ThydjszForm> owner;
    ThydjszForm& list() { return *owner; }
};

TEST_F(CardTypeWindows, AddingThroughTheListWithTheBoxRules) {
    // The clock is fixed before the editor opens, since a new type's two time boxes both start at
    // the current time, here 09:05.
    fixNow("2026-12-20 09:05:00");
    onEditor([this](TklxszForm& f) {
        // Prepared for adding.
        EXPECT_EQ(f.Edit5->text(), "1.00");
        EXPECT_EQ(f.CurrencyEdit1->text(), "0.00");
        EXPECT_EQ(f.timeText(f.MaskEdit1), "09:05");
        EXPECT_EQ(f.timeText(f.MaskEdit2), "09:05");
        EXPECT_TRUE(f.Edit1->isEnabled());
        EXPECT_FALSE(f.CheckBox1->isChecked());
        EXPECT_TRUE(f.RadioButton1->isChecked());
        // isHidden() asks about the panel's own flag, so the answer does not depend on whether its
        // parents are on screen.
        EXPECT_FALSE(f.DailyPanel->isHidden());
        EXPECT_TRUE(f.WeeklyPanel->isHidden());

        f.Edit1->setText("W1");
        f.Edit2->setText("周卡");
        // Count boxes take digits only and an emptied one becomes "0".
        f.Edit3->setText("");
        leave(f.Edit3);
        EXPECT_EQ(f.Edit3->text(), "0");
        // validate() takes both arguments by reference, hence the named variables. The check
        // accepts either an invalid or an intermediate verdict.
        QString typed("1a");
        int pos = 0;
        EXPECT_NE(f.Edit4->validator()->validate(typed, pos), QValidator::Acceptable);
        f.Edit4->setText("7");
        // The discount box has three outcomes on leaving: 1.5 is above 1 and falls back to "1.00",
        // an empty box becomes "1", and 0.9 is kept as typed.
        f.Edit5->setText("1.5");
        leave(f.Edit5);
        EXPECT_EQ(f.Edit5->text(), "1.00");
        f.Edit5->setText("");
        leave(f.Edit5);
        EXPECT_EQ(f.Edit5->text(), "1");
        f.Edit5->setText("0.9");
        leave(f.Edit5);
        EXPECT_EQ(f.Edit5->text(), "0.9");
        // 88.5 is padded to 88.50 on leaving and ends up in the database as 8850 cents.
        f.CurrencyEdit1->setText("88.5");
        leave(f.CurrencyEdit1);
        EXPECT_EQ(f.CurrencyEdit1->text(), "88.50");
        // Left empty without the leaving signal, so the save itself has to turn an empty box into
        // the 0 points checked below.
        f.Edit6->setText("");
        // Weekly window: Saturday and Sunday only.
        f.CheckBox1->click();
        f.RadioButton2->click();
        EXPECT_TRUE(f.DailyPanel->isHidden());
        EXPECT_FALSE(f.WeeklyPanel->isHidden());
        // The boxes run from Monday at 0 to Sunday at 6 and are stored in that order as one digit
        // each, so 5 and 6 give "0000011".
        f.weekdayBoxes[5]->setChecked(true);
        f.weekdayBoxes[6]->setChecked(true);
    });
    withList([](ThydjszForm& l) { l.SpeedButton1->click(); });
    EXPECT_TRUE(msgs->empty()) << msgs->lastText().toStdString();
    const auto t = members::findCardType(conn(), "周卡");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->visits, 0);
    EXPECT_EQ(t->days, 7);
    EXPECT_EQ(t->price.cents(), 8850);
    EXPECT_DOUBLE_EQ(t->discount, 0.9);
    EXPECT_EQ(t->points, 0);
    // The kind is 2 for a weekly window; the modifying test below shows 1 for a daily one and 0
    // for none.
    EXPECT_EQ(t->windowKind, 2);
    EXPECT_EQ(t->time3, "0000011");
    // The list is closed with its window.
    EXPECT_FALSE(list().ADODS_hyklx.isOpen());
}

TEST_F(CardTypeWindows, RefusalsKeepTheEditorOpenWithTheFocusOnTheField) {
    // This row supplies both the taken number and the taken name for the last two cases.
    addCardType(conn(), "月卡", {{"类型编号", "M1"}});
    struct Case { QString code, name, message; Icon icon; const char* focus; };
    // Empty fields are errors and duplicates are warnings. The name of a single space shows that
    // blanks count as empty.
    const std::vector<Case> cases = {
        {"", "季卡", "类型编号不能为空！", Icon::Error, "Edit1"},
        {"Q1", " ", "类型名称不能为空！", Icon::Error, "Edit2"},
        {"M1", "季卡", "该类型编号已存在！", Icon::Warning, "Edit1"},
        {"Q1", "月卡", "该类型名称已存在！", Icon::Warning, "Edit2"},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so that the count of one message below belongs to this case
        // alone.
        msgs->clear();
        QString focused;  // in the editor, while it stays open
        // onEditor is not used here because the checks come after the click, while the refused
        // editor is still open.
        modal->on("klxszForm", [&](QDialog& d) {
            auto& f = static_cast<TklxszForm&>(d);
            f.Edit1->setText(c.code);
            f.Edit2->setText(c.name);
            f.BitBtn1->click();
            EXPECT_TRUE(f.isVisible()) << c.message.toStdString();  // still open
            // The name is copied out while the handler runs; the comparison happens after the
            // editor has gone.
            if (f.focusWidget()) focused = f.focusWidget()->objectName();
            return d.result();
        });
        withList([](ThydjszForm& l) { l.SpeedButton1->click(); });
        ASSERT_EQ(msgs->messages().size(), 1u);
        EXPECT_EQ(msgs->last().text, c.message);
        EXPECT_EQ(msgs->last().caption, "提示信息");
        EXPECT_EQ(msgs->last().icon, c.icon);
        EXPECT_EQ(focused, c.focus) << c.message.toStdString();
    }
    // Only the row prepared at the start is left, so none of the refused entries was saved.
    EXPECT_EQ(count("会员卡类型"), 1);
}

TEST_F(CardTypeWindows, ModifyingLoadsTheRowAndLocksNumberAndName) {
    // The price is given in cents: 50000 is shown in the editor as 500.00.
    addCardType(conn(), "早场卡", {{"类型编号", "Z1"}, {"有效次数", 20}, {"折扣率", 0.8}, {"售价", 50000},
                                   {"是否有时间段", true}, {"时间段类型", 1}, {"时间1", "06:00"}, {"时间2", "09:30"}});
    addCardType(conn(), "周末卡", {{"类型编号", "Z2"}, {"是否有时间段", true}, {"时间段类型", 2},
                                   {"时间3", "1010100"}, {"办卡积分", 30}});
    // Two handlers wait under the same window name and are used in the order registered: this one
    // for 周末卡, the next for 早场卡. The list below must open the rows in that order.
    modal->on("klxszForm", [](QDialog& d) {
        auto& f = static_cast<TklxszForm&>(d);
        EXPECT_EQ(f.Edit1->text(), "Z2");
        EXPECT_FALSE(f.Edit1->isEnabled());
        EXPECT_FALSE(f.Edit2->isEnabled());
        EXPECT_EQ(f.Edit6->text(), "30");
        EXPECT_TRUE(f.CheckBox1->isChecked());
        EXPECT_TRUE(f.RadioButton2->isChecked());
        EXPECT_FALSE(f.WeeklyPanel->isHidden());
        EXPECT_TRUE(f.DailyPanel->isHidden());
        // The stored "1010100" read digit by digit: Monday, Wednesday and Friday.
        const bool want[7] = {true, false, true, false, true, false, false};
        for (int i = 0; i < 7; ++i) EXPECT_EQ(f.weekdayBoxes[i]->isChecked(), want[i]) << i;
        // Switch to a daily window from ten at night to two in the morning.
        f.RadioButton1->click();
        // The end lies before the start. The editor accepts this and stores both times as typed,
        // which keeps windows across midnight possible.
        f.MaskEdit1->setText("22:00");
        f.MaskEdit2->setText("02:00");
        f.BitBtn1->click();
        return d.result();
    });
    modal->on("klxszForm", [](QDialog& d) {
        auto& f = static_cast<TklxszForm&>(d);
        EXPECT_EQ(f.Edit2->text(), "早场卡");
        EXPECT_EQ(f.Edit3->text(), "20");
        EXPECT_EQ(f.Edit5->text(), "0.8");
        EXPECT_EQ(f.CurrencyEdit1->text(), "500.00");
        EXPECT_TRUE(f.RadioButton1->isChecked());
        EXPECT_EQ(f.timeText(f.MaskEdit1), "06:00");
        EXPECT_EQ(f.timeText(f.MaskEdit2), "09:30");
        f.CheckBox1->click();  // no window any more
        f.BitBtn1->click();
        return d.result();
    });
    withList([](ThydjszForm& l) {
        l.DBGrid1->setCurrentIndex(l.ADODS_hyklx.index(1, 1));
        // The click returns only after the editor's handler has saved and closed, so the next
        // checks already see the refreshed list.
        l.SpeedButton2->click();
        // Back on the list after the save: reopened and laid out again.
        EXPECT_EQ(l.ADODS_hyklx.recordCount(), 2);
        EXPECT_TRUE(l.DBGrid1->isColumnHidden(l.ADODS_hyklx.fieldIndex("时间3")));
        // Reopening the data must not lose the user's place: the modified row is still the current
        // one.
        EXPECT_EQ(l.currentRow(), 1);
        l.DBGrid1->setCurrentIndex(l.ADODS_hyklx.index(0, 1));
        // A double click is the second way into the editor. The current row is set first, as a
        // real click would do.
        emit l.DBGrid1->doubleClicked(l.ADODS_hyklx.index(0, 1));
    });
    EXPECT_TRUE(msgs->empty()) << msgs->lastText().toStdString();
    const auto weekend = members::findCardType(conn(), "周末卡");
    EXPECT_EQ(weekend->windowKind, 1);
    EXPECT_EQ(weekend->time1, "22:00");
    EXPECT_EQ(weekend->time2, "02:00");
    // Going from weekly to daily empties the weekday digits, while the points, which were not
    // touched, stay at 30.
    EXPECT_EQ(weekend->time3, "");
    EXPECT_EQ(weekend->points, 30);
    const auto early = members::findCardType(conn(), "早场卡");
    // Unticking the box drops the whole window: the kind returns to 0 and the old 06:00 is not
    // kept.
    EXPECT_FALSE(early->hasWindow);
    EXPECT_EQ(early->windowKind, 0);
    EXPECT_EQ(early->time1, "");
    EXPECT_EQ(count("会员卡类型"), 2);
}

TEST_F(CardTypeWindows, ModeButtonsSwitchOnlyWhileTheWindowIsOn) {
    // The editor is used directly, without the list or a modal run, since only its panels and
    // boxes are examined.
    TklxszForm f(*session);
    f.prepareForAdding();
    // The choice is remembered although no panel moves, which is why ticking the box next brings
    // up the weekly panel.
    f.RadioButton2->click();
    EXPECT_FALSE(f.DailyPanel->isHidden());  // "使用时段" off: nothing moves
    EXPECT_TRUE(f.WeeklyPanel->isHidden());
    f.CheckBox1->click();                    // on: the chosen mode's set shows
    EXPECT_TRUE(f.DailyPanel->isHidden());
    f.RadioButton1->click();
    EXPECT_FALSE(f.DailyPanel->isHidden());
    EXPECT_TRUE(f.WeeklyPanel->isHidden());
    // The time boxes hold at most "hh:mm" and keep the colon.
    f.MaskEdit1->setText("123456");
    EXPECT_EQ(f.timeText(f.MaskEdit1), "12:34");
}

TEST_F(CardTypeWindows, DeletingRefusesATypeInUseAndAsksFirst) {
    addCardType(conn(), "月卡");
    addCardType(conn(), "年卡");
    // The member is disabled on purpose: even such a member counts as using the type.
    addMember(conn(), "0007", {{"会员类型", "月卡"}, {"会员状态", "禁用"}});
    // The answers are used up in order by the two questions about 年卡. The refusal for 月卡 only
    // informs and takes none of them.
    msgs->answer(ui::Answer::Cancel);
    msgs->answer(ui::Answer::Ok);
    withList([](ThydjszForm& l) {
        l.DBGrid1->setCurrentIndex(l.ADODS_hyklx.index(0, 1));
        l.SpeedButton3->click();  // 月卡: in use
        l.DBGrid1->setCurrentIndex(l.ADODS_hyklx.index(1, 1));
        l.SpeedButton3->click();  // 年卡: Cancel
        l.SpeedButton3->click();  // 年卡: OK
        // After a refusal, a cancel and a confirmed delete, only 月卡 is left in the list.
        EXPECT_EQ(l.ADODS_hyklx.recordCount(), 1);
    });
    const auto& m = msgs->messages();
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m[0].text, "该类型已经有会员在使用，不能删除！");
    EXPECT_EQ(m[0].icon, Icon::Warning);
    EXPECT_EQ(m[1].text, "是否要删除当前记录？");
    EXPECT_EQ(m[1].caption, "删除");
    EXPECT_EQ(m[1].icon, Icon::Question);
    EXPECT_EQ(m[1].buttons, ui::Buttons::OkCancel);
    EXPECT_TRUE(members::findCardType(conn(), "月卡"));
    EXPECT_FALSE(members::findCardType(conn(), "年卡"));
}

// No type is added, so there is no current row for the two buttons to act on.
TEST_F(CardTypeWindows, EmptyListIgnoresModifyAndDelete) {
    withList([](ThydjszForm& l) {
        l.SpeedButton2->click();
        l.SpeedButton3->click();
    });
    EXPECT_TRUE(msgs->empty());
    // The list is the only window recorded: modifying without a row did not open the editor.
    EXPECT_EQ(modal->opened(), std::vector<QString>{"hydjszForm"});
}

TEST_F(CardTypeWindows, GridLayoutAndCheckBoxColumn) {
    addCardType(conn(), "早场卡", {{"类型编号", "Z1"}, {"折扣率", 0.8}, {"是否有时间段", true}});
    addCardType(conn(), "年卡", {{"类型编号", "Y1"}});
    withList([this](ThydjszForm& l) {
        const auto& ds = l.ADODS_hyklx;
        auto* g = l.DBGrid1;
        // Columns are looked up by field name, so the test does not depend on their order in the
        // query.
        for (const char* h : {"编号", "时间段类型", "时间1", "时间2", "时间3", "办卡积分"})
            EXPECT_TRUE(g->isColumnHidden(ds.fieldIndex(h))) << h;
        const std::vector<std::pair<const char*, int>> widths = {
            {"类型编号", 70}, {"类型名称", 90}, {"有效次数", 70}, {"有效天数", 70},
            {"售价", 70}, {"折扣率", 60}, {"是否有时间段", 92}};
        for (const auto& [c, w] : widths) {
            EXPECT_FALSE(g->isColumnHidden(ds.fieldIndex(c))) << c;
            EXPECT_EQ(g->columnWidth(ds.fieldIndex(c)), w) << c;
        }
        // The cast gives null for any other delegate, and the assertion then leaves the handler
        // before the pointer is used.
        auto* delegate = qobject_cast<ui::GridDelegate*>(g->itemDelegate());
        ASSERT_TRUE(delegate);
        EXPECT_EQ(delegate->variant(), ui::GridVariant::CheckBoxes);
        const int box = ds.fieldIndex("是否有时间段");
        // The flag reaches the view as a check state rather than as text, one row for each of the
        // two states.
        EXPECT_EQ(ds.index(0, box).data(Qt::CheckStateRole).toInt(), Qt::Checked);
        EXPECT_EQ(ds.index(1, box).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
        // No price was given for this row, so 300.00 is a default. The grid shows the discount
        // with two decimals, 0.80, where the editor shows 0.8.
        EXPECT_EQ(ds.index(0, ds.fieldIndex("售价")).data().toString(), "300.00");
        EXPECT_EQ(ds.index(0, ds.fieldIndex("折扣率")).data().toString(), "0.80");
        EXPECT_EQ(g->selectionBehavior(), QAbstractItemView::SelectRows);
        EXPECT_EQ(g->editTriggers(), QAbstractItemView::NoEditTriggers);

        // A ticked and an unticked box look different where the column is drawn
        // (no row selected, so the tick is the only difference).
        g->selectionModel()->clear();
        const QImage shot = l.grab().toImage();
        // visualRect() counts from the grid's viewport but the picture is of the whole form, so
        // the cell is shifted by the viewport's position in it.
        const QRect r0 = g->visualRect(ds.index(0, box)).translated(g->viewport()->mapTo(&l, QPoint()));
        const QRect r1 = g->visualRect(ds.index(1, box)).translated(g->viewport()->mapTo(&l, QPoint()));
        // Two pixels are cut from each side to leave the cell borders out, and both pieces get the
        // same pixel format so that only the drawing is compared.
        EXPECT_NE(shot.copy(r0.adjusted(2, 2, -2, -2)).convertToFormat(QImage::Format_RGB32),
                  shot.copy(r1.adjusted(2, 2, -2, -2)).convertToFormat(QImage::Format_RGB32));
    });
}

} // namespace
} // namespace velmo::test
