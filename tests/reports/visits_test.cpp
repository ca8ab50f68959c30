#include "platform/db/connection.h"
#include "platform/db/dbcopy.h"
#include "platform/db/partread.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/quantity.h"
#include "reports/hylf.h"
#include "reports/hyxftj.h"
#include "reports/visits.h"
#include "support/fixtures.h"
#include "support/previews.h"
#include "support/server.h"

#include <QAbstractBarSeries>
#include <QBarSet>
#include <QChartView>
#include <QFile>
#include <QFileDialog>
#include <QSignalSpy>
#include <QTest>
#include <map>
#include <sqlcipher/sqlite3.h>

using namespace velmo;
using namespace velmo::test;
using namespace velmo::reports;

namespace {

class VisitsTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        fixNow("2027-01-20 10:00:00");
        member("001", "张三", "年卡", "男");
        member("002", "李四", "月卡", "");       // an empty sex
        member("003", "王五", "年卡", "女");      // never seen
        member("004", "赵六", "次卡", "女");
        visit("001", "张三", "年卡", "2027-01-05 08:00:00", 1);
        visit("002", "李四", "月卡", "2027-01-05 08:00:00", 2);   // a tie in time, two lessons
        visit("001", "张三", "年卡", "2027-01-06", 1);             // a bare date on the first day of a range
        visit("009", "已删", "年卡", "2027-01-10 23:59:59", 1);    // card no longer a member
        visit("004", "赵六", "次卡", "2026-12-31 23:00:00", 1);
        visit("004", "赵六", "次卡", "2027-01-10 15:00:00", 1);   // 10 days before today
    }
    void member(const char* card, const char* name, const char* type, const char* sex) {
        insertRow(conn(), "会员信息", {{"会员卡号", card}, {"会员姓名", name}, {"会员类型", type}, {"性别", sex},
                                     {"加入时间", "2026-01-01"}});
    }
    void visit(const char* card, const char* name, const char* type, const char* at, int lessons) {
        insertRow(conn(), "会员登记", {{"会员卡号", card}, {"会员姓名", name}, {"会员类型", type},
                                     {"登记时间", at}, {"上课次数", lessons}});
    }
    // The counting as a desk would do it by hand: every check-in of the
    // period oldest first, the key looked up per row, the count raised.
    std::vector<TrafficBar> byHand(const DayRange& r, Traffic by) {
        db::Query q(conn(), "select [编号],[会员卡号],[会员类型],[登记时间] from [会员登记] order by [登记时间],[编号]");
        std::vector<TrafficBar> out;
        while (q.next()) {
            const QString at = q.text("登记时间");
            const QDate day = QDate::fromString(at.left(10), "yyyy-MM-dd");
            if (!r.contains(day)) continue;
            QString key;
            switch (by) {
            case Traffic::ByDay: key = at.left(10); break;
            case Traffic::ByMonth: key = at.mid(5, 2) + "月"; break;
            case Traffic::ByType: key = q.text("会员类型"); break;
            case Traffic::BySex: {
                db::Query m(conn(), "select [性别] from [会员信息] where [会员卡号]=:k");
                m.bind("k", q.text("会员卡号"));
                key = m.next() ? m.text("性别") : QString("保密");
                break;
            }
            }
            auto it = std::find_if(out.begin(), out.end(), [&](const TrafficBar& b) { return b.key == key; });
            if (it == out.end()) out.push_back({key, 1});
            else ++it->count;
        }
        return out;
    }
};

