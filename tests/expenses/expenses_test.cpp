/*
 * Exercises expenses from the storage functions up to the windows: items and expenses are saved
 * with validation, totalled by item for a period, turned into pie chart data, and shown, edited,
 * printed and deleted through the forms. Window tests register a handler per dialog name with
 * modal->on before the action that opens the dialog. The handler then drives the form's controls
 * in place of a user, and its return value stands for the dialog's result. The fixture's clock
 * stands at 2026-12-20, which the default period and the dates of new expenses depend on.
 */
#include "expenses/expenses.h"
#include "expenses/fysz.h"
#include "expenses/fyxm.h"
#include "expenses/rczc.h"
#include "expenses/rczcreport.h"
#include "expenses/rczctj.h"
#include "platform/report/render.h"
#include "support/faults.h"
#include "support/fixtures.h"
#include "support/previews.h"

#include <QChartView>
#include <QTest>

using namespace velmo;
using namespace velmo::test;
using namespace velmo::expenses;
namespace txt = velmo::expenses::expense_text;

namespace {

class ExpenseTest : public DbTest {
protected:
    // Inserts straight into the table, past saveExpense and its checks, so a test can place zero
    // amounts and items that were not defined. The amount is in cents: 30000 is 300.00 yuan.
    void expense(const char* day, const char* item, qint64 cents) {
        insertRow(conn(), "费用支出", {{"日期", QString::fromUtf8(day)}, {"项目名称", QString::fromUtf8(item)},
                                     {"金额", QVariant::fromValue(Money::fromCents(cents))}, {"操作员", "张三"}});
    }
};

TEST_F(ExpenseTest, ItemsAreKnownByTheirTrimmedNameAndExpensesKeepADeletedItemsName) {
    // Two blanks trim to nothing, so this counts as an empty name.
    EXPECT_EQ(addItem(conn(), "  ", "").refusal.text, txt::kItemEmpty);
    ASSERT_TRUE(addItem(conn(), " 房租 ", "每月"));
    // Names are trimmed before the comparison, so the trailing blank does not make a second item.
    EXPECT_EQ(addItem(conn(), "房租 ", "").refusal.text, txt::kItemExists);
    ASSERT_TRUE(addItem(conn(), "水电", ""));
    EXPECT_EQ(itemNames(conn()).size(), 2);
    EXPECT_TRUE(itemNames(conn()).contains("房租"));
    // The braces hold the id (none for a new expense), item, amount as typed, handler and remark;
    // the operator and the date follow as separate arguments. 1200.50 is stored as 120050 cents,
    // and handler and remark are trimmed.
    const auto id = saveExpense(conn(), {std::nullopt, "房租", "1200.50", " 李四 ", " 十二月 "}, "超级用户",
                                QDate(2026, 12, 20));
    ASSERT_TRUE(id);
    // The expense holds the item's name as text and not a reference to the item row, so deleting
    // the item leaves the expense readable.
    removeItem(conn(), "房租");
    EXPECT_EQ(itemNames(conn()), QStringList{"水电"});
    const auto e = readExpense(conn(), *id);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->item, "房租");
    EXPECT_EQ(e->amount, Money::fromCents(120050));
    EXPECT_EQ(e->handler, "李四");
    EXPECT_EQ(e->remark, "十二月");
    EXPECT_EQ(e->date, "2026-12-20");
}

