// Front-desk benchmarks over a large generated club. Each prints one line
//   BENCH <name> median_ms=<m> p95_ms=<p> floor_ms=<f> ratio=<m/f>
// where the floor is the same reads as bare SQL statements on the same file,
// measured in the same run.
#include "bench/measure.h"
#include "bench/audit.h"
#include "bench/clubgen.h"
#include "bench/classes.h"
#include "bench/filework.h"
#include "bench/coaching.h"
#include "bench/goods.h"
#include "bench/lockerleave.h"
#include "bench/pdfexport.h"
#include "bench/register.h"
#include "bench/reminders.h"
#include "bench/server.h"
#include "bench/shift.h"
#include "bench/startup.h"
#include "bench/stats.h"
#include "data/qelvoDM.h"
#include "frontdesk/lookup.h"
#include "platform/clock.h"
#include "platform/db/error.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <map>
#include <sqlcipher/sqlite3.h>
#include <vector>

using namespace velmo;
using velmo::bench::msSince;
using velmo::bench::report;

namespace {

// Deterministic sample of members.
class Pick {
public:
    // The same seed gives the same members in the same order on every run, which keeps results
    // comparable.
    explicit Pick(uint64_t seed) : s_(seed) {}
    int below(int n) {
        // A linear congruential step; the unsigned product wraps modulo 2^64, which is well
        // defined.
        s_ = s_ * 6364136223846793005ULL + 1442695040888963407ULL;
        // Uses the upper 31 bits, because the low bits of such a generator repeat after short
        // periods. The result lies in 0 .. n-1, and n must be above zero.
        return static_cast<int>((s_ >> 33) % static_cast<uint64_t>(n));
    }

private:
    uint64_t s_;
};

// One statement prepared, bound, stepped to the end and finalised, every
// column's value fetched: what the engine itself costs for a read.
class Bare {
public:
    // With `keep`, each text is prepared once and reset between runs, as the
    // program's own statements are: for the record only, not a floor.
    explicit Bare(sqlite3* db, bool keep = false) : db_(db), keep_(keep) {}
    ~Bare() {
        for (auto& [sql, st] : kept_) sqlite3_finalize(st);
    }
    // Runs `sql`; binds `value` to :name when given. Calls `row` on each row.
    template <typename RowFn>
    int read(const QByteArray& sql, const char* name, const QByteArray& value, RowFn row) {
        sqlite3_stmt* st = keep_ ? kept_[sql] : nullptr;
        if (!st && sqlite3_prepare_v2(db_, sql.constData(), sql.size(), &st, nullptr) != SQLITE_OK)
            throw db::DbError(QString::fromUtf8(sqlite3_errmsg(db_)));
        if (name) sqlite3_bind_text(st, sqlite3_bind_parameter_index(st, name), value.constData(), value.size(),
                                    SQLITE_TRANSIENT);
        int n = 0;
        const int cols = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW) {
            sink_ += velmo::bench::touchRow(st, cols);
            row(st);
            ++n;
        }
        if (keep_) {
            sqlite3_reset(st);
            kept_[sql] = st;
        } else {
            sqlite3_finalize(st);
        }
        return n;
    }
    int read(const QByteArray& sql, const char* name = nullptr, const QByteArray& value = {}) {
        return read(sql, name, value, [](sqlite3_stmt*) {});
    }
    int64_t sink() const { return sink_; }

private:
    sqlite3* db_;
    bool keep_;
    std::map<QByteArray, sqlite3_stmt*> kept_;
    int64_t sink_ = 0;
};

// Finds a column by its exact name, since "select *" does not fix its position. The text is
// copied, because SQLite's pointer is good only until the next step. An unknown column or a null
// gives an empty array.
QByteArray columnText(sqlite3_stmt* st, const char* column) {
    for (int c = 0; c < sqlite3_column_count(st); ++c)
        if (qstrcmp(sqlite3_column_name(st, c), column) == 0)
            return QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
    return {};
}

