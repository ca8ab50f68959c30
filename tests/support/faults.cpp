/*
 * Makes chosen writes fail inside the database engine and checks that an operation hit by such a
 * failure leaves no trace. FailingWrites installs one trigger per kind of write and drops them
 * when it goes out of scope. expectAtomic takes the state once, then runs the operation under one
 * fault after another, comparing the state each time; snapshot builds a text suited to that
 * comparison.
 */
#include "support/faults.h"

#include "platform/db/error.h"
#include "platform/db/query.h"

#include <gtest/gtest.h>

namespace velmo::test {

namespace { int serial = 0; }

// `kinds` is a bit mask: Insert | Update is 3 and makes two triggers.
FailingWrites::FailingWrites(db::Connection& c, const QString& table, int kinds)
    : conn_(c), text_(QStringLiteral("injected fault: %1").arg(table)) {
    const std::pair<Kind, const char*> all[] = {{Insert, "INSERT"}, {Update, "UPDATE"}, {Delete, "DELETE"}};
    for (const auto& [kind, verb] : all) {
        if (!(kinds & kind)) continue;
        // The counter is shared by the whole process, so guards alive together never clash over a
        // name.
        const QString name = QStringLiteral("velmo_fault_%1").arg(++serial);
        QString msg = text_;
        msg.replace('\'', QStringLiteral("''"));
        if (conn_.isServer()) {
            // The server's triggers call a function; both live in the test's own database.
            conn_.execScript(QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS "
                                            "$f$BEGIN RAISE EXCEPTION '%2'; END$f$")
                                 .arg(name, msg));
            conn_.execScript(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON [%3] FOR EACH ROW EXECUTE FUNCTION %1()")
                                 .arg(name, QString::fromLatin1(verb), table));
            triggers_ << name;
            // Filled on the server alone, index for index with triggers_, which is how the
            // destructor finds the table.
            tables_ << table;
            continue;
        }
        // ABORT undoes the failing statement but keeps the transaction open, so earlier writes
        // stay until the caller rolls back.
        conn_.execScript(QStringLiteral("CREATE TEMP TRIGGER %1 BEFORE %2 ON [%3] BEGIN SELECT RAISE(ABORT, '%4'); END;")
                             .arg(name, QString::fromLatin1(verb), table, msg));
        triggers_ << name;
    }
}

FailingWrites::~FailingWrites() {
    for (qsizetype i = 0; i < triggers_.size(); ++i) {
        const QString& t = triggers_[i];
        // An exception leaving a destructor would end the program.
        try {
            if (conn_.isOpen() && conn_.isServer())
                conn_.execScript(QStringLiteral("DROP TRIGGER IF EXISTS %1 ON [%2]").arg(t, tables_[i]));
            else if (conn_.isOpen())
                conn_.execScript(QStringLiteral("DROP TRIGGER IF EXISTS temp.%1;").arg(t));
        } catch (...) {
            // The connection went away with the test; the triggers went with it.
        }
    }
}

QString snapshot(db::Connection& c, std::initializer_list<const char*> tablesOrSelects) {
    QString out;
    for (const char* entry : tablesOrSelects) {
        const QString e = QString::fromUtf8(entry);
        // The trailing space matters: a table whose name merely begins with "select" is still
        // taken as a table.
        const QString sql = e.startsWith(QStringLiteral("select "), Qt::CaseInsensitive)
                                ? e
                                : QStringLiteral("select * from [%1]").arg(e);
        QStringList rows;
        db::Query q(c, sql);
        while (q.next()) {
            QString row;
            for (int i = 0; i < q.columns().size(); ++i) row += q.value(i).toString() + '|';
            rows << row;
        }
        // A whole table in any order the engine gives it (a server may move
        // updated rows): compared as a set of rows.
        if (sql != e) rows.sort();
        // The separator is written even for an empty table, so a row that moved from one table to
        // the next changes the text.
        out += rows.join('\n') + QStringLiteral("\n--\n");
    }
    return out;
}

void expectAtomic(db::Connection& c, const std::function<QString()>& state,
                  const std::vector<FailingWrite>& writes, const std::function<void()>& op) {
    const QString before = state();
    for (const FailingWrite& w : writes) {
        {
            // The inner block drops the triggers before the state is read and the next fault is
            // set. If `op` never reaches this write, nothing throws and the check fails.
            FailingWrites fault(c, QString::fromUtf8(w.table), w.kind);
            EXPECT_THROW(op(), db::DbError) << w.table << " " << w.kind;
        }
        EXPECT_EQ(state(), before) << w.table << " " << w.kind;
        EXPECT_FALSE(c.inTransaction());
    }
}

} // namespace velmo::test
