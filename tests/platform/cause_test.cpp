/*
 * Checks how a failure's text, engine code, errno and SQLSTATE become a cause, and the cause a
 * Chinese sentence for the user while the original text goes to the log. Table tests hand made-up
 * failures to classify; ofErrno, ofText and explain are then checked, largely against sentence for
 * the expected kind, so the wording itself is seldom fixed here. LogCapture stands in for the Qt
 * message handler where the log matters. The last test provokes real failures by opening files.
 */
#include "platform/cause.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "support/fixtures.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <sqlcipher/sqlite3.h>

using namespace velmo;
using cause::Kind;

namespace {

// What the program writes to its log while alive.
class LogCapture {
public:
    // active is set before the handler goes in, because handle uses it from the first message on.
    // There is one static pointer, so two captures must not be alive together.
    LogCapture() { active = this; previous_ = qInstallMessageHandler(&LogCapture::handle); }
    // The old handler returns first; the other way round, a message in between would reach handle
    // with a null active.
    ~LogCapture() { qInstallMessageHandler(previous_); active = nullptr; }
    QString text() const { return lines_.join('\n'); }

private:
    // Qt takes a plain function here, hence static with active as the way to the object. Messages
    // are kept, not passed on to the previous handler.
    static void handle(QtMsgType, const QMessageLogContext&, const QString& m) { active->lines_ << m; }
    static inline LogCapture* active = nullptr;
    QtMessageHandler previous_;
    QStringList lines_;
};

// Built at run time, since the wording of strerror depends on the system and its locale.
QString sys(int err) { return QString::fromLocal8Bit(std::strerror(err)); }
QString engine(int rc) { return QString::fromUtf8(sqlite3_errstr(rc)); }

// Three Latin letters in a row count as a word, so a short mark such as "IO" passes but "disk"
// does not.
bool hasLatinWord(const QString& s) { return s.contains(QRegularExpression("[A-Za-z]{3,}")); }

} // namespace

TEST(Causes, SystemAndEngineFailuresGetTheirCause) {
    struct Case {
        const char* name;
        // Filled in the order text, engine code, errno, SQLSTATE; 0 or {} means that source says
        // nothing.
        cause::Failure f;
        Kind kind;
    };
    // Rows with nothing but a text force a match on the wording. "server disk full" carries 7,
    // which SQLite uses for out of memory, beside SQLSTATE 53100: the SQLSTATE must win. A
    // constraint failure has no kind of its own and stays Unknown.
    const std::vector<Case> cases = {
        {"full disk by number", {sys(ENOSPC), 0, ENOSPC, {}}, Kind::NoSpace},
        {"full disk by the engine", {engine(SQLITE_FULL), SQLITE_FULL, 0, {}}, Kind::NoSpace},
        // The export reports a full disk as a plain error carrying the engine's text.
        {"full disk as a plain error", {engine(SQLITE_FULL), SQLITE_ERROR, 0, {}}, Kind::NoSpace},
        {"full disk by Qt's text only", {sys(ENOSPC), 0, 0, {}}, Kind::NoSpace},
        {"server disk full", {"could not extend file \"base/1/2\"", 7, 0, "53100"}, Kind::ServerDiskFull},
        {"not permitted", {sys(EPERM), 0, EPERM, {}}, Kind::NoPermission},
        {"permission denied by text", {sys(EACCES), 0, 0, {}}, Kind::NoPermission},
        {"read-only file system", {sys(EROFS), 0, EROFS, {}}, Kind::ReadOnly},
        {"read-only database", {engine(SQLITE_READONLY), SQLITE_READONLY, 0, {}}, Kind::ReadOnly},
        {"missing file", {sys(ENOENT), 0, ENOENT, {}}, Kind::NotFound},
        {"locked", {engine(SQLITE_BUSY), SQLITE_BUSY, 0, {}}, Kind::Locked},
        {"locked, text only", {"database is locked", 0, 0, {}}, Kind::Locked},
        {"not a database", {engine(SQLITE_NOTADB), SQLITE_NOTADB, 0, {}}, Kind::NotADatabase},
        {"damaged", {engine(SQLITE_CORRUPT), SQLITE_CORRUPT, 0, {}}, Kind::Damaged},
        {"damaged, text only", {"database disk image is malformed", 0, 0, {}}, Kind::Damaged},
        {"extended I/O code", {engine(SQLITE_IOERR_WRITE), SQLITE_IOERR_WRITE, 0, {}}, Kind::IoError},
        // The system's number says more than the engine's I/O code.
        {"I/O code with a full disk", {engine(SQLITE_IOERR_WRITE), SQLITE_IOERR_WRITE, ENOSPC, {}}, Kind::NoSpace},
        {"cannot open", {engine(SQLITE_CANTOPEN), SQLITE_CANTOPEN, 0, {}}, Kind::CannotOpen},
        {"constraint", {"UNIQUE constraint failed: 会员登记.会员卡号", SQLITE_CONSTRAINT, 0, {}}, Kind::Unknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cause::classify(c.f), c.kind);
    }
}