TEST_F(ExpenseTest, AmountsMustBeWellFormedAndNonZeroAndEditingKeepsDateAndOperator) {
    for (const char* bad : {"", ".", "1.2.3", "abc"})
        EXPECT_EQ(saveExpense(conn(), {std::nullopt, "水电", QString::fromUtf8(bad), "", ""}, "张三", Clock::today())
                      .refusal.text,
                  txt::kAmountBad)
            << bad;
    // 0.00 is a well-formed number, so it gets the zero refusal and not the malformed one.
    EXPECT_EQ(saveExpense(conn(), {std::nullopt, "水电", "0.00", "", ""}, "张三", Clock::today()).refusal.text,
              txt::kZeroAmount);
    EXPECT_EQ(count("费用支出"), 0);
    // No item defined: the expense is saved with an empty item name.
    const auto id = saveExpense(conn(), {std::nullopt, "", "-5", "", ""}, "张三", QDate(2026, 12, 1));
    ASSERT_TRUE(id);
    // With an id the call edits that row. The operator 李四 and the date 20 December passed here are
    // not taken over: the row keeps 张三 and 1 December from its creation.
    ASSERT_TRUE(saveExpense(conn(), {*id, "维修", "88", "王五", "门"}, "李四", QDate(2026, 12, 20)));
    const auto e = readExpense(conn(), *id);
    EXPECT_EQ(e->date, "2026-12-01");
    EXPECT_EQ(e->operatorName, "张三");
    EXPECT_EQ(e->item, "维修");
    EXPECT_EQ(e->amount, Money::fromYuan(88));
    removeExpense(conn(), *id);
    // Editing a row that has been removed is refused with memberGone set and must not insert it
    // anew, which the zero count below confirms.
    EXPECT_TRUE(saveExpense(conn(), {*id, "维修", "1", "", ""}, "李四", Clock::today()).refusal.memberGone);
    EXPECT_EQ(count("费用支出"), 0);
}

TEST_F(ExpenseTest, ThePieCoversEveryItemOfThePeriodAndANothingTotalGivesAnEmptyChart) {
    expense("2026-12-01", "房租", 30000);
    expense("2026-12-05", "水电", 10000);
    // A zero amount on the last day adds nothing to 房租 and must not upset the shares.
    expense("2026-12-31", "房租", 0);
    // One day past the period. If it were counted, 水电 would hold by far the larger share.
    expense("2027-01-01", "水电", 99900);
    // The first day belongs to the period, as the 300.00 of 1 December is counted. The totals are
    // 30000 and 10000 cents, so the shares are 30000/40000 = 75.0% and 10000/40000 = 25.0%.
    const auto totals = totalsByItem(conn(), DayRange(QDate(2026, 12, 1), QDate(2026, 12, 31)));
    ASSERT_EQ(totals.size(), 2u);
    const auto pie = TrczctjForm::pie(totals);
    EXPECT_EQ(pie.title, "日常支出统计");
    ASSERT_EQ(pie.points.size(), 2u);
    QStringList labels;
    for (const auto& p : pie.points) labels << p.label;
    // The labels are looked up by content, so this test does not fix the order of the slices.
    EXPECT_TRUE(labels.contains("房租 75.0%")) << labels.join(',').toStdString();
    EXPECT_TRUE(labels.contains("水电 25.0%"));
    EXPECT_TRUE(pie.notes.isEmpty());
    // A total of zero leaves nothing to divide by, so the chart has no slices at all; the same
    // holds for an empty list.
    EXPECT_TRUE(TrczctjForm::pie({{"房租", Money()}}).points.empty());
    EXPECT_TRUE(TrczctjForm::pie({}).points.empty());
}

TEST_F(ExpenseTest, ThePieSharesWhatWasSpentAndNamesNegativeItemsBesideIt) {
    const struct {
        const char* name;
        std::vector<ItemTotal> totals;
        QStringList labels;
        QString note;
    } cases[] = {
        // The shares of the costs, not of the net (which put each at 50.2 %).
        {"net above 0",
         {{"房租", Money::fromYuan(250)}, {"退款", Money::fromYuan(-2)}, {"水电", Money::fromYuan(250)}},
         {"房租 50.0%", "水电 50.0%"},
         "负数金额不计入饼图：退款 -2.00"},
        {"net below 0", {{"退款", Money::fromCents(-100)}, {"房租", Money::fromCents(50)}}, {"房租 100.0%"},
         "负数金额不计入饼图：退款 -1.00"},
        {"only refunds", {{"退款", Money::fromCents(-100)}, {"退货", Money::fromCents(-5)}}, {},
         "负数金额不计入饼图：退款 -1.00，退货 -0.05"},
    };
    // Only positive totals become slices and form the base of the percentages. In the second case
    // 0.50 is the sole cost and gets 100.0%, although the net is -0.50. Negative items share one
    // note, joined by a Chinese comma, also when no slice is left.
    for (const auto& c : cases) {
        const report::ChartData pie = TrczctjForm::pie(c.totals);
        QStringList labels;
        for (const auto& p : pie.points) labels << p.label;
        EXPECT_EQ(labels, c.labels) << c.name;
        EXPECT_EQ(pie.notes, QStringList{c.note}) << c.name;
        // Pictures are written only when the environment variable names a directory; the checks do
        // not depend on them.
        if (const QString dir = qEnvironmentVariable("VELMO_SCREENSHOTS"); !dir.isEmpty())
            report::renderChart(pie, {160, 110}, 4).save(dir + "/rczctj_" + QString::fromUtf8(c.name) + ".png");
    }
}

