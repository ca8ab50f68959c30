/*
 * Gives each database test its own PostgreSQL database on the test server. One shared admin
 * connection creates and drops them. The first Club database also has a template built through the
 * data module, and the server copies that template for each one; an Empty database is copied from
 * template0 instead.
 */
#include "support/server.h"

#include "data/qelvoDM.h"
#include "support/fixtures.h"

#include <QCoreApplication>
#include <QProcess>
#include <gtest/gtest.h>
#include <memory>

namespace velmo::test {

bool onServer() { return qgetenv("VELMO_TEST_DB") == "postgresql"; }

db::ServerParams adminParams() {
    db::ServerParams p;
    p.password = kTestPassword;
    return p;
}

namespace {
void serverControl(const char* what) {
    const QString ctl = qEnvironmentVariable("VELMO_PG_CTL");
    ASSERT_FALSE(ctl.isEmpty()) << "VELMO_PG_CTL is not set: run the test through scripts/pgtest";
    // execute() waits for the control program and returns a negative value if it cannot start,
    // which fails the check too.
    EXPECT_EQ(QProcess::execute(ctl, {QString::fromLatin1(what)}), 0) << "the test server did not " << what;
}
} // namespace

void stopServer() { serverControl("stop"); }
void startServer() { serverControl("start"); }

namespace {
db::Connection& admin() {
    static std::unique_ptr<db::Connection> c;
    // Opened on first use and then kept. If opening throws, c stays null and the next call tries
    // again.
    if (!c) {
        if (qgetenv("PGHOST").isEmpty())
            throw db::DbError(QStringLiteral("VELMO_TEST_DB=postgresql without a server: run the tests through "
                                             "scripts/pgtest (PGHOST is not set)"));
        c = db::Connection::openServer(adminParams());
    }
    return *c;
}

// The process id keeps test programs that share a server apart: process 4711 uses
// velmo_4711_template, velmo_4711_1, velmo_4711_2 and so on.
QString prefix() { return QStringLiteral("velmo_%1_").arg(QCoreApplication::applicationPid()); }

// The template: made once per program through the data module, so it holds
// exactly what a desk's first start creates.
const QString& templateName() {
    static QString name;
    if (name.isEmpty()) {
        const QString n = prefix() + "template";
        // One statement each: the server runs neither inside a transaction block.
        admin().execScript(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(n));
        admin().execScript(QStringLiteral("CREATE DATABASE %1").arg(n));
        db::ServerParams p = adminParams();
        p.database = n;
        // The module is dropped at once because PostgreSQL refuses to copy a database that other
        // sessions are using.
        data::TqelvoDMForm::openServer(p).reset();
        // Set last: if a step above throws, the name stays empty and the next call starts over,
        // its DROP removing the half-made database.
        name = n;
    }
    return name;
}
} // namespace

ServerDatabase::ServerDatabase(Contents contents) {
    static int counter = 0;
    const QString tmpl = contents == Contents::Club ? templateName() : QStringLiteral("template0");
    name_ = prefix() + QString::number(++counter);
    admin().execScript(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2;").arg(name_, tmpl));
}

ServerDatabase::~ServerDatabase() {
    try {
        // FORCE ends sessions a test left open, which would otherwise make the DROP fail.
        admin().execScript(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE);").arg(name_));
    } catch (const db::DbError&) {
        // The whole cluster goes when the test program ends.
    }
}

db::ServerParams ServerDatabase::params() const {
    db::ServerParams p = adminParams();
    p.database = name_;
    return p;
}

} // namespace velmo::test
