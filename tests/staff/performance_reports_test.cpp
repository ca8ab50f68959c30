// The ten list reports of the staff performance window against figures
// worked out by hand on one small fixture: which rows each list takes (both
// end days, the day after, rows without a name), the sums of the summary band,
// the record count where the report has one, the ranking order, the period
// caption, and an empty period.
#include "platform/db/partread.h"
#include "platform/db/query.h"
#include "staff/hjgwyj.h"
#include "support/fits.h"
#include "support/fixtures.h"
#include "support/server.h"

#include <optional>

using namespace velmo;
using namespace velmo::test;
using namespace velmo::staff;

namespace {

class PerformanceReportsTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        fixNow("2027-02-10 09:00:00");
        for (const char* n : {"王教练", "赵教练", "李顾问", "张顾问", "赵员工", "钱员工"})
            addStaff(conn(), n, "教练");
        insertRow(conn(), "私教项目", {{"项目编号", "01"}, {"项目名称", "拳击"}});
        insertRow(conn(), "私教项目", {{"项目编号", "02"}, {"项目名称", "瑜伽"}});

        // Sign-ups (date only): 张顾问 2000.00 ×1, 李顾问 1000.00 + 500.00; one after, one without consultant.
        member("001", "2027-01-01", "李顾问", 100000);
        member("002", "2027-01-31", "李顾问", 50000);
        member("003", "2027-01-15", "张顾问", 200000);
        member("004", "2027-02-01", "张顾问", 300000);
        member("005", "2027-01-10", "", 90000);

        // Packages sold: 王教练 10 + 5 for 3000.00, 赵教练 1 for 300.00; one the day before.
        buy("2027-01-01", "王教练", "拳击", 10, 200000);
        buy("2027-01-31", "王教练", "瑜伽", 5, 100000);
        buy("2027-01-12", "赵教练", "拳击", 1, 30000);
        buy("2026-12-31", "赵教练", "拳击", 7, 70000);

        // Lessons given: 王教练 拳击 1 + 2, 瑜伽 1; 赵教练 拳击 3; one the day after.
        lesson("2027-01-05", "王教练", "拳击", 1);
        lesson("2027-01-06", "王教练", "拳击", 2);
        lesson("2027-01-07", "王教练", "瑜伽", 1);
        lesson("2027-01-31", "赵教练", "拳击", 3);
        lesson("2027-02-01", "赵教练", "拳击", 9);

        // Check-ins (date and time): 王教练 1 at the first midnight and 2 at 21:30 on the last day,
        // one without a coach; midnight of the day after and the second before the period are out.
        visit("2027-01-01 00:00:00", "王教练", 1);
        visit("2027-01-31 21:30:00", "王教练", 2);
        visit("2027-01-20 10:00:00", "", 1);
        visit("2027-02-01 00:00:00", "王教练", 5);
        visit("2026-12-31 23:59:59", "赵教练", 4);

