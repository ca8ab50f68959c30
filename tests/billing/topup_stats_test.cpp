#include "billing/hycz.h"
#include "billing/hyczreport.h"
#include "platform/report/render.h"
#include "support/fixtures.h"

#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>

using namespace velmo;
using namespace velmo::test;
using namespace velmo::billing;

namespace {

class TopUpStats : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        pay("2026-12-20 09:00:00", "001", "张三", 10000, 500);
        pay("2026-12-20 09:30:00", "002", "李'四", 20000, 0);
        pay("2026-12-19 08:00:00", "001", "张三", 5000, 0);
        pay("2026-12-31 23:59:00", "003", "王五", 3000, 0);
        pay("2027-01-01 00:00:00", "003", "王五", 4000, 0);
    }
    void pay(const char* at, const char* card, const char* name, qint64 cents, qint64 off) {
        insertRow(conn(), "会员充值",
                  {{"充值日期", QString::fromUtf8(at)}, {"会员卡号", QString::fromUtf8(card)},
                   {"会员姓名", QString::fromUtf8(name)}, {"充值金额", QVariant::fromValue(Money::fromCents(cents))},
                   {"优惠金额", QVariant::fromValue(Money::fromCents(off))},
                   {"实际存入金额", QVariant::fromValue(Money::fromCents(cents + off))},
                   {"充值说明", "会员充值"}, {"结帐方式", "现金"}, {"操作员", "超级用户"}});
    }
    QStringList cards(ThyczForm& w) {
        QStringList out;
        for (int r = 0; r < w.ADOQ_hycz.recordCount(); ++r) out << w.ADOQ_hycz.text(r, "会员卡号");
        return out;
    }
};

TEST_F(TopUpStats, OpensOnTodayNewestFirstThenSearchesARangeLiterallyAndPrintsTheFetchedPeriod) {
    ThyczForm w(*session);
    int payments = 0;
    w.setPaymentOpener([&](std::function<void()> reopen) {
        ++payments;
        pay("2026-12-20 10:00:00", "004", "赵六", 100, 0);
        reopen();
    });
    modal->on("hyczForm", [&](QDialog&) {
        EXPECT_EQ(cards(w), (QStringList{"002", "001"}));
        EXPECT_EQ(w.fetched(), DayRange::day(QDate(2026, 12, 20)));
        // The whole last day counts, the next day's midnight does not.
        w.DateEdit1->setDate(QDate(2026, 12, 1));
        w.DateEdit2->setDate(QDate(2026, 12, 31));
        w.BitBtn1->click();
        EXPECT_EQ(cards(w), (QStringList{"003", "002", "001", "001"}));
        w.Edit1->setText(" 李' ");
        w.BitBtn1->click();
        EXPECT_EQ(cards(w), QStringList{"002"});
        w.Edit1->setText("张");
        w.BitBtn1->click();
        EXPECT_EQ(cards(w), (QStringList{"001", "001"}));
        // The caption is the period fetched, whatever the boxes show since.
        w.DateEdit1->setDate(QDate(2026, 12, 19));
        const report::PreparedPages pages = ThyczreportForm::document(w.ADOQ_hycz, w.fetched()).layout();
        if (const QString dir = qEnvironmentVariable("VELMO_SCREENSHOTS"); !dir.isEmpty()) {
            w.grab().save(dir + "/hycz.png");
            report::exportPdf(pages, dir + "/hyczreport.pdf");
        }
        EXPECT_EQ(pages.size(), 1u);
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
        w.SpeedButton2->click();
        EXPECT_EQ(cards(w), (QStringList{"004", "002", "001"}));
        // The export writes the rows shown.
        QTemporaryDir dir;
        const QString path = dir.filePath("hycz.csv");
        modal->on("CsvFileDialog", [&](QDialog& d) {
            static_cast<QFileDialog&>(d).selectFile(path);
            return int(QDialog::Accepted);
        });
        w.SpeedButton4->click();
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QString csv = QString::fromUtf8(f.readAll());
        EXPECT_TRUE(csv.contains("赵六"));
        EXPECT_EQ(csv.count('\n'), 4);
        w.SpeedButton3->click();
        return w.result();
    });
    w.run();
    EXPECT_EQ(payments, 1);
    EXPECT_FALSE(w.ADOQ_hycz.isOpen());
}

} // namespace
