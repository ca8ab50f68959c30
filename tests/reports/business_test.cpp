#include "reports/business.h"
#include "platform/report/render.h"
#include "reports/yybb.h"
#include "support/fixtures.h"
#include "support/previews.h"
#include "support/server.h"
#include "platform/db/query.h"

#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>

using namespace velmo;
using namespace velmo::test;
using namespace velmo::reports;

namespace {

// Changing or adding a row here shifts the sums in both tests, since they share this data.
class BusinessTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // The window takes its day and its month so far from the current time, so the clock is
        // fixed to make those periods predictable.
        fixNow("2027-01-20 18:00:00");
        // Top-ups: credited, bonus, paid in, description.
        topUp("2027-01-20 09:00:00", 50000, 5000, 45000, "会员交费");        // 500 credited for 450
        topUp("2027-01-20", 120000, 0, 120000, "续费等级：年卡");             // enrolment, bare date
        // The last second of the day must count, while midnight of the 21st and the last second of
        // the 19th must not. Together these rows pin both ends of the range.
        topUp("2027-01-20 23:59:59", 30000, 0, 30000, "交费等级：月卡");
        topUp("2027-01-20 12:00:00", 20000, 2000, 18000, "自定义续费");
        topUp("2027-01-20 13:00:00", 1000, 100, 900, "其它");               // only its bonus counts
        topUp("2027-01-21 00:00:00", 99900, 0, 99900, "会员交费");          // the next day
        topUp("2027-01-19 23:59:59", 88800, 0, 88800, "续费等级：年卡");    // the day before
        // Payments of sales: card, cash, credit card, WeChat, Alipay.
        pay("2027-01-20 10:00:00", 1000, 1000, 0, 0, 0);   // half card, half cash
        pay("2027-01-20 11:00:00", 0, 0, 2500, 0, 0);
        pay("2027-01-20 12:00:00", 0, 0, 0, 300, 700);
        pay("2027-01-21 00:00:00", 0, 99999, 0, 0, 0);
        // Bought and given lessons are counted apart: 10 + 5 = 15 bought, 2 given. The payment
        // method matters too, as only the 银行卡 purchase enters the credit figure.
        coaching("2027-01-20 10:00:00", "购买", 10, 200000, "现金");
        coaching("2027-01-20 11:00:00", "购买", 5, 100000, "银行卡");
        coaching("2027-01-20 12:00:00", "赠送", 2, 0, "现金");
        locker("2027-01-20 08:00:00", 5000, 10000);
        locker("2027-01-18 08:00:00", 7000, 10000);   // registered before, whatever it covers
    }
    // Amounts are in cents. The description in what decides whether a row counts as enrolment,
    // renewal or stored value, so its wording is part of the test data.
    void topUp(const char* at, qint64 credited, qint64 bonus, qint64 paid, const char* what) {
        insertRow(conn(), "会员充值", {{"充值日期", at}, {"会员卡号", "001"}, {"充值金额", credited},
                                     {"优惠金额", bonus}, {"实际存入金额", paid}, {"充值说明", what}});
    }
    // One row can split a payment over several methods, as the first sale does with half card and
    // half cash.
    void pay(const char* at, qint64 card, qint64 cash, qint64 credit, qint64 wechat, qint64 alipay) {
        insertRow(conn(), "金额记录", {{"日期", at}, {"会员卡号", "001"}, {"储值卡", card}, {"现金", cash},
                                     {"信用卡", credit}, {"微信", wechat}, {"支付宝", alipay}});
    }
    // The same amount fills the received and the total column, so the two agree in this data.
    void coaching(const char* at, const char* state, int n, qint64 paid, const char* how) {
        insertRow(conn(), "购买私教", {{"购买日期", at}, {"会员卡号", "001"}, {"状态", state}, {"数量", n},
                                     {"实收金额", paid}, {"总金额", paid}, {"付款方式", how}});
    }
    // The rental period is the same whole year for each locker, which leaves the registration date
    // as the only thing that can include or exclude a row.
    void locker(const char* at, qint64 rent, qint64 deposit) {
        insertRow(conn(), "衣柜出租", {{"登记日期", at}, {"会员卡号", "001"}, {"租金", rent}, {"押金", deposit},
                                     {"起始日期", "2027-01-01"}, {"截止日期", "2027-12-31"}});
    }
};

