/*
 * Plays a user at the reminder windows: adding and deleting from the member panel, the event
 * window with its queries and report, and the daily list with its switch. Handlers registered with
 * modal->on act inside each dialog, and what they return closes it. One TzjtxForm editor is shared
 * by the desk and the event window, so both ways of entering a reminder run through the same
 * dialog. Lists are read from the datasets behind the grids, stored results from the tables.
 */
#include "frontdesk/memberpresenter.h"
#include "reminders/dailyreminders.h"
#include "reminders/mrtx.h"
#include "reminders/reminderreports.h"
#include "reminders/sjtx.h"
#include "reminders/zjtx.h"
#include "support/frontdesk.h"
#include "platform/ui/grid.h"

#include <QTest>

using namespace velmo;
using namespace velmo::test;
using namespace velmo::reminders;
namespace evt = velmo::reminders::event_text;

static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

void shoot(QWidget& w, const char* name) {
    const QString dir = qEnvironmentVariable("VELMO_SCREENSHOTS");
    if (!dir.isEmpty()) w.grab().save(dir + '/' + QString::fromUtf8(name) + ".png");
}

// Two members whose memberships end two and three days after 2026-12-20. The second has an empty
// mobile number, which the sending test relies on.
class ReminderWindows : public FrontDeskTest {
protected:
    // The editor is made before the desk, which is handed a raw pointer to it; both need the
    // base's session.
    void SetUp() override {
        FrontDeskTest::SetUp();
        presenter = std::make_unique<frontdesk::MemberPresenter>(*dm, *panel);
        editor = std::make_unique<TzjtxForm>(*session);
        desk = std::make_unique<ReminderDesk>(*session, editor.get());
        addCardType(conn(), "月卡");
        addMember(conn(), "001", {{"会员姓名", "张三"}, {"移动电话", "13900000001"}, {"到期日期", "2026-12-22"}});
        addMember(conn(), "002", {{"会员姓名", "李四"}, {"移动电话", ""}, {"到期日期", "2026-12-23"}});
    }
    // The desk goes before the editor it was given, and the base, whose session and panel they
    // were built on, goes last.
    void TearDown() override {
        desk.reset();
        editor.reset();
        presenter.reset();
        FrontDeskTest::TearDown();
    }
    std::unique_ptr<frontdesk::MemberPresenter> presenter;
    std::unique_ptr<TzjtxForm> editor;
    std::unique_ptr<ReminderDesk> desk;
};

