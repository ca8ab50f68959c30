#include "frontdesk/memberpanel.h"
#include "frontdesk/memberpresenter.h"
#include "support/fixtures.h"

#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

using namespace velmo;
using namespace velmo::test;
using frontdesk::MemberPanel;
using frontdesk::MemberPresenter;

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
    for (int n = 25; n <= 43; ++n) {
        QLabel* v = p.findChild<QLabel*>(QStringLiteral("Label%1").arg(n));
        ASSERT_NE(v, nullptr) << n;
        EXPECT_EQ(p.captionText(n), captions[n - 25]);
        EXPECT_TRUE(v->font().bold());
        EXPECT_TRUE(v->text().isEmpty());
        v->setText(QStringLiteral("v%1").arg(n));
        EXPECT_EQ(p.valueText(n), QStringLiteral("v%1").arg(n));
    }
    for (int n : {24, 44}) {
        EXPECT_EQ(p.valueText(n), QString()) << n;
        EXPECT_EQ(p.captionText(n), QString()) << n;
    }
    EXPECT_EQ(p.card(), "v25");
    EXPECT_EQ(p.memberName(), "v26");
    EXPECT_EQ(p.coach(), "v37");
    EXPECT_EQ(p.locker(), "v39");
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
    addMember(conn(), "A1", {{"会员姓名", "张三"}, {"移动电话", "139"}});
    insertRow(conn(), "会员充值", {{"充值日期", "2026-12-19 10:00:00"}, {"会员卡号", "A1"}});
    MemberPanel p(*dm);
    MemberPresenter presenter(*dm, p);
    const auto showA1 = [&] {
        presenter.showMember("A1");
        ASSERT_EQ(p.card(), "A1");
        ASSERT_EQ(p.valueText(41), "139");
    };
    showA1();
    insertRow(conn(), "临时会员登记", {{"序号", 1}, {"登记时间", "2026-12-19 09:00:00"}, {"编号", 7}});
    insertRow(conn(), "会员提醒", {{"提醒类型", "生日提醒"}, {"提醒时间", "12-21"}, {"提醒内容", "会员生日提醒"}});
    dm->openMemberDatasets("A1");
    EXPECT_EQ(p.DBGrid1->model()->rowCount(), 1);
    EXPECT_EQ(p.DBGrid3->model()->rowCount(), 1);
    p.Edit1->setText("A1");

    QSignalSpy cleared(&p, &MemberPanel::cleared);
    p.BitBtn4->click();
    EXPECT_EQ(cleared.count(), 1);
    for (int n = 25; n <= 43; ++n) EXPECT_TRUE(p.valueText(n).isEmpty()) << n;
    EXPECT_TRUE(p.Edit1->text().isEmpty());
    EXPECT_FALSE(p.hasMember());
    EXPECT_EQ(count("临时会员登记"), 0);
    EXPECT_EQ(count("会员提醒"), 0);
    for (QTableView* g : {p.DBGrid1, p.DBGrid2, p.DBGrid3, p.DBGrid4, p.DBGrid5, p.DBGrid6, p.DBGrid7, p.DBGrid8})
        EXPECT_EQ(g->model()->rowCount(), 0) << g->objectName().toStdString();
    EXPECT_EQ(p.DBGrid3->columnWidth(0), 120);
    EXPECT_EQ(count("会员充值"), 1);  // history stays, only the view is empty

    // A store that refuses the emptying: its text is shown, the labels still go.
    showA1();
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

TEST_F(MemberPanelTest, PhotoWhenTheFileIsAPictureElseThePlaceholder) {
    const QString file = home->file("photo.png");
    QImage img(60, 80, QImage::Format_RGB32);
    img.fill(Qt::darkGreen);
    ASSERT_TRUE(img.save(file));
    const QString notAPicture = home->file("broken.jpg");
    {
        QFile f(notAPicture);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
    }
    addMember(conn(), "A1", {{"会员照片", file}});
    addMember(conn(), "B2", {{"会员照片", notAPicture}});
    MemberPanel p(*dm);
    MemberPresenter presenter(*dm, p);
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
    emit p.DBGrid8->doubleClicked(QModelIndex());
    EXPECT_EQ(ended.count(), 1);
}

} // namespace