TEST_F(ExpenseTest, WindowAddsEditsFiltersPrintsAndChartsTheDefaultPeriod) {
    ASSERT_TRUE(addItem(conn(), "房租", ""));
    ASSERT_TRUE(addItem(conn(), "水电", ""));
    expense("2026-11-19", "房租", 100);   // 31 days ago: outside the default period
    expense("2026-11-20", "水电", 2000);
    TrczcForm w(*session);
    // Registered before w.run() below, because run() opens the window and the whole body executes
    // during that call.
    modal->on("rczcForm", [&](QDialog&) {
        EXPECT_EQ(w.DateEdit1->date(), QDate(2026, 11, 20));
        EXPECT_EQ(w.ADOQ_fyzc.recordCount(), 1);
        EXPECT_EQ(w.ComboBox1->currentText(), txt::kAllItems);
        // The inner handler must be in place before SpeedButton1 is clicked, since that click
        // opens the entry window.
        modal->on("fyszForm", [&](QDialog&) {
            EXPECT_EQ(w.fyszForm->ComboBox1->currentText(), "房租");
            // The refusal leaves the entry window open, so the same form can be corrected and
            // confirmed again.
            w.fyszForm->BitBtn1Click();   // amount 0
            EXPECT_EQ(msgs->lastText(), txt::kZeroAmount);
            w.fyszForm->CurrencyEdit1->setText("300");
            w.fyszForm->BitBtn1Click();
            return w.fyszForm->result();
        });
        w.SpeedButton1->click();
        EXPECT_EQ(w.ADOQ_fyzc.recordCount(), 2);   // today's expense is listed
        // Changing the item filters the list at once, with no click on the query button.
        w.ComboBox1->setCurrentText("房租");
        EXPECT_EQ(w.ADOQ_fyzc.recordCount(), 1);
        // Editing the row shown keeps its date.
        w.DBGrid1->setCurrentIndex(w.ADOQ_fyzc.index(0, 1));
        modal->on("fyszForm", [&](QDialog&) {
            EXPECT_EQ(w.fyszForm->CurrencyEdit1->text(), "300.00");
            w.fyszForm->CurrencyEdit1->setText("350");
            w.fyszForm->BitBtn1Click();
            return w.fyszForm->result();
        });
        w.SpeedButton3->click();
        EXPECT_EQ(w.ADOQ_fyzc.recordCount(), 1);   // the filter stays
        // The list hands amounts out as Money, so 350 typed in yuan compares equal to 35000 cents.
        EXPECT_EQ(w.ADOQ_fyzc.money(0, "金额"), Money::fromYuan(350));
        EXPECT_EQ(w.ADOQ_fyzc.text(0, "日期"), "2026-12-20");
        // The report is built from the rows now in the list, so it has the one filtered record,
        // and from the period last fetched, which goes into its heading.
        const report::PreparedPages pages = TrczcreportForm::document(w.ADOQ_fyzc, w.fetched()).layout();
        if (const QString dir = qEnvironmentVariable("VELMO_SCREENSHOTS"); !dir.isEmpty()) {
            w.grab().save(dir + "/rczc.png");
            report::exportPdf(pages, dir + "/rczcreport.pdf");
        }
        EXPECT_EQ(pages.size(), 1u);
        // EXPECT_EQ does not stop the handler, so an empty result must leave here before pages[0]
        // is read. ASSERT macros cannot be used in a lambda that returns a value.
        if (pages.empty()) return int(QDialog::Rejected);
        for (const char* t : {"日常支出报表", "查询日期：2026-11-20 至 2026-12-20", "记录数：1", "350.00", "金额合计："})
            EXPECT_TRUE(pages[0].hasText(QString::fromUtf8(t))) << t;
        // The pie takes every item of the period, not only the filtered one.
        modal->on("rczctjForm", [&](QDialog& d) {
            if (const QString dir = qEnvironmentVariable("VELMO_SCREENSHOTS"); !dir.isEmpty())
                d.grab().save(dir + "/rczctj.png");
            return int(QDialog::Rejected);
        });
        w.BitBtn2->click();
        // The list shows one row because of the filter, but the chart has both 房租 with 350.00 and
        // 水电 with 20.00.
        EXPECT_EQ(w.rczctjForm->shown().points.size(), 2u);
        // 打印 inside the chart window: the chart's page in the preview, under its period.
        modal->on("rczctjForm", [&](QDialog&) {
            w.rczctjForm->SpeedButton1->click();
            return int(QDialog::Rejected);
        });
        w.BitBtn2->click();
        const auto previews = openPreviews();
        EXPECT_EQ(previews.size(), 1u);
        if (!previews.empty()) {
            const report::PreparedPage& page = previews.back()->pages().at(0);
            EXPECT_TRUE(page.hasText("日常支出统计"));
            EXPECT_TRUE(page.hasText("统计日期：2026-11-20 至 2026-12-20"));
            if (const QString dir = qEnvironmentVariable("VELMO_SCREENSHOTS"); !dir.isEmpty())
                report::exportPdf(previews.back()->pages(), dir + "/rczctj.pdf");
        }
        closePreviews();
        // Deleting asks first.
        msgs->answer(ui::Answer::Ok);
        // The answer has to be queued before the click, because the question is asked inside it.
        // The filter is still 房租, whose one row in the period goes, so the list becomes empty.
        w.SpeedButton2->click();
        EXPECT_EQ(msgs->lastText(), txt::kAskDeleteExpense);
        EXPECT_EQ(w.ADOQ_fyzc.recordCount(), 0);
        // A reversed period lists nothing and charts nothing.
        w.ComboBox1->setCurrentIndex(0);
        // The start is now one day after the end. The filter was reset first, so the empty list
        // comes from the period and not from the item.
        w.DateEdit1->setDate(QDate(2026, 12, 21));
        w.BitBtn1->click();
        EXPECT_EQ(w.ADOQ_fyzc.recordCount(), 0);
        w.BitBtn2->click();
        EXPECT_TRUE(w.rczctjForm->shown().points.empty());
        w.SpeedButton7->click();
        return w.result();
    });
    w.run();
    // Left are the two rows inserted at the start, 房租 of 19 November and 水电 of 20 November; the
    // expense entered in the window is deleted.
    EXPECT_EQ(count("费用支出"), 2);
    EXPECT_FALSE(w.ADOQ_fyzc.isOpen());
}

