/*
 * Times the daily reminder list and the event query page against bare SELECT statements that
 * should give as many rows. Each benchmark first runs both sides three times untimed and compares
 * the row counts of the last round, printing a difference to stderr without stopping. Thirty timed
 * pairs follow and go to report. The lead days are read once from the database, and monthDays and
 * after turn them into the limits the bare statements use, so these must keep step with the rules
 * of the reminders code.
 */
#include "bench/measure.h"
#include "bench/reminders.h"

#include "data/qelvoDM.h"
#include "platform/clock.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "reminders/dailyreminders.h"
#include "reminders/eventdue.h"
#include "reminders/eventreminders.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <sqlcipher/sqlite3.h>
#include <vector>

namespace velmo::bench {

namespace {

// Steps `sql` (named texts bound) to the end, fetching every column; returns the rows.
int bare(sqlite3* db, const QByteArray& sql, const std::vector<std::pair<const char*, QByteArray>>& binds = {}) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), sql.size(), &st, nullptr) != SQLITE_OK)
        throw db::DbError(QString::fromUtf8(sqlite3_errmsg(db)));
    // SQLITE_STATIC leaves the texts uncopied, which holds because binds outlives the stepping and
    // the finalize below.
    for (const auto& [name, value] : binds)
        sqlite3_bind_text(st, sqlite3_bind_parameter_index(st, name), value.constData(), value.size(), SQLITE_STATIC);
    int n = 0;
    int64_t sink = 0;
    const int cols = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        sink += touchRow(st, cols);
        ++n;
    }
    sqlite3_finalize(st);
    // Prints nothing; it only gives the sum a use, so the fetched values are not computed for no
    // purpose.
    if (sink < 0) std::fputs("", stderr);
    return n;
}

// The month-days of the birthday window as a literal list ('12-20','12-21',…).
QByteArray monthDays(const QDate& today, int lead) {
    // Both ends count, and the list stops at the year's end: a lead of 3 on 20 December gives
    // '12-20' to '12-23', and a lead of 5 on 30 December gives only '12-30','12-31'. A negative
    // lead yields one empty literal, so the in (...) list is never left blank.
    QByteArray out;
    const QDate last(today.year(), 12, 31);
    for (int i = 0; i <= lead && today.addDays(i) <= last; ++i)
        out += (out.isEmpty() ? "'" : ",'") + today.addDays(i).toString("MM-dd").toLatin1() + "'";
    return out.isEmpty() ? QByteArray("''") : out;
}

// The first day past the window, meant for a strict "<": with a lead of 7 on 1 May it is 9 May, so
// everything dated 8 May is still included. A lead of 0 gives tomorrow.
QByteArray after(const QDate& today, int lead) { return Clock::dateText(today.addDays(lead + 1)).toLatin1(); }

// The four reads of the daily list with the mobiles joined: the rows it holds.
int floorDaily(sqlite3* db, const QDate& today, const reminders::ReminderLeads& l) {
    // Birthdays are matched by month and day alone and whatever the member's state, unlike the
    // expiry read that follows.
    int n = bare(db, "select m.[会员卡号],m.[会员姓名],m.[会员生日],m.[移动电话] from [会员信息] m where m.[会员生日] in (" +
                         monthDays(today, l.birthday) + ")");
    // An empty date sorts before every real one and would pass the "<" test, so it is shut out
    // separately.
    n += bare(db, "select [会员卡号],[会员姓名],[到期日期],[移动电话] from [会员信息] where [会员状态]='可用' "
                  "and [到期日期]<:u and [到期日期]<>''",
              {{":u", after(today, l.member)}});
    // The left join keeps a rented locker whose card has no member row; an inner join would lose
    // it from the count.
    n += bare(db, "select l.[会员卡号],l.[会员姓名],l.[到期日期],m.[移动电话] from [衣柜设置] l left join [会员信息] m "
                  "on m.[会员卡号]=l.[会员卡号] where l.[状态]='已租' and l.[临时出租]=0 and l.[到期日期]<:u "
                  "and l.[到期日期]<>''",
              {{":u", after(today, l.locker)}});
    // The type decides how the time is read: 0 must fall on today, 1 is taken on any day, 2 is
    // matched by its leading day and 3 by its leading month and day. On 5 March the patterns are
    // "05%" and "03-05%".
    n += bare(db, "select e.[会员卡号],e.[会员姓名],e.[提醒时间],m.[移动电话],e.[提醒内容] from [事件提醒] e "
                  "left join [会员信息] m on m.[会员卡号]=e.[会员卡号] where (e.[提醒类型]=0 and e.[提醒时间]>=:d1 "
                  "and e.[提醒时间]<:d2) or e.[提醒类型]=1 or (e.[提醒类型]=2 and e.[提醒时间] like :dd) "
                  "or (e.[提醒类型]=3 and e.[提醒时间] like :md)",
              {{":d1", Clock::dateText(today).toLatin1()},
               {":d2", after(today, 0)},
               {":dd", today.toString("dd").toLatin1() + "%"},
               {":md", today.toString("MM-dd").toLatin1() + "%"}});
    return n;
}

} // namespace

