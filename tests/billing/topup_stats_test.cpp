/*
 * Drives the top-up list window, its printed report and its CSV export against a test database,
 * and compares them with payments whose dates and amounts are known. TopUpStats stores a handful
 * of payments and has helpers to add one and to read back the card column; TopUpSlices adds a long
 * run of them, so that the list is still being read while it is used. The dialog's work is done by
 * a handler registered under its name, which runs while run() holds the window open. The handler
 * must therefore be set before run(), and checks after run() see the window closed.
 */
#include "billing/hycz.h"
#include "billing/hyczreport.h"
#include "platform/report/render.h"
#include "support/fits.h"
#include "support/fixtures.h"

#include "platform/db/error.h"
#include "platform/db/transaction.h"
#include "platform/ui/csv.h"

#include <QFile>
#include <QFileDialog>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace velmo;
using namespace velmo::test;
using namespace velmo::billing;

namespace {

// The payments sit on the edges the searches depend on: two on the day the window opens on, one
// the day before, one in the last minute of the year and one at the midnight after it.
class TopUpStats : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        pay("2026-12-20 09:00:00", "001", "张三", 10000, 500);
        // The apostrophe would break a search that pasted names or typed text into its SQL.
        pay("2026-12-20 09:30:00", "002", "李'四", 20000, 0);
        pay("2026-12-19 08:00:00", "001", "张三", 5000, 0);
        pay("2026-12-31 23:59:00", "003", "王五", 3000, 0);
        pay("2027-01-01 00:00:00", "003", "王五", 4000, 0);
    }
    // Stores as credited what was paid plus the bonus: 10000 and 500 cents give 10500. Amounts are
    // given in whole cents, so the sums compared later are exact.
    void pay(const char* at, const char* card, const char* name, qint64 cents, qint64 off) {
        insertRow(conn(), "会员充值",
                  {{"充值日期", QString::fromUtf8(at)}, {"会员卡号", QString::fromUtf8(card)},
                   {"会员姓名", QString::fromUtf8(name)}, {"充值金额", QVariant::fromValue(Money::fromCents(cents))},
                   {"优惠金额", QVariant::fromValue(Money::fromCents(off))},
                   {"实际存入金额", QVariant::fromValue(Money::fromCents(cents + off))},
                   {"充值说明", "会员充值"}, {"结帐方式", "现金"}, {"操作员", "超级用户"}});
    }
    // Card numbers in list order, so one comparison checks both which rows were found and how they
    // are sorted.
    QStringList cards(ThyczForm& w) {
        QStringList out;
        for (int r = 0; r < w.ADOQ_hycz.recordCount(); ++r) out << w.ADOQ_hycz.text(r, "会员卡号");
        return out;
    }
};

TEST_F(TopUpStats, OpensOnTodayNewestFirstThenSearchesARangeLiterallyAndPrintsTheFetchedPeriod) {
    ThyczForm w(*session);
    int payments = 0;
    // The opener stands in for the payment window: it stores a payment, then calls reopen so that
    // the form reads its list again.
    w.setPaymentOpener([&](std::function<void()> reopen) {
        ++payments;
        pay("2026-12-20 10:00:00", "004", "赵六", 100, 0);
        reopen();
    });
    // The handler must return the dialog's result, so it uses EXPECT: gtest's ASSERT macros return
    // without a value and would not compile here.
    modal->on("hyczForm", [&](QDialog&) {
        EXPECT_EQ(cards(w), (QStringList{"002", "001"}));
        EXPECT_EQ(w.fetched(), DayRange::day(QDate(2026, 12, 20)));
        // The whole last day counts, the next day's midnight does not.
        w.DateEdit1->setDate(QDate(2026, 12, 1));
        w.DateEdit2->setDate(QDate(2026, 12, 31));
        w.BitBtn1->click();
        EXPECT_EQ(cards(w), (QStringList{"003", "002", "001", "001"}));
        // The blanks around the text must be dropped and the quote matched as a plain character,
        // which leaves 李'四 as the one hit.
        w.Edit1->setText(" 李' ");
        w.BitBtn1->click();
        EXPECT_EQ(cards(w), QStringList{"002"});
        w.Edit1->setText("张");
        w.BitBtn1->click();
        EXPECT_EQ(cards(w), (QStringList{"001", "001"}));
        // The caption is the period fetched, whatever the boxes show since.
        w.DateEdit1->setDate(QDate(2026, 12, 19));
        // The list still holds the two 张三 rows: 100.00 and 50.00 paid make 150.00, the bonus is
        // 5.00, and 155.00 was credited.
        const report::PreparedPages pages = ThyczreportForm::document(w.ADOQ_hycz, w.fetched()).layout();
        if (const QString dir = qEnvironmentVariable("VELMO_SCREENSHOTS"); !dir.isEmpty()) {
            w.grab().save(dir + "/hycz.png");
            report::exportPdf(pages, dir + "/hyczreport.pdf");
        }
        EXPECT_EQ(pages.size(), 1u);
        // The failed EXPECT above does not stop the handler, so this return keeps pages[0] from
        // being read when there is no page.
        if (pages.empty()) return int(QDialog::Rejected);
        for (const char* t : {"会员充值统计", "统计日期：2026-12-01 至 2026-12-31", "记录数：2", "150.00", "5.00",
                              "155.00", "实际存入"})
            EXPECT_TRUE(pages[0].hasText(QString::fromUtf8(t))) << t;
        // A reversed range lists nothing.
        w.Edit1->clear();
        w.DateEdit1->setDate(QDate(2026, 12, 21));
        w.DateEdit2->setDate(QDate(2026, 12, 20));
        w.BitBtn1->click();
        EXPECT_EQ(w.ADOQ_hycz.recordCount(), 0);
        // A payment taken from here fetches the list again for the boxes' period.
        w.DateEdit1->setDate(QDate(2026, 12, 20));
        // The new payment is at 10:00 and so comes above those of 09:30 and 09:00. The name box
        // was cleared earlier, or 赵六 would be filtered out.
        w.SpeedButton2->click();
        EXPECT_EQ(cards(w), (QStringList{"004", "002", "001"}));
        // The export writes the rows shown.
        QTemporaryDir dir;
        const QString path = dir.filePath("hycz.csv");
        // Set before the export button is clicked, because the file dialog is answered during that
        // click.
        modal->on("CsvFileDialog", [&](QDialog& d) {
            static_cast<QFileDialog&>(d).selectFile(path);
            return int(QDialog::Accepted);
        });
        w.SpeedButton4->click();
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QString csv = QString::fromUtf8(f.readAll());
        EXPECT_TRUE(csv.contains("赵六"));
        // One heading line and three payments.
        EXPECT_EQ(csv.count('\n'), 4);
        w.SpeedButton3->click();
        return w.result();
    });
    w.run();
    EXPECT_EQ(payments, 1);
    EXPECT_FALSE(w.ADOQ_hycz.isOpen());
}

