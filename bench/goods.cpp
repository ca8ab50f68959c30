/*
 * Times a checkout of five products and five stock and sales reads against bare SQLite statements
 * doing matching work. The checkouts run inside an outer transaction that is rolled back, so the
 * reads that follow see the club as generated. For each read, benchRead opens a dataset and steps
 * the same SQL bare, then compares row counts and a checksum of the values. The last read also
 * reports the peak memory of the process.
 */
#include "bench/measure.h"
#include "bench/goods.h"

#include "bench/clubgen.h"
#include "billing/sale.h"
#include "data/qelvoDM.h"
#include "goods/stockqueries.h"
#include "platform/clock.h"
#include "platform/dayrange.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <sqlcipher/sqlite3.h>
#include <vector>

namespace velmo::bench {

namespace {

// Starts a new peak of resident memory (Linux: "5" to clear_refs resets
// VmHWM), so the figure belongs to the work measured after it.
void resetPeakRss() {
    // Where the file does not exist, nothing is written and no error is raised.
    QFile f("/proc/self/clear_refs");
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

// Peak resident memory of the process since the last reset, MB (Linux; 0 elsewhere).
double peakRssMb() {
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly)) return 0;
    // A line such as "VmHWM:   204800 kB" is cut after the colon, trimmed and split at the space;
    // 204800 / 1024 gives 200 MB.
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// A read stepped bare: every column fetched, rows counted, a checksum kept.
struct BareRead {
    int rows = 0;
    // Sum of what touchRow returns for each row; datasetSum has to reach the same number.
    int64_t sum = 0;
};
BareRead bareRead(sqlite3* db, const QString& sql, const std::vector<std::pair<const char*, QByteArray>>& params) {
    sqlite3_stmt* st = nullptr;
    const QByteArray s = sql.toUtf8();
    if (sqlite3_prepare_v2(db, s.constData(), s.size(), &st, nullptr) != SQLITE_OK)
        throw db::DbError(QString::fromUtf8(sqlite3_errmsg(db)));
    // Parameters are found by name, colon included. For a name the statement does not use, the
    // index is 0 and SQLite rejects the bind without harm to the others.
    for (const auto& [n, v] : params)
        sqlite3_bind_text(st, sqlite3_bind_parameter_index(st, n), v.constData(), v.size(), SQLITE_TRANSIENT);
    BareRead r;
    const int cols = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        r.sum += touchRow(st, cols);
        ++r.rows;
    }
    sqlite3_finalize(st);
    return r;
}

// Has to weigh values as touchRow does, or benchRead reports a difference. Integers count as they
// are, doubles times 1000 and cut to an integer, texts by their UTF-8 length, and null adds
// nothing: 7, 2.5 and 年卡 give 7 + 2500 + 6 = 2513. Texts of equal length are not told apart.
int64_t datasetSum(const db::Dataset& d) {
    int64_t sum = 0;
    for (int r = 0; r < d.recordCount(); ++r)
        for (int c = 0; c < d.fieldNames().size(); ++c) {
            const QVariant v = d.row(r)[c];
            switch (v.typeId()) {
            case QMetaType::LongLong: sum += v.toLongLong(); break;
            case QMetaType::Double: sum += int64_t(v.toDouble() * 1000); break;
            case QMetaType::QString: sum += v.toString().toUtf8().size(); break;
            default: break;
            }
        }
    return sum;
}

// Opens `ds` over `range` and checks it against the bare statement.
void benchRead(const char* name, data::TqelvoDMForm& dm, const QString& sql, const DayRange& range,
               const QByteArray& code, int runs, bool rss) {
    db::Dataset ds(dm.mainADOC(), sql);
    sqlite3* h = dm.mainADOC().handle();
    std::vector<std::pair<const char*, QByteArray>> params = {{":rq1", range.lowerBound().toUtf8()},
                                                               {":rq2", range.upperBound().toUtf8()}};
    // An empty code means the statement has no :spbh parameter, so neither side binds one.
    if (!code.isEmpty()) params.push_back({":spbh", code});
    // A run of our side: the dataset is closed so that open reads again, and the parameters are
    // set before it opens.
    auto open = [&] {
        ds.close();
        range.bind(ds);
        if (!code.isEmpty()) ds.setParam("spbh", QString::fromUtf8(code));
        ds.open();
    };
    // Reset before the warm pass, so the peak covers both sides' reads with the dataset's rows
    // held in memory.
    if (rss) resetPeakRss();
    open();   // untimed warm pass
    bareRead(h, sql, params);
    std::vector<double> ours, floor;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        open();
        ours.push_back(msSince(t));
        t.restart();
        const BareRead b = bareRead(h, sql, params);
        floor.push_back(msSince(t));
        // Compared after both times are taken, so the checksum over the dataset costs neither side
        // anything.
        if (b.rows != ds.recordCount() || b.sum != datasetSum(ds))
            std::fprintf(stderr, "%s: the dataset holds %d rows, the bare statement %d (or their values differ)\n", name,
                         ds.recordCount(), b.rows);
    }
    std::fprintf(stderr, "%s: %d rows\n", name, ds.recordCount());
    // Read while the dataset is still open. -1 marks a read whose memory was not measured, unlike
    // the 0 that peakRssMb gives where there is no figure.
    const double peak = rss ? peakRssMb() : -1;
    ds.close();
    report(name, ours, floor, peak);
}

