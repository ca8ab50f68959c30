/*
 * Creates, opens and upgrades the club's database and holds the one connection that the datasets
 * share. A local file is created if missing, checked for the member table and brought up to date;
 * a server gets its schema work in one transaction under a lock. The work tables are then made on
 * the connection, and again after each change of connection. Such a change goes through takeOver,
 * which keeps the Connection object in place, so the references the datasets hold stay valid.
 */
#include "data/qelvoDM.h"

#include "data/auditlog.h"
#include "data/schema.h"
#include "platform/db/transaction.h"
#include "platform/password.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace velmo::data {

void createDatabase(const QString& path, const QString& password) {
    const QFileInfo fi(path);
    if (fi.exists()) throw db::DbError(QStringLiteral("数据库文件已存在：%1").arg(path));
    if (!QDir().mkpath(fi.absolutePath()))
        throw db::DbError(QStringLiteral("无法创建数据目录：%1").arg(fi.absolutePath()));
    // Built next to its final name and renamed at the end, so a creation cut short leaves no
    // half-made file at `path`. A leftover of an earlier attempt is removed first.
    const QString tmp = path + ".new";
    QFile::remove(tmp);
    try {
        auto c = db::Connection::open(tmp, password, db::Connection::Mode::Create);
        // Schema, shipped rows and log head are committed together. On an exception both `t` and
        // `c` are destroyed before the handler below runs, so neither is still alive when the
        // temporary file is removed.
        db::Transaction t(*c);
        c->execScript(createScript());
        insertShippedRows(*c, password::hash(kInitialSuperPassword));
        ensureLogHead(*c);
        t.commit();
        // Closed before the rename, since a platform such as Windows can refuse to rename a file
        // that is open.
        c->close();
    } catch (...) {
        QFile::remove(tmp);
        throw;
    }
    // Encrypted anyway; still nobody else's to read.
    QFile::setPermissions(tmp, QFile::ReadOwner | QFile::WriteOwner);
    // QFile::rename does not overwrite: if a file has appeared at `path` in the meantime, it stays
    // and the new one is dropped with an error.
    if (!QFile::rename(tmp, path)) {
        QFile::remove(tmp);
        throw db::DbError(QStringLiteral("无法写入数据库文件：%1").arg(path));
    }
}

namespace {
const QString kMember = QStringLiteral("XXXYYYZZZ");

// Files made by earlier versions get the tables and indexes added since and
// the changes "if not exists" cannot make; a current file is left as it is.
// True when the file lacks a table or index of the schema: creating an index
// over a large table is the long part of bringing an old file up to date.
bool lacksSomething(db::Connection& c) {
    // Captures the bracketed name of each create statement: "CREATE TABLE IF NOT EXISTS [会员信息]"
    // gives 会员信息. A statement spelled differently is not seen, and a missing column does not
    // count, because only names are compared.
    static const QRegularExpression named(QStringLiteral("CREATE (?:UNIQUE )?(?:TABLE|INDEX) IF NOT EXISTS \\[([^\\]]+)\\]"),
                                          QRegularExpression::CaseInsensitiveOption);
    QSet<QString> present;
    // sqlite_master is SQLite's own catalogue, so this test suits a database file and not the
    // server.
    db::Query q(c, QStringLiteral("select [name] from sqlite_master where type in ('table','index')"));
    while (q.next()) present.insert(q.text("name"));
    for (auto it = named.globalMatch(createScript()); it.hasNext();)
        if (!present.contains(it.next().captured(1))) return true;
    return false;
}

// The work runs on both branches; lacksSomething decides only whether progress is shown. Without a
// callback, as in reconnect, it runs directly.
void bringUpToDate(db::Connection& c, const db::Progress& upgrading = {}) {
    auto work = [&c] {
        // One transaction spans the script, the upgrade and the log head, so a failure partway
        // does not leave a half-upgraded file.
        db::Transaction t(c);
        c.execScript(createScript());
        upgradeOldFile(c);
        ensureLogHead(c);
        t.commit();
    };
    if (!upgrading || !lacksSomething(c)) {
        work();
        return;
    }
    // Said before the work starts: the progress loop reports only while the
    // work is still running, and a small file is done before its first turn.
    upgrading(-1);
    // The work signals failure by throwing, so its own result is an empty text. A text that does
    // come back from runWithProgress is thrown below as a DbError.
    const QString failed = db::runWithProgress([&](const db::Progress& report) {
        report(-1);
        work();
        return QString();
    }, upgrading);
    if (!failed.isEmpty()) throw db::DbError(failed);
}
} // namespace