TEST_F(VisitsTest, TrafficCountsEachCheckInOnceByEveryGroupingAsTheRowByRowCountDoes) {
    const DayRange year(QDate(2026, 12, 1), QDate(2027, 1, 31));
    const DayRange fromSixth(QDate(2027, 1, 6), QDate(2027, 1, 10));
    for (const DayRange& r : {year, fromSixth})
        for (Traffic t : {Traffic::ByDay, Traffic::ByMonth, Traffic::ByType, Traffic::BySex})
            EXPECT_EQ(traffic(conn(), r, t), byHand(r, t)) << trafficCaption(t).toStdString() << " "
                                                           << r.caption().toStdString();
    // The known figures: two check-ins on the 5th count 2 whatever their lessons.
    const auto days = traffic(conn(), DayRange(QDate(2027, 1, 5), QDate(2027, 1, 6)), Traffic::ByDay);
    EXPECT_EQ(days, (std::vector<TrafficBar>{{"2027-01-05", 2}, {"2027-01-06", 1}}));
    EXPECT_EQ(traffic(conn(), year, Traffic::ByMonth),
              (std::vector<TrafficBar>{{"12月", 1}, {"01月", 5}}));
    EXPECT_EQ(traffic(conn(), year, Traffic::BySex),
              (std::vector<TrafficBar>{{"女", 2}, {"男", 2}, {"", 1}, {"保密", 1}}));
    EXPECT_TRUE(traffic(conn(), DayRange(QDate(2027, 1, 31), QDate(2027, 1, 1)), Traffic::ByDay).empty());
}

// By sex the counts are one statement and the bars are placed by each sex's
// first check-in: a sex never set and an empty one share a bar, a member
// whose sex is the word "保密" shares that bar with cards no longer members,
// and a sex first met only late in the period (after thousands of
// check-ins) still takes the place of its first check-in.
TEST_F(VisitsTest, SexBarsCountAndOrderAsTheRowByRowCountAlsoForKeysMetLate) {
    insertRow(conn(), "会员信息", {{"会员卡号", "005"}, {"会员姓名", "钱八"}, {"性别", QVariant()}});
    member("006", "孙七", "年卡", "保密");
    member("007", "周九", "年卡", "其他");
    visit("005", "钱八", "年卡", "2027-01-07 09:00:00", 1);
    visit("006", "孙七", "年卡", "2027-01-11 09:00:00", 1);
    const DayRange jan(QDate(2027, 1, 1), QDate(2027, 1, 31));
    EXPECT_EQ(traffic(conn(), jan, Traffic::BySex), byHand(jan, Traffic::BySex));
    {
        db::Transaction t(conn());
        for (int i = 0; i < 4200; ++i)
            visit("001", "张三", "年卡",
                  qPrintable(QDateTime(QDate(2027, 2, 1), QTime(6, 0)).addSecs(i * 10).toString("yyyy-MM-dd hh:mm:ss")), 1);
        visit("007", "周九", "年卡", "2027-02-20 10:00:00", 1);   // after every one of them
        visit("008", "已删", "年卡", "2027-02-20 10:00:00", 1);   // a card never a member, the same second
        visit("005", "钱八", "年卡", "2027-02-21 10:00:00", 1);
        t.commit();
    }
    const DayRange feb(QDate(2027, 2, 1), QDate(2027, 2, 28));
    EXPECT_EQ(traffic(conn(), feb, Traffic::BySex),
              (std::vector<TrafficBar>{{"男", 4200}, {"其他", 1}, {"保密", 1}, {"", 1}}));
    for (const DayRange& r : {feb, DayRange(QDate(2026, 1, 1), QDate(2027, 12, 31))})
        EXPECT_EQ(traffic(conn(), r, Traffic::BySex), byHand(r, Traffic::BySex)) << r.caption().toStdString();
}

// Days and months are counted period by period: a month met in two years is
// one bar where it was first met, and a range typed over centuries or with
// no check-ins costs nothing extra and gives the same bars.
TEST_F(VisitsTest, DayAndMonthBarsOverYearsAndWideRangesMatchTheRowByRowCount) {
    visit("001", "张三", "年卡", "2025-12-15 09:00:00", 1);
    visit("002", "李四", "月卡", "2026-01-02", 1);
    for (const DayRange& r : {DayRange(QDate(2025, 1, 1), QDate(2027, 12, 31)), DayRange(QDate(1900, 1, 1), QDate(9999, 12, 31)),
                              DayRange(QDate(2026, 1, 2), QDate(2026, 12, 31)), DayRange(QDate(2030, 1, 1), QDate(2031, 1, 1))})
        for (Traffic t : {Traffic::ByDay, Traffic::ByMonth})
            EXPECT_EQ(traffic(conn(), r, t), byHand(r, t)) << trafficCaption(t).toStdString() << " "
                                                           << r.caption().toStdString();
    const auto months = traffic(conn(), DayRange(QDate(2025, 1, 1), QDate(2027, 12, 31)), Traffic::ByMonth);
    EXPECT_EQ(months, (std::vector<TrafficBar>{{"12月", 2}, {"01月", 6}}));
}