TEST_F(ReminderWindows, AddingAndDeletingFromTheMemberPanel) {
    desk->BitBtn9Click(QString());
    EXPECT_EQ(msgs->lastText(), evt::kNoMember);
    presenter->showMember("001");
    modal->on("zjtxForm", [&](QDialog& d) {
        auto& f = static_cast<TzjtxForm&>(d);
        EXPECT_EQ(f.Label3->text(), "001");
        EXPECT_EQ(f.ComboBox1->currentText(), "一次性");
        EXPECT_EQ(f.MaskEdit1->text(), "10:00:00");
        // Index 3 is the yearly kind, whose month and day come from ComboBox3 and ComboBox4.
        f.ComboBox1->setCurrentIndex(3);
        f.ComboBox3->setCurrentText("02");
        f.ComboBox4->setCurrentText("30");
        f.Memo1->setPlainText("   ");
        // Blank content and the impossible 02-30 are both wrong here; the content is reported
        // first, and the date once the content is filled in.
        f.BitBtn1->click();
        EXPECT_EQ(msgs->lastText(), evt::kContentEmpty);
        // A widget has keyboard focus only in an active window, which some test platforms never
        // provide, so an inactive window passes too.
        EXPECT_TRUE(f.Memo1->hasFocus() || !f.isActiveWindow());
        f.Memo1->setPlainText(" 生日礼物 ");
        f.BitBtn1->click();
        EXPECT_EQ(msgs->lastText(), evt::kNoSuchDay);
        // Each refusal has left the dialog open, so the same handler corrects the date and clicks
        // again.
        f.ComboBox3->setCurrentText("12");
        f.ComboBox4->setCurrentText("20");
        shoot(f, "zjtx");
        f.BitBtn1->click();
        return f.result();
    });
    desk->BitBtn9Click("001");
    // 12-20 from the boxes is joined with the time left at its default of 10:00:00; the content is
    // stored without its outer spaces.
    EXPECT_EQ(scalar("select [提醒时间] from [事件提醒]").toString(), "12-20 10:00:00");
    EXPECT_EQ(scalar("select [提醒内容] from [事件提醒]").toString(), "生日礼物");
    // The tab's list now shows the membership row and the reminder due today.
    db::Dataset& list = dm->ADODS_hytx;
    // Has to stop the test if the count is wrong, as rows 0 and 1 are addressed below.
    ASSERT_EQ(list.recordCount(), 2);
    QTableView* grid = panelControl<QTableView>(*panel, "DBGrid4");
    const auto current = frontdesk::MemberPanel::List::Reminders;
    // Row 0 is the membership row, which has no stored event behind it and so is refused.
    grid->setCurrentIndex(list.index(0, 0));
    msgs->clear();
    desk->BitBtn10Click("001", panel->currentRecord(current));
    EXPECT_EQ(msgs->lastText(), evt::kCannotDelete);
    // Row 1 is the event; deleting it must empty the table and leave the membership row in the
    // list.
    grid->setCurrentIndex(list.index(1, 0));
    EXPECT_EQ(panel->currentRecord(current), 1);
    desk->BitBtn10Click("001", panel->currentRecord(current));
    EXPECT_EQ(msgs->last().caption, "删除");
    EXPECT_EQ(count("事件提醒"), 0);
    EXPECT_EQ(list.recordCount(), 1);
}

TEST_F(ReminderWindows, EventWindowEditsAndQueries) {
    insertRow(conn(), "事件提醒", {{"会员卡号", "001"}, {"会员姓名", "张三"}, {"会员类型", "月卡"}, {"提醒类型", 2},
                                 {"提醒时间", "05 09:00:00"}, {"提醒内容", "月度回访"}});
    insertRow(conn(), "事件提醒", {{"会员卡号", "002"}, {"会员姓名", "李四"}, {"会员类型", "月卡"}, {"提醒类型", 3},
                                 {"提醒时间", "12-25 08:00:00"}, {"提醒内容", "圣诞"}});
    // Takes the fixture's editor, so the edit below opens as zjtxForm just as it does from the
    // desk.
    TsjtxForm w(*session, editor.get());
    modal->on("sjtxForm", [&](QDialog& d) {
        EXPECT_EQ(w.PageControl1->currentWidget(), w.TabSheet2);
        EXPECT_EQ(w.ComboBox1->currentText(), "所有提醒");
        EXPECT_EQ(w.ADODS_sjtx.recordCount(), 1);   // the first member's
        EXPECT_EQ(w.TreeView1->topLevelItem(0)->text(0), "所有等级");
        EXPECT_EQ(w.TreeView1->topLevelItem(0)->child(0)->text(0), "月卡");
        // Editing the monthly reminder shows its day and time; as 每天 it keeps the time only.
        w.DBGrid2->setCurrentIndex(w.ADODS_sjtx.index(0, 1));
        modal->on("zjtxForm", [&](QDialog& e) {
            auto& f = static_cast<TzjtxForm&>(e);
            EXPECT_EQ(f.ComboBox1->currentText(), "每月");
            EXPECT_EQ(f.ComboBox2->currentText(), "05");
            EXPECT_EQ(f.MaskEdit3->text(), "09:00:00");
            // Index 1 is the daily kind. It reads its own time box, MaskEdit2, and not the
            // MaskEdit3 of the monthly kind, so the time is entered again.
            f.ComboBox1->setCurrentIndex(1);
            f.MaskEdit2->setText("09:00:00");
            f.BitBtn1->click();
            return f.result();
        });
        w.BitBtn3Click();
        EXPECT_EQ(scalar("select [提醒时间] from [事件提醒] where [会员卡号]='001'").toString(), "09:00:00");

        w.ComboBox1->setCurrentIndex(7);   // 每年
        // The page of limits follows the index of the chosen kind.
        EXPECT_EQ(w.Limits->currentIndex(), 7);
        // ComboBox4 and 5 give the first month and day, ComboBox6 and 7 the last: 12-01 to 01-31.
        w.ComboBox4->setCurrentText("12");
        w.ComboBox5->setCurrentText("01");
        w.ComboBox6->setCurrentText("01");
        w.ComboBox7->setCurrentText("31");
        w.BitBtn5Click();
        EXPECT_EQ(w.ADODS_tmpsjtx.recordCount(), 0);   // no wrap over the new year
        // Changing the last month alone makes it 12-01 to 12-31, which takes in the event of
        // 12-25.
        w.ComboBox6->setCurrentText("12");
        w.BitBtn5Click();
        EXPECT_EQ(w.ADODS_tmpsjtx.recordCount(), 1);
        shoot(w, "sjtx");
        const auto pages = TsjtxreportForm::document(w.ADODS_tmpsjtx, w.ComboBox1->currentText()).layout();
        EXPECT_FALSE(pages.empty());
        // The expectation above does not end the handler, so this keeps pages[0] from being read
        // when there is no page.
        if (!pages.empty()) {
            EXPECT_TRUE(pages[0].hasText("查询类型：每年"));
            EXPECT_TRUE(pages[0].hasText("记录数：1"));
            EXPECT_TRUE(pages[0].hasText("圣诞"));
        }
        return int(QDialog::Rejected);
    });
    w.run();
    EXPECT_FALSE(w.ADODS_hyxx.isOpen());
}