// The rows go on a day the fixture leaves empty, so the report holds these five and nothing else.
TEST_F(TopUpStats, TheReportShowsWholeDescriptionsAndRulesOffItsSummary) {
    const char* descriptions[] = {"交费等级：银", "续费等级：金卡会员", "自定义续费365天", "会员交费", "自定义修改"};
    int minute = 0;
    for (const char* d : descriptions)
        insertRow(conn(), "会员充值",
                  {{"充值日期", QString("2026-12-21 09:%1:00").arg(minute++, 2, 10, QChar('0'))},
                   {"会员卡号", "001"}, {"会员姓名", "张三"}, {"充值说明", QString::fromUtf8(d)},
                   {"充值金额", QVariant::fromValue(Money::fromYuan(99999))}});
    db::Dataset rows(conn(), "select * from [会员充值] where [充值日期]>=:rq1 and [充值日期]<:rq2");
    const DayRange day = DayRange::day(QDate(2026, 12, 21));
    // Fills :rq1 and :rq2, so it has to come before open(). The query excludes its upper bound.
    day.bind(rows);
    rows.open();
    const report::PreparedPages pages = ThyczreportForm::document(rows, day).layout();
    ASSERT_EQ(pages.size(), 1u);
    if (const QString dir = qEnvironmentVariable("VELMO_SCREENSHOTS"); !dir.isEmpty())
        report::exportPdf(pages, dir + "/hyczreport_descriptions.pdf");
    for (const char* d : descriptions) EXPECT_TRUE(pages[0].hasText(QString::fromUtf8(d))) << d;
    // Joined and compared with an empty string, so that a failure prints the texts that were cut
    // off.
    EXPECT_EQ(cutPageTexts(pages[0]).join('|').toStdString(), "");
    // The dashed rule lies between the last row and the count.
    const double countTop = pages[0].rectOf("记录数：5").top();
    const double lastRow = pages[0].rectOf("自定义修改").bottom();
    bool ruled = false;
    // Positions grow down the page: the rule must start no higher than the last row's bottom and
    // no lower than the count's top. The 0.1 allows for rounding where the rule touches the row.
    for (const report::Item& l : pages[0].lines())
        ruled = ruled || (l.lineStyle == report::LineStyle::Dashed && l.rect.top() >= lastRow - 0.1 &&
                          l.rect.top() <= countTop);
    EXPECT_TRUE(ruled);
}