// Card types are walked one by one: a type never set and an empty one are one
// bar, and bars keep the order of their first check-in, ties by entry order.
TEST_F(VisitsTest, TypeBarsWalkTheTypesInTheOrderOfTheirFirstCheckIn) {
    insertRow(conn(), "会员登记", {{"会员卡号", "005"}, {"会员类型", QVariant()}, {"登记时间", "2027-01-05 08:00:00"},
                                 {"上课次数", 1}});
    visit("006", "孙七", "", "2027-01-04 09:00:00", 1);
    const DayRange jan(QDate(2027, 1, 1), QDate(2027, 1, 31));
    EXPECT_EQ(traffic(conn(), jan, Traffic::ByType),
              (std::vector<TrafficBar>{{"", 2}, {"年卡", 3}, {"月卡", 1}, {"次卡", 1}}));
    for (const DayRange& r : {jan, DayRange::day(QDate(2027, 1, 5)), DayRange(QDate(2000, 1, 1), QDate(9999, 12, 31)),
                              DayRange::day(QDate(2031, 1, 1))})
        EXPECT_EQ(traffic(conn(), r, Traffic::ByType), byHand(r, Traffic::ByType)) << r.caption().toStdString();
}

// The long-period summary reads in index order instead of sorting: the same
// rows, also for a member seen under two names and a bare date on an end day.
TEST_F(VisitsTest, SummaryStatementsOfShortAndLongPeriodsGiveTheSameRows) {
    visit("001", "张三丰", "年卡", "2027-01-31", 3);
    visit("001", "张三", "月卡", "2027-02-01 00:00:00", 1);
    auto rows = [&](const QString& sql, const DayRange& r) {
        db::Query q(conn(), sql);
        r.bind(q);
        QStringList out;
        while (q.next())
            out << q.text("会员卡号") + "|" + q.text("会员姓名") + "|" + q.text("会员类型") + "|" + q.text("登记次数");
        return out;
    };
    for (const DayRange& r : {DayRange(QDate(2027, 1, 6), QDate(2027, 1, 31)), DayRange(QDate(2020, 1, 1), QDate(2030, 1, 1)),
                              DayRange::day(QDate(2031, 1, 1))})
        EXPECT_EQ(rows(sql::kVisitSummaryLong, r), rows(sql::kVisitSummary, r)) << r.caption().toStdString();
    EXPECT_EQ(rows(sql::kVisitSummary, DayRange(QDate(2027, 1, 6), QDate(2027, 1, 31))),
              QStringList({"001|张三|年卡|1", "001|张三丰|年卡|3", "004|赵六|次卡|1", "009|已删|年卡|1"}));
    EXPECT_EQ(&visitSummarySql(DayRange(QDate(2027, 1, 1), QDate(2027, 1, 31))), &sql::kVisitSummary);
    EXPECT_EQ(&visitSummarySql(DayRange(QDate(2026, 1, 1), QDate(2026, 12, 31))), &sql::kVisitSummaryLong);
}

TEST_F(VisitsTest, StayAwayListsMembersWhoseLastVisitIsOlderThanTheDaysGiven) {
    ThylfForm form(*session);
    form.prepare();
    EXPECT_EQ(form.ADODS_hyzjlf.recordCount(), 0);   // empty until asked
    auto listed = [&](const char* days) {
        form.Edit3->setText(days);
        form.BitBtn3Click();
        QStringList cards;
        for (int r = 0; r < form.ADODS_hyzjlf.recordCount(); ++r) cards << form.ADODS_hyzjlf.text(r, "会员卡号");
        return cards;
    };
    // 004 was last seen on the 10th, 001 on the 6th, 002 on the 5th; 003 never.
    EXPECT_EQ(listed("9"), QStringList({"001", "002", "004"}));
    EXPECT_EQ(listed("10"), QStringList({"001", "002", "004"}));
    EXPECT_EQ(listed("11"), QStringList({"001", "002"}));
    EXPECT_EQ(listed("15"), QStringList({"002"}));
    EXPECT_EQ(listed(""), QStringList({"001", "002", "004"}));   // empty is 0: everyone ever seen
    EXPECT_EQ(form.Edit3->text(), "0");
    EXPECT_EQ(form.ADODS_hyzjlf.text(2, "最后一次来访"), "2027-01-10 15:00:00");
    form.Edit4->setText("赵");
    form.Edit3->setText("0");
    form.BitBtn3Click();
    ASSERT_EQ(form.ADODS_hyzjlf.recordCount(), 1);
    form.PageControl1->setCurrentIndex(2);
    const auto pages = form.report()->layout();
    EXPECT_TRUE(pages[0].hasText("会员最近来访统计"));
    EXPECT_TRUE(pages[0].hasText("最后一次来访超过0天的会员"));
    EXPECT_TRUE(pages[0].hasText("记录数：1"));
}

