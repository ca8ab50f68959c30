/*
 * Tests the shift statement window on a database with two shifts: an ended one with 70 in cash,
 * and the super user's open one with a sale of 25 and an expense of 5. The tests click the form's
 * buttons, then read back its labels, grid, print previews and CSV file. The window shows the
 * figures of its last load, so rows or clock changes made by a test appear only after prepare() or
 * a click on SpeedButton1.
 */
#include "platform/report/render.h"
#include "shift/jbdz.h"
#include "shift/shifts.h"
#include "support/fixtures.h"
#include "support/previews.h"

#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>

using namespace velmo;
using namespace velmo::test;
using namespace velmo::shift;

namespace {

class ShiftWindowTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // Yesterday's shift of another operator, then the super user's own.
        fixNow("2026-12-19 08:00:00");
        // No call ends this shift explicitly: the next beginShift at the same desk does, which
        // gives it the end 2026-12-20 08:00:00 that a later test expects.
        beginShift(conn(), "小李", session->desk());
        sale("2026-12-19 09:00:00", 70, "小李");
        fixNow("2026-12-20 08:00:00");
        beginShift(conn(), session->operatorName(), session->desk());
        sale("2026-12-20 09:00:00", 25, session->operatorName());
        // An expense carries a day but no time, so it counts through being entered while the shift
        // is open. It therefore has to come after beginShift.
        insertRow(conn(), "费用支出",
                  {{"日期", "2026-12-20"}, {"项目名称", "水费"}, {"金额", QVariant::fromValue(Money::fromYuan(5))},
                   {"操作员", session->operatorName()}});
        // An open shift is reckoned up to now, so the clock must be moved before prepare(): 08:00
        // to 10:00 gives the 2小时00分 in the label.
        fixNow("2026-12-20 10:00:00");
        form = std::make_unique<TjbdzForm>(*session);
        form->prepare();
    }
    // Previews and form go first, while the session the form was built on still exists; the base
    // class is torn down last.
    void TearDown() override {
        closePreviews();
        form.reset();
        DbTest::TearDown();
    }
    // The shift a row falls into depends on `at` and `who`, not on the fixed clock, so a test can
    // enter rows for the past or the future.
    void sale(const QString& at, qint64 cash, const QString& who) {
        insertRow(conn(), "金额记录",
                  {{"会员卡号", "1001"}, {"现金", QVariant::fromValue(Money::fromYuan(cash))}, {"日期", at},
                   {"操作员", who}});
    }
    // Returns the text as displayed, such as "25.00". Columns follow the CSV heading: 0 is the
    // item, 1 the count, 2 the amount, 3 the cash.
    QString cell(int row, int col) const { return form->DBGrid1->model()->index(row, col).data().toString(); }
    // Does nothing unless the environment variable names a directory, so an ordinary run leaves no
    // pictures behind.
    void shoot(const char* name) {
        const QString dir = qEnvironmentVariable("VELMO_SCREENSHOTS");
        if (!dir.isEmpty()) form->grab().save(dir + '/' + QString::fromUtf8(name) + ".png");
    }

    std::unique_ptr<TjbdzForm> form;
};

TEST_F(ShiftWindowTest, ShowsTheCurrentShiftUpToNowAndPrintsSlipAndPage) {
    form->resize(820, 480);
    shoot("jbdz");
    ASSERT_TRUE(form->shown());
    EXPECT_TRUE(form->shown()->shift.isOpen());
    EXPECT_EQ(form->ComboBox1->count(), 1);
    EXPECT_FALSE(form->ComboBox1->isEnabled());
    EXPECT_TRUE(form->Label1->text().contains("2026-12-20 08:00:00 至 2026-12-20 10:00:00 (未交班)"));
    EXPECT_TRUE(form->Label1->text().contains("2小时00分"));
    // Each kind keeps its row even with nothing taken, and the total follows at index kKinds. That
    // is what makes the fixed row numbers 3 and 9 below valid.
    ASSERT_EQ(form->DBGrid1->model()->rowCount(), kKinds + 1);
    EXPECT_EQ(cell(3, 0), "商品消费");
    EXPECT_EQ(cell(3, 1), "1");
    EXPECT_EQ(cell(3, 3), "25.00");
    EXPECT_EQ(cell(9, 0), "日常支出");
    EXPECT_EQ(cell(9, 2), "-5.00");
    EXPECT_EQ(cell(kKinds, 0), "合计");
    // Cash sales less the expense paid from the drawer: 25 − 5 = 20.
    EXPECT_EQ(form->Label4->text(), "应有现金：20.00");

    // A sale made meanwhile shows after 刷新.
    sale("2026-12-20 10:30:00", 10, session->operatorName());
    // The new sale is stamped 10:30, so it lies ahead of the clock until this step; then 25 + 10 −
    // 5 = 30.
    fixNow("2026-12-20 11:00:00");
    form->SpeedButton1->click();
    EXPECT_EQ(form->Label4->text(), "应有现金：30.00");

    form->SpeedButton2->click();   // the slip
    form->SpeedButton3->click();   // the page
    auto previews = openPreviews();
    ASSERT_EQ(previews.size(), 2u);
    // The slip is the narrow one.
    if (previews[0]->pages().at(0).size().width() > previews[1]->pages().at(0).size().width())
        std::swap(previews[0], previews[1]);
    const report::PreparedPage& slip = previews[0]->pages().at(0);
    EXPECT_NEAR(slip.size().width(), 58, 0.5);
    for (const char* t : {"交班对账单", "操作员:超级用户", "应有现金", "30.00", "时长:3小时00分", "状态:未交班"})
        EXPECT_TRUE(slip.hasText(QString::fromUtf8(t))) << t;
    const report::PreparedPage& page = previews[1]->pages().at(0);
    EXPECT_NEAR(page.size().width(), 210, 0.5);
    for (const char* t : {"交班对账单", "信用卡/银行卡", "应有现金：30.00", "合计"})
        EXPECT_TRUE(page.hasText(QString::fromUtf8(t))) << t;
    // Comes after the swap, so each PDF gets the right name whichever preview was listed first.
    if (const QString dir = qEnvironmentVariable("VELMO_SCREENSHOTS"); !dir.isEmpty()) {
        report::exportPdf(previews[0]->pages(), dir + "/jbdz_slip.pdf");
        report::exportPdf(previews[1]->pages(), dir + "/jbdz_page.pdf");
    }

    // CSV: the rows as shown, under the heading that says whose shift it is;
    // a paid-out amount stays a number a spreadsheet sums.
    QTemporaryDir dir;
    const QString path = dir.filePath("jb.csv");
    // Stands in for the user in the file dialog and must be registered before SpeedButton4 is
    // clicked.
    modal->on("CsvFileDialog", [&](QDialog& d) {
        static_cast<QFileDialog&>(d).selectFile(path);
        return int(QDialog::Accepted);
    });
    form->SpeedButton4->click();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains("项目,笔数,金额,现金,储值卡,信用卡/银行卡,微信,支付宝")) << text.toStdString();
    EXPECT_TRUE(text.contains("商品消费,2,35.00,35.00")) << text.toStdString();
    EXPECT_TRUE(text.contains("日常支出,1,-5.00,-5.00")) << text.toStdString();
    // The heading gives the expense as a positive 5.00, whereas its table row above has −5.00. The
    // byte order mark comes first, and an empty line separates heading and table.
    EXPECT_TRUE(text.startsWith("\xEF\xBB\xBF交班对账单\r\n操作员,超级用户\r\n"
                                "时间,2026-12-20 08:00:00 至 2026-12-20 11:00:00 (未交班)\r\n时长,3小时00分\r\n"
                                "收入合计,35.00\r\n储值优惠,0.00\r\n日常支出,5.00\r\n应有现金,30.00\r\n\r\n项目,"))
        << text.toStdString();
}