// A year of payments, long enough to arrive in slices.
class TopUpSlices : public TopUpStats {
protected:
    // Must stay larger than what the list reads at once, because the test asserts that reading()
    // still holds right after a search.
    static constexpr int kPayments = 1200;
    void SetUp() override {
        TopUpStats::SetUp();
        db::Transaction t(conn());
        // Stored in no particular order; every 5th by 张 (card 001), the others by 赵 (card 009).
        for (int i = 0; i < kPayments; ++i) {
            // 7907 and 1200 share no factor, so n takes each value from 0 to 1199 once, in mixed
            // order: 0, 707, 214 and so on. A new kPayments must keep that property, or times
            // would repeat and the order would be ambiguous.
            const int n = (i * 7907) % kPayments;
            // Four payments a day, six hours apart, end on 2026-10-28 at 02:00. The fixture's
            // December rows therefore stay the newest.
            const QDateTime at = QDateTime(QDate(2026, 1, 1), QTime(8, 0)).addSecs(qint64(n) * 6 * 3600);
            const bool zhang = n % 5 == 0;
            pay(at.toString("yyyy-MM-dd hh:mm:ss").toUtf8().constData(), zhang ? "001" : "009",
                zhang ? "张三" : "赵九", 100 + n, 0);
        }
        t.commit();
    }
    // The cards of the year's payments newest first, with the fixture's other rows.
    QStringList expected(const QString& text = {}) {
        db::Dataset all(conn(), "select * from [会员充值] where [充值日期]>=:rq1 and [充值日期]<:rq2 "
                                "order by [充值日期] DESC");
        DayRange(QDate(2026, 1, 1), QDate(2026, 12, 31)).bind(all);
        // A separate dataset reads the period and the name is matched in the loop below, so the
        // expected list does not depend on the form's own search.
        all.open();
        QStringList out;
        for (int r = 0; r < all.recordCount(); ++r)
            if (text.isEmpty() || all.text(r, "会员姓名").contains(text)) out << all.text(r, "会员卡号");
        return out;
    }
    void waitFetched(ThyczForm& w) {
        // The spy is connected before reading() is asked, so the signal cannot slip by between the
        // question and the wait. The wait runs the event loop for up to ten seconds.
        QSignalSpy fetched(&w.ADOQ_hycz, &db::Dataset::fetched);
        if (w.ADOQ_hycz.reading()) {
            ASSERT_TRUE(fetched.wait(10000));
        }
    }
};

TEST_F(TopUpSlices, AYearArrivesNewestFirstAndItsReportAndExportHoldEveryPaymentMeanwhile) {
    ThyczForm w(*session);
    // A void lambda, so ASSERT can be used: a failure leaves this lambda, and the handler below
    // still returns a result and ends the dialog.
    auto inside = [&] {
        w.DateEdit1->setDate(QDate(2026, 1, 1));
        w.DateEdit2->setDate(QDate(2026, 12, 31));
        w.BitBtn1->click();
        const QStringList all = expected();
        ASSERT_TRUE(w.ADOQ_hycz.reading());
        const QStringList first = cards(w);
        EXPECT_GT(first.size(), 0);
        // What has arrived so far must be the head of the full list, which shows that the newest
        // payments come first even before the reading ends.
        EXPECT_EQ(first, all.mid(0, first.size()));
        waitFetched(w);
        EXPECT_EQ(cards(w), all);

        // The report while the list arrives: every payment counted and summed.
        w.BitBtn1->click();
        ASSERT_TRUE(w.ADOQ_hycz.reading());
        // The 1200 payments make 839400 cents and the fixture's 38500, bonus included, so the
        // credited total is 877900. The count is 1204, as the payment of 2027 is outside the
        // period.
        qint64 cents = 0;
        for (int n = 0; n < kPayments; ++n) cents += 100 + n;
        cents += 10000 + 500 + 20000 + 5000 + 3000;   // the fixture's payments of 2026
        const QString text = ThyczreportForm::document(w.ADOQ_hycz, w.fetched()).layout().back().textList().join('\n');
        EXPECT_TRUE(text.contains(QStringLiteral("记录数：%1").arg(all.size()))) << text.right(200).toStdString();
        EXPECT_TRUE(text.contains(Money::fromCents(cents).toString())) << cents;

        // The export while the list arrives, narrowed to one name: every row of it.
        w.Edit1->setText("张");
        w.BitBtn1->click();
        ASSERT_TRUE(w.ADOQ_hycz.reading());
        QTemporaryDir dir;
        QString why;
        // The export is started with rows still to come. It must hold the 240 payments of the
        // series and the fixture's two for 张三, so 242 lines and the heading.
        ASSERT_TRUE(ui::writeCsv(*w.DBGrid1, dir.filePath("t.csv"), {}, &why)) << why.toStdString();
        QFile f(dir.filePath("t.csv"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(f.readAll()).count('\n'), expected("张").size() + 1);
        EXPECT_EQ(cards(w), expected("张"));
    };
    modal->on("hyczForm", [&](QDialog&) {
        inside();
        return int(QDialog::Rejected);
    });
    w.run();
}

// A failed read: at opening the engine's text is shown and the window stays
// closed; at 查询 the failure goes on to the program's guard with the list closed.
TEST_F(TopUpStats, AFailedReadShowsTheEngineTextAndOpensNothing) {
    ThyczForm w(*session);
    // Dropped after the form is built, so that the read made on opening is the one that fails.
    db::Query::run(conn(), "drop table [会员充值]");
    w.run();
    EXPECT_TRUE(msgs->lastText().contains("会员充值")) << msgs->lastText().toStdString();
    EXPECT_TRUE(std::find(modal->opened().begin(), modal->opened().end(), "hyczForm") == modal->opened().end());
    // Called directly and not through click(), so the exception reaches EXPECT_THROW without
    // passing through Qt's signal delivery.
    EXPECT_THROW(w.BitBtn1Click(), db::DbError);
    EXPECT_FALSE(w.ADOQ_hycz.isOpen());
}

} // namespace