TEST_F(BusinessTest, FiguresOfADayOfEveryKindOfPaymentMatchTheHandComputation) {
    const BusinessFigures f = businessFigures(conn(), DayRange::day(QDate(2027, 1, 20)));
    EXPECT_EQ(f.opening.cents(), 120000);
    EXPECT_EQ(f.renewal.cents(), 30000 + 18000);   // custom renewals are renewals, at what was paid
    EXPECT_EQ(f.storedTopUp.cents(), 45000);       // the bonus is not income
    // The bonus is summed over all five top-ups of the day, 7100 cents in total. The 其它 row adds
    // its 100 here, while its 900 paid enters no income figure.
    EXPECT_EQ(f.bonus.cents(), 5000 + 2000 + 100);
    EXPECT_EQ(f.cardSpent.cents(), 1000);
    EXPECT_EQ(f.cashSpent.cents(), 1000);
    EXPECT_EQ(f.creditSpent.cents(), 2500);
    EXPECT_EQ(f.wechatSpent.cents(), 300);
    EXPECT_EQ(f.alipaySpent.cents(), 700);
    // Unlike income, this total includes spending from the stored-value card.
    EXPECT_EQ(f.spentTotal().cents(), 1000 + 1000 + 2500 + 300 + 700);
    EXPECT_EQ(f.coachingBought, 15);
    EXPECT_EQ(f.coachingGiven, 2);
    EXPECT_EQ(f.coachingTotal.cents(), 300000);
    EXPECT_EQ(f.coachingCredit.cents(), 100000);
    EXPECT_EQ(f.rent.cents(), 5000);
    EXPECT_EQ(f.deposit.cents(), 10000);
    // Money in: everything but the card spending.
    EXPECT_EQ(f.income().cents(), 120000 + 48000 + 45000 + 1000 + 2500 + 300 + 700 + 300000 + 5000 + 10000);
    // Joins credit card sales with coaching paid by bank card: 102500 cents.
    EXPECT_EQ(f.creditTotal().cents(), 2500 + 100000);

    // A day without rows must give zeros.
    const BusinessFigures none = businessFigures(conn(), DayRange::day(QDate(2027, 2, 1)));
    EXPECT_EQ(none.income().cents(), 0);
    EXPECT_EQ(none.coachingGiven, 0);
    // A range whose end lies before its start matches nothing. If the ends were swapped, the 20th
    // would fall inside and the bonus would be 7100.
    const BusinessFigures reversed = businessFigures(conn(), DayRange(QDate(2027, 1, 21), QDate(2027, 1, 19)));
    EXPECT_EQ(reversed.bonus.cents(), 0);
}

// Card money is told by what the payment method names once trimmed, as on
// the shift statement; "信用卡交费：" takes only packages named exactly 银行卡.
// Methods written oddly (spaces around, none, one no list offers) count as
// the usual ones do, top-ups of no kind not at all.
TEST_F(BusinessTest, OddlyWrittenPaymentMethodsCountAsTheirTrimmedNames) {
    struct TopUp { const char* what; qint64 paid; QVariant method; } topUps[] = {
        {"会员交费", 1000, "银行卡 "}, {"交费等级：月卡", 2000, QVariant()}, {"续费等级：年卡", 3000, "支票"},
        {"其它", 400, "信用卡"}, {"自定义续费", 500, "信用卡"}, {"会员交费", 600, "\t信用卡"},
    };
    for (const TopUp& t : topUps)
        insertRow(conn(), "会员充值", {{"充值日期", "2027-01-25 10:00:00"}, {"会员卡号", "001"}, {"充值金额", t.paid},
                                     {"实际存入金额", t.paid}, {"充值说明", t.what}, {"结帐方式", t.method}});
    struct Package { const char* state; qint64 paid; QVariant method; } packages[] = {
        {"购买", 7000, " 银行卡"}, {"购买", 800, "银行卡"}, {"购买", 600, QVariant()}, {"赠送", 0, "信用卡"},
    };
    for (const Package& p : packages)
        insertRow(conn(), "购买私教", {{"购买日期", "2027-01-25"}, {"会员卡号", "001"}, {"状态", p.state}, {"数量", 1},
                                     {"实收金额", p.paid}, {"总金额", p.paid}, {"付款方式", p.method}});
    const BusinessFigures f = businessFigures(conn(), DayRange::day(QDate(2027, 1, 25)));
    EXPECT_EQ(f.opening.cents(), 3000);
    EXPECT_EQ(f.renewal.cents(), 2000 + 500);
    EXPECT_EQ(f.storedTopUp.cents(), 1000 + 600);
    EXPECT_EQ(f.coachingTotal.cents(), 7000 + 800 + 600);
    EXPECT_EQ(f.coachingBought, 3);
    EXPECT_EQ(f.coachingGiven, 1);
    EXPECT_EQ(f.coachingCredit.cents(), 800);
    EXPECT_EQ(f.creditTotal().cents(), 1000 + 500 + 600 + 7000 + 800);
}

// A year's figures read hundreds of thousands of rows: every statement is
// answered from an index that holds all it reads, never row by row from the
// table (the top-ups' grouping by 结帐方式 once read every row of the year).
TEST_F(BusinessTest, EveryStatementOfTheFiguresReadsOneIndexAlone) {
    if (onServer()) GTEST_SKIP() << "the embedded engine's plans";
    QStringList statements;
    conn().setFaultHook([&](const QString& sql) { statements << sql; });
    const DayRange day = DayRange::day(QDate(2027, 1, 20));
    businessFigures(conn(), day);
    conn().setFaultHook({});
    ASSERT_EQ(statements.size(), 4);
    for (const QString& sql : statements) {
        QStringList plan;
        db::Query q(conn(), "explain query plan " + sql);
        for (auto m = QRegularExpression(QStringLiteral(":([mc]\\d+)")).globalMatch(sql); m.hasNext();)
            q.bind(m.next().captured(1), QString());
        day.bind(q);
        while (q.next()) plan << q.text("detail");
        const QString text = plan.join(" / ");
        EXPECT_TRUE(text.contains(QStringLiteral("USING COVERING INDEX"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("USING INDEX|SCAN [^ ]+$|SCAN [^ ]+ /"))))
            << text.toStdString();
    }
}