TEST_F(ExpenseTest, ATypedNegativeAmountIsSavedAsARefund) {
    ASSERT_TRUE(addItem(conn(), "房租", ""));
    TrczcForm w(*session);
    modal->on("rczcForm", [&](QDialog&) {
        modal->on("fyszForm", [&](QDialog& d) {
            d.show();
            QLineEdit* amount = w.fyszForm->CurrencyEdit1;
            // The field is emptied first so that the keys do not add to the amount it starts with.
            amount->clear();
            // The keys are sent one by one because QLineEdit applies a validator to typed input,
            // while setText bypasses it.
            QTest::keyClicks(amount, "-20.5");
            EXPECT_EQ(amount->text(), "-20.5");
            w.fyszForm->BitBtn1Click();
            return d.result();
        });
        w.SpeedButton1->click();
        return int(QDialog::Rejected);
    });
    w.run();
    EXPECT_TRUE(msgs->empty());
    // -20.5 yuan is stored as -2050 cents, and no message was shown on the way.
    EXPECT_EQ(scalar("select [金额] from [费用支出]").toLongLong(), -2050);
}

TEST_F(ExpenseTest, ItemWindowRefusesEmptyAndDuplicateNamesAndDeletesAfterAsking) {
    TfyxmForm w(*session);
    modal->on("fyxmForm", [&](QDialog&) {
        w.Edit1->setText(" 房租 ");
        w.BitBtn1->click();
        EXPECT_EQ(w.ADODS_fyxm.recordCount(), 1);
        // A successful add clears the field for the next name.
        EXPECT_TRUE(w.Edit1->text().isEmpty());
        w.Edit1->setText("房租");
        w.BitBtn1->click();
        EXPECT_EQ(msgs->lastText(), txt::kItemExists);
        w.Edit1->setText(" ");
        w.BitBtn1->click();
        EXPECT_EQ(msgs->lastText(), txt::kItemEmpty);
        // Deleting works on the current row, so one is selected before the button is clicked.
        w.DBGrid1->setCurrentIndex(w.ADODS_fyxm.index(0, 0));
        // Cancel must leave the row in place; the same click deletes it once the answer is Ok.
        msgs->answer(ui::Answer::Cancel);
        w.BitBtn2->click();
        EXPECT_EQ(w.ADODS_fyxm.recordCount(), 1);
        msgs->answer(ui::Answer::Ok);
        w.BitBtn2->click();
        EXPECT_EQ(w.ADODS_fyxm.recordCount(), 0);
        return int(QDialog::Rejected);
    });
    w.run();
    EXPECT_EQ(count("费用项目"), 0);
}