// Each dataset takes *conn_ while the members are being initialised, and C++ does that in
// declaration order, so conn_ has to be declared ahead of them in the class. Queries with
// placeholders such as :hykh get their values later, before they are opened.
TqelvoDMForm::TqelvoDMForm(std::unique_ptr<db::Connection> conn, const QString& path)
    : conn_(std::move(conn)), path_(path),
      ADODS_qtsz(*conn_, "select * from [其它设置]"),
      ADODS_dxsz(*conn_, "select * from [短信设置]"),
      ADOQ_hyczjl(*conn_, "select [充值日期],[充值金额],[优惠金额],[充值说明],[操作员],[备注] from [会员充值] "
                          "where [会员卡号]=:hykh order by [充值日期] DESC"),
      ADOQ_xfsjjl(*conn_, "select [消费日期],[消费数量],[教练],[项目名称],[备注],[操作员] from [私教消费] "
                          "where [会员卡号]=:hykh order by [消费日期] DESC"),
      ADOQ_sjhzjl(*conn_, "select [教练姓名],[项目名称],[剩余数量] as [数量],[有效日期],[状态] from [购买私教] "
                          "where [会员卡号]=:hykh and [剩余数量]<>0 order by [有效日期]"),
      ADODS_hytx(*conn_, "select * from [会员提醒]"),
      ADODS_tmphydj(*conn_, "select * from [临时会员登记] order by [序号] DESC"),
      ADOQ_hyxf(*conn_, "select [消费日期],[商品编号],[商品名称],[单位],[数量],([单价]*[折扣率]) as [折后价],"
                        "[总金额],[操作员] from [会员消费] where [会员卡号]=:hykh order by [消费日期] DESC"),
      ADOQ_dhsp(*conn_, "select [编号],[商品编号],[商品名称],[兑换日期],[数量],[兑换积分],[备注] from [兑换商品] "
                        "where [会员卡号]=:hykh order by [兑换日期] DESC"),
      ADOQ_hyqjhykh(*conn_, "select [编号],[请假日期] as [登记日期],[开始日期],[结束日期],[请假天数],[备注],[操作员] "
                            "from [会员请假] where [会员卡号]=:hykh order by [请假日期] DESC"),
      ADOQ_hykhxx(*conn_, "select * from [会员信息] where [会员卡号]=:hykh"),
      ADODS_listsjtx(*conn_, "select * from [事件提醒] order by [提醒类型]"),
      ADODS_mrtx1(*conn_, "select * from [每日提醒]"),
      ADODS_mrtx2(*conn_, "select * from [每日提醒]"),
      ADODS_mrtx3(*conn_, "select * from [每日提醒]"),
      ADODS_mrtx4(*conn_, "select * from [每日提醒]"),
      ADODS_gzqx(*conn_, "select * from [操作权限集合表]"),
      ADOQ_findsamery(*conn_, "select * from [操作人员] where [操作人员]=:czry"),
      ADODS_gzry(*conn_, "select [操作人员] from [操作人员] where [操作人员]<>'超级用户'"),
      ADOQ_czqx(*conn_, "select [操作人员],[系统功能类别],[系统功能名称],[操作权限] from [工作人员操作权限] "
                        "where [操作人员]=:czry"),
      ADOQ_findgzqx(*conn_, "select [操作权限] from [工作人员操作权限] where [操作人员]=:czry and [系统功能名称]=:gnmc"),
      ADOQ_hydjxx(*conn_, "select * from [会员登记] where [会员卡号]=:hykh order by [登记时间],[编号]"),
      ADOQ_hyklxxx(*conn_, "select * from [会员卡类型] where [类型名称]=:lxmc"),
      ADOQ_ygbhxx(*conn_, "select * from [衣柜设置] where [衣柜编号]=:ygbh"),
      ADODS_jsrxx(*conn_, "select [会员卡号],[会员姓名],[会员类型],[加入时间],[备注说明] from [会员信息] "
                          "order by [会员卡号]"),
      ADOQ_gmjl(*conn_, "select [购买日期],[教练姓名],[单价],[数量],[总金额],[状态],[备注],[操作员] from [购买私教] "
                        "where [会员卡号]=:hykh order by [购买日期] DESC"),
      ADOQ_gmmx(*conn_, "select [购买日期],[教练姓名] as [私教姓名],[项目名称],[剩余数量],[有效日期],[状态],[备注],"
                        "[操作员],[编号],[单价] from [购买私教] where [会员卡号]=:hykh and [剩余数量]>0"),
      ADOQ_spxx(*conn_, "select * from [商品信息] where [商品编号]=:spbh"),
      // Ranges run from the first day to before the day after the last (whole days).
      ADOQ_hyqj(*conn_, "select * from [会员请假] where [请假日期]>=:rq1 and [请假日期]<:rq2 "
                        "order by [请假日期] DESC,[编号] DESC"),
      ADODS_kdhsp(*conn_, "select [商品编号],[商品名称],[兑换积分],[数量] as [库存量] from [商品信息] "
                          "where [是否兑换]<>0 order by [商品编号]"),
      ADODS_tmpdhsp(*conn_, "select * from [临时兑换商品]"),
      ADOQ_dhsptj(*conn_, "select * from [兑换商品] where [兑换日期]>=:rq1 and [兑换日期]<:rq2 "
                          "order by [兑换日期] DESC") {
    db::Dataset::setKindResolver(&fieldKindOf);
    // Member writes note their card on the connection; the panels hear once it is committed.
    conn_->setChangeListener([this](const QString& card) { emit memberChanged(card); });
    // Comes once conn_ and the datasets exist; a statement on a work table would fail before this
    // has run.
    prepareConnection();
}

