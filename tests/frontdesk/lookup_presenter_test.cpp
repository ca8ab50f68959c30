/*
 * Drives a visible member panel through its presenter with simulated key presses and clicks,
 * against a database seeded with two members. A swipe is text in the card box followed by Return;
 * the outcome is read back from the panel's numbered texts, its grids, the recorded messages and
 * the work tables. Panel and presenter share one data module, so a test can change rows directly
 * and then announce the change through it to see what is read again. Such writes alone leave the
 * panel as it was.
 */
#include "frontdesk/memberpresenter.h"
#include "platform/db/error.h"
#include "support/fixtures.h"
#include "support/frontdesk.h"

#include <QImage>
#include <QTest>

using namespace velmo;
using namespace velmo::test;
using frontdesk::MemberPanel;
using frontdesk::MemberPresenter;

namespace {

class LookupPresenter : public DbTest {
protected:
    // The presenter takes the panel by reference, so the panel is built first. The panel is shown
    // because isVisible() on a child is true only when its parents are visible too.
    void SetUp() override {
        DbTest::SetUp();
        addCardType(conn(), "月卡");
        addMember(conn(), "A1", {{"会员姓名", "张三"}, {"开卡日期", "2026-12-01"}, {"到期日期", "2026-12-31"},
                                 {"刷卡次数", 4}});
        addMember(conn(), "B2", {{"会员姓名", "李四"}, {"开卡日期", "2026-12-01"}});
        panel = std::make_unique<MemberPanel>(*dm);
        presenter = std::make_unique<MemberPresenter>(*dm, *panel);
        panel->resize(1000, 600);
        panel->show();
    }
    // Reverse order of construction: the presenter goes before the panel it refers to, and both go
    // before the base class tears down its own part.
    void TearDown() override {
        presenter.reset();
        panel.reset();
        DbTest::TearDown();
    }
    // setText replaces whatever an earlier swipe left in the box. The key event is delivered
    // synchronously, so a test can check the result on the next line.
    void enter(const QString& text) {
        cardBox(*panel)->setText(text);
        QTest::keyClick(cardBox(*panel), Qt::Key_Return);
    }
    std::unique_ptr<MemberPanel> panel;
    std::unique_ptr<MemberPresenter> presenter;
};

TEST_F(LookupPresenter, EnterFillsThePanelAndEmptiesTheCardBox) {
    insertRow(conn(), "会员登记", {{"会员卡号", "A1"}, {"登记时间", "2026-12-19 08:00:00"}, {"操作员", "小王"}});
    // Focus starts away from the card box, so the focus check below proves that the lookup moved
    // it there.
    panelControl(*panel, "BitBtn4")->setFocus();
    enter("  A1 ");
    EXPECT_TRUE(msgs->empty());
    EXPECT_EQ(panel->valueText(25), "A1");
    EXPECT_EQ(panel->valueText(26), "张三");
    EXPECT_EQ(panel->valueText(29), "4次");
    EXPECT_EQ(panel->valueText(34), "2026-12-31");
    EXPECT_EQ(panel->valueText(36), "2026-12-19 08:00:00");
    EXPECT_EQ(panel->valueText(43), "");
    EXPECT_EQ(cardBox(*panel)->text(), "");
    EXPECT_EQ(panel->focusWidget(), cardBox(*panel));
    EXPECT_EQ(panelControl<QTableView>(*panel, "DBGrid1")->model()->rowCount(), 1);
    // 删除登记 takes the current visit: it is the row on show as current.
    EXPECT_TRUE(panelControl<QTableView>(*panel, "DBGrid1")->selectionModel()->isRowSelected(0, {}));
    EXPECT_TRUE(panel->findChild<QLabel*>("Image1")->isVisible());
    EXPECT_FALSE(panel->findChild<QLabel*>("Image2")->isVisible());
}

TEST_F(LookupPresenter, UnknownCardWarnsAndKeepsTheMemberOnDisplay) {
    enter("A1");
    enter("ZZ9");
    // Exactly one message: the successful lookup of A1 before it added none.
    ASSERT_EQ(msgs->messages().size(), 1u);
    EXPECT_EQ(msgs->last().icon, ui::Icon::Warning);
    EXPECT_EQ(msgs->last().caption, "提示信息");
    EXPECT_EQ(msgs->last().text, "会员卡号不存在！");
    EXPECT_EQ(panel->valueText(25), "A1");
    EXPECT_EQ(panel->valueText(26), "张三");
    EXPECT_EQ(cardBox(*panel)->text(), "");
    enter("   ");  // blank: nothing at all
    EXPECT_EQ(msgs->messages().size(), 1u);
}

TEST_F(LookupPresenter, ShowsThePhotoWhenItsFileExists) {
    const QString photo = home->file("a1.png");
    QImage img(40, 50, QImage::Format_RGB32);
    img.fill(Qt::blue);
    ASSERT_TRUE(img.save(photo));
    db::Query::run(conn(), "update [会员信息] set [会员照片]=:p where [会员卡号]='A1'", {{"p", photo}});
    enter("A1");
    EXPECT_TRUE(panel->findChild<QLabel*>("Image2")->isVisible());
    EXPECT_FALSE(panel->findChild<QLabel*>("Image1")->isVisible());
    EXPECT_EQ(panel->photoPath(), photo);
    // B2 has no photo stored, so the labels must swap back and not keep A1's picture.
    enter("B2");
    EXPECT_TRUE(panel->findChild<QLabel*>("Image1")->isVisible());
    EXPECT_FALSE(panel->findChild<QLabel*>("Image2")->isVisible());
}

// The callback captures both locals by reference: it logs each card it is given, and changing
// recorded later changes its answer for the next swipe.
TEST_F(LookupPresenter, UnattendedDeskChecksInAfterTheLookupOnly) {
    QStringList checked;
    bool recorded = true;
    presenter->setUnattendedCheckIn([&](const QString& card) {
        // The panel already shows the member when the check-in runs.
        EXPECT_EQ(panel->valueText(25), card);
        checked << card;
        return recorded;
    });
    enter("A1");
    EXPECT_TRUE(checked.isEmpty());  // attended desk

    // The stored switch applies from the next swipe.
    db::Query::run(conn(), "update [其它设置] set [无人值守]=1");
    enter(" A1 ");
    EXPECT_TRUE(panel->unattended());
    EXPECT_EQ(checked, QStringList({"A1"}));
    EXPECT_EQ(cardBox(*panel)->text(), "");

    recorded = false;  // refused: the card number stays in the box
    enter("B2");
    EXPECT_EQ(checked, QStringList({"A1", "B2"}));
    EXPECT_EQ(cardBox(*panel)->text(), "B2");

    // The desk is still unattended here, yet an unknown card, a member shown by call and a refresh
    // must not check anyone in: the count stays at the two swipes above.
    enter("NOPE");
    presenter->showMember("A1");
    presenter->refresh();
    EXPECT_EQ(checked.size(), 2);
}

TEST_F(LookupPresenter, ChosenMemberIsShownAndTheCardBoxEmptied) {
    cardBox(*panel)->setText("half typed");
    presenter->showMember("B2");
    EXPECT_EQ(panel->valueText(26), "李四");
    EXPECT_EQ(cardBox(*panel)->text(), "");
}

TEST_F(LookupPresenter, ChangesOfTheMemberOnDisplayAreReadBack) {
    enter("A1");
    cardBox(*panel)->setText("B");  // the operator is typing the next card
    db::Query::run(conn(), "update [会员信息] set [刷卡次数]=5 where [会员卡号]='A1'");
    insertRow(conn(), "会员登记", {{"会员卡号", "A1"}, {"登记时间", "2026-12-20 10:00:00"}, {"操作员", "小王"}});
    dm->notifyMemberChanged("B2");  // someone else: nothing re-read
    // The table already holds 5, so the old 4 on the panel shows that the signal for B2 caused no
    // reading.
    EXPECT_EQ(panel->valueText(29), "4次");
    dm->notifyMemberChanged("A1");
    EXPECT_EQ(panel->valueText(29), "5次");
    EXPECT_EQ(panel->valueText(36), "2026-12-20 10:00:00");
    EXPECT_EQ(panelControl<QTableView>(*panel, "DBGrid1")->model()->rowCount(), 1);
    // A re-read triggered by a signal, unlike a swipe, must leave the half-typed card number
    // alone.
    EXPECT_EQ(cardBox(*panel)->text(), "B");

    // Deleted meanwhile: the panel empties without a message.
    db::Query::run(conn(), "delete from [会员信息] where [会员卡号]='A1'");
    dm->notifyMemberChanged("A1");
    EXPECT_TRUE(msgs->empty());
    EXPECT_EQ(panel->valueText(25), "");
    EXPECT_EQ(panel->valueText(26), "");
    EXPECT_EQ(panelControl<QTableView>(*panel, "DBGrid1")->model()->rowCount(), 0);
}

TEST_F(LookupPresenter, ClearInformationEmptiesPanelListsAndWorkTables) {
    insertRow(conn(), "会员登记", {{"会员卡号", "A1"}, {"登记时间", "2026-12-19 08:00:00"}, {"操作员", "小王"}});
    insertRow(conn(), "事件提醒", {{"会员卡号", "A1"}, {"提醒类型", 1}, {"提醒时间", "09:00:00"}, {"提醒内容", "喝水"}});
    enter("A1");
    // Both work tables must hold a row first, otherwise the zero counts after the click would
    // prove nothing.
    ASSERT_EQ(count("会员提醒"), 1);
    ASSERT_EQ(count("临时会员登记"), 1);
    QTest::mouseClick(panelControl(*panel, "BitBtn4"), Qt::LeftButton);
    for (int n = 25; n <= 43; ++n) EXPECT_EQ(panel->valueText(n), "") << n;
    // The next swipe goes to the card box, not into the button just clicked.
    EXPECT_EQ(panel->focusWidget(), cardBox(*panel));
    EXPECT_EQ(count("会员提醒"), 0);
    EXPECT_EQ(count("临时会员登记"), 0);
    EXPECT_EQ(panelControl<QTableView>(*panel, "DBGrid1")->model()->rowCount(), 0);
    EXPECT_EQ(panelControl<QTableView>(*panel, "DBGrid4")->model()->rowCount(), 0);
    // Nobody on display: a change signal re-reads nothing.
    dm->notifyMemberChanged("A1");
    EXPECT_EQ(panel->valueText(25), "");
}

// A1 is on display when the lookup of B2 fails at the first statement naming that table. The panel
// must then show neither A1's old values nor part of B2's, so both texts are expected empty.
TEST_F(LookupPresenter, DatabaseErrorIsShownAndLeavesNoMixedPanel) {
    enter("A1");
    conn().setFaultHook([](const QString& sql) {
        if (sql.contains("[私教消费]")) throw db::DbError("database disk image is malformed");
    });
    enter("B2");
    // The hook is removed before the checks so that later statements on this connection run
    // normally.
    conn().setFaultHook({});
    ASSERT_FALSE(msgs->empty());
    EXPECT_EQ(msgs->last().icon, ui::Icon::Error);
    EXPECT_EQ(msgs->last().text, "数据库文件已损坏。");
    EXPECT_EQ(panel->valueText(25), "");
    EXPECT_EQ(panel->valueText(26), "");
}

TEST_F(LookupPresenter, Screenshot) {
    // The seven digits stand for the days from Monday: 1111100 has its first five set, which the
    // panel shows as 一二三四五.
    addCardType(conn(), "早鸟卡", {{"是否有时间段", true}, {"时间段类型", 2}, {"时间3", "1111100"}});
    // The missing start date gives the first sentence of the notice, the expiry on 12-22 the
    // second, and the locker's on 12-20 the third. The grid also has three rows, but not the same
    // three: the birthday adds a row without a sentence, the missing start date a sentence without
    // a row.
    addMember(conn(), "C3", {{"会员姓名", "王五"}, {"会员类型", "早鸟卡"}, {"开卡日期", QVariant()},
                             {"到期日期", "2026-12-22"}, {"会员生日", "12-21"}, {"衣柜编号", "G1"}});
    insertRow(conn(), "衣柜设置", {{"衣柜编号", "G1"}, {"状态", "已租"}, {"会员卡号", "C3"},
                                {"到期日期", "2026-12-20"}});
    enter("C3");
    // The picture is written only when the variable names a target path; the checks below run
    // either way.
    if (qEnvironmentVariableIsSet("VELMO_SHOT")) panel->grab().save(qEnvironmentVariable("VELMO_SHOT"));
    EXPECT_EQ(panel->valueText(35), "一二三四五");
    EXPECT_EQ(panel->valueText(43), "该会员还未开卡，首次登记时间为开卡时间。该会员快要到期，请即时续费。该衣柜已经到期，请续租。");
    EXPECT_EQ(panelControl<QTableView>(*panel, "DBGrid4")->model()->rowCount(), 3);  // birthday, membership, locker
}

} // namespace
