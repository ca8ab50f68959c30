// Texts the main window's member panel shows whole, in the program's own
// fonts, with a member whose records carry the longest values they can.
#include "frontdesk/memberpanel.h"
#include "platform/db/connection.h"
#include "support/fits.h"
#include "support/frontdesk.h"
#include "support/program.h"

#include <QLabel>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using namespace velmo;
using namespace velmo::test;

namespace {

// The records are inserted before the card number is entered, so whatever the panel loads for A1
// can already include them.
TEST(MemberPanelColumns, DatesTimesAndLongPointsShowWhole) {
    LoggedInProgram p;
    db::Connection& c = p.program().dm()->mainADOC();
    // 9223372036854775807 is the largest qint64, 19 digits, so no 64-bit points value has more
    // digits.
    addMember(c, "A1", {{"会员姓名", QStringLiteral("张三")}, {"会员积分", Q_INT64_C(9223372036854775807)}});
    const auto money = [](qint64 yuan) { return QVariant::fromValue(Money::fromYuan(yuan)); };
    insertRow(c, "会员消费", {{"消费日期", "2027-01-04 06:26:00"}, {"会员卡号", "A1"}, {"会员姓名", "张三"},
                            {"商品名称", "毛巾"}, {"数量", 1.0}, {"折扣率", 1.0}, {"总金额", money(5)}});
    insertRow(c, "购买私教", {{"购买日期", "2027-01-04"}, {"会员卡号", "A1"}, {"会员姓名", "张三"},
                            {"教练姓名", "李教练"}, {"项目名称", "拳击"}, {"数量", 10}, {"剩余数量", 10},
                            {"有效日期", "2027-12-31"}, {"状态", "购买"}});
    insertRow(c, "私教消费", {{"消费日期", "2027-01-04 18:30:00"}, {"会员卡号", "A1"}, {"会员姓名", "张三"},
                            {"消费数量", 1}, {"教练", "李教练"}, {"项目名称", "拳击"}});
    app::TmainForm& m = p.main();
    m.showNormal();
    // A set size keeps the measured widths repeatable; showNormal comes first because a maximized
    // window has its size from the screen.
    m.resize(1000, 640);
    frontdesk::MemberPanel& panel = *m.memberPanel;
    cardBox(panel)->setText("A1");
    QTest::keyClick(cardBox(panel), Qt::Key_Return);
    // Without a member there would be no values to measure, so the test stops here.
    ASSERT_TRUE(panel.hasMember());
    auto* tabs = panelControl<QTabWidget>(panel, "PageControl2");
    for (int t = 0; t < tabs->count(); ++t) {
        tabs->setCurrentIndex(t);
        // Pending layout and paint events of the page just made current run before its grids are
        // measured.
        QCoreApplication::processEvents();
        // Dates (2027-12-31 in 有效日期's 65 px) and sale and lesson times whole.
        for (QTableView* g : tabs->widget(t)->findChildren<QTableView*>())
            EXPECT_EQ(cutGridCells(*g).join('|').toStdString(), "") << g->objectName().toStdString();
        if (const QString dir = qEnvironmentVariable("VELMO_SCREENSHOTS"); !dir.isEmpty())
            m.grab().save(dir + QStringLiteral("/main_member_tab%1.png").arg(t));
    }
    // The points value ends before whatever stands to its right.
    QLabel* points = panelControl<QLabel>(panel, "Label31");
    // All digits must survive: passed through a double, the value would end in 5808 instead of
    // 5807.
    EXPECT_EQ(points->text(), "9223372036854775807分");
    EXPECT_FALSE(labelCut(*points));
    // Labels may have different parents, so positions are compared in the main window's
    // coordinates.
    const QRect at(points->mapTo(&m, QPoint(0, 0)), points->size());
    // This is where the text ends, not the label. With contents starting at 100 and text 150 wide
    // it is 250: a neighbour at 250 passes, one at 249 fails.
    const int textRight = at.left() + points->contentsRect().left() + points->fontMetrics().horizontalAdvance(points->text());
    for (QLabel* other : panel.findChildren<QLabel*>()) {
        if (other == points || !other->isVisible() || other->text().isEmpty()) continue;
        const QRect o(other->mapTo(&m, QPoint(0, 0)), other->size());
        // Only labels sharing the row and starting no further left count. For points spanning 100
        // to 119, a label whose top is 119 is skipped.
        if (o.top() < at.bottom() && o.bottom() > at.top() && o.left() >= at.left()) {
            EXPECT_LE(textRight, o.left()) << other->objectName().toStdString() << " " << other->text().toStdString();
        }
    }
}

} // namespace