        // Services: 赵员工 100.00 at 0.85, 钱员工 2 × 50.00 late on the last day; a line without staff.
        service("2027-01-15 10:00:00", "按摩", "赵员工", 10000, 0.85, 1.0, 8500);
        service("2027-01-31 23:00:00", "拉伸", "钱员工", 5000, 1.0, 2.0, 10000);
        service("2027-01-16 10:00:00", "矿泉水", "", 300, 1.0, 1.0, 300);
        service("2027-02-01 00:00:00", "按摩", "赵员工", 10000, 1.0, 1.0, 10000);
    }
    void member(const char* card, const char* joined, const char* consultant, qint64 price) {
        addMember(conn(), card, {{"会员姓名", QStringLiteral("会员") + card}, {"加入时间", joined},
                                 {"会籍顾问", consultant}, {"售价", price}, {"会员类型", "年卡"}});
    }
    void buy(const char* day, const char* coach, const char* item, int n, qint64 total) {
        insertRow(conn(), "购买私教", {{"购买日期", day}, {"教练姓名", coach}, {"项目名称", item}, {"数量", n},
                                     {"单价", total / n}, {"总金额", total}, {"状态", "购买"}, {"会员姓名", "会员001"}});
    }
    void lesson(const char* day, const char* coach, const char* item, int n) {
        insertRow(conn(), "私教消费", {{"消费日期", day}, {"教练", coach}, {"项目名称", item}, {"消费数量", n},
                                     {"会员姓名", "会员001"}});
    }
    void visit(const char* at, const char* coach, int n) {
        insertRow(conn(), "会员登记", {{"会员卡号", "001"}, {"会员姓名", "会员001"}, {"教练姓名", coach},
                                     {"上课次数", n}, {"登记时间", at}});
    }
    void service(const char* at, const char* name, const char* staff, qint64 price, double rate, double n,
                 qint64 total) {
        insertRow(conn(), "会员消费", {{"消费日期", at}, {"商品名称", name}, {"服务员工", staff}, {"单价", price},
                                     {"折扣率", rate}, {"数量", n}, {"总金额", total}, {"会员姓名", "会员001"}});
    }

    // Queries tab `tab` over the period and returns the texts of the first
    // page of the report of inner tab `inner` (0 detail, 1 ranking).
    QStringList reportTexts(ThjgwyjForm& form, int tab, int inner) {
        form.pages[tab].inner->setCurrentIndex(inner);
        const auto pages = form.report(tab).layout();
        return pages.empty() ? QStringList() : pages[0].textList();
    }
    void setPeriod(ThjgwyjForm& form, int tab, QDate from, QDate to) {
        form.pages[tab].from->setDate(from);
        form.pages[tab].to->setDate(to);
    }
};

struct ReportCase {
    const char* name;
    int tab, inner;
    const char* title;
    int rows;
    std::vector<const char*> shown;    // totals (and what must show) of the hand computation
    std::vector<const char*> absent;   // rows that must stay out, labels the report has none of
    const char* orderField = nullptr;  // the list's order: this field of its rows, top to bottom
    std::vector<const char*> order = {};
};

