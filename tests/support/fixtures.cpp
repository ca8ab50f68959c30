/*
 * Gives database tests a private program folder, a fixed clock and a fresh database, and builds
 * rows in it. The environment variable set by TempHome and the clock are process-wide, so both are
 * put back when a test ends. DbTest ties the parts together: SetUp creates each from the ones
 * before it, and TearDown releases them in reverse. The row builders merge a test's values over
 * defaults and pass through insertRow.
 */
#include "support/fixtures.h"

#include "data/settings.h"

#include <QDir>
#include <QFile>

namespace velmo::test {

TempHome::TempHome() {
    previous_ = qgetenv("VELMO_HOME");
    qputenv("VELMO_HOME", dir_.path().toUtf8());
    data::AppPaths::setProgramName("velmo");
}

TempHome::~TempHome() {
    // An empty saved value counts as not set, so the variable is removed. This body runs before
    // dir_ is destroyed, so VELMO_HOME stops naming the folder before it is deleted.
    if (previous_.isEmpty()) qunsetenv("VELMO_HOME");
    else qputenv("VELMO_HOME", previous_);
}

void copyFreshDatabase(const QString& dest, const QString& password) {
    static QTemporaryDir templateDir;
    static QHash<QString, QString> made;  // password -> template file
    if (!made.contains(password)) {
        // The count of templates so far makes the name unique: the first password gets t0.xqd, the
        // second t1.xqd. The entry is added only after createDatabase returns, so a throw leaves
        // no path to a half-made file.
        const QString f = templateDir.filePath(QStringLiteral("t%1.xqd").arg(made.size()));
        data::createDatabase(f, password);
        made.insert(password, f);
    }
    QDir().mkpath(QFileInfo(dest).absolutePath());
    // QFile::copy refuses to overwrite, so an existing file at dest must go first.
    QFile::remove(dest);
    if (!QFile::copy(made.value(password), dest)) throw std::runtime_error("cannot copy template database");
    QFile::setPermissions(dest, QFile::ReadOwner | QFile::WriteOwner);
}

qint64 insertRow(db::Connection& c, const QString& table, const QVariantMap& values) {
    const data::Table* t = data::findTable(table);
    if (!t) throw std::runtime_error(("no table " + table).toStdString());
    QStringList cols, params;
    QVariantMap bound;
    int i = 0;
    for (auto it = values.begin(); it != values.end(); ++it, ++i) {
        bool known = false;
        // Column names go into the SQL text and cannot be bound, so each must match the schema;
        // values are bound.
        for (const auto& col : t->columns) known = known || col.name == it.key();
        if (!known) throw std::runtime_error(("no column " + table + "." + it.key()).toStdString());
        cols << '[' + it.key() + ']';
        params << QStringLiteral(":p%1").arg(i);
        // The key omits the colon that the SQL carries. Two values for columns a and b give
        // ([a],[b]) values(:p0,:p1), bound as p0 and p1.
        bound.insert(QStringLiteral("p%1").arg(i), it.value());
    }
    db::Query::run(c, QStringLiteral("insert into [%1] (%2) values(%3)").arg(table, cols.join(','), params.join(',')),
                   bound);
    return c.lastInsertId();
}

qint64 addCardType(db::Connection& c, const QString& name, const QVariantMap& values) {
    QVariantMap v{{"类型编号", "T" + name}, {"类型名称", name}, {"有效次数", 0}, {"有效天数", 30},
                  {"售价", QVariant::fromValue(Money::fromYuan(300))}, {"折扣率", 1.0},
                  {"是否有时间段", false}, {"时间段类型", 0}, {"时间1", "00:00"}, {"时间2", "23:59"},
                  {"时间3", "1111111"}, {"办卡积分", 0}};
    // An override replaces a default or adds a column; insertRow throws if the table lacks it.
    for (auto it = values.begin(); it != values.end(); ++it) v[it.key()] = it.value();
    return insertRow(c, "会员卡类型", v);
}

// The default card type is only a name here; no card type row is added with the member.
qint64 addMember(db::Connection& c, const QString& card, const QVariantMap& values) {
    QVariantMap v{{"会员卡号", card}, {"会员姓名", "会员" + card}, {"会员类型", "月卡"},
                  {"移动电话", "13800000000"}, {"加入时间", "2026-12-01"}, {"会员状态", "可用"},
                  {"会员生日", "00-00"}, {"性别", "男"}, {"有效天数", 30}};
    for (auto it = values.begin(); it != values.end(); ++it) v[it.key()] = it.value();
    return insertRow(c, "会员信息", v);
}

qint64 addStaff(db::Connection& c, const QString& name, const QString& position, const QString& state) {
    return insertRow(c, "员工设置", {{"姓名", name}, {"职务", position}, {"状态", state}});
}

void DbTest::SetUp() {
    home = std::make_unique<TempHome>();
    Clock::fix(QDateTime(QDate(2026, 12, 20), QTime(10, 0, 0)));
    copyFreshDatabase(home->databaseFile());
    if (onServer()) {
        serverDb = std::make_unique<ServerDatabase>();
        dm = data::TqelvoDMForm::openServer(serverDb->params());
    } else {
        dm = data::TqelvoDMForm::open(home->databaseFile(), kTestPassword);
    }
    session = std::make_unique<access::Session>(*dm, ui::showMessage);
    session->setOperator(data::kSuperUser);
    msgs = std::make_unique<ui::MsgRecorder>();
    modal = std::make_unique<ui::ModalDriver>();
}

// The session was built on *dm, so it goes before dm, and home goes last because its folder holds
// the database file.
void DbTest::TearDown() {
    modal.reset();
    msgs.reset();
    session.reset();
    dm.reset();
    serverDb.reset();
    Clock::release();
    home.reset();
}

} // namespace velmo::test
