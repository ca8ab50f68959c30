/*
 * Measures what the operation log costs, in two parts that benchAudit runs one after the other on
 * database files of their own. The first builds a fresh club, times CheckIn::record against the
 * same statements without the log row, and then verifies the log the run left behind. The second
 * keeps a file with a million log rows between runs and times data::verifyLog against a bare read
 * of the same rows. Figures go out through timeBoth and report, remarks to stderr.
 */
#include "bench/audit.h"

#include "bench/measure.h"
#include "data/auditlog.h"
#include "data/qelvoDM.h"
#include "frontdesk/checkin.h"
#include "platform/clock.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace velmo::bench {

namespace {
const QString kPassword = QStringLiteral("bench-audit-key");
// Cards run from A000000 to A003999. The loops below take their numbers modulo this count, so the
// cards they make belong to existing members.
constexpr int kMembers = 4000;
constexpr qint64 kLogRows = 1000000;

// Deletes an earlier file first, so no form may still hold it open; the caller owns the returned
// one. The card type and the members go in under one transaction.
std::unique_ptr<data::TqelvoDMForm> freshClub(const QString& file) {
    QFile::remove(file);
    auto dm = data::TqelvoDMForm::open(file, kPassword);
    db::Connection& c = dm->mainADOC();
    db::Transaction t(c);
    db::Query::run(c, "insert into [会员卡类型] ([类型编号],[类型名称],[有效天数]) values('01','年卡',365)");
    db::Query ins(c, "insert into [会员信息] ([会员卡号],[会员姓名],[会员类型],[会员状态],[开卡日期],[到期日期],"
                     "[加入时间]) values(:k,:n,'年卡','可用','2026-01-01','2027-12-31','2026-01-01')");
    for (int i = 0; i < kMembers; ++i) {
        // One prepared insert serves all 4000 rows, so it is reset before new values are bound. i
        // = 42 gives card A000042.
        ins.reset();
        ins.bind("k", QStringLiteral("A%1").arg(i, 6, 10, QLatin1Char('0'))).bind("n", QStringLiteral("会员%1").arg(i));
        ins.exec();
    }
    t.commit();
    return dm;
}

// The check-in's own statements, as CheckIn::record runs them, without its log row.
void bareCheckIn(data::TqelvoDMForm& dm, const QString& card) {
    db::Connection& c = dm.mainADOC();
    frontdesk::CheckIn ci(dm, QStringLiteral("前台"));
    db::Transaction t(c);
    const auto m = ci.load(card);
    // A value from check is a refusal. Throwing keeps a refused member from passing as a very fast
    // floor run.
    if (!m || ci.check(*m, Clock::now())) throw db::DbError(QStringLiteral("bench member refused: ") + card);
    db::Query::run(c,
                   "insert into [会员登记] ([会员卡号],[会员姓名],[会员类型],[教练姓名],[上课次数],[登记时间],[操作员]) "
                   "values(:hykh,:hyxm,:hylx,:jlxm,1,:djsj,:czy)",
                   {{"hykh", m->card}, {"hyxm", m->name}, {"hylx", m->type}, {"jlxm", m->coach},
                    {"djsj", Clock::nowText()}, {"czy", QStringLiteral("前台")}});
    db::Query::run(c, "update [会员信息] set [刷卡次数]=:a,[有效次数]=:b where [会员卡号]=:k",
                   {{"a", m->visits + 1}, {"b", m->remaining}, {"k", m->card}});
    ci.rebuildVisitList(m->card);
    t.commit();
}

void benchCheckIn(const QString& dir) {
    auto dm = freshClub(dir + QStringLiteral("/audit-checkin.xqd"));
    dm->mainADOC().setOperatorName(QStringLiteral("前台"));
    frontdesk::CheckIn ci(*dm, QStringLiteral("前台"));
    int next = 0;
    // Audited and bare runs draw from one counter, so neighbouring runs hit different members;
    // after A003999 it starts again at A000000.
    auto card = [&next] { return QStringLiteral("A%1").arg(next++ % kMembers, 6, 10, QLatin1Char('0')); };
    // Warm: the key derived, the pages read.
    for (int i = 0; i < 20; ++i) {
        if (!ci.record(card())) throw db::DbError(QStringLiteral("bench check-in refused"));
        bareCheckIn(*dm, card());
    }
    // Counted after the warm pass, so the difference taken below leaves the warm rows out.
    const qint64 before = db::Query::scalar(dm->mainADOC(), "select count(*) from [操作日志]").toLongLong();
    timeBoth("checkin_audited", [&] {
        if (!ci.record(card())) throw db::DbError(QStringLiteral("bench check-in refused"));
    }, [&] { bareCheckIn(*dm, card()); }, 401);
    const qint64 logged = db::Query::scalar(dm->mainADOC(), "select count(*) from [操作日志]").toLongLong() - before;
    const auto check = data::verifyLog(dm->mainADOC());
    std::fprintf(stderr, "checkin_audited: %lld rows logged by the audited check-ins; %s\n",
                 static_cast<long long>(logged), qPrintable(check.message()));
}

void benchVerify(const QString& dir) {
    const QString file = dir + QStringLiteral("/audit-chain.xqd");
    std::unique_ptr<data::TqelvoDMForm> dm;
    if (QFileInfo::exists(file)) {
        dm = data::TqelvoDMForm::open(file, kPassword);
        // A kept file is used again only if its log holds exactly kLogRows rows. Otherwise the
        // form is released here, before freshClub deletes the file.
        if (db::Query::scalar(dm->mainADOC(), "select count(*) from [操作日志]").toLongLong() != kLogRows) dm.reset();
    }
    if (!dm) {
        dm = freshClub(file);
        db::Connection& c = dm->mainADOC();
        QElapsedTimer t;
        t.start();
        db::Transaction tx(c);
        // A round of 4000 rows visits each member once and raises the counts in the text by one: i
        // = 8001 is card A000001 with 2 → 3.
        for (qint64 i = 0; i < kLogRows; ++i)
            data::logOperation(c, data::logcat::kVisit, QStringLiteral("A%1").arg(i % kMembers, 6, 10, QLatin1Char('0')),
                               QStringLiteral("会员登记（登记编号 %1）；刷卡次数：%2 → %3").arg(i).arg(i / kMembers).arg(i / kMembers + 1),
                               QStringLiteral("前台"));
        tx.commit();
        std::fprintf(stderr, "auditverify: %lld rows logged in %.0f ms\n", static_cast<long long>(kLogRows), msSince(t));
    }
    db::Connection& c = dm->mainADOC();
    const QString sql = QStringLiteral("select [编号],[时间],[操作员],[电脑],[类别],[对象],[内容],[校验] from [操作日志] "
                                       "order by [编号]");
    int64_t keys = 0;
    data::LogCheck check = data::verifyLog(c);   // warm
    std::vector<double> ours, floor;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        check = data::verifyLog(c);
        ours.push_back(msSince(t));
        t.restart();
        const int rows = bareRead(c.handle(), sql, nullptr, keys);
        floor.push_back(msSince(t));
        // The floor is comparable only if both sides went over the same number of rows. A
        // difference is printed, and the figures are still reported.
        if (rows != check.rows) std::fprintf(stderr, "auditverify: checked %lld rows, read %d\n",
                                             static_cast<long long>(check.rows), rows);
    }
    std::fprintf(stderr, "auditverify: %s\n", qPrintable(check.message()));
    report("auditverify", ours, floor);
}
} // namespace

void benchAudit(const QString& scratchDir) {
    QDir().mkpath(scratchDir);
    benchCheckIn(scratchDir);
    benchVerify(scratchDir);
}

} // namespace velmo::bench
