/*
 * Times two operations on group classes: reading one week of the timetable, and making one
 * booking. A year of classes is first written into the club if it has none, through raw SQLite
 * statements in one transaction. The week read is compared with the bare statement row by row
 * through a folded key, and its result then supplies the classes with free places that the booking
 * part uses. Each booking, ours or the floor's, is deleted again outside the timed span, so later
 * runs find the same places free.
 */
#include "bench/classes.h"
#include "bench/clubgen.h"
#include "bench/measure.h"

#include "classes/booking.h"
#include "classes/timetable.h"
#include "data/qelvoDM.h"
#include "platform/clock.h"
#include "platform/db/error.h"
#include "platform/db/query.h"

#include <QElapsedTimer>
#include <cstdio>
#include <sqlcipher/sqlite3.h>
#include <vector>

namespace velmo::bench {

namespace {

constexpr int kClassesPerWeek = 500;
constexpr int kPlaces = 40;
constexpr int kWeeks = 52;

// Runs SQL that returns nothing of interest. The message is allocated by SQLite, so it is copied
// into a QString and freed before the throw.
void exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        const QString e = QString::fromUtf8(err ? err : "?");
        sqlite3_free(err);
        throw db::DbError(e);
    }
}

// The caller owns the statement and has to finalize it.
sqlite3_stmt* prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
        throw db::DbError(QString::fromUtf8(sqlite3_errmsg(db)));
    return st;
}

// Parameter numbers start at 1. SQLITE_TRANSIENT makes SQLite take its own copy, which is needed
// because the UTF-8 buffer is gone when this returns.
void bindText(sqlite3_stmt* st, int i, const QString& s) {
    const QByteArray b = s.toUtf8();
    sqlite3_bind_text(st, i, b.constData(), b.size(), SQLITE_TRANSIENT);
}

// For statements that return no rows: anything but SQLITE_DONE is an error. The reset makes the
// statement ready for the next row but keeps the old bindings, so the loops below bind each
// parameter again.
void step(sqlite3* db, sqlite3_stmt* st) {
    if (sqlite3_step(st) != SQLITE_DONE) throw db::DbError(QString::fromUtf8(sqlite3_errmsg(db)));
    sqlite3_reset(st);
}