TEST_F(VisitsTest, DetailAndSummaryTabsCountThePeriodFetchedAndPrintItsCaption) {
    ThylfForm form(*session);
    form.prepare();   // this month: 1st to the 20th
    EXPECT_EQ(form.ADOQ_hylfmx.recordCount(), 5);
    form.DateTimePicker1->setDate(QDate(2027, 1, 6));
    form.DateTimePicker2->setDate(QDate(2027, 1, 10));
    form.BitBtn1Click();
    EXPECT_EQ(form.ADOQ_hylfmx.recordCount(), 3);   // the bare 6th and 23:59:59 on the 10th each once
    form.DateTimePicker2->setDate(QDate(2027, 1, 31));   // the boxes move, the caption stays
    auto pages = form.report()->layout();
    EXPECT_TRUE(pages[0].hasText("会员登记明细"));
    EXPECT_TRUE(pages[0].hasText("统计日期：2027-01-06 至 2027-01-10"));
    EXPECT_TRUE(pages[0].hasText("登记合计：3"));

    // The summary adds the lessons of each member's check-ins.
    form.PageControl1->setCurrentIndex(1);
    form.DateTimePicker3->setDate(QDate(2027, 1, 5));
    form.DateTimePicker4->setDate(QDate(2027, 1, 6));
    form.BitBtn2Click();
    ASSERT_EQ(form.ADOQ_hylfhz.recordCount(), 2);
    EXPECT_EQ(form.ADOQ_hylfhz.integer(0, "登记次数"), 2);
    EXPECT_EQ(form.ADOQ_hylfhz.integer(1, "登记次数"), 2);
    pages = form.report()->layout();
    EXPECT_TRUE(pages[0].hasText("登记合计："));
    EXPECT_TRUE(pages[0].hasText("4"));
    EXPECT_FALSE(pages[0].hasText("登记合计：2"));
    form.Edit2->setText("李");
    form.BitBtn2Click();
    EXPECT_EQ(form.ADOQ_hylfhz.recordCount(), 1);

    // An empty detail list prints nothing.
    form.PageControl1->setCurrentIndex(0);
    form.Edit1->setText("%");
    form.BitBtn1Click();
    EXPECT_EQ(form.ADOQ_hylfmx.recordCount(), 0);
    EXPECT_FALSE(form.report().has_value());
    form.SpeedButton1Click();
    EXPECT_TRUE(openPreviews().empty());
}

TEST_F(VisitsTest, TrafficTabDrawsTheChartAndPrintsItWithThePeriodFetched) {
    ThylfForm form(*session);
    form.prepare();
    form.PageControl1->setCurrentIndex(3);
    form.ComboBox1->setCurrentText("按性别分析");
    form.DateTimePicker5->setDate(QDate(2027, 1, 1));
    form.DateTimePicker6->setDate(QDate(2027, 1, 10));
    form.BitBtn4Click();
    EXPECT_EQ(form.bars().size(), 4u);
    auto* view = form.chartPage->findChild<QChartView*>("DBChart1");
    ASSERT_NE(view, nullptr);
    // One series, each of its four bars in a colour of its own, at its value.
    ASSERT_EQ(view->chart()->series().size(), 1);
    auto* series = qobject_cast<QAbstractBarSeries*>(view->chart()->series()[0]);
    ASSERT_NE(series, nullptr);
    QSet<QRgb> colours;
    for (int i = 0; i < 4; ++i) {
        double value = 0;
        for (QBarSet* set : series->barSets())
            if (set->at(i) != 0) {
                value += set->at(i);
                colours.insert(set->color().rgb());
            }
        EXPECT_EQ(value, double(form.bars()[size_t(i)].count)) << i;
    }
    EXPECT_EQ(colours.size(), 4);
    form.DateTimePicker6->setDate(QDate(2027, 1, 2));
    const auto pages = form.report()->layout();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(pages[0].hasText("客户流量分析"));
    EXPECT_TRUE(pages[0].hasText("统计日期：2027-01-01 至 2027-01-10  按性别分析"));
    form.SpeedButton1Click();
    ASSERT_EQ(openPreviews().size(), 1u);
    closePreviews();
}

