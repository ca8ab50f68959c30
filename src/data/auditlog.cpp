/*
 * Keeps an operation log whose rows form a chain: each row carries a keyed seal over its own
 * fields and the seal of the row before it. A single head row records where the chain starts and
 * ends and has a seal of its own. Appending, resealing and removing old rows lock that head first,
 * while verifyLog walks the rows in number order and reports the first break. The snapshot and
 * text helpers turn the values before and after a change into the content of a log entry.
 */
#include "data/auditlog.h"

#include "data/schema.h"
#include "platform/clock.h"
#include "platform/money.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/seal.h"

#include <QSysInfo>
#include <QLocale>
#include <optional>

namespace velmo::data {

namespace {
const QString kHeadTable = QStringLiteral("操作日志链头");

// What a row's seal covers: its own fields and the seal of the row before it.
struct LogRow {
    // The text fields are views and own no bytes, so a seal that is needed after the query moves
    // on has to be copied with toByteArray.
    qint64 id = 0;
    QByteArrayView at, operatorName, desk, category, object, content, seal;
};

// The order of the fields is part of the seal: changing it, or adding a field, would make the rows
// already stored fail the check. The number is included, so a renumbered row fails as well.
QByteArray rowSeal(const QByteArray& key, qint64 id, QByteArrayView at, QByteArrayView op, QByteArrayView desk,
                   QByteArrayView category, QByteArrayView object, QByteArrayView content, QByteArrayView previous) {
    seal::Mac m(key);
    m.add(id).add(at).add(op).add(desk).add(category).add(object).add(content).add(previous);
    return m.hex();
}

// The chain's two ends as stored in the single row numbered 1. When that row is missing, present
// stays false and the other fields keep their empty defaults.
struct Head {
    bool present = false;
    qint64 start = 0;        // 起点编号: the chain's first row (0: nothing logged yet)
    QByteArray startSeal;    // 起点校验: the seal that row was sealed to ('' for a new log)
    qint64 last = 0;         // 末行编号
    QByteArray lastSeal;     // 末行校验
    QByteArray seal;         // 校验 of the head itself
};

// The leading word keeps a head seal distinct from a row seal. The seal field itself is left out,
// since it holds the result.
QByteArray headSeal(const QByteArray& key, const Head& h) {
    seal::Mac m(key);
    m.add(QByteArrayView("head")).add(h.start).add(h.startSeal).add(h.last).add(h.lastSeal);
    return m.hex();
}

// With lock set the row is read for update, which the writers do inside their transaction so that
// the lock lasts until it ends.
Head readHead(db::Connection& c, bool lock) {
    db::Query q(c, QStringLiteral("select [起点编号],[起点校验],[末行编号],[末行校验],[校验] from [操作日志链头] "
                                  "where [编号]=1"));
    if (lock) q.lockForUpdate();
    Head h;
    if (!q.next()) return h;
    h.present = true;
    h.start = q.integer("起点编号");
    h.startSeal = q.text("起点校验").toUtf8();
    h.last = q.integer("末行编号");
    h.lastSeal = q.text("末行校验").toUtf8();
    h.seal = q.text("校验").toUtf8();
    return h;
}

// `whole`: the head checked before this write; one changed afterwards keeps
// its wrong seal, so no append makes it right again.
void writeHead(db::Connection& c, Head h, bool insert, bool whole = true) {
    if (whole) h.seal = headSeal(c.logKey(), h);
    const QVariantMap p{{"qd", h.start}, {"qdjy", QString::fromUtf8(h.startSeal)}, {"mh", h.last},
                        {"mhjy", QString::fromUtf8(h.lastSeal)}, {"jy", QString::fromUtf8(h.seal)}};
    if (insert)
        db::Query::run(c, "insert into [操作日志链头] ([编号],[起点编号],[起点校验],[末行编号],[末行校验],[校验]) "
                          "values(1,:qd,:qdjy,:mh,:mhjy,:jy)", p);
    else
        db::Query::run(c, "update [操作日志链头] set [起点编号]=:qd,[起点校验]=:qdjy,[末行编号]=:mh,"
                          "[末行校验]=:mhjy,[校验]=:jy where [编号]=1", p);
}

// Words a span of row numbers for the check's messages, both ends included; equal ends, such as 7
// and 7, name a single row.
QString range(qint64 from, qint64 to) {
    return from == to ? QStringLiteral("编号 %1 的记录").arg(from) : QStringLiteral("编号 %1 至 %2 的记录").arg(from).arg(to);
}

const char* kRowColumns = "select [编号],[时间],[操作员],[电脑],[类别],[对象],[内容],[校验] from [操作日志]";

// Reads by position, so the indexes 0 to 7 must follow the column order in kRowColumns.
LogRow rowOf(const db::Query& q) {
    return {q.value(0).toLongLong(), q.textBytes(1), q.textBytes(2), q.textBytes(3), q.textBytes(4),
            q.textBytes(5), q.textBytes(6), q.textBytes(7)};
}

QByteArray sealOf(const QByteArray& key, const LogRow& r, QByteArrayView previous) {
    return rowSeal(key, r.id, r.at, r.operatorName, r.desk, r.category, r.object, r.content, previous);
}
} // namespace

const std::vector<QString>& logCategories() {
    using namespace logcat;
    static const std::vector<QString> all = {kFee, kSale, kReturn, kVisit, kCoaching, kLocker, kLeave, kPoints,
                                             kClass, kStock, kExpense, kEdit, kDelete, kSettings, kRights, kMaintenance, kLogin};
    return all;
}

// The end of the period is exclusive: for a single day, rq1 is its midnight and rq2 the next
// midnight. The caller must bind czy and lb exactly when the matching flag is set, as the
// placeholders exist only then.
QString logListSql(bool byOperator, bool byCategory) {
    QString sql = QStringLiteral("select [编号],[时间],[操作员],[电脑],[类别],[对象],[内容] from [操作日志] "
                                 "where [时间]>=:rq1 and [时间]<:rq2");
    if (byOperator) sql += QStringLiteral(" and [操作员]=:czy");
    if (byCategory) sql += QStringLiteral(" and [类别]=:lb");
    return sql + QStringLiteral(" order by [编号]");
}

// Looked up once per process and then kept, so a host renamed meanwhile shows its new name after a
// restart.
QString deskName() {
    static const QString name = [] {
        const QString h = QSysInfo::machineHostName();
        return h.isEmpty() ? QStringLiteral("本机") : h;
    }();
    return name;
}

// Prepares an empty log for its first append. A head that already exists is left alone, whether
// its seal fits or not.
void ensureLogHead(db::Connection& c) {
    if (readHead(c, false).present) return;
    // A log with rows but no head lost it afterwards: the check reports that,
    // and nothing here may seal those rows as if they were whole.
    if (db::Query::scalar(c, "select count(*) from [操作日志]").toLongLong() > 0) return;
    writeHead(c, Head{}, true);
}

// Appends one sealed row and moves the head on to it. Both writes share one transaction, the
// caller's if there is one, so the row and the head can't be stored without each other.
void logOperation(db::Connection& c, const QString& category, const QString& object, const QString& content,
                  const QString& operatorName) {
    // Inside the change's transaction no savepoint of its own: a failing
    // statement here fails the change, which rolls back as a whole.
    std::optional<db::Transaction> own;
    if (!c.inTransaction()) own.emplace(c);
    // The head row is what every desk's append locks first: the next one waits
    // here until this transaction ends, so each row is sealed to the one before.
    Head h = readHead(c, true);
    // A missing head counts as whole, because the one inserted below is new and needs a valid
    // seal.
    const bool headWhole = !h.present || headSeal(c.logKey(), h) == h.seal;
    const qint64 largest = db::Query::scalar(c, "select max([编号]) from [操作日志]").toLongLong();
    // Taking the larger of the two keeps numbers from being reused. If the head says 10 but rows 9
    // and 10 are gone, the new row becomes 11, and verifyLog can still name 9 to 10 as deleted.
    const qint64 id = std::max(h.last, largest) + 1;
    const QByteArray at = Clock::nowText().toUtf8();
    const QByteArray op = (operatorName.isEmpty() ? c.operatorName() : operatorName).toUtf8();
    const QByteArray desk = deskName().toUtf8();
    const QByteArray cat = category.toUtf8(), obj = object.toUtf8(), text = content.toUtf8();
    // Sealed over the same texts that the insert stores; a value altered between the two would
    // make the row fail its check.
    const QByteArray sealed = rowSeal(c.logKey(), id, at, op, desk, cat, obj, text, h.lastSeal);
    db::Query::run(c, "insert into [操作日志] ([编号],[时间],[操作员],[电脑],[类别],[对象],[内容],[校验]) "
                      "values(:bh,:sj,:czy,:dn,:lb,:dx,:nr,:jy)",
                   {{"bh", id}, {"sj", QString::fromUtf8(at)}, {"czy", QString::fromUtf8(op)},
                    {"dn", QString::fromUtf8(desk)}, {"lb", category}, {"dx", object}, {"nr", content},
                    {"jy", QString::fromUtf8(sealed)}});
    const bool insert = !h.present;
    // A start of 0 means an empty chain, which begins with this row. If the head was lost while
    // rows 1 to 5 remained, the new chain starts at 6 and verifyLog reports row 1 as lying before
    // the start. An existing head keeps its start seal, which removeLogRowsBefore may have set.
    if (!h.present || h.start == 0) {
        h.start = id;
        if (!h.present) h.startSeal.clear();
    }
    h.last = id;
    h.lastSeal = sealed;
    writeHead(c, h, insert, headWhole);
    if (own) own->commit();
}

// Null and empty text give the same word, so a change from one to the other doesn't count as a
// change. Doubles are cut to 12 significant digits, so 0.1 + 0.2 reads as 0.3 and rounding noise
// isn't logged.
QString logValue(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return QStringLiteral("空");
    if (v.typeId() == QMetaType::Bool) return v.toBool() ? QStringLiteral("是") : QStringLiteral("否");
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString("yyyy-MM-dd");
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().toString("yyyy-MM-dd hh:mm:ss");
    if (v.typeId() == QMetaType::Double) return QLocale::c().toString(v.toDouble(), 'g', 12);
    const QString s = v.toString();
    return s.isEmpty() ? QStringLiteral("空") : s;
}

// Compares the formatted texts, not the raw values, and returns an empty string when nothing
// visible changed.
QString changesText(const std::vector<FieldChange>& changes) {
    QStringList parts;
    for (const FieldChange& f : changes) {
        const QString a = logValue(f.before), b = logValue(f.after);
        if (a != b) parts << QStringLiteral("%1：%2 → %3").arg(f.field, a, b);
    }
    return parts.join(QStringLiteral("；"));
}

// Walks the keys of the later row: a column found only in the earlier one isn't mentioned, and one
// found only in the later one is shown as changing from empty.
QString rowChangesText(const QVariantMap& before, const QVariantMap& after, const QStringList& skip) {
    std::vector<FieldChange> changes;
    for (auto it = after.constBegin(); it != after.constEnd(); ++it)
        if (!skip.contains(it.key())) changes.push_back({it.key(), before.value(it.key()), it.value()});
    return changesText(changes);
}

// Returns an empty map when no row matches. With an empty key column it takes the first row of the
// table, which suits tables that hold a single row. Only the key is bound; the table and column
// names become part of the statement.
QVariantMap rowSnapshot(db::Connection& c, const QString& table, const QString& keyColumn, const QVariant& key) {
    db::Query q(c, keyColumn.isEmpty() ? QStringLiteral("select * from [%1]").arg(table)
                                       : QStringLiteral("select * from [%1] where [%2]=:k").arg(table, keyColumn));
    if (!keyColumn.isEmpty()) q.bind("k", key);
    QVariantMap row;
    if (!q.next()) return row;
    const QStringList cols = q.columns();
    for (int i = 0; i < cols.size(); ++i) {
        const QVariant v = q.value(i);
        switch (fieldKindOf(cols[i])) {
        // Money is stored as whole cents, so 1250 is turned into an amount of 12.50 before it can
        // reach the log text.
        case db::FieldKind::Money: row.insert(cols[i], Money::fromCents(v.toLongLong()).toString()); break;
        case db::FieldKind::Bool: row.insert(cols[i], v.toLongLong() != 0); break;
        default: row.insert(cols[i], v);
        }
    }
    return row;
}

namespace {
// Columns whose values must not appear in the log. logRowChange asks this itself, whereas
// rowChangesText leaves out just what its skip list names.
bool isSecret(const QString& column) {
    return column == QStringLiteral("会员密码") || column == QStringLiteral("操作密码");
}
} // namespace

// Builds the content from the note, the visible changes and the names of changed secret columns,
// in that order. An entry is written even when no field differs.
void logRowChange(db::Connection& c, const QString& category, const QString& object, const QString& what,
                  const QVariantMap& before, const QVariantMap& after) {
    std::vector<FieldChange> changes;
    QStringList secrets;
    for (auto it = after.constBegin(); it != after.constEnd(); ++it) {
        if (isSecret(it.key())) {
            if (before.value(it.key()) != it.value()) secrets << QStringLiteral("%1：已更改").arg(it.key());
            continue;
        }
        changes.push_back({it.key(), before.value(it.key()), it.value()});
    }
    QStringList parts;
    if (!what.isEmpty()) parts << what;
    const QString changed = changesText(changes);
    if (!changed.isEmpty()) parts << changed;
    parts << secrets;
    logOperation(c, category, object, parts.join(QStringLiteral("；")));
}

// The later state is read here, so the caller takes its snapshot before the write and calls this
// after it.
void logMemberChange(db::Connection& c, const QString& category, const QString& card, const QString& what,
                     const QVariantMap& before) {
    logRowChange(c, category, card, what, before, memberSnapshot(c, card));
}

QString LogCheck::message() const {
    if (intact) return QStringLiteral("操作日志完整，共%1条记录。").arg(rows);
    // Number 0 stands for a fault in the head, which belongs to no row.
    if (brokenId == 0) return QStringLiteral("操作日志不完整：%1").arg(problem);
    return QStringLiteral("操作日志在编号 %1 的记录处断开：%2").arg(brokenId).arg(problem);
}

// Recomputes each seal from the stored fields and stops at the first fault. The count of rows then
// covers those that passed before it.
LogCheck verifyLog(db::Connection& c) {
    const QByteArray& key = c.logKey();
    LogCheck out;
    auto broken = [&out](qint64 id, const QString& why) {
        out.intact = false;
        out.brokenId = id;
        out.problem = why;
        return out;
    };
    const Head h = readHead(c, false);
    // Checked before any row, since the start, the start seal and the last number used below are
    // taken from the head.
    if (h.present && headSeal(key, h) != h.seal)
        return broken(0, QStringLiteral("链头（起点与末行的记录）被改动过。"));

    db::Query q(c, QString::fromUtf8(kRowColumns) + QStringLiteral(" order by [编号]"));
    // The first row was sealed to the start seal: empty for a new log, or the seal of the last
    // removed row after old rows were deleted.
    QByteArray previous = h.startSeal;
    qint64 previousId = 0;
    while (q.next()) {
        const LogRow r = rowOf(q);
        if (!h.present) return broken(r.id, QStringLiteral("链头不见了，日志的起点和末行无从核对。"));
        // With a start of 5, a first row numbered 8 means that 5 to 7 are gone, while a first row
        // numbered 3 doesn't belong to the chain.
        if (previousId == 0 && r.id != h.start) {
            if (r.id < h.start || h.start == 0)
                return broken(r.id, QStringLiteral("这一行在日志的起点之前，是后来插入的。"));
            return broken(r.id, QStringLiteral("%1被删除了（日志应从编号 %2 开始）。").arg(range(h.start, r.id - 1)).arg(h.start));
        }
        // A gap in the numbers only explains a seal that has already failed: going from 12 to 15
        // names 13 to 14 as deleted, whereas going from 12 to 13 means that the row itself doesn't
        // fit.
        if (sealOf(key, r, previous) != r.seal) {
            if (previousId != 0 && r.id != previousId + 1)
                return broken(r.id, QStringLiteral("这一行之前的%1被删除了。").arg(range(previousId + 1, r.id - 1)));
            return broken(r.id, QStringLiteral("这一行与它的校验不符：写入以后被改动过，或者是另外插入的行。"));
        }
        previous = r.seal.toByteArray();
        previousId = r.id;
        ++out.rows;
    }
    if (!h.present) return out;   // nothing logged on a file whose head went with its rows
    // Rows missing at the end break no seal, so only the head reveals them: if it records 20 and
    // the last row read is 17, then 18 to 20 are reported.
    if (h.last > previousId) {
        // No row left at all: the missing ones start where the chain does (rows
        // before it went by the logged removal of old rows).
        const qint64 from = previousId == 0 ? std::max<qint64>(h.start, 1) : previousId + 1;
        return broken(from, QStringLiteral("日志末尾的%1被删除了。").arg(range(from, h.last)));
    }
    // Catches rows added after the recorded end, and a last row whose seal isn't the one in the
    // head. An empty log with a fresh head passes, as both numbers are 0 and both seals empty.
    if (h.last < previousId || h.lastSeal != previous)
        return broken(previousId, QStringLiteral("日志的最后一行与链头记下的不符。"));
    return out;
}

// Moves the whole chain to a new key without hiding damage: what checked out under the old key
// does so under the new one, and what failed goes on failing.
void resealLog(db::Connection& c, const QByteArray& newKey) {
    const QByteArray& oldKey = c.logKey();
    db::Transaction t(c);
    Head h = readHead(c, true);
    const bool headWhole = h.present && headSeal(oldKey, h) == h.seal;
    struct Update {
        qint64 id;
        QByteArray seal;
    };
    std::vector<Update> updates;
    // Two chains run side by side, the old one to test each row and the new one to seal it. Both
    // begin with the unchanged start seal, whose row is no longer there to be sealed again.
    QByteArray previousOld = h.startSeal, previousNew = h.startSeal;
    {
        db::Query q(c, QString::fromUtf8(kRowColumns) + QStringLiteral(" order by [编号]"));
        while (q.next()) {
            const LogRow r = rowOf(q);
            const bool whole = sealOf(oldKey, r, previousOld) == r.seal;
            // A broken row keeps its seal: under the new key it breaks as it did.
            const QByteArray next = whole ? sealOf(newKey, r, previousNew) : r.seal.toByteArray();
            if (next != r.seal) updates.push_back({r.id, next});
            // The stored seal is carried on even from a broken row, so the rows after it are still
            // judged on their own.
            previousOld = r.seal.toByteArray();
            previousNew = next;
        }
    }
    db::Query u(c, "update [操作日志] set [校验]=:jy where [编号]=:bh");
    for (const Update& up : updates) {
        u.reset();
        u.bind("jy", QString::fromUtf8(up.seal)).bind("bh", up.id).exec();
    }
    if (h.present) {
        // The head follows to the new last seal only if it matched the old one; otherwise the
        // mismatch stays and verifyLog still finds it.
        if (h.lastSeal == previousOld) h.lastSeal = previousNew;
        Head sealed = h;
        sealed.seal = headSeal(newKey, sealed);
        // A head changed afterwards stays wrong under the new key too.
        const QString headValue = headWhole ? QString::fromUtf8(sealed.seal) : QString::fromUtf8(h.seal);
        db::Query::run(c, "update [操作日志链头] set [末行校验]=:mhjy,[校验]=:jy where [编号]=1",
                       {{"mhjy", QString::fromUtf8(h.lastSeal)}, {"jy", headValue}});
    }
    t.commit();
    // Switched only after the commit, so until then the connection's key matches the seals in the
    // database.
    c.setLogKey(newKey);
}

// Deletes the oldest part of the chain, moves the start to the first row kept and logs the
// removal, all in one transaction. Returns the number of rows deleted.
qint64 removeLogRowsBefore(db::Connection& c, const QDateTime& before) {
    db::Transaction t(c);
    Head h = readHead(c, true);
    const bool headWhole = h.present && headSeal(c.logKey(), h) == h.seal;
    const QString cut = Clock::dateTimeText(before);
    db::Query q(c, "select count(*) as [n],min([编号]) as [a],max([编号]) as [b],min([时间]) as [t1],"
                   "max([时间]) as [t2] from [操作日志] where [时间]<:cut");
    q.bind("cut", cut);
    q.next();
    const qint64 n = q.integer("n");
    // Nothing is old enough: the commit just ends the transaction and frees the head, and no entry
    // is logged.
    if (n == 0) {
        t.commit();
        return 0;
    }
    const qint64 first = q.integer("a"), last = q.integer("b");
    const QString from = q.text("t1"), to = q.text("t2");
    // The chain is cut after a row: everything up to the newest old row goes.
    const QString lastSeal = db::Query::scalar(c, "select [校验] from [操作日志] where [编号]=:b", {{"b", last}}).toString();
    // Deletes by number, not by time, so the rest stays one unbroken chain. If rows 1 to 6 and 8
    // are old but 7 carries a later time, 7 goes too, and the result is 8 although the count was
    // 7.
    const qint64 removed = db::Query::run(c, "delete from [操作日志] where [编号]<=:b", {{"b", last}});
    const qint64 kept = db::Query::scalar(c, "select min([编号]) from [操作日志]").toLongLong();
    h.present = true;
    // If rows 1 to 8 went, row 9 becomes the start and the seal of row 8 its start seal, which is
    // what row 9 was sealed to. With nothing kept, 0 makes the next append set the start.
    h.start = kept > 0 ? kept : 0;
    h.startSeal = kept > 0 ? lastSeal.toUtf8() : QByteArray();
    if (kept == 0) {
        // Nothing kept: the row logged below starts the chain, sealed to the removed one.
        h.startSeal = lastSeal.toUtf8();
    }
    // Must come before logOperation, which reads the head again and appends to what it finds
    // there.
    writeHead(c, h, false, headWhole);
    logOperation(c, logcat::kMaintenance, QStringLiteral("操作日志"),
                 QStringLiteral("删除旧的操作日志 %1 条（编号 %2 至 %3，%4 至 %5），最后删除的一行校验为 %6")
                     .arg(removed).arg(first).arg(last).arg(from, to, lastSeal));
    t.commit();
    return removed;
}

} // namespace velmo::data