void benchDailyReminders(data::TqelvoDMForm& dm) {
    db::Connection& c = dm.mainADOC();
    sqlite3* db = c.handle();
    const QDate today = Clock::today();
    const reminders::ReminderLeads leads = reminders::readReminderLeads(c);
    // The window's four tabs, opened as at login.
    std::unique_ptr<db::Dataset> tabs[4];
    // The four datasets are made once and refilled by every run, so creating them is not part of
    // the measured time.
    for (auto& t : tabs) t = std::make_unique<db::Dataset>(c);
    auto ours = [&] { return reminders::gatherDailyReminders(c, {tabs[0].get(), tabs[1].get(), tabs[2].get(), tabs[3].get()}, today); };
    int rows = 0, floorRows = 0;
    // Brings the caches of both sides to a settled state before timing; the counts kept are those
    // of the last round.
    for (int i = 0; i < 3; ++i) {
        rows = ours();
        floorRows = floorDaily(db, today, leads);
    }
    if (rows != floorRows)
        std::fprintf(stderr, "dailyreminders: %d rows listed, the bare statements give %d\n", rows, floorRows);
    std::vector<double> a, b;
    for (int i = 0; i < 30; ++i) {
        QElapsedTimer t;
        t.start();
        ours();
        a.push_back(msSince(t));
        t.restart();
        floorDaily(db, today, leads);
        b.push_back(msSince(t));
    }
    std::fprintf(stderr, "dailyreminders: %d rows (%lld events, %lld lockers)\n", rows,
                 db::Query::scalar(c, "select count(*) from [事件提醒]").toLongLong(),
                 db::Query::scalar(c, "select count(*) from [衣柜设置]").toLongLong());
    report("dailyreminders", a, b);
}

void benchEventQuery(data::TqelvoDMForm& dm) {
    db::Connection& c = dm.mainADOC();
    sqlite3* db = c.handle();
    const QDate today = Clock::today();
    const reminders::ReminderLeads leads = reminders::readReminderLeads(c);
    db::Dataset list(c);
    auto ourQuery = [&] { return reminders::runReminderQuery(c, list, reminders::QueryKind::All, {}, today); };
    auto floorQuery = [&] {
        // Mirrors the daily floor without the mobile numbers, so no read here needs a join.
        int n = bare(db, "select [会员卡号],[会员姓名],[会员类型],[会员生日] from [会员信息] where [会员生日] in (" +
                             monthDays(today, leads.birthday) + ")");
        n += bare(db, "select [会员卡号],[会员姓名],[会员类型],[到期日期] from [会员信息] where [会员状态]='可用' "
                      "and [到期日期]<:u and [到期日期]<>''",
                  {{":u", after(today, leads.member)}});
        n += bare(db, "select [会员卡号],[会员姓名],[会员类型],[到期日期] from [衣柜设置] where [状态]='已租' "
                      "and [临时出租]=0 and [到期日期]<:u and [到期日期]<>''",
                  {{":u", after(today, leads.locker)}});
        // Takes every event whatever its date, where the daily list keeps only those due today,
        // and sorts them by type and number as part of the timed work.
        n += bare(db, "select [会员卡号],[会员姓名],[会员类型],[提醒类型],[提醒时间],[提醒内容] from [事件提醒] "
                      "order by [提醒类型],[编号]");
        return n;
    };
    int rows = 0, floorRows = 0;
    for (int i = 0; i < 3; ++i) {
        rows = ourQuery();
        floorRows = floorQuery();
    }
    if (rows != floorRows)
        std::fprintf(stderr, "eventquery: %d rows listed, the bare statements give %d\n", rows, floorRows);
    std::vector<double> ours, floor;
    for (int i = 0; i < 30; ++i) {
        QElapsedTimer t;
        t.start();
        ourQuery();
        ours.push_back(msSince(t));
        t.restart();
        floorQuery();
        floor.push_back(msSince(t));
    }
    list.close();
    std::fprintf(stderr, "eventquery: %d rows of every kind\n", rows);
    report("eventquery", ours, floor);
}

} // namespace velmo::bench