TEST_F(VisitsTest, ConsumptionListCountsEndDaysOnceFiltersByMemberAndTotalsWhatItShows) {
    auto sale = [&](const char* at, const char* card, const char* name, double qty, qint64 cents) {
        insertRow(conn(), "会员消费", {{"消费日期", at}, {"会员卡号", card}, {"会员姓名", name}, {"商品名称", "水"},
                                     {"数量", qty}, {"折扣率", 1.0}, {"总金额", cents}});
    };
    sale("2027-01-01", "1001", "张三", 1, 300);
    sale("2027-01-20 23:30:00", "1002", "李四", 2.5, 750);
    sale("2027-01-21 00:00:00", "1001", "张三", 1, 300);
    sale("2026-12-31 23:59:59", "2001", "王五", 1, 300);
    ThyxftjForm form(*session);
    form.prepare();
    EXPECT_EQ(form.ADOQ_hyxftj.recordCount(), 2);
    form.Edit1->setText("100");
    form.DateTimePicker1->setDate(QDate(2026, 12, 1));
    form.DateTimePicker2->setDate(QDate(2027, 1, 21));
    form.BitBtn1Click();
    ASSERT_EQ(form.ADOQ_hyxftj.recordCount(), 3);   // every line of 1001 and 1002
    form.DateTimePicker1->setDate(QDate(2027, 1, 1));
    const auto pages = form.report().layout();
    EXPECT_TRUE(pages[0].hasText("会员消费记录"));
    EXPECT_TRUE(pages[0].hasText("查询日期：2026-12-01 至 2027-01-21"));
    EXPECT_TRUE(pages[0].hasText("记录数：3"));
    EXPECT_TRUE(pages[0].hasText("13.50"));   // 3.00 + 7.50 + 3.00, not 王五's line
    EXPECT_TRUE(pages[0].hasText("4.5"));
    EXPECT_GT(pages[0].size().width(), pages[0].size().height());
    const QString path = home->file("sales.csv");
    modal->on("CsvFileDialog", [&](QDialog& d) {
        static_cast<QFileDialog&>(d).selectFile(path);
        return int(QDialog::Accepted);
    });
    form.SpeedButton2Click();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << msgs->lastText().toStdString();
    const QString csv = QString::fromUtf8(f.readAll());
    EXPECT_EQ(csv.count("张三"), 2);
    EXPECT_FALSE(csv.contains("王五"));
}

// Sets how many parts long lists are read in, back to the machine's own after.
struct PartsOf {
    explicit PartsOf(int n) { db::setPartCount(n); }
    ~PartsOf() { db::setPartCount(0); }
};

QStringList textsOf(const db::Dataset& d) {
    QStringList out;
    for (int r = 0; r < d.recordCount(); ++r) {
        QStringList cells;
        for (const QString& f : d.fieldNames()) cells << (d.value(r, f).isNull() ? "null" : d.text(r, f));
        out << cells.join('|');
    }
    return out;
}

QStringList textsOf(db::Connection& c, const QString& sql, const DayRange& r) {
    db::Dataset d(c, sql);
    r.bind(d);
    d.open();
    return textsOf(d);
}