TEST_F(PerformanceReportsTest, EachReportHoldsTheHandComputedRowsAndTotalsOfThePeriod) {
    const std::vector<ReportCase> cases = {
        {"consultant detail", 0, 0, "会籍顾问业绩明细", 3, {"金额合计：", "3500.00", "记录数：3", "2027-01-31"},
         {"会员004", "会员005"}},
        {"consultant ranking", 0, 1, "会籍顾问业绩排行", 2, {"合计栏：", "3", "3500.00", "2000.00", "1500.00"},
         {"记录数：2"}, "会籍顾问", {"张顾问", "李顾问"}},
        {"coaching sales detail", 1, 0, "私教销售明细", 3, {"16", "3300.00", "记录数：3"}, {"700.00"}},
        {"coaching sales ranking", 1, 1, "私教销售排行", 2, {"合计栏：", "15", "3000.00", "16", "3300.00"},
         {"记录数：2"}, "教练姓名", {"王教练", "赵教练"}},
        {"coaching lessons detail", 2, 0, "私教上课明细", 4, {"上课合计：", "7", "备    注"}, {"记录数：4", "9"}},
        {"coaching lessons ranking", 2, 1, "私教上课排行", 3, {"合计栏：", "7"}, {"9"}, "项目名称",
         {"拳击", "瑜伽", "拳击"}},
        {"coach class detail", 3, 0, "教练上课明细", 3, {"次数合计：", "4"}, {"记录数：3", "5", "赵教练"}},
        {"coach class ranking", 3, 1, "教练上课排行", 2, {"合计栏：", "3", "4"}, {"赵教练", "记录数：2"}, "教练姓名",
         {"", "王教练"}},
        {"service detail", 4, 0, "员工服务明细", 2, {"85.00", "50.00", "3", "185.00", "记录数：2"}, {"矿泉水"}},
        {"service ranking", 4, 1, "员工服务排行", 2, {"合计栏：", "85.00", "100.00", "3", "185.00"}, {"记录数：2"},
         "员工姓名", {"赵员工", "钱员工"}},
    };
    ThjgwyjForm form(*session);
    form.prepare();
    for (int t = 0; t < 5; ++t) {
        setPeriod(form, t, QDate(2027, 1, 1), QDate(2027, 1, 31));
        form.query(t);
    }
    for (const ReportCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ThjgwyjForm::Page& p = form.pages[c.tab];
        const db::Dataset& list = c.inner == 0 ? *p.detail : form.ranking(c.tab);
        EXPECT_EQ(list.recordCount(), c.rows);
        const QStringList texts = reportTexts(form, c.tab, c.inner);
        EXPECT_TRUE(texts.contains(QString::fromUtf8(c.title)));
        EXPECT_TRUE(texts.contains(QStringLiteral("统计日期：2027-01-01 至 2027-01-31")));
        EXPECT_TRUE(texts.contains(QStringLiteral("打印时间：2027-02-10 09:00:00 "))) << texts.join('|').toStdString();
        for (const char* s : c.shown)
            EXPECT_TRUE(texts.contains(QString::fromUtf8(s))) << s << " in " << texts.join('|').toStdString();
        for (const char* s : c.absent) EXPECT_FALSE(texts.contains(QString::fromUtf8(s))) << s;
        // Every text whole in its column (dates with their seconds).
        const auto pages = form.report(c.tab).layout();
        ASSERT_FALSE(pages.empty());
        EXPECT_EQ(cutPageTexts(pages[0]).join('|').toStdString(), "");
        if (c.orderField) {
            QStringList got;
            for (int r = 0; r < list.recordCount(); ++r) got << list.text(r, QString::fromUtf8(c.orderField));
            QStringList want;
            for (const char* o : c.order) want << QString::fromUtf8(o);
            EXPECT_EQ(got, want);
        }
    }
    // The coaching lessons chart counts per coach, whatever the item.
    const db::Dataset& bars = form.chart(2);
    ASSERT_EQ(bars.recordCount(), 2);
    EXPECT_EQ(bars.text(0, "教练姓名"), "王教练");
    EXPECT_EQ(bars.integer(0, "次数合计"), 4);
    EXPECT_EQ(bars.integer(1, "次数合计"), 3);
}

TEST_F(PerformanceReportsTest, FiltersNarrowTheListsAndTheirTotals) {
    ThjgwyjForm form(*session);
    form.prepare();
    // Coaching lessons of 王教练 in 拳击: the detail, the ranking and the chart follow the coach,
    // the chart not the item.
    ThjgwyjForm::Page& p = form.pages[2];
    setPeriod(form, 2, QDate(2027, 1, 1), QDate(2027, 1, 31));
    p.staff->setCurrentText("王教练");
    p.item->setCurrentText("拳击");
    form.query(2);
    EXPECT_EQ(p.detail->recordCount(), 2);
    ASSERT_EQ(form.ranking(2).recordCount(), 1);
    EXPECT_EQ(form.ranking(2).integer(0, "次数合计"), 3);
    ASSERT_EQ(form.chart(2).recordCount(), 1);
    EXPECT_EQ(form.chart(2).integer(0, "次数合计"), 4);
    QStringList texts = reportTexts(form, 2, 0);
    EXPECT_TRUE(texts.contains("3"));
    EXPECT_FALSE(texts.contains("7"));

    // A consultant's detail: its own count and amount only.
    setPeriod(form, 0, QDate(2027, 1, 1), QDate(2027, 1, 31));
    form.pages[0].staff->setCurrentText("李顾问");
    form.query(0);
    texts = reportTexts(form, 0, 0);
    EXPECT_TRUE(texts.contains("记录数：2"));
    EXPECT_TRUE(texts.contains("1500.00"));
    EXPECT_FALSE(texts.contains("3500.00"));
}