// A year of classes around the benchmark's today (half a year back, half
// ahead), 500 a week in 12 rooms from 06:00, 40 places each, taken about 40 a
// class (20 000 bookings a week): past ones attended or not come, coming ones
// booked with a few waiting. Added once to the cached club.
void ensureClasses(db::Connection& c, int members) {
    // A single class is enough to skip the work. That holds because the rows below are committed
    // together, so a club has either none of them or the full year.
    if (db::Query::scalar(c, "select count(*) from [团课排期]").toLongLong() > 0) return;
    std::fprintf(stderr, "adding a year of group classes to the benchmark club ...\n");
    QElapsedTimer t;
    t.start();
    sqlite3* db = c.handle();
    exec(db, "BEGIN");
    const char* names[] = {"动感单车", "瑜伽", "搏击操", "普拉提", "尊巴", "杠铃操", "踏板操", "核心训练", "拉伸", "HIIT"};
    sqlite3_stmt* item = prepare(db, "insert into [团课项目] ([项目名称],[时长],[默认人数],[扣次数],[说明],[状态]) "
                                     "values(?,60,40,1,'','可用')");
    // The order of insertion matters: the classes below refer to these rows as itemNo + 1, which
    // expects the numbering to start at 1 and follow the array.
    for (const char* n : names) {
        bindText(item, 1, QString::fromUtf8(n));
        step(db, item);
    }
    sqlite3_finalize(item);
    sqlite3_stmt* cls = prepare(db, "insert into [团课排期] ([编号],[项目编号],[项目名称],[上课日期],[开始时间],[结束时间],"
                                    "[教室],[教练姓名],[人数上限],[状态],[备注]) values(?,?,?,?,?,?,?,?,?,'正常','')");
    sqlite3_stmt* bk = prepare(db, "insert into [团课预约] ([排期编号],[会员卡号],[会员姓名],[预约时间],[状态],[候补序号],"
                                   "[操作员]) values(?,?,?,?,?,?,'前台')");
    const QDate today = Clock::today();
    // Week 0 starts 26 weeks before this week's Monday, so w = 26 is the current week, w = 27 the
    // one benchClasses reads, and w = 51 the last.
    const QDate first = classes::mondayOf(today).addDays(-7 * (kWeeks / 2));
    // A fixed seed repeats the same sequence on each build. An extra call to next shifts every
    // value drawn after it, and so changes the generated club.
    uint64_t rng = 12345;
    const auto next = [&rng](int n) {
        // Linear congruential step, wrapping modulo 2^64. The low bits of such a generator repeat
        // quickly, so the result comes from the top 31 bits. n must be positive; the result lies
        // in 0..n-1.
        rng = rng * 6364136223846793005ULL + 1442695040888963407ULL;
        return int((rng >> 33) % uint64_t(n));
    };
    qint64 id = 0;
    for (int w = 0; w < kWeeks; ++w) {
        for (int k = 0; k < kClassesPerWeek; ++k) {
            // k deals the classes out over the days, and k / 7 gives each class of a day its own
            // pair of room and hour. For k = 100 the day is Wednesday (100 % 7 = 2) and k / 7 =
            // 14, so slot 1, room index 2 and 09:00 in 3号厅.
            const QDate day = first.addDays(7 * w + k % 7);
            const int slot = (k / 7) / 12;          // 71 classes a day: 12 rooms, 6 hours
            const int room = (k / 7) % 12;
            // Slots 0 to 5 start at 6, 9, 12, 15, 18 and 21, so hour + 1 stays within the day.
            const int hour = 6 + slot * 3 % 16;
            const int itemNo = k % 10;
            ++id;
            sqlite3_bind_int64(cls, 1, id);
            sqlite3_bind_int64(cls, 2, itemNo + 1);
            bindText(cls, 3, QString::fromUtf8(names[itemNo]));
            bindText(cls, 4, day.toString("yyyy-MM-dd"));
            bindText(cls, 5, QStringLiteral("%1:00").arg(hour, 2, 10, QChar('0')));
            bindText(cls, 6, QStringLiteral("%1:00").arg(hour + 1, 2, 10, QChar('0')));
            bindText(cls, 7, QStringLiteral("%1号厅").arg(room + 1));
            bindText(cls, 8, QStringLiteral("教练%1").arg(room + 1));
            sqlite3_bind_int(cls, 9, kPlaces);
            step(db, cls);
            // Classes of today count as coming ones, whatever their hour.
            const bool past = day < today;
            const int taken = 30 + next(15);        // 30..44: some classes full with a waiting list
            for (int b = 0; b < taken; ++b) {
                const int m = next(members);
                sqlite3_bind_int64(bk, 1, id);
                bindText(bk, 2, cardOf(m));
                bindText(bk, 3, QStringLiteral("会员%1").arg(m));
                bindText(bk, 4, day.addDays(-1 - next(5)).toString("yyyy-MM-dd") + QStringLiteral(" 10:00:00"));
                // Bookings are numbered from 0, so the first 40 have a place. With taken = 43, b =
                // 40, 41 and 42 wait, at positions 1, 2 and 3.
                const bool waiting = b >= kPlaces;
                // In a past class the waiting ones end as 已取消, and about one in ten of the others
                // as 缺席. next(10) is drawn only for past classes, so the random sequence also
                // depends on today's date.
                const char* state = waiting ? (past ? "已取消" : "候补")
                                            : (past ? (next(10) == 0 ? "缺席" : "已签到") : "已预约");
                bindText(bk, 5, QString::fromUtf8(state));
                sqlite3_bind_int(bk, 6, waiting && !past ? b - kPlaces + 1 : 0);
                step(db, bk);
            }
        }
    }
    sqlite3_finalize(cls);
    sqlite3_finalize(bk);
    exec(db, "COMMIT");
    // Gives SQLite's planner statistics on the new rows; without them it would choose plans for
    // the class queries without knowing the table sizes.
    exec(db, "ANALYZE");
    std::fprintf(stderr, "added %lld classes in %.1f s\n", id, t.elapsed() / 1000.0);
}

} // namespace

