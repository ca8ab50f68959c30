// The visit and consumption lists longer than the first rows a window shows:
// searches apply to rows arriving later, and reports and exports read every
// row first.
#include "platform/db/transaction.h"
#include "reports/hylf.h"
#include "reports/hyxftj.h"
#include "support/fixtures.h"

#include <QFile>
#include <QFileDialog>
#include <QSignalSpy>

using namespace velmo;
using namespace velmo::test;
using namespace velmo::reports;

namespace {

constexpr int kMembers = 350;   // more than a window shows at once

class LongListsTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        fixNow("2027-01-20 10:00:00");
        db::Transaction t(conn());
        // Two check-ins each, on the 2nd and the 10th; the list runs newest
        // first, so card 0001 comes last on either day.
        for (int i = 0; i < kMembers; ++i) {
            const QString card = QString::number(i + 1).rightJustified(4, '0');
            insertRow(conn(), "会员信息", {{"会员卡号", card}, {"会员姓名", "会员" + card}, {"会员类型", "年卡"},
                                         {"加入时间", "2026-01-01"}});
            for (const char* day : {"2027-01-02", "2027-01-10"})
                insertRow(conn(), "会员登记",
                          {{"会员卡号", card}, {"会员姓名", "会员" + card}, {"会员类型", "年卡"},
                           {"登记时间", QString("%1 %2").arg(day, QTime(8, 0).addSecs(i * 60).toString("hh:mm:ss"))},
                           {"上课次数", 1}});
            insertRow(conn(), "会员消费", {{"消费日期", QDateTime(QDate(2027, 1, 3), QTime(8, 0)).addSecs(i * 60)
                                                         .toString("yyyy-MM-dd hh:mm:ss")},
                                         {"会员卡号", card}, {"会员姓名", "会员" + card}, {"商品名称", "水"},
                                         {"数量", 1.0}, {"折扣率", 1.0}, {"总金额", 100}});
        }
        t.commit();
    }
    static bool allIn(db::Dataset& d) { return !d.reading() || QSignalSpy(&d, &db::Dataset::fetched).wait(10000); }
    QString exportCsv(const std::function<void()>& click) {
        const QString path = home->file("list.csv");
        QFile::remove(path);
        modal->on("CsvFileDialog", [&](QDialog& d) {
            static_cast<QFileDialog&>(d).selectFile(path);
            return int(QDialog::Accepted);
        });
        click();
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

TEST_F(LongListsTest, VisitListsShowTheFirstRowsAtOnceAndReportEveryRow) {
    ThylfForm form(*session);
    form.prepare();
    db::Dataset& detail = form.ADOQ_hylfmx;
    EXPECT_LT(detail.recordCount(), 2 * kMembers);
    EXPECT_TRUE(detail.reading());
    ASSERT_TRUE(allIn(detail));
    EXPECT_EQ(detail.recordCount(), 2 * kMembers);
    EXPECT_EQ(detail.text(0, "登记时间"), "2027-01-10 13:49:00");   // newest first, in order across slices
    EXPECT_EQ(detail.text(2 * kMembers - 1, "登记时间"), "2027-01-02 08:00:00");

    // A search whose rows all come after the first slice: nothing shown yet,
    // yet the report has them, and the grid fills as they arrive.
    form.Edit1->setText("0001");
    form.BitBtn1Click();
    EXPECT_EQ(detail.recordCount(), 0);
    ASSERT_TRUE(detail.reading());
    auto doc = form.report();
    ASSERT_TRUE(doc.has_value());
    EXPECT_TRUE(doc->layout().back().hasText("登记合计：2"));
    EXPECT_EQ(detail.recordCount(), 2);
    form.BitBtn1Click();
    ASSERT_TRUE(allIn(detail));
    EXPECT_EQ(detail.recordCount(), 2);

    // The summary's total is the lessons of every member, not of the first rows.
    form.PageControl1->setCurrentIndex(1);
    form.BitBtn2Click();
    EXPECT_TRUE(form.ADOQ_hylfhz.reading());
    const auto pages = form.report()->layout();
    EXPECT_TRUE(pages.back().hasText(QString::number(2 * kMembers)));
    EXPECT_EQ(form.ADOQ_hylfhz.recordCount(), kMembers);
}

TEST_F(LongListsTest, StayAwayListExportsEveryMemberWhileStillArriving) {
    ThylfForm form(*session);
    form.prepare();
    form.PageControl1->setCurrentIndex(2);
    form.Edit3->setText("5");   // last seen on the 10th: everyone
    form.BitBtn3Click();
    EXPECT_LT(form.ADODS_hyzjlf.recordCount(), kMembers);
    ASSERT_TRUE(form.ADODS_hyzjlf.reading());
    const QString csv = exportCsv([&] { form.SpeedButton2Click(); });
    EXPECT_EQ(csv.count('\n'), kMembers + 1) << msgs->lastText().toStdString();   // the header and each member
    EXPECT_TRUE(csv.contains("0350"));
    EXPECT_EQ(form.ADODS_hyzjlf.recordCount(), kMembers);
}

TEST_F(LongListsTest, ConsumptionSearchReachesLinesOfLaterSlicesAndTheReportTotalsAll) {
    ThyxftjForm form(*session);
    form.prepare();
    db::Dataset& lines = form.ADOQ_hyxftj;
    EXPECT_LT(lines.recordCount(), kMembers);
    auto pages = form.report().layout();
    EXPECT_TRUE(pages.back().hasText(QString("记录数：%1").arg(kMembers)));
    EXPECT_TRUE(pages.back().hasText("350.00"));
    EXPECT_FALSE(lines.reading());

    form.Edit1->setText("会员0001");   // the oldest line: last to arrive
    form.BitBtn1Click();
    EXPECT_EQ(lines.recordCount(), 0);
    ASSERT_TRUE(allIn(lines));
    ASSERT_EQ(lines.recordCount(), 1);
    EXPECT_EQ(lines.text(0, "会员卡号"), "0001");
}

} // namespace