TEST_F(ShiftWindowTest, EarlierShiftsNeedTheBusinessReportRight) {
    // Only the session's operator changes; the form still displays the super user's shift.
    session->setOperator("前台");
    form->BitBtn1->click();
    EXPECT_EQ(msgs->lastText(), "对不起，您无权进行营业报表操作！");
    EXPECT_EQ(msgs->last().icon, ui::Icon::Error);
    EXPECT_EQ(form->ComboBox1->count(), 1);
    EXPECT_FALSE(form->ComboBox1->isEnabled());

    session->setOperator(data::kSuperUser);
    msgs->clear();
    form->BitBtn1->click();
    EXPECT_TRUE(msgs->empty());
    ASSERT_EQ(form->ComboBox1->count(), 2);
    EXPECT_EQ(form->ComboBox1->currentIndex(), 0);   // still the shift on display
    form->ComboBox1->setCurrentIndex(1);
    // Called directly, so the test does not depend on an index set from code reaching the handler.
    form->ComboBox1Change();
    ASSERT_TRUE(form->shown());
    EXPECT_EQ(form->shown()->shift.operatorName, "小李");
    EXPECT_FALSE(form->shown()->shift.isOpen());
    EXPECT_TRUE(form->Label1->text().contains("2026-12-19 08:00:00 至 2026-12-20 08:00:00"));
    EXPECT_EQ(form->Label4->text(), "应有现金：70.00");

    // A row of that shift entered later (a correction): today's figure beside
    // the one handed over.
    sale("2026-12-19 10:00:00", 3, "小李");
    form->SpeedButton1->click();
    // The figure stored at the handover stays 70 while the rows now add up to 73. When both agree,
    // as before the correction, the label shows a single amount.
    EXPECT_EQ(form->Label4->text(), "应有现金：73.00（交班时：70.00）");
}

TEST_F(ShiftWindowTest, AnotherDesksNewerShiftIsNotThisDesksCurrentOne) {
    fixNow("2026-12-20 10:30:00");
    // This shift is newer and also open, so picking the latest open shift without regard to the
    // desk would show the wrong one.
    beginShift(conn(), "小张", "前台2");
    form->prepare();
    ASSERT_TRUE(form->shown());
    EXPECT_EQ(form->shown()->shift.operatorName, data::kSuperUser);
    EXPECT_EQ(form->Label4->text(), "应有现金：20.00");
    form->BitBtn1->click();
    // The full list covers both desks, newest first: 小张, the super user, 小李. Two of these are
    // open, but only the one at this desk is marked 当前班次.
    ASSERT_EQ(form->ComboBox1->count(), 3);
    EXPECT_TRUE(form->ComboBox1->itemText(0).contains("小张"));
    EXPECT_TRUE(form->ComboBox1->itemText(0).endsWith("（前台2）"));
    EXPECT_FALSE(form->ComboBox1->itemText(0).contains("当前班次"));
    EXPECT_TRUE(form->ComboBox1->itemText(1).contains("当前班次"));
}

TEST_F(ShiftWindowTest, WithoutAnyShiftTheWindowSaysSoAndPrintsNothing) {
    // The sales and the expense stay in their tables, so the empty grid comes from the lack of a
    // shift, not of takings.
    conn().execScript("delete from [交班记录]");
    form->prepare();
    EXPECT_FALSE(form->shown());
    EXPECT_EQ(form->Label1->text(), "没有交班记录。");
    EXPECT_EQ(form->DBGrid1->model()->rowCount(), 0);
    form->SpeedButton2->click();
    form->SpeedButton3->click();
    EXPECT_TRUE(openPreviews().empty());
}

} // namespace
