/*
 * Drives the five tabs of the staff performance form over a small in-memory story of sales,
 * check-ins and services, with the clock fixed so that the form's default period can be checked.
 * Each tab is queried first, after which its detail list, ranking, report and chart are read back.
 * The inner tab selected at that moment decides which report is laid out. One test carries a
 * single form through these steps, so filters and inner tabs set earlier stay in force later.
 */
#include "staff/hjgwyj.h"
#include "support/fixtures.h"
#include "support/previews.h"

#include <QChartView>
#include <QFile>
#include <QFileDialog>

using namespace velmo;
using namespace velmo::test;
using namespace velmo::staff;
using Page = ThjgwyjForm::Page;

namespace {

class PerformanceTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // The default period runs from 30 days before this day up to it, 2026-12-21 to 2027-01-20.
        // The sign-up dates below sit on and just outside the first edge, so moving this date
        // moves the expected counts.
        fixNow("2027-01-20 18:00:00");
        for (const char* n : {"王教练", "李顾问", "赵员工"})
            insertRow(conn(), "员工设置", {{"姓名", n}, {"职务", "教练"}, {"状态", "正常"}});
        // Has left, so the staff box must not offer this name: it holds the all-staff entry plus
        // three, not four.
        insertRow(conn(), "员工设置", {{"姓名", "走了"}, {"职务", "教练"}, {"状态", "离职"}});
        insertRow(conn(), "私教项目", {{"项目编号", "01"}, {"项目名称", "拳击"}});
        insertRow(conn(), "私教项目", {{"项目编号", "02"}, {"项目名称", "瑜伽"}});
        member("001", "2027-01-20", "李顾问", 100000);   // on the last day
        member("002", "2026-12-21", "李顾问", 50000);    // on the first day (today - 30)
        member("003", "2026-12-20", "李顾问", 70000);    // before
        member("004", "2027-01-10", "", 90000);          // no consultant
        buy("2027-01-10", "王教练", "拳击", 10, 200000);
        buy("2027-01-11", "王教练", "瑜伽", 5, 100000);
        buy("2027-01-12", "赵员工", "拳击", 1, 30000);
        insertRow(conn(), "会员登记", {{"会员卡号", "001"}, {"教练姓名", "王教练"}, {"上课次数", 2},
                                     {"登记时间", "2027-01-20 21:30:00"}});
        // Price and total are whole cents: 10000 at a rate of 0.85 gives the 8500 stored as the
        // total.
        insertRow(conn(), "会员消费", {{"消费日期", "2027-01-15 10:00:00"}, {"商品名称", "按摩"}, {"服务员工", "赵员工"},
                                     {"单价", 10000}, {"折扣率", 0.85}, {"数量", 1.0}, {"总金额", 8500}});
        insertRow(conn(), "会员消费", {{"消费日期", "2027-01-15 11:00:00"}, {"商品名称", "水"}, {"服务员工", ""},
                                     {"单价", 300}, {"折扣率", 1.0}, {"数量", 1.0}, {"总金额", 300}});
    }
    void member(const char* card, const char* joined, const char* consultant, qint64 price) {
        insertRow(conn(), "会员信息", {{"会员卡号", card}, {"会员姓名", card}, {"加入时间", joined},
                                     {"会籍顾问", consultant}, {"售价", price}, {"会员类型", "年卡"}});
    }
    void buy(const char* day, const char* coach, const char* item, int n, qint64 total) {
        insertRow(conn(), "购买私教", {{"购买日期", day}, {"教练姓名", coach}, {"项目名称", item}, {"数量", n},
                                     {"总金额", total}, {"状态", "购买"}});
    }
};

TEST_F(PerformanceTest, TabsCountBothEndDaysFilterByStaffAndItemAndChartTheRanking) {
    ThjgwyjForm form(*session);
    form.prepare();
    EXPECT_EQ(form.pages[0].staff->count(), 4);   // 所有人员 + the three active
    EXPECT_EQ(form.pages[1].item->count(), 3);
    EXPECT_EQ(form.pages[0].detail->recordCount(), 0);   // empty until 查询

    form.query(0);
    EXPECT_EQ(form.pages[0].detail->recordCount(), 2);   // 001 and 002; 004 has no consultant
    ASSERT_EQ(form.ranking(0).recordCount(), 1);
    EXPECT_EQ(form.ranking(0).integer(0, "人数合计"), 2);
    auto pages = form.report(0).layout();
    EXPECT_TRUE(pages[0].hasText("会籍顾问业绩明细"));
    EXPECT_TRUE(pages[0].hasText("统计日期：2026-12-21 至 2027-01-20"));
    EXPECT_TRUE(pages[0].hasText("记录数：2"));
    // 100000 + 50000 cents, from cards 001 and 002; card 003's 70000 falls one day before the
    // period.
    EXPECT_TRUE(pages[0].hasText("1500.00"));

    // An item narrows the coaching sales detail, not the ranking or chart.
    Page& sales = form.pages[1];
    sales.staff->setCurrentText("王教练");
    sales.item->setCurrentText("拳击");
    form.query(1);
    EXPECT_EQ(sales.detail->recordCount(), 1);
    ASSERT_EQ(form.ranking(1).recordCount(), 1);
    // 10 拳击 + 5 瑜伽: the ranking follows the coach filter but adds up both items, while the detail
    // above keeps only the 拳击 row.
    EXPECT_EQ(form.ranking(1).integer(0, "次数合计"), 15);
    sales.inner->setCurrentIndex(1);
    pages = form.report(1).layout();
    EXPECT_TRUE(pages[0].hasText("私教销售排行"));
    EXPECT_TRUE(pages[0].hasText("合计栏："));
    // The ranking has exactly one row, so a record count line, if this report printed one, would
    // read like this.
    EXPECT_FALSE(pages[0].hasText("记录数：1"));
    form.query(1);   // twice: one chart, one series
    sales.inner->setCurrentIndex(2);
    const auto charts = sales.inner->widget(2)->findChildren<QChartView*>();
    ASSERT_EQ(charts.size(), 1);
    EXPECT_EQ(charts[0]->chart()->series().size(), 1);
    pages = form.report(1).layout();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(pages[0].hasText("私教销售分析"));

    // A check-in at 21:30 on the last day counts; services without staff do not.
    form.query(3);
    ASSERT_EQ(form.ranking(3).recordCount(), 1);
    EXPECT_EQ(form.ranking(3).integer(0, "次数合计"), 2);
    form.query(4);
    ASSERT_EQ(form.pages[4].detail->recordCount(), 1);
    // Read through the model, as a grid would show it: the unit price appears after the discount,
    // 100.00 × 0.85.
    EXPECT_EQ(form.pages[4].detail->index(0, form.pages[4].detail->fieldIndex("单价")).data().toString(), "85.00");

    const QString path = home->file("service.csv");
    // The answer to the file dialog has to be in place before exportList opens it.
    modal->on("CsvFileDialog", [&](QDialog& d) {
        static_cast<QFileDialog&>(d).selectFile(path);
        return int(QDialog::Accepted);
    });
    form.exportList(4);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << msgs->lastText().toStdString();
    EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains("按摩"));
}

} // namespace