void benchClasses(data::TqelvoDMForm& dm, int members) {
    db::Connection& c = dm.mainADOC();
    ensureClasses(c, members);
    // Next week's Monday: the classes of that week all lie ahead, so they can still be booked.
    const QDate monday = classes::mondayOf(Clock::today()).addDays(7);

    // The week grid's read: every class of the week with its places.
    std::vector<classes::ClassSession> shown;
    auto ours = [&] { shown = classes::week(c, monday); };
    const Binds binds = {{":rq1", monday.toString("yyyy-MM-dd").toUtf8()},
                         {":rq2", monday.addDays(7).toString("yyyy-MM-dd").toUtf8()}};
    int64_t keys = 0;
    int bareRows = 0;
    auto floor = [&] {
        keys = 0;
        bareRows = bareRead(c.handle(), classes::sessionsBetweenSql(), binds, -1, keys);
    };
    // One untimed run of each side warms the cache and supplies the rows compared below.
    ours();
    floor();
    int64_t ourKeys = 0;
    int booked = 0;
    for (const auto& s : shown) {
        // The fold depends on order as well as on the ids, so the same classes in another order
        // also show as a difference. It has to match the fold bareRead applies to the first
        // column.
        ourKeys = ourKeys * 31 + s.id;
        booked += s.booked + s.waiting;
    }
    if (int(shown.size()) != bareRows || ourKeys != keys)
        std::fprintf(stderr, "classweek: the grid holds %zu classes, the bare statement %d\n", shown.size(), bareRows);
    std::fprintf(stderr, "classweek: %zu classes, %d bookings in the week of %s\n", shown.size(), booked,
                 qPrintable(monday.toString("yyyy-MM-dd")));
    timeBoth("classweek", ours, floor);

    // One booking with every check (the class locked and counted, the member,
    // ended bookings settled, twice, overlap, card, no-shows), into classes of
    // the coming week with free places; each booking is taken back untimed.
    // The floor is the booking's one insert alone.
    std::vector<qint64> open;
    for (const auto& s : shown)
        if (!s.full()) open.push_back(s.id);
    if (open.empty()) throw db::DbError("classbook: no class with a free place");
    // Members whose cards are valid then, so most bookings go through every check to the insert.
    QStringList cards;
    {
        db::Query q(c, "select [会员卡号] from [会员信息] where [会员状态]='可用' and [到期日期]>:rq "
                       "and [有效次数]>=0 order by [会员卡号]");
        q.bind("rq", monday.addDays(7).toString("yyyy-MM-dd"));
        while (q.next() && cards.size() < 5000) cards << q.text("会员卡号");
    }
    if (cards.isEmpty()) throw db::DbError("classbook: no member with a valid card");
    std::vector<double> ob, fb;
    int refused = 0;
    QStringList why;
    for (int i = 0; i < 41; ++i) {
        // Fixed strides spread the runs over classes and members without a random source. With
        // 5000 cards, i = 1 takes index 2919 and i = 2 index 838; no card comes twice in the 41
        // runs.
        const qint64 session = open[size_t(i * 7) % open.size()];
        const QString card = cards[(i * 7919) % cards.size()];
        QElapsedTimer t;
        t.start();
        const auto o = classes::book(c, session, card, QStringLiteral("前台"), Clock::now(), true);
        // The time is taken before the result is looked at, so refused attempts are in the figures
        // too. The message after the loop tells how many there were and why.
        ob.push_back(msSince(t));
        if (o) db::Query::run(c, "delete from [团课预约] where [编号]=:b", {{"b", o->id}});
        else {
            ++refused;
            if (!why.contains(o.refusal.text)) why << o.refusal.text;
        }
        t.restart();
        db::Query::run(c, "insert into [团课预约] ([排期编号],[会员卡号],[会员姓名],[预约时间],[状态],[候补序号],[操作员]) "
                          "values(:bh,:hykh,'x',:sj,'已预约',0,'前台')",
                       {{"bh", session}, {"hykh", card}, {"sj", Clock::nowText()}});
        fb.push_back(msSince(t));
        // lastInsertId belongs to the connection's latest insert, so no other insert may come
        // between the floor's statement and this delete.
        db::Query::run(c, "delete from [团课预约] where [编号]=:b", {{"b", c.lastInsertId()}});
    }
    if (refused)
        std::fprintf(stderr, "classbook: %d of 41 bookings were refused (%s)\n", refused, qPrintable(why.join("; ")));
    report("classbook", ob, fb);
}

} // namespace velmo::bench