TEST_F(ReminderWindows, DailyListSendsToTheTabsNumbersAndStoresTheSwitchOnlyOnClose) {
    QStringList sent;
    // The numbers go to a callback, so the test can collect them without any message being sent.
    TmrtxForm w(*session, [&](const QStringList& n) { sent = n; });
    modal->on("mrtxForm", [&](QDialog& d) {
        EXPECT_TRUE(w.CheckBox1->isChecked());   // after login
        // Both memberships are due and there are no lockers.
        EXPECT_EQ(dm->ADODS_mrtx1.recordCount(), 2);
        EXPECT_EQ(dm->ADODS_mrtx2.recordCount(), 0);
        EXPECT_TRUE(w.Timer1->isActive());
        shoot(w, "mrtx");
        w.BitBtn3Click();
        EXPECT_EQ(sent, QStringList{"13900000001"});   // the empty number is skipped
        // Clearing the box is followed by a Rejected result, and the switch must be stored even
        // so; the table is read after run() has returned.
        w.CheckBox1->setChecked(false);
        return int(QDialog::Rejected);                 // the title-bar button
    });
    w.run(TmrtxForm::Origin::Login);
    EXPECT_EQ(scalar("select [每日提醒] from [其它设置]").toInt(), 0);
    EXPECT_FALSE(w.Timer1->isActive());
    EXPECT_FALSE(dm->ADODS_mrtx1.isOpen());

    // Opened from the tool button, the box shows the stored 0 and not the tick seen after login.
    // This time the dialog is closed with its own button, which must store the switch as well.
    modal->on("mrtxForm", [&](QDialog& d) {
        EXPECT_FALSE(w.CheckBox1->isChecked());   // the stored value
        w.CheckBox1->setChecked(true);
        w.BitBtn1->click();
        return w.result();
    });
    w.run(TmrtxForm::Origin::ToolButton);
    EXPECT_EQ(scalar("select [每日提醒] from [其它设置]").toInt(), 1);
}

} // namespace