TqelvoDMForm::~TqelvoDMForm() = default;

// Has to run again after every takeOver, since the connection taken over has not had the work
// tables made on it. The callback captures only the connection and asks for its backend when it
// runs.
void TqelvoDMForm::prepareConnection() {
    conn_->execScript(workTablesScript(conn_->backend()));
    // A server connection made again after a break has none of the work tables.
    conn_->setAfterReconnect([c = conn_.get()] { c->execScript(workTablesScript(c->backend())); });
}

std::unique_ptr<TqelvoDMForm> TqelvoDMForm::open(const QString& path, const QString& password,
                                                const db::Progress& upgrading) {
    // A file just created goes through the same opening, check and update as an old one.
    if (!QFileInfo::exists(path)) createDatabase(path, password);
    auto conn = db::Connection::open(path, password, db::Connection::Mode::MustExist);
    // A keyed file without our tables is someone else's database: refuse it.
    if (!conn->hasTable(QStringLiteral("会员信息")))
        throw db::DbError(QStringLiteral("数据库文件不是本系统的数据库：%1").arg(path));
    // Must stay behind the table check: the script creates our tables, so running it first would
    // write into a foreign database and make the check pass.
    bringUpToDate(*conn, upgrading);
    return std::unique_ptr<TqelvoDMForm>(new TqelvoDMForm(std::move(conn), path));
}

