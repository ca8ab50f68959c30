/*
 * Drives the front desk's member panel against a test database and checks what it displays, what
 * it signals and what it leaves in the tables. A presenter loads a member into the panel's labels
 * and photo, while the grids show datasets of the data module, which openMemberDatasets fills for
 * one card. Widgets are looked up by object name, so those names are part of the contract and
 * renaming one breaks the tests. Rows are inserted straight into the tables, so they have to be in
 * place before the call that reads them.
 */
#include "frontdesk/memberpanel.h"
#include "frontdesk/memberpresenter.h"
#include "support/fixtures.h"
#include "support/frontdesk.h"

#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

using namespace velmo;
using namespace velmo::test;
using frontdesk::MemberPanel;
using frontdesk::MemberPresenter;

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to sit in the namespace of
// QString, which these macros open when Qt is built with one. With it a failed comparison prints
// readable text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << s.toStdString(); }
QT_END_NAMESPACE

namespace {

class MemberPanelTest : public DbTest {};

TEST_F(MemberPanelTest, CaptionsAndValueLabelsByName) {
    MemberPanel p(*dm);
    EXPECT_FALSE(p.hasMember());
    const QStringList captions = {"会员卡号：", "会员名称：", "会员类型：", "会员状态：", "累计刷卡：", "卡内余额：",
                                  "会员积分：", "剩余次数：", "开卡日期：", "到期日期：", "有效时段：", "上次来访：",
                                  "健身教练：", "会籍顾问：", "衣柜编号：", "衣柜效期：", "移动电话：", "固定电话：",
                                  "提示信息："};
    // The label number is the key for both caption and value. The list starts at 25, so Label25
    // takes captions[0], the card number, and Label43 takes captions[18], the notice.
    for (int n = 25; n <= 43; ++n) {
        QLabel* v = p.findChild<QLabel*>(QStringLiteral("Label%1").arg(n));
        ASSERT_NE(v, nullptr) << n;
        EXPECT_EQ(p.captionText(n), captions[n - 25]);
        EXPECT_TRUE(v->font().bold());
        EXPECT_TRUE(v->text().isEmpty());
        // Each label gets a different text, so reading it back proves that valueText(n) reaches
        // the label of that number. The same texts tie the named getters below to their numbers,
        // for example coach() to 37.
        v->setText(QStringLiteral("v%1").arg(n));
        EXPECT_EQ(p.valueText(n), QStringLiteral("v%1").arg(n));
    }
    // The numbers just outside the range give an empty string instead of failing.
    for (int n : {24, 44}) {
        EXPECT_EQ(p.valueText(n), QString()) << n;
        EXPECT_EQ(p.captionText(n), QString()) << n;
    }
    EXPECT_EQ(p.card(), "v25");
    EXPECT_EQ(p.memberName(), "v26");
    EXPECT_EQ(p.coach(), "v37");
    EXPECT_EQ(p.locker(), "v39");
    const std::pair<const char*, const char*> buttons[] = {
        {"BitBtn1", "浏览会员"},  {"BitBtn2", "添加会员"},  {"BitBtn3", "修改会员"},  {"BitBtn4", "清除信息"},
        {"BitBtn5", "健身登记"},  {"BitBtn6", "增加消费"},  {"BitBtn19", "会员退货"}, {"BitBtn7", "增加交费"},
        {"BitBtn8", "打印"},      {"BitBtn13", "购买私教"}, {"BitBtn15", "增加消费"}, {"BitBtn9", "增加提醒"},
        {"BitBtn10", "删除提醒"}, {"BitBtn11", "增加商品"}, {"BitBtn12", "删除商品"}, {"BitBtn16", "会员请假"},
        {"BitBtn17", "删除请假"}, {"BitBtn18", "会员销假"},
    };
    for (const auto& [name, text] : buttons) EXPECT_EQ(panelControl(p, name)->text(), QString::fromUtf8(text)) << name;
    const std::pair<const char*, const char*> items[] = {
        {"N40", "衣柜续费"}, {"N41", "会员退柜"}, {"N42", "删除登记"}, {"N43", "选择教练"}, {"N44", "清除教练"},
    };
    for (const auto& [name, text] : items)
        EXPECT_EQ(panelControl<QAction>(p, name)->text(), QString::fromUtf8(text)) << name;
}

TEST_F(MemberPanelTest, EnterReportsTheTrimmedCardOnly) {
    MemberPanel p(*dm);
    QSignalSpy entered(&p, &MemberPanel::cardEntered);
    // Blanks alone trim to nothing, so Enter emits no signal and the count stays 0.
    cardBox(p)->setText("   ");
    QTest::keyClick(cardBox(p), Qt::Key_Return);
    EXPECT_EQ(entered.count(), 0);
    cardBox(p)->setText("  A1 ");
    QTest::keyClick(cardBox(p), Qt::Key_Return);
    ASSERT_EQ(entered.count(), 1);
    EXPECT_EQ(entered.at(0).at(0).toString(), QStringLiteral("A1"));
}

TEST_F(MemberPanelTest, ClearEmptiesLabelsWorkTablesAndGrids) {
    addMember(conn(), "A1", {{"会员姓名", "张三"}, {"移动电话", "139"}});
    insertRow(conn(), "会员充值", {{"充值日期", "2026-12-19 10:00:00"}, {"会员卡号", "A1"}});
    MemberPanel p(*dm);
    MemberPresenter presenter(*dm, p);
    // A lambda because the member is shown twice, before each clearing. A failed ASSERT leaves
    // only the lambda, not the test around it. Label 41 is the mobile number, captions[16].
    const auto showA1 = [&] {
        presenter.showMember("A1");
        ASSERT_EQ(p.card(), "A1");
        ASSERT_EQ(p.valueText(41), "139");
    };
    showA1();
    insertRow(conn(), "临时会员登记", {{"序号", 1}, {"登记时间", "2026-12-19 09:00:00"}, {"编号", 7}});
    insertRow(conn(), "会员提醒", {{"提醒类型", "生日提醒"}, {"提醒时间", "12-21"}, {"提醒内容", "会员生日提醒"}});
    // The two rows above were inserted after the member was shown, so the datasets are opened
    // again for the grids to pick them up.
    dm->openMemberDatasets("A1");
    EXPECT_EQ(panelControl<QTableView>(p, "DBGrid1")->model()->rowCount(), 1);
    EXPECT_EQ(panelControl<QTableView>(p, "DBGrid3")->model()->rowCount(), 1);
    cardBox(p)->setText("A1");

    QSignalSpy cleared(&p, &MemberPanel::cleared);
    panelControl(p, "BitBtn4")->click();
    EXPECT_EQ(cleared.count(), 1);
    for (int n = 25; n <= 43; ++n) EXPECT_TRUE(p.valueText(n).isEmpty()) << n;
    EXPECT_TRUE(cardBox(p)->text().isEmpty());
    EXPECT_FALSE(p.hasMember());
    EXPECT_EQ(count("临时会员登记"), 0);
    EXPECT_EQ(count("会员提醒"), 0);
    for (const char* g : {"DBGrid1", "DBGrid2", "DBGrid3", "DBGrid4", "DBGrid5", "DBGrid6", "DBGrid7", "DBGrid8"})
        EXPECT_EQ(panelControl<QTableView>(p, g)->model()->rowCount(), 0) << g;
    // Emptying the list must not lose the grid's layout: the first column keeps its width with no
    // rows left.
    EXPECT_EQ(panelControl<QTableView>(p, "DBGrid3")->columnWidth(0), 120);
    EXPECT_EQ(count("会员充值"), 1);  // history stays, only the view is empty

    // A store that refuses the emptying: its text is shown, the labels still go.
    showA1();
    // The hook throws for the delete on this one table and lets other statements through, so the
    // failure arises in the middle of the button's own handler.
    conn().setFaultHook([](const QString& sql) {
        if (sql.startsWith("delete from [临时会员登记]")) throw db::DbError("磁盘已满");
    });
    panelControl(p, "BitBtn4")->click();
    // Removed before the checks, so that no later statement runs into the fault.
    conn().setFaultHook({});
    EXPECT_EQ(msgs->lastText(), QStringLiteral("磁盘已满"));
    EXPECT_EQ(msgs->last().icon, ui::Icon::Error);
    EXPECT_FALSE(p.hasMember());
    // The signal is emitted after a failed emptying too, which takes the count from 1 to 2.
    EXPECT_EQ(cleared.count(), 2);
}

TEST_F(MemberPanelTest, PhotoWhenTheFileIsAPictureElseThePlaceholder) {
    const QString file = home->file("photo.png");
    QImage img(60, 80, QImage::Format_RGB32);
    img.fill(Qt::darkGreen);
    ASSERT_TRUE(img.save(file));
    const QString notAPicture = home->file("broken.jpg");
    {
        // The inner scope closes the file, so its text is on disk before the panel tries to load
        // it.
        QFile f(notAPicture);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
    }
    addMember(conn(), "A1", {{"会员照片", file}});
    addMember(conn(), "B2", {{"会员照片", notAPicture}});
    MemberPanel p(*dm);
    MemberPresenter presenter(*dm, p);
    // isVisible() is true only when the parents are shown as well, so without this the checks on
    // the two labels would tell nothing.
    p.show();
    auto* placeholder = p.findChild<QLabel*>("Image1");
    auto* photo = p.findChild<QLabel*>("Image2");
    ASSERT_TRUE(placeholder && photo);
    EXPECT_TRUE(placeholder->isVisible());
    EXPECT_FALSE(photo->isVisible());

    presenter.showMember("A1");
    EXPECT_FALSE(placeholder->isVisible());
    EXPECT_TRUE(photo->isVisible());
    EXPECT_EQ(p.photoPath(), file);

    QSignalSpy dbl(&p, &MemberPanel::photoDoubleClicked);
    QTest::mouseDClick(photo, Qt::LeftButton);
    EXPECT_EQ(dbl.count(), 1);

    // A file that exists but holds no picture shows the placeholder.
    presenter.showMember("B2");
    EXPECT_EQ(p.card(), "B2");
    EXPECT_TRUE(placeholder->isVisible());
    EXPECT_FALSE(photo->isVisible());
    // The member's record still names broken.jpg, but photoPath() is empty: it speaks for the
    // picture on display, not for the stored field.
    EXPECT_TRUE(p.photoPath().isEmpty());

    presenter.showMember("A1");
    p.clear();
    EXPECT_TRUE(placeholder->isVisible());
    EXPECT_TRUE(p.photoPath().isEmpty());
    EXPECT_FALSE(MemberPanel::placeholderPicture().isNull());
}

TEST_F(MemberPanelTest, LeaveGridDoubleClickEndsTheLeave) {
    MemberPanel p(*dm);
    QSignalSpy ended(&p, &MemberPanel::endLeaveClicked);
    // The grid's signal is emitted directly with an invalid index, so the panel has to react
    // without relying on the row it is given.
    emit panelControl<QTableView>(p, "DBGrid8")->doubleClicked(QModelIndex());
    EXPECT_EQ(ended.count(), 1);
}

// The window binds keys to the panel's buttons by name: pressing one brings
// its tab to the front; the quick search's own buttons are not the panel's.
TEST_F(MemberPanelTest, ButtonsPressedByNameShowTheirTab) {
    MemberPanel p(*dm);
    QWidget quick;
    auto* select = new QPushButton(&quick);
    select->setObjectName("BitBtn14");
    p.setQuickSearchPanel(&quick);
    QSignalSpy pay(&p, &MemberPanel::addPaymentClicked);
    QSignalSpy pressedQuick(select, &QPushButton::clicked);
    const auto* tabs = panelControl<QTabWidget>(p, "PageControl2");

    // The key is added to the button's caption in the tooltip, so 增加交费 with F3 becomes 增加交费（F3）.
    EXPECT_TRUE(p.showKey("BitBtn7", QKeySequence(Qt::Key_F3)));
    EXPECT_EQ(panelControl(p, "BitBtn7")->toolTip(), QStringLiteral("增加交费（F3）"));
    EXPECT_TRUE(p.press("BitBtn7"));
    EXPECT_EQ(pay.count(), 1);
    EXPECT_EQ(tabs->currentWidget()->objectName(), "TabSheet7");

    panelControl(p, "BitBtn7")->setEnabled(false);
    // The result says that the name belongs to a button of the panel, not that a click took place:
    // a disabled button still gives true, but the payment count stays at 1.
    EXPECT_TRUE(p.press("BitBtn7"));
    EXPECT_EQ(pay.count(), 1);
    // Four kinds of name are refused: a button of the quick search, a label, an empty name and an
    // unknown one.
    for (const char* none : {"BitBtn14", "Label25", "", "BitBtn99"}) {
        EXPECT_FALSE(p.press(none)) << none;
        EXPECT_FALSE(p.showKey(none, QKeySequence(Qt::Key_F3))) << none;
    }
    EXPECT_EQ(pressedQuick.count(), 0);
    EXPECT_TRUE(select->toolTip().isEmpty());
    // quick is declared after the panel and is therefore destroyed first, so it is detached while
    // both still exist.
    p.setQuickSearchPanel(nullptr);
}

// Window code reads a list's current record through the panel, never its grid.
TEST_F(MemberPanelTest, CurrentRecordFollowsTheGridCursor) {
    MemberPanel p(*dm);
    addMember(conn(), "A1");
    for (int i = 1; i <= 3; ++i)
        insertRow(conn(), "会员充值", {{"充值日期", QStringLiteral("2026-12-1%1 10:00:00").arg(i)}, {"会员卡号", "A1"},
                                    {"充值金额", QVariant::fromValue(Money::fromYuan(i))}});
    dm->openMemberDatasets(data::kNobody);
    EXPECT_EQ(p.currentRecord(MemberPanel::List::Payments), -1);  // nobody's empty list
    dm->openMemberDatasets("A1");
    db::Dataset& list = dm->ADOQ_hyczjl;
    // An ASSERT, because the index of the third row below is valid only if all three payments were
    // loaded.
    ASSERT_EQ(list.recordCount(), 3);
    panelControl<QTableView>(p, "DBGrid3")->setCurrentIndex(list.index(2, 0));
    EXPECT_EQ(p.currentRecord(MemberPanel::List::Payments), 2);
    // The cursor set in the payments grid does not carry over: the leave list has no current
    // record and gives -1.
    EXPECT_EQ(p.currentRecord(MemberPanel::List::Leave), -1);
}

} // namespace