TEST_F(PerformanceReportsTest, EmptyAndReversedPeriodsAndTheCaptionOfThePeriodFetched) {
    ThjgwyjForm form(*session);
    form.prepare();
    // Right after opening nothing is fetched: empty lists, no period on the report.
    for (int t = 0; t < 5; ++t) {
        SCOPED_TRACE(t);
        EXPECT_EQ(form.pages[t].detail->recordCount(), 0);
        EXPECT_EQ(form.ranking(t).recordCount(), 0);
        EXPECT_FALSE(reportTexts(form, t, 0).join('|').contains(QStringLiteral("统计日期：")));
    }
    // A period without rows: every list empty, zero totals, the period stated.
    for (int t = 0; t < 5; ++t) {
        SCOPED_TRACE(t);
        setPeriod(form, t, QDate(2030, 3, 1), QDate(2030, 3, 31));
        form.query(t);
        EXPECT_EQ(form.pages[t].detail->recordCount(), 0);
        EXPECT_EQ(form.ranking(t).recordCount(), 0);
        for (int inner : {0, 1}) {
            const QStringList texts = reportTexts(form, t, inner);
            EXPECT_TRUE(texts.contains(QStringLiteral("统计日期：2030-03-01 至 2030-03-31")));
            EXPECT_FALSE(texts.contains("王教练"));
        }
    }
    EXPECT_TRUE(reportTexts(form, 0, 0).contains("记录数：0"));
    EXPECT_TRUE(reportTexts(form, 0, 0).contains("0.00"));

    // The caption is the period fetched, not what the boxes show afterwards.
    setPeriod(form, 3, QDate(2027, 1, 1), QDate(2027, 1, 31));
    form.query(3);
    setPeriod(form, 3, QDate(2027, 5, 1), QDate(2027, 5, 2));
    EXPECT_TRUE(reportTexts(form, 3, 1).contains(QStringLiteral("统计日期：2027-01-01 至 2027-01-31")));

    // A reversed period shows nothing.
    setPeriod(form, 3, QDate(2027, 1, 31), QDate(2027, 1, 1));
    form.query(3);
    EXPECT_EQ(form.pages[3].detail->recordCount(), 0);
    EXPECT_EQ(form.ranking(3).recordCount(), 0);
}

} // namespace