TEST(Causes, MessageSaysTheCauseInChineseAndTheOriginalGoesToTheLog) {
    // Must exist before ofErrno runs, since the original text is logged during that call.
    LogCapture log;
    const QString said = cause::ofErrno(ENOSPC);
    EXPECT_EQ(said, cause::sentence(Kind::NoSpace));
    EXPECT_FALSE(hasLatinWord(said)) << said.toStdString();
    EXPECT_TRUE(log.text().contains(sys(ENOSPC))) << log.text().toStdString();

    // Every cause has a sentence of its own, in Chinese.
    for (Kind k : {Kind::NoSpace, Kind::NoPermission, Kind::ReadOnly, Kind::NotFound, Kind::Locked,
                   Kind::NotADatabase, Kind::Damaged, Kind::IoError, Kind::CannotOpen, Kind::ServerUnreachable,
                   Kind::ServerLogin, Kind::ServerNoDatabase, Kind::ServerShuttingDown, Kind::ConnectionLost,
                   Kind::RowLocked, Kind::ServerDiskFull, Kind::ServerNoPermission}) {
        const QString s = cause::sentence(k);
        // The full stop also rules out an empty sentence, which the Latin check below would let
        // through.
        EXPECT_TRUE(s.endsWith("。")) << s.toStdString();
        EXPECT_FALSE(hasLatinWord(s)) << s.toStdString();
    }
    // Unknown is kept out of the loop because its sentence is empty; the general 操作未能完成 comes from
    // explain and ofText.
    EXPECT_EQ(cause::sentence(Kind::Unknown), QString());
}

TEST(Causes, OwnTextsStayAndUnknownEnglishFollowsAChineseSentence) {
    // Our own sentence already says what happened, even with an engine code beside it.
    EXPECT_EQ(cause::explain(db::DbError("数据库文件不存在：/x/qlv.xqd", SQLITE_CANTOPEN)), "数据库文件不存在：/x/qlv.xqd");
    // Started after the first explain, so what it holds can come only from the constraint failure.
    LogCapture log;
    const QString said = cause::explain(db::DbError("UNIQUE constraint failed: 会员登记.会员卡号", SQLITE_CONSTRAINT));
    EXPECT_TRUE(said.startsWith("操作未能完成")) << said.toStdString();
    EXPECT_TRUE(log.text().contains("UNIQUE constraint failed"));
    // With no original text to add, the general sentence stands alone and ends in its full stop.
    EXPECT_EQ(cause::ofText(QString()), "操作未能完成。");
}

TEST(Causes, ServerResultStatusIsNotReadAsAnEngineCode) {
    // The client library's status 5 ("bad response") is the engine's "busy": only the SQLSTATE counts.
    EXPECT_EQ(cause::explain(db::DbError("permission denied for table x", 7, {}, "42501")),
              cause::sentence(Kind::ServerNoPermission));
    // 42601 matches no listed cause, so the general sentence is expected; Locked's sentence would
    // mean the 5 was read as SQLITE_BUSY.
    EXPECT_TRUE(cause::explain(db::DbError("syntax error at or near x", 5, {}, "42601")).startsWith("操作未能完成"));
}

// Each failure class of the database server has its sentence, known by the
// SQLSTATE the server (or, for a connection, the db layer) gives, or else by
// the client library's text.
TEST(Causes, EachServerFailureClassHasItsSentence) {
    // Some texts quote a system error: "No such file or directory" must give ServerUnreachable,
    // not NotFound, and "No space left on device" ServerDiskFull, not NoSpace. Rows with an empty
    // state are recognised by text alone.
    const struct {
        const char* text;
        const char* state;
        Kind kind;
    } cases[] = {
        {"connection to server on socket \"/x/.s.PGSQL.5432\" failed: No such file or directory", "08001",
         Kind::ServerUnreachable},
        {"connection to server at \"db1\" (10.0.0.9), port 5432 failed: Connection refused", "", Kind::ServerUnreachable},
        {"FATAL:  password authentication failed for user \"desk\"", "28P01", Kind::ServerLogin},
        {"FATAL:  database \"club\" does not exist", "3D000", Kind::ServerNoDatabase},
        {"terminating connection due to administrator command", "57P01", Kind::ServerShuttingDown},
        {"FATAL:  the database system is starting up", "57P03", Kind::ServerShuttingDown},
        {"server closed the connection unexpectedly", "08006", Kind::ConnectionLost},
        {"no connection to the server", "", Kind::ConnectionLost},
        {"canceling statement due to lock timeout", "55P03", Kind::RowLocked},
        {"could not extend file \"base/16384/2619\": No space left on device", "53100", Kind::ServerDiskFull},
        {"permission denied for table 会员信息", "42501", Kind::ServerNoPermission},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(cause::classify({QString::fromUtf8(c.text), 0, 0, QString::fromLatin1(c.state)}), c.kind);
        // Rows with a SQLSTATE also go through explain, now with status 7, libpq's fatal error,
        // beside it; that number must not change the cause.
        if (*c.state) {
            EXPECT_EQ(cause::explain(db::DbError(QString::fromUtf8(c.text), 7, {}, QString::fromLatin1(c.state))),
                      cause::sentence(c.kind));
        }
    }
}

TEST(Causes, RealEngineFailuresOpeningAFile) {
    QTemporaryDir dir;
    const QString junk = dir.filePath("junk.xqd");
    {
        // The inner block closes the file, so its bytes are on disk before the engine opens it.
        QFile f(junk);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file needs content: SQLite takes a zero-length file for a new, empty database.
        f.write(QByteArray(8192, 'x'));
    }
    try {
        db::Connection::open(junk, "pw", db::Connection::Mode::MustExist);
        // Without this, an open that wrongly succeeds would let the test pass.
        FAIL() << "a file of junk opened";
    } catch (const db::DbError& e) {
        EXPECT_EQ(cause::explain(e), cause::sentence(Kind::NotADatabase)) << e.text().toStdString();
    }
    try {
        db::Connection::open(dir.filePath("no/such/folder/new.xqd"), "pw", db::Connection::Mode::Create);
        FAIL() << "a file in a missing folder was created";
    } catch (const db::DbError& e) {
        // The kind is left open, but the path itself has Latin words, so neither it nor the
        // engine's English may show in the message.
        EXPECT_FALSE(hasLatinWord(cause::explain(e))) << cause::explain(e).toStdString();
    }
}
