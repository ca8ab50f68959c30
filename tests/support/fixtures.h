#pragma once
#include "access/session.h"
#include "data/qelvoDM.h"
#include "data/schema.h"
#include "platform/clock.h"
#include "platform/db/query.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"
#include "support/server.h"

#include <QTemporaryDir>
#include <QVariantMap>
#include <gtest/gtest.h>
#include <memory>

namespace velmo::test {

inline const QString kTestPassword = QStringLiteral("test'pw\"key");

// A temporary program folder named by VELMO_HOME for the fixture's lifetime.
class TempHome {
public:
    TempHome();
    ~TempHome();
    QString path() const { return dir_.path(); }
    QString file(const QString& rel) const { return dir_.filePath(rel); }
    QString databaseFile() const { return file("data/qlv.xqd"); }

private:
    QTemporaryDir dir_;
    QByteArray previous_;
};

// A fresh database in a temporary program folder. Made once per test program
// and copied, so each test starts from the shipped contents in milliseconds.
void copyFreshDatabase(const QString& dest, const QString& password = kTestPassword);

// Inserts one row; the columns are checked against the schema so a typo fails loudly.
qint64 insertRow(db::Connection& c, const QString& table, const QVariantMap& values);

// Default rows for the builders below, overridden by `values`.
qint64 addCardType(db::Connection& c, const QString& name, const QVariantMap& values = {});
qint64 addMember(db::Connection& c, const QString& card, const QVariantMap& values = {});
qint64 addStaff(db::Connection& c, const QString& name, const QString& position,
                const QString& state = QStringLiteral("正常"));

// Fixture: program folder, fresh database opened through the data module, a
// fixed clock (2026-12-20 10:00:00), message recorder, modal driver, session
// logged in as the super user. With VELMO_TEST_DB=postgresql the data module
// works on a fresh database of the test server instead of the file.
class DbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    db::Connection& conn() { return dm->mainADOC(); }
    QVariant scalar(const QString& sql, const QVariantMap& p = {}) { return db::Query::scalar(conn(), sql, p); }
    int count(const QString& table) { return scalar("select count(*) from [" + table + "]").toInt(); }
    void fixNow(const QString& dateTime) { Clock::fix(QDateTime::fromString(dateTime, "yyyy-MM-dd hh:mm:ss")); }

    std::unique_ptr<TempHome> home;
    std::unique_ptr<ServerDatabase> serverDb;   // declared before dm: dropped after it closed
    std::unique_ptr<data::TqelvoDMForm> dm;
    std::unique_ptr<access::Session> session;
    std::unique_ptr<ui::MsgRecorder> msgs;
    std::unique_ptr<ui::ModalDriver> modal;
};

} // namespace velmo::test