// The reminder list follows the member the 添加提醒 button acts on, whether
// the member list was narrowed by a level or a search, or walked by keys.
TEST_F(ReminderWindows, EventWindowListsTheRemindersOfTheMemberItActsOn) {
    addCardType(conn(), "年卡");
    // The only member of a second card type, so choosing that level narrows the list to one row.
    addMember(conn(), "003", {{"会员姓名", "王五"}, {"会员类型", "年卡"}});
    insertRow(conn(), "事件提醒", {{"会员卡号", "001"}, {"会员姓名", "张三"}, {"会员类型", "月卡"}, {"提醒类型", 1},
                                 {"提醒时间", "09:00:00"}, {"提醒内容", "张三的"}});
    TsjtxForm w(*session, editor.get());
    modal->on("sjtxForm", [&](QDialog& d) {
        w.PageControl1->setCurrentWidget(w.TabSheet1);
        // The key presses further down need the grid to take focus, which calls for an active
        // window.
        d.activateWindow();
        // Reads the dataset afresh on each call, so the same lambda serves after each change of
        // member.
        auto contents = [&] {
            QStringList out;
            for (int r = 0; r < w.ADODS_sjtx.recordCount(); ++r) out << w.ADODS_sjtx.text(r, "提醒内容");
            return out;
        };
        EXPECT_EQ(contents(), QStringList{"张三的"});
        // The member list is laid out as in 发送短信.
        const db::Dataset& members = w.ADODS_hyxx;
        EXPECT_EQ(w.DBGrid1->columnWidth(members.fieldIndex("移动电话")), 50);
        EXPECT_EQ(w.DBGrid1->columnWidth(members.fieldIndex("有效天数")), 150);
        EXPECT_TRUE(w.DBGrid1->isColumnHidden(members.fieldIndex("会员密码")));
        // Press the level 年卡: only 王五 is listed, and so are his reminders (none).
        QTreeWidgetItem* level = w.TreeView1->topLevelItem(0)->child(1);
        EXPECT_EQ(level->text(0), "年卡");
        // visualItemRect is in viewport coordinates, so the click goes to the viewport and not to
        // the tree itself. A real click runs the same path as a user's press, which setting the
        // current item might not.
        const QRect at = w.TreeView1->visualItemRect(level);
        QTest::mouseClick(w.TreeView1->viewport(), Qt::LeftButton, {}, at.center());
        EXPECT_EQ(w.ADODS_hyxx.recordCount(), 1);
        EXPECT_EQ(contents(), QStringList{});
        // Adding a reminder for him shows it at once.
        modal->on("zjtxForm", [&](QDialog& e) {
            auto& f = static_cast<TzjtxForm&>(e);
            EXPECT_EQ(f.Label3->text(), "003");
            f.Memo1->setPlainText("王五的");
            f.BitBtn1->click();
            return f.result();
        });
        // The new reminder must show although the current member has not changed, so saving has to
        // reload the list by itself.
        w.BitBtn2->click();
        EXPECT_EQ(contents(), QStringList{"王五的"});
        // A search lists 张三 first: his reminders follow.
        w.Edit1->setText("张");
        w.BitBtn1->click();
        EXPECT_EQ(contents(), QStringList{"张三的"});
        // Walking the list with the arrow keys: the list follows the current member.
        w.Edit1->clear();
        // An empty search brings back all three members.
        w.BitBtn1->click();
        w.DBGrid1->setFocus();
        w.DBGrid1->setCurrentIndex(w.ADODS_hyxx.index(0, 0));
        // From row 0 two steps down pass 002 and reach 003, whose reminder was added above.
        QTest::keyClick(w.DBGrid1, Qt::Key_Down);
        QTest::keyClick(w.DBGrid1, Qt::Key_Down);
        EXPECT_EQ(w.ADODS_hyxx.text(ui::currentRecord(w.DBGrid1, w.ADODS_hyxx), "会员卡号"), "003");
        EXPECT_EQ(contents(), QStringList{"王五的"});
        return int(QDialog::Rejected);
    });
    w.run();
}
