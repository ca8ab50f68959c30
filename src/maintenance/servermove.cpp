#include "maintenance/servermove.h"

#include "data/schema.h"
#include "data/settings.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

namespace velmo::maintenance {

namespace {
using data::ColumnType;

bool numeric(ColumnType t) {
    return t == ColumnType::Integer || t == ColumnType::Money || t == ColumnType::Bool ||
           t == ColumnType::Number || t == ColumnType::AutoId;
}

// What `table` holds: its row count and the sum of each money column.
TableCheck measure(db::Connection& c, const data::Table& t, bool server, TableCheck check) {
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

MoveResult copyClubToServer(db::Connection& file, db::Connection& server) {
    MoveResult out;
    if (file.isServer() || !server.isServer()) {
        out.error = QStringLiteral("只能把本机数据库文件迁移到数据库服务器。");
        return out;
    }
    try {
        db::Transaction t(server);
        server.holdSchemaLock();
        server.execScript(data::createScript(db::Backend::Server));
        for (const auto& table : data::tables()) {
            if (table.work) continue;
            const auto rows = db::Query::scalar(server, QStringLiteral("select count(*) from [%1]").arg(table.name));
            if (rows.toLongLong() > 0) {
                out.error = QStringLiteral("目标数据库的“%1”中已有数据，只能迁移到空的数据库。").arg(table.name);
                return out;
            }
        }
        for (const auto& table : data::tables()) {
            if (table.work) continue;
            QStringList cols, params;
            for (size_t i = 0; i < table.columns.size(); ++i) {
                cols << '[' + table.columns[i].name + ']';
                params << QStringLiteral(":p%1").arg(i);
            }
            db::Query read(file, QStringLiteral("select %1 from [%2]").arg(cols.join(','), table.name));
            db::Query write(server, QStringLiteral("insert into [%1] (%2) values(%3)")
                                        .arg(table.name, cols.join(','), params.join(',')));
            while (read.next()) {
                for (size_t i = 0; i < table.columns.size(); ++i) {
                    QVariant v = read.value(int(i));
                    // The file keeps an empty text in a number column as written; on the server it is the 0 it meant.
                    if (numeric(table.columns[i].type) && v.typeId() == QMetaType::QString && v.toString().isEmpty())
                        v = QVariant(qlonglong(0));
                    write.bind(QStringLiteral("p%1").arg(i), v);
                }
                write.exec();
                ++out.rows;
            }
            for (const auto& col : table.columns)
                if (col.type == ColumnType::AutoId) server.restartKeysAfterLargest(table.name, col.name);
        }
        bool allMatch = true;
        for (const auto& table : data::tables()) {
            if (table.work) continue;
            TableCheck c;
            c.table = table.name;
            c = measure(file, table, false, c);
            c = measure(server, table, true, c);
            allMatch = allMatch && c.matches();
            out.checks.push_back(c);
        }
        if (!allMatch) {
            for (const auto& c : out.checks)
                if (!c.matches()) {
                    out.error = QStringLiteral("迁移后“%1”的记录数或金额合计与本机数据库不一致，没有迁移。").arg(c.table);
                    break;
                }
            return out;
        }
        t.commit();
    } catch (const db::DbError& e) {
        out.error = QStringLiteral("迁移失败，数据库服务器上没有留下任何数据：%1").arg(e.text());
    }
    return out;
}

MoveResult moveClubToServer(db::Connection& file, const db::ServerParams& params) {
    MoveResult out;
    std::unique_ptr<db::Connection> server;
    try {
        server = db::Connection::openServer(params);
    } catch (const db::DbError& e) {
        out.error = e.text();
        return out;
    }
    out = copyClubToServer(file, *server);
    if (!out.error.isEmpty()) return out;
    // Where the client library went (a host left empty found through its
    // defaults), so every later start finds the same server again.
    db::ServerParams where = server->serverEndpoint();
    where.sslMode = params.sslMode;
    if (const QString err = data::AppSettings::setServerDatabase(where); !err.isEmpty())
        out.error = QStringLiteral("数据已迁移到数据库服务器，但无法写入设置文件：%1").arg(err);
    return out;
}

} // namespace velmo::maintenance
