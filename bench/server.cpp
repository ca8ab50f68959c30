#include "bench/server.h"

#include "bench/clubgen.h"
#include "bench/measure.h"
#include "billing/sale.h"
#include "data/schema.h"
#include "frontdesk/checkin.h"
#include "frontdesk/lookup.h"
#include "platform/clock.h"
#include "platform/dayrange.h"
#include "reports/business.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <random>
#include <thread>
#include <unistd.h>

namespace velmo::bench {

namespace {
const QString kDatabase = QStringLiteral("velmo_bench");

db::ServerParams params(const QString& database) {
    db::ServerParams p;
    p.database = database;
    p.password = kBenchPassword;
    return p;
}

// The year before the benchmark's today: the business report works on it.
DayRange lastYear() {
    const QDate today = QDate::fromString(QString::fromLatin1(kBenchToday).left(10), "yyyy-MM-dd");
    return DayRange(today.addYears(-1).addDays(1), today);
}

// Copies the whole club: every row of every stored table, each table as one
// stream (the server's COPY), in one transaction.
void copyClub(db::Connection& file, db::Connection& server) {
    db::Transaction t(server);
    for (const data::Table& table : data::tables()) {
        if (table.work) continue;
        db::Query::run(server, "delete from [" + table.name + "]");
        QStringList cols, names;
        for (const auto& c : table.columns) {
            cols << '[' + c.name + ']';
            names << c.name;
        }
        // The table's indexes are built again after its rows are in: one
        // sort per index instead of an index insert per row.
        QStringList rebuild;
        {
            db::Query q(server, "select indexname, indexdef from pg_indexes where schemaname = current_schema() "
                                "and tablename = :t and indexname not like '%pkey'");
            q.bind("t", table.name);
            while (q.next()) {
                rebuild << q.text("indexdef");
                server.execScript("drop index \"" + q.text("indexname") + '"');
            }
        }
        db::Query read(file, QStringLiteral("select %1 from [%2]").arg(cols.join(','), table.name));
        const int n = int(table.columns.size());
        QElapsedTimer took;
        took.start();
        const qint64 rows = server.copyIn(table.name, names, [&](QVariantList& row) {
            if (!read.next()) return false;
            row.clear();
            for (int i = 0; i < n; ++i) {
                QVariant v = read.value(i);
                // An old empty text in a number column goes in as 0, as the move to a server does.
                const auto type = table.columns[size_t(i)].type;
                if (v.typeId() == QMetaType::QString && v.toString().isEmpty() && type != data::ColumnType::Text &&
                    type != data::ColumnType::Memo && type != data::ColumnType::Date &&
                    type != data::ColumnType::DateTime)
                    v = QVariant(qlonglong(0));
                row << v;
            }
            return true;
        });
        for (const QString& index : rebuild) server.execScript(index);
        for (const auto& c : table.columns)
            if (c.type == data::ColumnType::AutoId) server.restartKeysAfterLargest(table.name, c.name);
        std::fprintf(stderr, "server: %s %lld rows in %.1f s\n", qPrintable(table.name), static_cast<long long>(rows),
                     msSince(took) / 1000);
    }
    t.commit();
    // As the server's own autovacuum does soon after a load this size: the
    // lookups then meet the tables as a club's server holds them, with the
    // pages marked all-visible so reads can be answered from an index alone.
    server.execScript(QStringLiteral("VACUUM (ANALYZE)"));
    // The pages the load and the vacuum left dirty are written now, not by a
    // checkpoint in the middle of the measurements.
    server.execScript(QStringLiteral("CHECKPOINT"));
    // The gigabytes the checkpoint handed to the kernel still have to reach the
    // disk; measured while they do, a lookup takes twice its settled time.
    QElapsedTimer flushed;
    flushed.start();
    ::sync();
    std::fprintf(stderr, "server: the copy's pages reached the disk in %.1f s\n", msSince(flushed) / 1000);
}

// The business report over the last year on both backends, which hold the
// same rows; the figures must agree.
void businessYear(data::TqelvoDMForm& file, data::TqelvoDMForm& server) {
    const DayRange year = lastYear();
    const auto onFile = reports::businessFigures(file.mainADOC(), year);
    const auto onServer = reports::businessFigures(server.mainADOC(), year);
    const auto key = [](const reports::BusinessFigures& f) {
        return std::vector<qint64>{f.opening.cents(),       f.renewal.cents(),      f.storedTopUp.cents(),
                                   f.bonus.cents(),         f.cardSpent.cents(),    f.cashSpent.cents(),
                                   f.creditSpent.cents(),   f.wechatSpent.cents(),  f.alipaySpent.cents(),
                                   f.coachingBought,        f.coachingGiven,        f.coachingCredit.cents(),
                                   f.coachingTotal.cents(), f.rent.cents(),         f.deposit.cents()};
    };
    if (key(onFile) != key(onServer)) throw db::DbError("server_business: the server's figures differ from the file's");
    std::vector<double> s, f;
    for (int i = 0; i < 7; ++i) {
        QElapsedTimer t;
        t.start();
        reports::businessFigures(server.mainADOC(), year);
        s.push_back(msSince(t));
        t.restart();
        reports::businessFigures(file.mainADOC(), year);
        f.push_back(msSince(t));
    }
    report("server_business", s, f);
}

// Lookups of the same members on both backends, alternating.
void lookups(data::TqelvoDMForm& file, data::TqelvoDMForm& server, const QStringList& cards) {
    frontdesk::MemberLookup onFile(file), onServer(server);
    std::mt19937 pick(5);
    auto card = [&] { return cards[int(pick() % cards.size())]; };
    for (int i = 0; i < 50; ++i) { onFile.lookup(card()); onServer.lookup(card()); }
    std::vector<double> s, f;
    const int trips = server.mainADOC().serverRoundTrips();
    for (int i = 0; i < 500; ++i) {
        const QString a = card(), b = card();
        QElapsedTimer t;
        t.start();
        if (!onServer.lookup(a).shown()) throw db::DbError("server lookup found no member " + a);
        s.push_back(msSince(t));
        t.restart();
        onFile.lookup(b);
        f.push_back(msSince(t));
    }
    std::fprintf(stderr, "server: %.1f round trips per lookup\n", (server.mainADOC().serverRoundTrips() - trips) / 500.0);
    report("server_lookup", s, f);
}

// Check-ins on both backends inside a transaction rolled back at the end, so
// neither club changes.
void checkIns(data::TqelvoDMForm& file, data::TqelvoDMForm& server, const QStringList& cards) {
    std::vector<double> s, f;
    std::mt19937 pick(9);
    frontdesk::CheckIn onFile(file, "超级用户"), onServer(server, "超级用户");
    db::Transaction tf(file.mainADOC()), ts(server.mainADOC());
    for (int i = 0; i < 300; ++i) {
        const QString a = cards[int(pick() % cards.size())], b = cards[int(pick() % cards.size())];
        QElapsedTimer t;
        t.start();
        onServer.record(a);
        s.push_back(msSince(t));
        t.restart();
        onFile.record(b);
        f.push_back(msSince(t));
    }
    report("server_checkin", s, f);
}

// 8 desks for `seconds`: check-ins, and every third operation a cash sale of
// one unit. Afterwards the visits, the visit counters, the sales and the stock
// must have moved by exactly what the desks were told succeeded.
void load(const QStringList& cards, int seconds) {
    auto control = data::TqelvoDMForm::openServer(params(kDatabase));
    db::Connection& c = control->mainADOC();
    const QString product = db::Query::scalar(c, "select [商品编号] from [商品信息] where [是否计库存]<>0 "
                                                 "order by [商品编号] limit 1").toString();
    auto total = [&](const QString& sql) {
        return db::Query::scalar(c, sql, sql.contains(":sp") ? QVariantMap{{"sp", product}} : QVariantMap{});
    };
    const qint64 visits0 = total("select count(*) from [会员登记]").toLongLong();
    const qint64 counted0 = total("select sum([刷卡次数]) from [会员信息]").toLongLong();
    const qint64 sales0 = total("select count(*) from [会员消费]").toLongLong();
    const double stock0 = total("select [数量] from [商品信息] where [商品编号]=:sp").toDouble();

    std::atomic<qint64> checkedIn{0}, sold{0}, conflicts{0}, errors{0};
    std::mutex m;
    std::vector<double> latencies;
    std::vector<std::unique_ptr<data::TqelvoDMForm>> desks;
    for (int i = 0; i < 8; ++i) desks.push_back(data::TqelvoDMForm::openServer(params(kDatabase)));
    QElapsedTimer wall;
    wall.start();
    std::vector<std::thread> threads;
    for (int d = 0; d < 8; ++d)
        threads.emplace_back([&, d] {
            std::mt19937 pick(100 + d);
            frontdesk::CheckIn desk(*desks[d], "前台");
            std::vector<double> mine;
            for (int n = 0; wall.elapsed() < seconds * 1000; ++n) {
                const QString card = cards[int(pick() % cards.size())];
                QElapsedTimer t;
                t.start();
                try {
                    if (n % 3 == 2) {
                        billing::SaleBasket basket(desks[d]->mainADOC());
                        basket.clear();
                        basket.add(product, "1", "1");
                        billing::SaleRequest r;
                        r.card = card;
                        r.payment.method = billing::PayMethod::Cash;
                        if (billing::checkout(desks[d]->mainADOC(), r, "前台", Clock::now())) ++sold;
                    } else if (desk.record(card)) {
                        ++checkedIn;
                    }
                } catch (const db::DbError& e) {
                    (e.isConflict() ? conflicts : errors)++;
                }
                mine.push_back(msSince(t));
            }
            std::lock_guard<std::mutex> g(m);
            latencies.insert(latencies.end(), mine.begin(), mine.end());
        });
    for (auto& t : threads) t.join();
    const double secs = wall.elapsed() / 1000.0;
    std::sort(latencies.begin(), latencies.end());
    const double p95 = latencies.empty() ? 0 : latencies[size_t(latencies.size() * 0.95)];
    const qint64 visits = total("select count(*) from [会员登记]").toLongLong() - visits0;
    const qint64 counted = total("select sum([刷卡次数]) from [会员信息]").toLongLong() - counted0;
    const qint64 sales = total("select count(*) from [会员消费]").toLongLong() - sales0;
    const double stock = stock0 - total("select [数量] from [商品信息] where [商品编号]=:sp").toDouble();
    const qint64 lost = (checkedIn - visits) + (checkedIn - counted) + (sold - sales) + (sold - qint64(stock + 0.5));
    std::printf("BENCH server_load desks=8 seconds=%.0f tps=%.1f p95_ms=%.3f checkins=%lld sales=%lld "
                "conflicts=%lld errors=%lld lost_or_doubled=%lld\n",
                secs, double(latencies.size()) / secs, p95, static_cast<long long>(checkedIn.load()),
                static_cast<long long>(sold.load()), static_cast<long long>(conflicts.load()),
                static_cast<long long>(errors.load()), static_cast<long long>(lost));
    std::fflush(stdout);
}
} // namespace

void benchServer(data::TqelvoDMForm& file, int members) {
    if (qEnvironmentVariableIsEmpty("PGHOST")) {
        std::fprintf(stderr, "server: no database server (run the benchmark through scripts/pgtest)\n");
        return;
    }
    // VELMO_SERVER_KEEP on a server that outlives the run: the copied club is
    // kept as a template database and later runs start from a copy of it
    // instead of copying every row again.
    const bool keep = !qEnvironmentVariableIsEmpty("VELMO_SERVER_KEEP");
    const QString kept = kDatabase + QStringLiteral("_kept");
    bool copied = false;
    {
        auto admin = db::Connection::openServer(params(QString()));
        admin->execScript("DROP DATABASE IF EXISTS " + kDatabase);
        copied = keep && db::Query::scalar(*admin, "select count(*) from pg_database where datname = :d", {{"d", kept}})
                             .toLongLong() > 0;
        admin->execScript("CREATE DATABASE " + kDatabase +
                          (copied ? " TEMPLATE " + kept + " STRATEGY FILE_COPY" : QString()));
    }
    // Lookups and check-ins on the same 2 000 members on both backends; the
    // load on every member of the club.
    QStringList cards, everyone;
    for (int i = 0; i < members; ++i) everyone << cardOf(i);
    for (int i = 0; i < std::min(members, 2000); ++i) cards << cardOf(i);
    auto server = data::TqelvoDMForm::openServer(params(kDatabase));
    if (!copied) {
        QElapsedTimer t;
        t.start();
        copyClub(file.mainADOC(), server->mainADOC());
        std::fprintf(stderr, "server: the club copied in %.1f s\n", msSince(t) / 1000);
        if (keep) {
            // A template must have no connections while it is copied.
            server.reset();
            auto admin = db::Connection::openServer(params(QString()));
            admin->execScript("CREATE DATABASE " + kept + " TEMPLATE " + kDatabase + " STRATEGY FILE_COPY");
            server = data::TqelvoDMForm::openServer(params(kDatabase));
        }
    } else {
        std::fprintf(stderr, "server: the club taken from %s\n", qPrintable(kept));
    }
    lookups(file, *server, cards);
    checkIns(file, *server, cards);
    businessYear(file, *server);
    const int seconds = qEnvironmentVariableIsEmpty("VELMO_LOAD_SECONDS") ? 60 : qEnvironmentVariableIntValue("VELMO_LOAD_SECONDS");
    load(everyone, seconds);
}

} // namespace velmo::bench