TEST_F(BusinessTest, WindowShowsTheFiguresOfTheChoiceAndPrintsThePeriodItCounted) {
    TyybbForm form(*session);
    form.prepare();
    EXPECT_EQ(form.value("总收入："), "0.00元");
    EXPECT_EQ(form.value("赠送数量："), "0次");
    EXPECT_FALSE(form.DateTimePicker1->isEnabled());
    EXPECT_EQ(form.ADOQ_hycz.recordCount(), 0);
    form.BitBtn1Click();   // 当天营业
    EXPECT_EQ(form.periodText(), "2027-01-20");
    EXPECT_EQ(form.value("储值卡交费："), "450.00元");
    EXPECT_EQ(form.value("消费合计："), "55.00元");
    EXPECT_EQ(form.value("购买数量："), "15次");
    EXPECT_EQ(form.value("总收入："), "5325.00元");
    EXPECT_EQ(form.ADOQ_hycz.recordCount(), 5);
    EXPECT_EQ(form.ADOQ_gmsjqk.recordCount(), 3);

    // The month so far reaches the 18th's locker and the 19th's enrolment.
    form.RadioButton2->setChecked(true);
    EXPECT_FALSE(form.DateTimePicker1->isEnabled());
    form.BitBtn1Click();
    EXPECT_EQ(form.periodText(), "2027-01-01 至 2027-01-20");
    EXPECT_EQ(form.value("开户收费："), "2088.00元");
    EXPECT_EQ(form.value("金额合计："), "3000.00元");
    EXPECT_EQ(form.value("衣柜金额合计："), "320.00元");

    form.RadioButton3->setChecked(true);
    EXPECT_TRUE(form.DateTimePicker1->isEnabled());
    form.DateTimePicker1->setDate(QDate(2027, 1, 21));
    form.DateTimePicker2->setDate(QDate(2027, 1, 21));
    form.BitBtn1Click();
    EXPECT_EQ(form.value("储值卡交费："), "999.00元");
    form.DateTimePicker2->setDate(QDate(2027, 1, 31));   // the boxes move; the print keeps the period counted
    auto pages = form.report()->layout();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(pages[0].hasText("营业综合情况"));
    EXPECT_TRUE(pages[0].hasText("查询日期：2027-01-21 至 2027-01-21"));
    EXPECT_TRUE(pages[0].hasText("999.00元"));
    EXPECT_TRUE(pages[0].hasText("信用卡金额："));

    form.PageControl1->setCurrentIndex(1);
    pages = form.report()->layout();
    EXPECT_TRUE(pages[0].hasText("会员消费情况"));
    EXPECT_TRUE(pages[0].hasText("统计日期：2027-01-21 至 2027-01-21"));
    // The top-up tab prints through the report the program gives it.
    QString asked;
    form.setTopUpReport([&](const db::Dataset& rows, const DayRange& fetched) {
        asked = fetched.caption() + QString::number(rows.recordCount());
        return report::ReportDocument();
    });
    form.PageControl1->setCurrentIndex(0);
    form.report();
    EXPECT_EQ(asked, "统计日期：2027-01-21 至 2027-01-211");

    // 导出 on 综合情况 writes the figures counted, as numbers a spreadsheet adds.
    form.PageControl1->setCurrentIndex(3);
    form.BitBtn1Click();
    QTemporaryDir dir;
    const QString path = dir.filePath("zh.csv");
    modal->on("CsvFileDialog", [&](QDialog& d) {
        static_cast<QFileDialog&>(d).selectFile(path);
        return int(QDialog::Accepted);
    });
    form.SpeedButton2->click();
    EXPECT_TRUE(openPreviews().empty());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll().mid(3)).split("\r\n");
    EXPECT_EQ(lines.mid(0, 4), QStringList({"营业综合情况", "查询日期,2027-01-21 至 2027-01-31", "",
                                            "会员交费情况,开户收费,0.00"}));
    EXPECT_TRUE(lines.contains("会员交费情况,储值卡交费,999.00"));
    EXPECT_TRUE(lines.contains("购买私教情况,购买数量,0"));
    EXPECT_TRUE(lines.contains("衣柜出租情况,金额合计,0.00"));
    EXPECT_TRUE(lines.contains("综合财务情况,信用卡金额,0.00"));
    EXPECT_EQ(lines.size(), 3 + 19 + 1);   // heading, one line per figure, the last line's end
}

} // namespace