// The reads of one member lookup, statement for statement. (Today's leave
// is found in the leave list, so it is no read of its own.)
void floorLookup(Bare& b, data::TqelvoDMForm& dm, const QByteArray& card) {
    static const QByteArray member = "select * from [会员信息] where [会员卡号]=:hykh";
    static const QByteArray settings = "select * from [其它设置]";
    static const QByteArray type = "select * from [会员卡类型] where [类型名称]=:lxmc order by [编号]";
    static const QByteArray visits = "select * from [会员登记] where [会员卡号]=:hykh order by [登记时间],[编号]";
    static const QByteArray locker = "select * from [衣柜设置] where [衣柜编号]=:ygbh";
    static const QByteArray lockerReminder =
        "select [到期日期] from [衣柜设置] where [会员卡号]=:hykh and [状态]='已租' and [临时出租]=0 order by [编号]";
    static const QByteArray events =
        "select [提醒类型],[提醒时间],[提醒内容] from [事件提醒] where [会员卡号]=:hykh order by [提醒类型],[编号]";
    static const QByteArray hyczjl = dm.ADOQ_hyczjl.sql().toUtf8(), sjhzjl = dm.ADOQ_sjhzjl.sql().toUtf8(),
                            xfsjjl = dm.ADOQ_xfsjjl.sql().toUtf8(), hyqjhykh = dm.ADOQ_hyqjhykh.sql().toUtf8(),
                            hytx = dm.ADODS_hytx.sql().toUtf8(), tmphydj = dm.ADODS_tmphydj.sql().toUtf8(),
                            hyxf = dm.ADOQ_hyxf.sql().toUtf8(), dhsp = dm.ADOQ_dhsp.sql().toUtf8();
    QByteArray typeName, lockerNo;
    b.read(member, ":hykh", card, [&](sqlite3_stmt* st) {
        typeName = columnText(st, "会员类型");
        lockerNo = columnText(st, "衣柜编号");
    });
    b.read(settings);
    b.read(type, ":lxmc", typeName);
    b.read(visits, ":hykh", card);
    if (!lockerNo.isEmpty()) b.read(locker, ":ygbh", lockerNo);
    for (const QByteArray* s : {&hyczjl, &sjhzjl, &xfsjjl, &hyqjhykh}) b.read(*s, ":hykh", card);
    b.read(lockerReminder, ":hykh", card);
    b.read(events, ":hykh", card);
    b.read(hytx);
    b.read(tmphydj);
    b.read(hyxf, ":hykh", card);
    b.read(dhsp, ":hykh", card);
}

void benchLookup(data::TqelvoDMForm& dm, int members) {
    frontdesk::MemberLookup lookup(dm);
    Bare bare(dm.mainADOC().handle());
    Pick pick(7);
    auto card = [&] { return bench::cardOf(pick.below(members)); };
    for (int i = 0; i < 50; ++i) {
        lookup.lookup(card());
        floorLookup(bare, dm, card().toLatin1());
    }
    const int n = 1000;
    std::vector<double> ours, floor;
    ours.reserve(n);
    floor.reserve(n);
    int visitRows = 0;
    for (int i = 0; i < n; ++i) {
        // Different members for the two sides, so neither reads pages the
        // other has just brought into the cache; the order alternates.
        const QString a = card();
        const QByteArray b = card().toLatin1();
        auto runOurs = [&] {
            QElapsedTimer t;
            t.start();
            const auto r = lookup.lookup(a);
            ours.push_back(msSince(t));
            if (!r.shown()) throw db::DbError("benchmark member not found: " + a);
            visitRows += dm.ADODS_tmphydj.recordCount();
        };
        auto runFloor = [&] {
            QElapsedTimer t;
            t.start();
            floorLookup(bare, dm, b);
            floor.push_back(msSince(t));
        };
        if (i % 2) { runOurs(); runFloor(); } else { runFloor(); runOurs(); }
    }
    std::fprintf(stderr, "lookup: %d members, %.1f visits listed on average (sink %lld)\n", n,
                 double(visitRows) / n, static_cast<long long>(bare.sink() % 10));
    // For the record: the same bare reads sharing one read lock, as the
    // lookup's statements do, prepared afresh and kept prepared.
    for (const bool keep : {false, true}) {
        Bare reads(dm.mainADOC().handle(), keep);
        std::vector<double> locked;
        for (int i = 0; i < n; ++i) {
            const QByteArray b = card().toLatin1();
            QElapsedTimer t;
            t.start();
            sqlite3_exec(dm.mainADOC().handle(), "BEGIN", nullptr, nullptr, nullptr);
            floorLookup(reads, dm, b);
            sqlite3_exec(dm.mainADOC().handle(), "COMMIT", nullptr, nullptr, nullptr);
            locked.push_back(msSince(t));
        }
        std::sort(locked.begin(), locked.end());
        std::fprintf(stderr, "lookup: the bare reads inside one read transaction%s: median %.3f ms\n",
                     keep ? ", kept prepared" : "", locked[locked.size() / 2]);
    }
    report("lookup", ours, floor);
}

