#pragma once
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/dbcopy.h"
#include "platform/db/query.h"

#include <QObject>
#include <memory>
#include <optional>

namespace velmo::data {

// Creates the database file with every table and the shipped rows. The file
// is built under a temporary name and renamed into place, so a failure never
// leaves a half-made database; an existing file is refused.
void createDatabase(const QString& path, const QString& password);

// The data module: the one connection and the datasets several windows share.
class TqelvoDMForm : public QObject {
    Q_OBJECT
    // Declared first: every dataset below is built on the connection.
    std::unique_ptr<db::Connection> conn_;
    QString path_;
    std::optional<db::ServerParams> server_;   // set when the database is on the server

public:
    // Opens `path` with `password`, creating the file (and its folder) only when
    // it does not exist. Throws db::DbError with the engine's text. A file of
    // an earlier version gets the tables and indexes added since, which on a
    // large file takes a while: that work then runs beside the event loop and
    // `upgrading` is called every moment until it ends (never for a current file).
    static std::unique_ptr<TqelvoDMForm> open(const QString& path, const QString& password,
                                              const db::Progress& upgrading = {});
    // Opens the club's database on the shared server; an empty database gets
    // the tables and the shipped rows, one made by an earlier version the
    // tables and indexes added since. Throws db::DbError (never with the password).
    static std::unique_ptr<TqelvoDMForm> openServer(const db::ServerParams& params);
    ~TqelvoDMForm() override;

    db::Connection& mainADOC() { return *conn_; }
    // The general command object: one insert, update or delete.
    int change(const QString& sql, const QVariantMap& params = {}) {
        return db::Query::run(*conn_, sql, params);
    }
    QVariant scalar(const QString& sql, const QVariantMap& params = {}) {
        return db::Query::scalar(*conn_, sql, params);
    }

    // Releases the file (exit backup, restore, compaction) and opens it again.
    void closeConnection();
    void reconnect(const QString& password);
    // After the club was moved to the server: this desk goes on with `server`
    // (the connection the move used) at once; the file is no longer written.
    void useServer(std::unique_ptr<db::Connection> server, const db::ServerParams& params);
    bool connected() const { return conn_ && conn_->isOpen(); }
    bool onServer() const { return conn_ && conn_->isServer(); }
    // Where the server database is (with the password); meaningful when onServer().
    db::ServerParams serverParams() const { return server_.value_or(db::ServerParams{}); }
    const QString& databasePath() const { return path_; }

    // Opens every per-member dataset on a card number (kNobody: empty grids).
    void openMemberDatasets(const QString& card);

    // Settings rows as datasets, for grids bound to them. Code that reads or
    // saves a value uses data/settingrows.h, members data/member.h and card
    // types data/cardtype.h (ADOQ_hykhxx, ADOQ_hyklxxx are the same rows).
    db::Dataset ADODS_qtsz;      // select * from [其它设置]
    db::Dataset ADODS_dxsz;      // select * from [短信设置]
    // Per-member histories (:hykh).
    db::Dataset ADOQ_hyczjl;
    db::Dataset ADOQ_xfsjjl;
    db::Dataset ADOQ_sjhzjl;
    db::Dataset ADODS_hytx;
    db::Dataset ADODS_tmphydj;
    db::Dataset ADOQ_hyxf;
    db::Dataset ADOQ_dhsp;
    db::Dataset ADOQ_hyqjhykh;
    db::Dataset ADOQ_hykhxx;
    db::Dataset ADODS_listsjtx;
    db::Dataset ADODS_mrtx1, ADODS_mrtx2, ADODS_mrtx3, ADODS_mrtx4;
    db::Dataset ADODS_gzqx;
    db::Dataset ADOQ_findsamery;
    db::Dataset ADODS_gzry;
    db::Dataset ADOQ_czqx;
    db::Dataset ADOQ_findgzqx;
    db::Dataset ADOQ_hydjxx;
    db::Dataset ADOQ_hyklxxx;
    db::Dataset ADOQ_ygbhxx;
    db::Dataset ADODS_jsrxx;
    db::Dataset ADOQ_gmjl;
    db::Dataset ADOQ_gmmx;
    db::Dataset ADOQ_spxx;
    db::Dataset ADOQ_hyqj;
    db::Dataset ADODS_kdhsp;
    db::Dataset ADODS_tmpdhsp;
    db::Dataset ADOQ_dhsptj;

signals:
    // Emitted after a commit that changed a member, so panels and tabs re-read.
    void memberChanged(const QString& card);

public:
    // Writes announce themselves at commit (data::noteMemberChanged); this is for
    // a refresh without a write, e.g. once the member turned out to be gone.
    void notifyMemberChanged(const QString& card) { emit memberChanged(card); }

private:
    explicit TqelvoDMForm(std::unique_ptr<db::Connection> conn, const QString& path);
    void prepareConnection();
};

} // namespace velmo::data