void benchCheckout(data::TqelvoDMForm& dm) {
    db::Connection& c = dm.mainADOC();
    sqlite3* h = c.handle();
    const QStringList codes = {"SP1000", "SP1001", "SP1003", "SP1055", "SP1500"};
    // One complete sale: basket cleared, one of each of the five products added at a 0.85
    // discount, paid in cash. Anything missing or refused throws, which also ends the outer
    // transaction without a commit.
    auto runOurs = [&](int i) {
        billing::SaleBasket b(c);
        b.clear();
        for (const QString& code : codes)
            if (!b.add(code, "1", "0.85")) throw db::DbError("benchmark product missing: " + code);
        billing::SaleRequest r;
        // Our runs use members 1000 to 1099 and the floor 2000 to 2099, so the floor updates rows
        // the checkouts have not touched.
        r.card = cardOf(1000 + i);
        r.payment.method = billing::PayMethod::Cash;
        if (!billing::checkout(c, r, "超级用户", Clock::now())) throw db::DbError("benchmark checkout refused");
    };
    // The runs write into the club file: do them inside one outer savepoint
    // that is rolled back, so the cached club stays as generated.
    db::Transaction keep(c);
    // Warm pass, untimed. Its members 1000 to 1004 buy again in the timed loop.
    for (int i = 0; i < 5; ++i) {
        runOurs(i);
    }
    std::vector<double> ours, floor;
    for (int i = 0; i < 100; ++i) {
        QElapsedTimer t;
        t.start();
        runOurs(i);
        ours.push_back(msSince(t));
    }
    // The floor: the same reads and writes as bare statements, in a savepoint
    // of the same outer transaction (as the checkout's own transaction is here).
    for (int i = 0; i < 100; ++i) {
        QElapsedTimer t;
        t.start();
        c.execScript("SAVEPOINT benchfloor;");
        // Same statements as runFloor, without its own BEGIN / COMMIT.
        const QByteArray card = cardOf(2000 + i).toUtf8();
        // Binds the texts by position, the first to parameter 1, and steps to the end without
        // reading columns. Preparing and finalizing each time is part of the floor's cost.
        auto step = [&](const char* sql, std::vector<QByteArray> texts) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
            for (size_t k = 0; k < texts.size(); ++k)
                sqlite3_bind_text(st, int(k + 1), texts[k].constData(), texts[k].size(), SQLITE_TRANSIENT);
            while (sqlite3_step(st) == SQLITE_ROW) {
            }
            sqlite3_finalize(st);
        };
        step("select * from [临时会员消费] order by [序号]", {});
        step("select * from [会员信息] where [会员卡号]=?", {card});
        step("update [会员信息] set [消费总额]=[消费总额]+100,[会员积分]=[会员积分]+1 where [会员卡号]=?", {card});
        step("insert into [金额记录] ([会员卡号],[会员姓名],[储值卡],[现金],[信用卡],[日期],[操作员],[微信],[支付宝]) "
             "values(?,'',0,100,0,'2026-12-20 10:00:00','超级用户',0,0)", {card});
        // Five statements for each product. With the four before the loop and the delete after it,
        // a floor run makes 30 statements for the five codes.
        for (const QString& code : codes) {
            const QByteArray k = code.toUtf8();
            step("insert into [临时会员消费] ([序号],[商品编号]) values(1,?)", {k});
            step("select * from [商品信息] where [商品编号]=?", {k});
            step("insert into [商品进退单] ([日期],[状态说明],[商品编号],[商品名称],[单位],[单价],[数量],[折扣率],[总金额],"
                 "[操作员]) values('2026-12-20','商品销售',?,'','',100,-1,0.85,-85,'超级用户')", {k});
            step("update [商品信息] set [数量]=[数量]-1,[销售总数]=[销售总数]+1 where [商品编号]=?", {k});
            step("insert into [会员消费] ([消费日期],[会员卡号],[会员姓名],[商品编号],[商品名称],[单位],[单价],[数量],"
                 "[折扣率],[总金额],[服务员工],[操作员],[付款方式],[备注]) values('2026-12-20 10:00:00',?,'',?,'','',100,1,"
                 "0.85,85,'','超级用户','现金','')", {card, k});
        }
        // Empties the basket table, so the next run starts from the same state.
        step("delete from [临时会员消费]", {});
        c.execScript("RELEASE benchfloor;");
        // Taken after the RELEASE, so opening and closing the savepoint are part of the floor.
        floor.push_back(msSince(t));
    }
    report("checkout", ours, floor);
    // `keep` rolls every checkout back.
}

} // namespace

void benchGoods(data::TqelvoDMForm& dm) {
    benchCheckout(dm);
    // Spans several years but only one product, while the reads below take one year over all
    // products.
    const DayRange all(QDate(2024, 1, 1), QDate(2026, 12, 20));
    benchRead("stockhistory", dm, goods::sql::kMovements, all, "SP1001", 30, false);
    const DayRange year(QDate(2026, 1, 1), QDate(2026, 12, 31));
    // This SQL is chosen by the range, so the same year has to be passed for the statement and for
    // its bounds.
    benchRead("salesyear_summary", dm, goods::sql::salesSummaryFor(year), year, {}, 7, false);
    benchRead("purchaseyear_summary", dm, goods::sql::kPurchaseSummary, year, {}, 11, false);
    benchRead("purchaseyear_detail", dm, goods::sql::kPurchaseDetail, year, {}, 11, false);
    benchRead("salesyear_detail", dm, goods::sql::kSalesDetail, year, {}, 5, true);
}

} // namespace velmo::bench