// Times the filter behind the search box on an already loaded list, against a bare statement that
// searches the table for the same text.
void benchQuickSearch(data::TqelvoDMForm& dm, int members) {
    db::Dataset& list = dm.ADODS_jsrxx;
    QElapsedTimer open;
    open.start();
    // Closed first, so the opening is a real load even if the list was open before.
    list.close();
    list.open();
    std::fprintf(stderr, "quicksearch: member list of %d rows opened in %.1f ms\n", list.totalCount(), msSince(open));

    // Keystrokes: the operator types part of a card number or of a name, one
    // character at a time; every keystroke filters the whole list again.
    Pick pick(11);
    QStringList keys;
    for (int i = 0; i < 40; ++i) {
        // Four characters from the fourth on. A part such as "4071" becomes the keystrokes 4, 40,
        // 407 and 4071.
        const QString card = bench::cardOf(pick.below(members)).mid(3, 4);
        for (int k = 1; k <= card.size(); ++k) keys << card.left(k);
        db::Query q(dm.mainADOC(), "select [会员姓名] from [会员信息] where [会员卡号]=:hykh");
        q.bind("hykh", bench::cardOf(pick.below(members)));
        // The name comes from a second draw, not from the card above. A card without a member adds
        // no name keys.
        if (q.next())
            for (int k = 1; k <= q.text("会员姓名").size(); ++k) keys << q.text("会员姓名").left(k);
    }
    Bare bare(dm.mainADOC().handle());
    // :t appears twice but is one named parameter, so a single bind fills both places. The "or"
    // matches the dataset filter, which is given the same two columns.
    const QByteArray floorSql =
        "select [会员卡号],[会员姓名],[会员类型],[加入时间],[备注说明] from [会员信息] "
        "where instr([会员卡号],:t)>0 or instr([会员姓名],:t)>0 order by [会员卡号]";
    const QStringList columns = {"会员卡号", "会员姓名"};
    // The first five keys are filtered once untimed; they come round again in the measured loop.
    for (int i = 0; i < 5; ++i) list.setContainsFilter(columns, keys[i]);
    std::vector<double> ours, floor;
    for (const QString& key : keys) {
        QElapsedTimer t;
        t.start();
        list.setContainsFilter(columns, key);
        ours.push_back(msSince(t));
        // Read between the two timings, so it counts for neither.
        const int shown = list.recordCount();
        t.restart();
        const int bareShown = bare.read(floorSql, ":t", key.toUtf8());
        floor.push_back(msSince(t));
        if (shown != bareShown)
            std::fprintf(stderr, "quicksearch: '%s' shows %d rows, the bare statement %d\n", qPrintable(key), shown,
                         bareShown);
    }
    // The list is shared through the data module: a filter left on it would hide rows from later
    // users.
    list.clearFilter();
    list.close();
    std::fprintf(stderr, "quicksearch: %lld keystrokes\n", static_cast<long long>(keys.size()));
    report("quicksearch", ours, floor);
}

} // namespace

int main(int argc, char** argv) {
    // Some benchmarks drive windows: they run offscreen unless told otherwise.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString cache = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("bench-data");
    const QStringList only = argc > 2 ? QString::fromLocal8Bit(argv[2]).split(',', Qt::SkipEmptyParts)
                                      : QStringList();
    // Needs no club: runs first, and alone without generating one.
    if (only.isEmpty() || only.contains(QLatin1String("pdfexport"))) {
        const int pages = qEnvironmentVariableIntValue("VELMO_BENCH_PDF_PAGES");
        bench::benchPdfExport(cache + QStringLiteral("/scratch"), pages > 0 ? pages : 5000);
        if (only == QStringList{QStringLiteral("pdfexport")}) return 0;
    }
    // The operation log: on databases of its own, no club needed.
    if (only.isEmpty() || only.contains(QLatin1String("audit"))) {
        try {
            Clock::fix(QDateTime::fromString(QString::fromLatin1(bench::kBenchToday), "yyyy-MM-dd hh:mm:ss"));
            bench::benchAudit(cache + QStringLiteral("/scratch"));
        } catch (const db::DbError& e) {
            std::fprintf(stderr, "benchmark failed: %s\n", qPrintable(e.text()));
            return 1;
        }
        if (only == QStringList{QStringLiteral("audit")}) return 0;
    }
    try {
        const bench::ClubSize size;
        const QString file = bench::ensureClub(cache, size);
        Clock::fix(QDateTime::fromString(QString::fromLatin1(bench::kBenchToday), "yyyy-MM-dd hh:mm:ss"));
        auto dm = data::TqelvoDMForm::open(file, bench::kBenchPassword);
        // Optional second argument: a comma-separated list of benchmark groups to run.
        const auto wanted = [&](const char* name) { return only.isEmpty() || only.contains(QLatin1String(name)); };
        if (wanted("lookup")) benchLookup(*dm, size.members);
        if (wanted("quicksearch")) benchQuickSearch(*dm, size.members);
        if (wanted("lockers")) bench::benchLockerList(*dm);
        if (wanted("classes")) bench::benchClasses(*dm, size.members);
        if (wanted("leave")) bench::benchLeaveList(*dm);
        if (wanted("startup")) bench::benchStartup(file, bench::kBenchPassword, cache + QStringLiteral("/startup"));
        if (wanted("filework")) bench::benchFileWork(file, bench::kBenchPassword, cache + QStringLiteral("/filework"));
        if (wanted("goods")) bench::benchGoods(*dm);
        if (wanted("coaching")) bench::benchCoachingYear(*dm);
        if (wanted("dailyreminders")) bench::benchDailyReminders(*dm);
        if (wanted("eventquery")) bench::benchEventQuery(*dm);
        if (wanted("register")) bench::benchRegister(*dm);
        if (wanted("topupyear")) bench::benchTopUpYear(*dm);
        if (wanted("export") || wanted("registerreport"))
            bench::benchRegisterWindow(*dm, cache + QStringLiteral("/scratch"), wanted("export"), wanted("registerreport"));
        if (wanted("stats")) bench::benchStats(*dm);
        if (wanted("shift")) bench::benchShift(*dm);
        // Only when named: it needs a server (scripts/pgtest) and runs a minute of load.
        if (only.contains(QLatin1String("server"))) bench::benchServer(*dm, size.members);
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", qPrintable(e.text()));
        return 1;
    }
    return 0;
}
