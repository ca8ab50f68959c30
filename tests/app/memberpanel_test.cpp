#include "frontdesk/memberpanel.h"
#include "support/fixtures.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>

using namespace velmo;
using namespace velmo::test;
using frontdesk::MemberPanel;

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << s.toStdString(); }
QT_END_NAMESPACE

namespace {

class MemberPanelTest : public DbTest {};

TEST_F(MemberPanelTest, CaptionsAndValueLabelsByName) {
    MemberPanel p(*dm);
    const QStringList captions = {"会员卡号：", "会员名称：", "会员类型：", "会员状态：", "累计刷卡：", "卡内余额：",
                                  "会员积分：", "剩余次数：", "开卡日期：", "到期日期：", "有效时段：", "上次来访：",
                                  "健身教练：", "会籍顾问：", "衣柜编号：", "衣柜效期：", "移动电话：", "固定电话：",
                                  "提示信息："};
    for (int n = 25; n <= 43; ++n) {
        QLabel* v = p.findChild<QLabel*>(QStringLiteral("Label%1").arg(n));
        ASSERT_NE(v, nullptr) << n;
        EXPECT_EQ(v, p.valueLabel(n));
        EXPECT_EQ(p.captionLabel(n)->text(), captions[n - 25]);
        EXPECT_TRUE(v->font().bold());
        EXPECT_TRUE(v->text().isEmpty());
    }
    EXPECT_EQ(p.valueLabel(24), nullptr);
    EXPECT_EQ(p.valueLabel(44), nullptr);
    EXPECT_EQ(p.Label25, p.valueLabel(25));
    EXPECT_EQ(p.Label43, p.valueLabel(43));
    const std::pair<QPushButton*, const char*> buttons[] = {
        {p.BitBtn1, "浏览会员"}, {p.BitBtn2, "添加会员"}, {p.BitBtn3, "修改会员"}, {p.BitBtn4, "清除信息"},
        {p.BitBtn5, "健身登记"}, {p.BitBtn6, "增加消费"}, {p.BitBtn19, "会员退货"}, {p.BitBtn7, "增加交费"},
        {p.BitBtn8, "打印"}, {p.BitBtn13, "购买私教"}, {p.BitBtn15, "增加消费"}, {p.BitBtn9, "增加提醒"},
        {p.BitBtn10, "删除提醒"}, {p.BitBtn11, "增加商品"}, {p.BitBtn12, "删除商品"}, {p.BitBtn16, "会员请假"},
        {p.BitBtn17, "删除请假"}, {p.BitBtn18, "会员销假"},
    };
    for (const auto& [b, text] : buttons) EXPECT_EQ(b->text(), QString::fromUtf8(text)) << b->objectName().toStdString();
    EXPECT_EQ(p.N40->text(), QStringLiteral("衣柜续费"));
    EXPECT_EQ(p.N41->text(), QStringLiteral("会员退柜"));
    EXPECT_EQ(p.N42->text(), QStringLiteral("删除登记"));
    EXPECT_EQ(p.N43->text(), QStringLiteral("选择教练"));
    EXPECT_EQ(p.N44->text(), QStringLiteral("清除教练"));
    EXPECT_FALSE(p.hasMember());
}

TEST_F(MemberPanelTest, EnterReportsTheTrimmedCardOnly) {
    MemberPanel p(*dm);
    QSignalSpy entered(&p, &MemberPanel::cardEntered);
    p.Edit1->setText("   ");
    QTest::keyClick(p.Edit1, Qt::Key_Return);
    EXPECT_EQ(entered.count(), 0);
    p.Edit1->setText("  A1 ");
    QTest::keyClick(p.Edit1, Qt::Key_Return);
    ASSERT_EQ(entered.count(), 1);
    EXPECT_EQ(entered.at(0).at(0).toString(), QStringLiteral("A1"));
}

TEST_F(MemberPanelTest, ClearEmptiesLabelsWorkTablesAndGrids) {
    addMember(conn(), "A1");
    insertRow(conn(), "会员充值", {{"充值日期", "2026-12-19 10:00:00"}, {"会员卡号", "A1"}});
    MemberPanel p(*dm);
    insertRow(conn(), "临时会员登记", {{"序号", 1}, {"登记时间", "2026-12-19 09:00:00"}, {"编号", 7}});
    insertRow(conn(), "会员提醒", {{"提醒类型", "生日提醒"}, {"提醒时间", "12-21"}, {"提醒内容", "会员生日提醒"}});
    dm->openMemberDatasets("A1");
    EXPECT_EQ(p.DBGrid1->model()->rowCount(), 1);
    EXPECT_EQ(p.DBGrid3->model()->rowCount(), 1);
    for (int n = 25; n <= 43; ++n) p.valueLabel(n)->setText("x");
    p.Edit1->setText("A1");

    QSignalSpy cleared(&p, &MemberPanel::cleared);
    p.BitBtn4->click();
    EXPECT_EQ(cleared.count(), 1);
    for (int n = 25; n <= 43; ++n) EXPECT_TRUE(p.valueLabel(n)->text().isEmpty()) << n;
    EXPECT_TRUE(p.Edit1->text().isEmpty());
    EXPECT_FALSE(p.hasMember());
    EXPECT_EQ(count("临时会员登记"), 0);
    EXPECT_EQ(count("会员提醒"), 0);
    for (QTableView* g : {p.DBGrid1, p.DBGrid2, p.DBGrid3, p.DBGrid4, p.DBGrid5, p.DBGrid6, p.DBGrid7, p.DBGrid8})
        EXPECT_EQ(g->model()->rowCount(), 0) << g->objectName().toStdString();
    EXPECT_EQ(p.DBGrid3->columnWidth(0), 120);
    EXPECT_EQ(count("会员充值"), 1);  // history stays, only the view is empty

    // A store that refuses the emptying: its text is shown, the labels still go.
    for (int n = 25; n <= 43; ++n) p.valueLabel(n)->setText("x");
    conn().setFaultHook([](const QString& sql) {
        if (sql.startsWith("delete from [临时会员登记]")) throw db::DbError("磁盘已满");
    });
    p.BitBtn4->click();
    conn().setFaultHook({});
    EXPECT_EQ(msgs->lastText(), QStringLiteral("磁盘已满"));
    EXPECT_EQ(msgs->last().icon, ui::Icon::Error);
    EXPECT_FALSE(p.hasMember());
    EXPECT_EQ(cleared.count(), 2);
}

TEST_F(MemberPanelTest, PhotoWhenTheFileExistsElseThePlaceholder) {
    MemberPanel p(*dm);
    p.show();
    EXPECT_TRUE(p.Image1->isVisible());
    EXPECT_FALSE(p.Image2->isVisible());

    const QString file = home->file("photo.png");
    QImage img(60, 80, QImage::Format_RGB32);
    img.fill(Qt::darkGreen);
    ASSERT_TRUE(img.save(file));
    p.showPhoto(file);
    EXPECT_FALSE(p.Image1->isVisible());
    EXPECT_TRUE(p.Image2->isVisible());
    EXPECT_EQ(p.photoPath, file);

    QSignalSpy dbl(&p, &MemberPanel::photoDoubleClicked);
    QTest::mouseDClick(p.Image2, Qt::LeftButton);
    EXPECT_EQ(dbl.count(), 1);

    p.showPhoto(home->file("gone.jpg"));
    EXPECT_TRUE(p.Image1->isVisible());
    EXPECT_FALSE(p.Image2->isVisible());
    EXPECT_TRUE(p.photoPath.isEmpty());

    p.showPhoto(file);
    p.clear();
    EXPECT_TRUE(p.Image1->isVisible());
    EXPECT_TRUE(p.photoPath.isEmpty());
    EXPECT_FALSE(MemberPanel::placeholderPicture().isNull());
}

TEST_F(MemberPanelTest, LeaveGridDoubleClickEndsTheLeave) {
    MemberPanel p(*dm);
    QSignalSpy ended(&p, &MemberPanel::endLeaveClicked);
    emit p.DBGrid8->doubleClicked(QModelIndex());
    EXPECT_EQ(ended.count(), 1);
}

} // namespace