// A long summary is read in parts of whole cards on the file: the rows equal
// the one statement's, with a card cut at, check-ins without a card, cards
// deleted since (one between two members' cards, one after the last), a card
// seen under two names, and check-ins exactly on the period's first and last
// days beside ones just outside.
TEST_F(VisitsTest, SummaryReadInPartsOfWholeCardsGivesTheOneStatementsRows) {
    PartsOf parts(4);
    member("005", "钱八", "年卡", "男");
    visit("003", "王五", "年卡", "2026-10-22", 1);                // a bare date on the first day
    visit("003", "王五", "年卡", "2026-10-21 23:59:59", 1);       // the second before: out
    visit("0025", "已删", "月卡", "2027-01-31 23:59:59", 2);      // between 002 and 003, last second
    visit("005", "钱八", "年卡", "2027-02-01 00:00:00", 1);       // the day after: out
    visit("005", "钱八", "年卡", "2027-01-31", 1);
    visit("001", "张三丰", "年卡", "2027-01-05 08:00:00", 3);     // the same card, another name, a tied time
    insertRow(conn(), "会员登记", {{"会员卡号", QVariant()}, {"会员姓名", "无卡"}, {"会员类型", "次卡"},
                                 {"登记时间", "2027-01-07 07:00:00"}, {"上课次数", 1}});
    visit("", "空卡", "次卡", "2027-01-07 07:00:00", 1);
    scalar("delete from [会员信息] where [会员卡号]='004'");    // deleted since its check-ins
    const DayRange r(QDate(2026, 10, 22), QDate(2027, 1, 31));
    ASSERT_EQ(&visitSummarySql(r), &sql::kVisitSummaryLong);
    const QStringList one = textsOf(conn(), sql::kVisitSummaryLong, r);
    EXPECT_EQ(one, textsOf(conn(), sql::kVisitSummary, r));
    EXPECT_EQ(one, QStringList({"null|无卡|次卡|1", "|空卡|次卡|1", "001|张三|年卡|2", "001|张三丰|年卡|3", "002|李四|月卡|2",
                                "0025|已删|月卡|2", "003|王五|年卡|1", "004|赵六|次卡|2", "005|钱八|年卡|1",
                                "009|已删|年卡|1"}));
    if (!onServer()) {
        EXPECT_EQ(visitSummaryParts(conn(), r, 4).size(), size_t(5));   // no card, then 4 stretches
    }

    ThylfForm form(*session);
    form.prepare();
    form.DateTimePicker3->setDate(r.first());
    form.DateTimePicker4->setDate(r.last());
    bool oneStatementRan = false;
    conn().setFaultHook([&](const QString& sql) { oneStatementRan |= sql == sql::kVisitSummaryLong; });
    form.BitBtn2Click();
    conn().setFaultHook({});
    EXPECT_EQ(oneStatementRan, onServer());   // the server keeps its one statement
    EXPECT_EQ(textsOf(form.ADOQ_hylfhz), one);
    // The search applies to rows read in parts as to any.
    form.Edit2->setText("已删");
    form.BitBtn2Click();
    EXPECT_EQ(textsOf(form.ADOQ_hylfhz), QStringList({"0025|已删|月卡|2", "009|已删|年卡|1"}));
}

// The parts see the file as it was when the read began: a check-in written
// from another connection while the readers hold the file cannot commit
// until every part is read, so no part counts it and the sum stays whole.
TEST_F(VisitsTest, PartsReadOneStateOfTheFileWhileACheckInIsWritten) {
    if (onServer()) GTEST_SKIP() << "the server reads the summary as one statement";
    const DayRange r(QDate(2026, 10, 1), QDate(2027, 1, 31));
    const std::vector<db::Part> parts = visitSummaryParts(conn(), r, 3);
    ASSERT_GE(parts.size(), size_t(3));
    const QStringList before = textsOf(conn(), sql::kVisitSummaryLong, r);
    int refused = 0;
    QStringList fields;
    db::RowStore rows;
    sqlite3_busy_timeout(conn().handle(), 0);
    const bool read = db::readParts(conn(), parts, fields, rows, [&] {
        try {
            visit("001", "张三", "年卡", "2027-01-08 09:00:00", 1);
        } catch (const db::DbError& e) {
            if ((e.code() & 0xff) == SQLITE_BUSY) ++refused;
        }
    });
    sqlite3_busy_timeout(conn().handle(), 2000);
    ASSERT_TRUE(read);
    EXPECT_EQ(refused, 1);
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(textsOf(conn(), sql::kVisitSummaryLong, r), before);   // the refused check-in left nothing
    db::Dataset got(conn());
    got.openWith(fields, std::move(rows));
    EXPECT_EQ(textsOf(got), before);
    // Once the parts are read the check-in goes in and the next read counts it.
    visit("001", "张三", "年卡", "2027-01-08 09:00:00", 1);
    rows = db::RowStore();
    ASSERT_TRUE(db::readParts(conn(), parts, fields, rows));
    got.openWith(fields, std::move(rows));
    EXPECT_EQ(textsOf(got), textsOf(conn(), sql::kVisitSummaryLong, r));
    EXPECT_EQ(got.text(0, "登记次数"), "3");
}

