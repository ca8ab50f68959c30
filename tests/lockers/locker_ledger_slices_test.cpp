// The management window's rental ledger over a period long enough to arrive
// in slices: the first rows at 查询, the rest from the event loop, narrowed
// as they come, and its report holding every row while the list arrives.
#include "lockers/lockerreports.h"
#include "lockers/yggl.h"
#include "platform/db/transaction.h"
#include "support/fixtures.h"

#include <QSignalSpy>
#include <algorithm>
#include <tuple>

using namespace velmo;
using namespace velmo::test;
using namespace velmo::lockers;

namespace {

constexpr int kRentals = 1400;

class LedgerSlices : public DbTest {
protected:
    // Rentals over 2026 on lockers A00..A19, stored out of locker order; every
    // 4th returned; several on one locker and day.
    void SetUp() override {
        DbTest::SetUp();
        db::Transaction t(conn());
        for (int i = 0; i < kRentals; ++i) {
            Row r;
            r.locker = QStringLiteral("A%1").arg((i * 7) % 20, 2, 10, QChar('0'));
            r.when = QDate(2026, 1, 1).addDays((i * 13) % 365).toString("yyyy-MM-dd") + " 10:00:00";
            r.state = i % 4 == 0 ? "退租" : "租用";
            r.rent = 100 + i;
            r.id = insertRow(conn(), "衣柜出租",
                             {{"衣柜编号", r.locker}, {"登记日期", r.when}, {"出租状态", r.state},
                              {"租金", r.rent}, {"押金", 5000}, {"会员卡号", "001"}});
            rows_.push_back(r);
        }
        t.commit();
        std::sort(rows_.begin(), rows_.end(), [](const Row& a, const Row& b) {
            return std::tie(a.locker, a.when, a.id) < std::tie(b.locker, b.when, b.id);
        });
    }
    struct Row {
        QString locker, when, state;
        qint64 rent = 0, id = 0;
    };
    QList<qint64> expected(const QString& state) const {
        QList<qint64> out;
        for (const Row& r : rows_)
            if (state.isEmpty() || r.state == state) out << r.id;
        return out;
    }
    qint64 rentOf(const QString& state) const {
        qint64 sum = 0;
        for (const Row& r : rows_)
            if (r.state == state) sum += r.rent;
        return sum;
    }
    static QList<qint64> keys(const db::Dataset& ds) {
        QList<qint64> out;
        for (int r = 0; r < ds.recordCount(); ++r) out << ds.integer(r, "编号");
        return out;
    }
    std::vector<Row> rows_;
};

TEST_F(LedgerSlices, AYearArrivesInLockerOrderNarrowedAsItComesAndItsReportHoldsEveryRow) {
    TygglForm w(*session, nullptr, nullptr, nullptr);
    auto inside = [&] {
        w.PageControl1->setCurrentIndex(1);
        w.DateEdit1->setDate(QDate(2026, 1, 1));
        w.DateEdit2->setDate(QDate(2026, 12, 31));
        w.ComboBox2->setCurrentText("租用");
        w.BitBtn2->click();
        const QList<qint64> rented = expected("租用");
        ASSERT_TRUE(w.ADOQ_ygcz.reading());
        const QList<qint64> first = keys(w.ADOQ_ygcz);
        EXPECT_GT(first.size(), 0);
        EXPECT_EQ(first, rented.mid(0, first.size()));

        // Printed while the rows still arrive: every rented row, summed.
        const QString text =
            TygczjlreportForm::document(w.ADOQ_ygcz, w.ledgerRange()).layout().back().textList().join('\n');
        EXPECT_TRUE(text.contains(Money::fromCents(rentOf("租用")).toString())) << text.right(300).toStdString();
        EXPECT_TRUE(text.contains(Money::fromCents(5000LL * rented.size()).toString()));
        EXPECT_EQ(keys(w.ADOQ_ygcz), rented);

        // Every state again, left to the event loop this time.
        w.ComboBox2->setCurrentIndex(0);
        w.BitBtn2->click();
        ASSERT_TRUE(w.ADOQ_ygcz.reading());
        QSignalSpy fetched(&w.ADOQ_ygcz, &db::Dataset::fetched);
        EXPECT_TRUE(fetched.wait(10000));
        EXPECT_EQ(keys(w.ADOQ_ygcz), expected({}));
    };
    modal->on("ygglForm", [&](QDialog&) {
        inside();
        return int(QDialog::Rejected);
    });
    w.run();
    EXPECT_FALSE(w.ADOQ_ygcz.isOpen());
}

} // namespace