namespace {

// The coach ranking walks the coaches over an index instead of grouping: the
// same rows as the grouped statement, including visits without a coach name
// (null and empty) and coaches with no check-in in the period.
TEST_F(PerformanceReportsTest, CoachRankingMatchesTheGroupedStatement) {
    insertRow(conn(), "会员登记", {{"会员卡号", "002"}, {"教练姓名", QVariant()}, {"上课次数", 3},
                                 {"登记时间", "2027-01-02 08:00:00"}});
    insertRow(conn(), "会员登记", {{"会员卡号", "002"}, {"教练姓名", "孙教练"}, {"上课次数", 1},
                                 {"登记时间", "2027-03-02 08:00:00"}});
    const QString grouped = QStringLiteral(
        "select [教练姓名],sum([上课次数]) as [次数合计] from [会员登记] where [登记时间]>=:rq1 and "
        "[登记时间]<:rq2 group by [教练姓名] order by [教练姓名]");
    auto rows = [&](const QString& sql, const DayRange& r) {
        db::Query q(conn(), sql);
        r.bind(q);
        QStringList out;
        while (q.next()) out << (q.isNull("教练姓名") ? "null" : q.text("教练姓名")) + "=" + q.text("次数合计");
        return out;
    };
    const QString ours = performanceSql(PerformanceTab::CoachClasses).ranking;
    for (const DayRange& r : {DayRange(QDate(2027, 1, 1), QDate(2027, 1, 31)), DayRange::day(QDate(2027, 3, 2)),
                              DayRange(QDate(2020, 1, 1), QDate(2030, 1, 1)), DayRange::day(QDate(2031, 1, 1))}) {
        SCOPED_TRACE(r.caption().toStdString());
        EXPECT_EQ(rows(ours, r), rows(grouped, r));
    }
    // Visits without a coach name sort first, on both backends, in both forms alike.
    EXPECT_EQ(rows(ours, DayRange(QDate(2027, 1, 1), QDate(2027, 1, 31))),
              QStringList({"null=3", "=1", "王教练=3"}));
}

// A long period of the coaches' classes is read in parts of whole days, the
// newest first, and its ranking in stretches of coaches: the rows equal the one statement's, in its order, with ties
// in time (kept in the order the time index gives them), check-ins exactly on
// the first and last days beside ones just outside, and a part boundary
// falling inside a run of check-ins of one day.
TEST_F(PerformanceReportsTest, CoachClassesOfALongPeriodReadInPartsGiveTheOneStatementsRows) {
    db::setPartCount(3);
    for (const char* at : {"2026-10-01 00:00:00", "2026-10-01", "2026-11-10 18:00:00", "2026-11-10 18:00:00",
                           "2026-11-10 18:00:01", "2026-11-11 07:00:00", "2026-12-21 09:00:00",
                           "2026-12-21 09:00:00", "2026-09-30 23:59:59"})
        visit(at, "赵教练", 1);
    insertRow(conn(), "会员登记", {{"会员卡号", "777"}, {"会员姓名", "已删"}, {"教练姓名", "王教练"},
                                 {"上课次数", 2}, {"登记时间", "2026-11-10 18:00:00"}});
    for (const char* coach : {"孙教练", "李教练"}) visit("2026-11-10 18:00:00", coach, 1);
    insertRow(conn(), "会员登记", {{"会员卡号", "001"}, {"教练姓名", QVariant()}, {"上课次数", 4},
                                 {"登记时间", "2027-01-31 23:59:59"}});
    visit("2027-03-01 10:00:00", "钱教练", 1);   // a coach only after the period
    const DayRange r(QDate(2026, 10, 1), QDate(2027, 1, 31));
    const PerformanceSql& q = performanceSql(PerformanceTab::CoachClasses);
    EXPECT_EQ(detailParts(PerformanceTab::CoachClasses, conn(), r).size(), onServer() ? size_t(0) : size_t(3));
    EXPECT_TRUE(detailParts(PerformanceTab::CoachingLessons, conn(), r).empty());
    EXPECT_TRUE(detailParts(PerformanceTab::CoachClasses, conn(), DayRange(QDate(2027, 1, 1), QDate(2027, 1, 31))).empty());
    auto texts = [](const db::Dataset& d) {
        QStringList out;
        for (int i = 0; i < d.recordCount(); ++i) {
            QStringList cells;
            for (const QString& f : d.fieldNames()) cells << d.text(i, f);
            out << cells.join('|');
        }
        return out;
    };
    db::Dataset one(conn(), q.detail);
    r.bind(one);
    one.open();
    ASSERT_EQ(one.recordCount(), 16);   // 12 here and 4 of the fixture's; out: 30 September, February, March
    ThjgwyjForm form(*session);
    form.prepare();
    setPeriod(form, 3, r.first(), r.last());
    db::Dataset ranking(conn(), q.ranking);
    r.bind(ranking);
    ranking.open();
    EXPECT_EQ(texts(ranking), QStringList({"|4", "|1", "孙教练|1", "李教练|1", "王教练|5", "赵教练|12"}));
    EXPECT_EQ(rankingParts(PerformanceTab::CoachClasses, conn(), r).size(), onServer() ? size_t(0) : size_t(3));
    bool oneStatementRan = false;
    conn().setFaultHook([&](const QString& sql) { oneStatementRan |= sql == q.detail || sql == q.ranking; });
    form.query(3);
    form.ranking(3);
    conn().setFaultHook({});
    db::setPartCount(0);
    EXPECT_EQ(oneStatementRan, onServer());
    EXPECT_EQ(texts(*form.pages[3].detail), texts(one));
    EXPECT_EQ(texts(*form.pages[3].ranking), texts(ranking));
}

// Read in parts, the coaches' ranking of a long period is summed from the
// detail rows as each part comes in. It must be the statement's rows value for
// value: the check-ins without a coach first, names in the engine's byte order
// (U+FF21 sorts before U+1D400 in UTF-8 but after it in UTF-16 units), a coach
// whose check-ins carry no count listed with 0. Where the engine's sum would
// take a count otherwise (a fraction, a text) the tally gives no rows and the
// window reads the statement.
TEST_F(PerformanceReportsTest, CoachRankingSummedFromTheDetailPartsIsTheStatementsOrNone) {
    if (onServer()) GTEST_SKIP() << "no readers on the server";
    db::setPartCount(3);
    struct Reset {
        ~Reset() { db::setPartCount(0); }
    } reset;
    visit("2026-10-02 08:00:00", "\xF0\x9D\x90\x80教练", 2);
    visit("2026-12-02 08:00:00", "\xEF\xBC\xA1教练", 1);
    insertRow(conn(), "会员登记", {{"会员卡号", "001"}, {"教练姓名", "孙教练"}, {"上课次数", QVariant()},
                                 {"登记时间", "2026-11-02 08:00:00"}});
    insertRow(conn(), "会员登记", {{"会员卡号", "001"}, {"教练姓名", QVariant()}, {"上课次数", QVariant()},
                                 {"登记时间", "2027-01-31 12:00:00"}});
    const DayRange r(QDate(2026, 10, 1), QDate(2027, 1, 31));
    const PerformanceSql& q = performanceSql(PerformanceTab::CoachClasses);
    auto cells = [](const db::Dataset& d) {
        QStringList out;
        for (int i = 0; i < d.recordCount(); ++i) {
            const QVariant name = d.value(i, "教练姓名"), n = d.value(i, "次数合计");
            out << (name.isNull() ? QStringLiteral("null") : name.toString()) + '=' + n.toString() + ':' +
                       QString::fromLatin1(n.metaType().name());
        }
        return out;
    };
    auto statement = [&] {
        db::Dataset d(conn(), q.ranking);
        r.bind(d);
        d.open();
        return cells(d);
    };
    auto tallied = [&]() -> std::optional<QStringList> {
        const std::vector<db::Part> parts = detailParts(PerformanceTab::CoachClasses, conn(), r);
        const std::unique_ptr<RankingTally> tally = rankingTally(PerformanceTab::CoachClasses, parts.size());
        QStringList fields;
        db::RowStore rows;
        EXPECT_TRUE(db::readParts(conn(), parts, fields, rows, {},
                                  [&](int i, const QStringList& f, const db::RowStore& part) { tally->add(i, f, part); }));
        db::RowStore ranking;
        if (!tally->ranking(fields, ranking)) return std::nullopt;
        db::Dataset d(conn(), q.ranking);
        d.openWith(fields, std::move(ranking));
        return cells(d);
    };
    ASSERT_EQ(statement(), QStringList({"null=0:qlonglong", "=1:qlonglong", "孙教练=0:qlonglong", "王教练=3:qlonglong",
                                        "赵教练=4:qlonglong", "\xEF\xBC\xA1教练=1:qlonglong",
                                        "\xF0\x9D\x90\x80教练=2:qlonglong"}));
    EXPECT_EQ(tallied(), statement());
    EXPECT_EQ(rankingTally(PerformanceTab::CoachingLessons, 3), nullptr);

    for (const QVariant& odd : {QVariant(1.5), QVariant(QStringLiteral("两次"))}) {
        SCOPED_TRACE(odd.toString().toStdString());
        const qint64 id = insertRow(conn(), "会员登记", {{"会员卡号", "001"}, {"教练姓名", "王教练"}, {"上课次数", odd},
                                                       {"登记时间", "2026-11-20 10:00:00"}});
        EXPECT_EQ(tallied(), std::nullopt);
        ThjgwyjForm form(*session);
        form.prepare();
        setPeriod(form, 3, r.first(), r.last());
        form.query(3);
        EXPECT_EQ(cells(form.ranking(3)), statement());
        EXPECT_TRUE(statement().contains(QStringLiteral("王教练=") + (odd.typeId() == QMetaType::Double ? "4.5:double" : "3:double")));
        db::Query::run(conn(), "delete from [会员登记] where [编号]=:id", {{"id", id}});
    }
}

} // namespace