std::unique_ptr<TqelvoDMForm> TqelvoDMForm::openServer(const db::ServerParams& params) {
    auto conn = db::Connection::openServer(params);
    {
        // The block ends the transaction before `conn` is moved into the form below.
        db::Transaction t(*conn);
        // A second desk started at the same moment waits here and then finds the tables made.
        conn->holdSchemaLock();
        // Read under the schema lock and before the script runs, because afterwards the table
        // exists either way. A second desk that waited finds the table, so it takes the upgrade
        // branch and the shipped rows are not inserted twice.
        const bool fresh = !conn->hasTable(QStringLiteral("会员信息"));
        conn->execScript(createScript(db::Backend::Server));
        if (fresh) insertShippedRows(*conn, password::hash(kInitialSuperPassword));
        else {
            addMissingColumns(*conn);
            addMissingFunctions(*conn);
            dropRetiredIndexes(*conn);
        }
        ensureLogHead(*conn);
        t.commit();
    }
    // Copied out first: the order in which arguments are evaluated is not fixed, so calling
    // conn->path() beside std::move(conn) could use a pointer already moved from.
    const QString where = conn->path();
    std::unique_ptr<TqelvoDMForm> dm(new TqelvoDMForm(std::move(conn), where));
    // Its presence is what later sends reconnect to the server instead of to path_.
    dm->server_ = params;
    return dm;
}

// findChildren returns only datasets parented to the form. The members are built without a parent,
// so each is closed by name, and a new one has to be added here too. All of this precedes closing
// the connection they read from.
void TqelvoDMForm::closeConnection() {
    for (db::Dataset* d : findChildren<db::Dataset*>()) d->close();
    ADODS_qtsz.close(); ADODS_dxsz.close(); ADOQ_hyczjl.close(); ADOQ_xfsjjl.close();
    ADOQ_sjhzjl.close(); ADODS_hytx.close(); ADODS_tmphydj.close(); ADOQ_hyxf.close();
    ADOQ_dhsp.close(); ADOQ_hyqjhykh.close(); ADOQ_hykhxx.close(); ADODS_listsjtx.close();
    ADODS_mrtx1.close(); ADODS_mrtx2.close(); ADODS_mrtx3.close(); ADODS_mrtx4.close();
    ADODS_gzqx.close(); ADOQ_findsamery.close(); ADODS_gzry.close(); ADOQ_czqx.close();
    ADOQ_findgzqx.close(); ADOQ_hydjxx.close(); ADOQ_hyklxxx.close(); ADOQ_ygbhxx.close();
    ADODS_jsrxx.close(); ADOQ_gmjl.close(); ADOQ_gmmx.close(); ADOQ_spxx.close();
    ADOQ_hyqj.close(); ADODS_kdhsp.close(); ADODS_tmpdhsp.close(); ADOQ_dhsptj.close();
    conn_->close();
}

// Swaps in a fresh connection with the given password. Only the file branch runs the schema
// update, and no dataset is reopened here.
void TqelvoDMForm::reconnect(const QString& password) {
    if (server_) {
        server_->password = password;
        conn_->takeOver(db::Connection::openServer(*server_));
    } else {
        conn_->takeOver(db::Connection::open(path_, password, db::Connection::Mode::MustExist));
        // A restored backup may come from an earlier version.
        bringUpToDate(*conn_);
    }
    prepareConnection();
}

// The datasets and the old connection are closed before the swap, and path_ and server_ then
// follow it so that a later reconnect goes to the server. No schema script runs here, so `server`
// must already hold the club's tables.
void TqelvoDMForm::useServer(std::unique_ptr<db::Connection> server, const db::ServerParams& params) {
    closeConnection();
    conn_->takeOver(std::move(server));
    path_ = conn_->path();
    server_ = params;
    prepareConnection();
}

// Points the member's history queries at `card`. Each is closed before the parameter is set, so
// that opening it runs the query for the new card instead of keeping the previous member's rows.
void TqelvoDMForm::openMemberDatasets(const QString& card) {
    for (db::Dataset* d : {&ADOQ_hyczjl, &ADOQ_xfsjjl, &ADOQ_sjhzjl, &ADOQ_hyxf, &ADOQ_dhsp, &ADOQ_hyqjhykh}) {
        d->close();
        d->setParam("hykh", card);
        d->open();
    }
    // These two queries have no card parameter; they are only read afresh and show the same rows
    // whichever member is chosen.
    ADODS_hytx.reopen();
    ADODS_tmphydj.reopen();
}

} // namespace velmo::data
