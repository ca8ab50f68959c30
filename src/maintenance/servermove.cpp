/*
 * Copies the tables of a local database file into an empty server database, then points the
 * settings at that server. copyClubToServer does the creating, copying, checking and logging in
 * one server transaction, committed only when row counts and money sums agree on both sides.
 * moveClubToServer opens the connection, runs the copy and stores the new address. Failures come
 * back as text in MoveResult::error.
 */
#include "maintenance/servermove.h"

#include "data/auditlog.h"

#include "data/schema.h"
#include "data/settings.h"
#include "platform/cause.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

namespace velmo::maintenance {

namespace {
using data::ColumnType;

// The column types in which an empty text from the file is copied as 0.
bool numeric(ColumnType t) {
    return t == ColumnType::Integer || t == ColumnType::Money || t == ColumnType::Bool ||
           t == ColumnType::Number || t == ColumnType::AutoId;
}

// What `table` holds: its row count and the sum of each money column.
TableCheck measure(db::Connection& c, const data::Table& t, bool server, TableCheck check) {
    // One query fetches everything: the count is column 0 and the money sums follow, so the sum of
    // money column i is read at i + 1. On an empty table a sum is null, which reads as 0.
    QStringList parts{QStringLiteral("count(*)")};
    QStringList money;
    for (const auto& col : t.columns)
        if (col.type == ColumnType::Money) {
            parts << QStringLiteral("sum([%1])").arg(col.name);
            money << col.name;
        }
    db::Query q(c, QStringLiteral("select %1 from [%2]").arg(parts.join(','), t.name));
    q.next();
    (server ? check.serverRows : check.fileRows) = q.value(0).toLongLong();
    // The first call creates the entries and the second fills in the other side, so the check
    // returned for the file has to be passed on to the call for the server.
    if (check.money.empty())
        for (const QString& m : money) check.money.push_back({m, {0, 0}});
    for (int i = 0; i < money.size(); ++i) {
        auto& sums = check.money[size_t(i)].second;
        (server ? sums.second : sums.first) = q.value(i + 1).toLongLong();
    }
    return check;
}
} // namespace

bool TableCheck::matches() const {
    if (fileRows != serverRows) return false;
    for (const auto& [name, sums] : money)
        if (sums.first != sums.second) return false;
    return true;
}

MoveResult copyClubToServer(db::Connection& file, db::Connection& server, const MoveProgress& progress) {
    MoveResult out;
    // Both ends are checked, so a swapped pair of connections is refused before anything is
    // written.
    if (file.isServer() || !server.isServer()) {
        out.error = QStringLiteral("只能把本机数据库文件迁移到数据库服务器。");
        return out;
    }
    auto report = [&progress](const QString& step, double done) {
        if (progress) progress(step, done);
    };
    try {
        // A share of -1 marks a step whose length is not known.
        report(QStringLiteral("正在建立服务器上的数据表 …"), -1);
        // Every return before the commit at the end, and every exception, abandons the new tables
        // along with the copied rows.
        db::Transaction t(server);
        server.holdSchemaLock();
        server.execScript(data::createScript(db::Backend::Server));
        qint64 total = 0;
        // A first pass over all tables, before any row is copied: it makes sure that the target is
        // empty and adds up the rows for the progress display. Work tables are left out here, in
        // the copy and in the check.
        for (const auto& table : data::tables()) {
            if (table.work) continue;
            const auto rows = db::Query::scalar(server, QStringLiteral("select count(*) from [%1]").arg(table.name));
            if (rows.toLongLong() > 0) {
                out.error = QStringLiteral("目标数据库的“%1”中已有数据，只能迁移到空的数据库。").arg(table.name);
                return out;
            }
            total += db::Query::scalar(file, QStringLiteral("select count(*) from [%1]").arg(table.name)).toLongLong();
        }
        for (const auto& table : data::tables()) {
            if (table.work) continue;
            const QString step = QStringLiteral("正在复制 %1 …").arg(table.name);
            report(step, total > 0 ? double(out.rows) / double(total) : -1);
            QStringList cols, names;
            for (const auto& col : table.columns) {
                // The select needs the names in brackets, while copyIn gets them bare; both lists
                // keep the column order that the row is filled in.
                cols << '[' + col.name + ']';
                names << col.name;
            }
            db::Query read(file, QStringLiteral("select %1 from [%2]").arg(cols.join(','), table.name));
            // One stream per table: a large club's rows go in a fraction of the time of one insert each.
            server.copyIn(table.name, names, [&](QVariantList& row) {
                if (!read.next()) return false;
                // The same list may come back for the next row, so the old values are dropped
                // first.
                row.clear();
                for (size_t i = 0; i < table.columns.size(); ++i) {
                    QVariant v = read.value(int(i));
                    // The file keeps an empty text in a number column as written; on the server it is the 0 it meant.
                    if (numeric(table.columns[i].type) && v.typeId() == QMetaType::QString && v.toString().isEmpty())
                        v = QVariant(qlonglong(0));
                    row << v;
                }
                // Reporting every 4096th row keeps the display moving at little cost: with 10000
                // rows in all, it reports 0.4096 and then 0.8192.
                if (++out.rows % 4096 == 0 && total > 0) report(step, double(out.rows) / double(total));
                return true;
            });
            // The rows bring their own keys, so the server's counter has to go past the largest
            // one, or the next insert could be given a key already in use.
            for (const auto& col : table.columns)
                if (col.type == ColumnType::AutoId) server.restartKeysAfterLargest(table.name, col.name);
        }
        report(QStringLiteral("正在核对各表的记录数和金额合计 …"), -1);
        bool allMatch = true;
        for (const auto& table : data::tables()) {
            if (table.work) continue;
            TableCheck c;
            c.table = table.name;
            // The server is measured inside the still open transaction, so a mismatch can be
            // answered by not committing.
            c = measure(file, table, false, c);
            c = measure(server, table, true, c);
            allMatch = allMatch && c.matches();
            out.checks.push_back(c);
        }
        if (!allMatch) {
            // The message names the first table that differs, while out.checks keeps the figures
            // of all of them.
            for (const auto& c : out.checks)
                if (!c.matches()) {
                    out.error = QStringLiteral("迁移后“%1”的记录数或金额合计与本机数据库不一致，没有迁移。").arg(c.table);
                    break;
                }
            return out;
        }
        // The server's password may differ from the file's: its log is sealed
        // with the server's key from here on.
        const QByteArray serverKey = server.logKey();
        if (serverKey != file.logKey()) {
            // The copied entries were sealed under the file's key, so the connection takes that
            // key first, and the entries are then sealed anew with the server's.
            server.setLogKey(file.logKey());
            data::resealLog(server, serverKey);
        }
        // Written before the commit, so the record of the move exists only if the move does.
        data::logOperation(server, data::logcat::kMaintenance, QStringLiteral("数据库"),
                           QStringLiteral("迁移到数据库服务器 %1：%2 条记录").arg(server.path()).arg(out.rows),
                           file.operatorName());
        t.commit();
    } catch (const db::DbError& e) {
        out.error = QStringLiteral("迁移失败，数据库服务器上没有留下任何数据：%1").arg(cause::explain(e));
    }
    return out;
}

MoveResult moveClubToServer(db::Connection& file, const db::ServerParams& params, const MoveProgress& progress) {
    MoveResult out;
    std::unique_ptr<db::Connection> server;
    try {
        server = db::Connection::openServer(params);
    } catch (const db::DbError& e) {
        out.error = cause::explain(e);
        return out;
    }
    if (progress) progress(QStringLiteral("正在连接数据库服务器 …"), -1);
    out = copyClubToServer(file, *server, progress);
    // Nothing has been stored in the settings at this point, so after a failed copy the program
    // still uses what it used before.
    if (!out.error.isEmpty()) return out;
    // Where the client library went (a host left empty found through its
    // defaults), so every later start finds the same server again.
    db::ServerParams where = server->serverEndpoint();
    where.sslMode = params.sslMode;
    // The connection is handed over only once the address is stored. If that fails, the data is
    // already committed on the server, but out.server stays empty and the error says so.
    if (const QString err = data::AppSettings::setServerDatabase(where); !err.isEmpty())
        out.error = QStringLiteral("数据已迁移到数据库服务器，但无法写入设置文件：%1").arg(err);
    else
        out.server = std::move(server);
    return out;
}

} // namespace velmo::maintenance