// The readers follow the connection: after it takes over another file (a
// restore, a reconnect) the parts read that file, not the one before, and
// after a new key they open with that key.
TEST_F(VisitsTest, ReadersAreOpenedAgainAfterTheConnectionTakesOverAnotherFile) {
    if (onServer()) GTEST_SKIP() << "no readers on the server";
    const DayRange r(QDate(2026, 10, 1), QDate(2027, 1, 31));
    const std::vector<db::Part> parts = visitSummaryParts(conn(), r, 2);
    ASSERT_GE(parts.size(), size_t(2));
    auto partsRead = [&] {
        QStringList fields;
        db::RowStore rows;
        EXPECT_TRUE(db::readParts(conn(), parts, fields, rows));
        db::Dataset d(conn());
        d.openWith(fields, std::move(rows));
        return textsOf(d);
    };
    EXPECT_EQ(partsRead().size(), 4);
    const QString other = home->databaseFile() + ".other";
    copyFreshDatabase(other);
    conn().takeOver(db::Connection::open(other, kTestPassword));
    EXPECT_TRUE(partsRead().isEmpty());
    // A new key for the file: the readers opened with the old one go.
    db::rekey(conn(), "另一个密码");
    visit("001", "张三", "年卡", "2027-01-08 09:00:00", 1);
    EXPECT_EQ(partsRead(), QStringList({"001|张三|年卡|1"}));
    conn().close();
    EXPECT_THROW(conn().readers(2), db::DbError);
}

// Enter in a search or days box runs its tab's 查询 once, as the button does.
TEST_F(VisitsTest, EnterInASearchBoxQueriesItsTabOnce) {
    ThylfForm visits(*session);
    modal->on("hylfForm", [&](QDialog& d) {
        d.activateWindow();
        struct Case { QLineEdit* box; db::Dataset* list; int tab; const char* typed; int rows; };
        const Case cases[] = {
            {visits.Edit1, &visits.ADOQ_hylfmx, 0, "004", 1},   // this month's visits of 赵六
            {visits.Edit2, &visits.ADOQ_hylfhz, 1, "001", 1},
            {visits.Edit3, &visits.ADODS_hyzjlf, 2, "9", 3},    // not seen for 9 days: 001, 002 and 004
        };
        for (const Case& c : cases) {
            visits.PageControl1->setCurrentIndex(c.tab);
            QSignalSpy fetches(c.list, &db::Dataset::reopened);
            c.box->setFocus();
            c.box->selectAll();
            QTest::keyClicks(c.box, c.typed);
            QTest::keyClick(c.box, Qt::Key_Return);
            EXPECT_EQ(fetches.count(), 1) << c.typed;
            EXPECT_EQ(c.list->recordCount(), c.rows) << c.typed;
        }
        return int(QDialog::Rejected);
    });
    visits.run();

    ThyxftjForm lines(*session);
    modal->on("hyxftjForm", [&](QDialog& d) {
        d.activateWindow();
        QSignalSpy fetches(&lines.ADOQ_hyxftj, &db::Dataset::reopened);
        lines.Edit1->setFocus();
        QTest::keyClicks(lines.Edit1, "001");
        QTest::keyClick(lines.Edit1, Qt::Key_Return);
        EXPECT_EQ(fetches.count(), 1);
        return int(QDialog::Rejected);
    });
    lines.run();
}

} // namespace