// The item filter takes a typed name (a deleted item's): Enter shows its
// expenses, and the typed text does not become an item of the list.
TEST_F(ExpenseTest, ATypedItemNameFiltersWithoutJoiningTheItemList) {
    // Item names are plain ASCII here because the filter text is sent as key presses.
    ASSERT_TRUE(addItem(conn(), "rent", ""));
    expense("2026-12-01", "rent", 100);
    expense("2026-12-02", "old", 200);
    TrczcForm w(*session);
    modal->on("rczcForm", [&](QDialog& d) {
        d.activateWindow();
        w.ComboBox1->setFocus();
        // Selecting the text first lets the typed name replace the current choice instead of being
        // added to it.
        w.ComboBox1->lineEdit()->selectAll();
        QTest::keyClicks(w.ComboBox1->lineEdit(), "old");
        QTest::keyClick(w.ComboBox1->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(w.ADOQ_fyzc.recordCount(), 1);
        EXPECT_EQ(w.ComboBox1->count(), 2);   // 所有项目 and rent
        // An editable QComboBox by default inserts typed text into its list on Return, which would
        // offer the deleted item again.
        EXPECT_EQ(w.ComboBox1->findText("old"), -1);
        EXPECT_TRUE(msgs->empty());
        return int(QDialog::Rejected);
    });
    w.run();
}

// Editing an expense whose item was deleted keeps the item it was filed under
// unless another is picked.
TEST_F(ExpenseTest, EditingKeepsADeletedItemsNameUnlessAnotherIsPicked) {
    ASSERT_TRUE(addItem(conn(), "房租", ""));
    ASSERT_TRUE(addItem(conn(), "水电", ""));
    const auto id = saveExpense(conn(), {std::nullopt, "房租", "100", "", ""}, "张三", Clock::today());
    ASSERT_TRUE(id);
    removeItem(conn(), "房租");
    TfyszForm d(*session);
    // prepareEdit loads the stored row into the form, so the dialog can be driven here without
    // being opened.
    ASSERT_TRUE(d.prepareEdit(*id));
    // The item list now holds just 水电, yet the form shows the name stored with the expense.
    EXPECT_EQ(d.ComboBox1->currentText(), "房租");
    d.CurrencyEdit1->setText("120");
    d.BitBtn1Click();
    EXPECT_EQ(readExpense(conn(), *id)->item, "房租");
    EXPECT_EQ(readExpense(conn(), *id)->amount, Money::fromYuan(120));
    // The same form object is loaded again, and this time the user's pick must win over the stored
    // name.
    ASSERT_TRUE(d.prepareEdit(*id));
    d.ComboBox1->setCurrentText("水电");
    d.BitBtn1Click();
    EXPECT_EQ(readExpense(conn(), *id)->item, "水电");
}

} // namespace
