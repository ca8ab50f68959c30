#include "platform/cause.h"

#include "platform/db/error.h"

#include <QtDebug>
#include <cerrno>
#include <cstring>
#include <vector>

namespace velmo::cause {

namespace {

// One row per cause. A failure takes the first row that names its error
// number, then its SQLSTATE (five characters, or a two-character class), then
// its engine code (primary code, the low byte of an extended one), then a
// fragment of its English text (matched without case).
struct Row {
    Kind kind;
    const char* sentence;
    std::vector<int> errnos;
    std::vector<const char*> sqlStates;
    std::vector<int> engineCodes;
    std::vector<const char*> texts;
};

// The file engine's primary result codes (stable numbers of its API).
enum EngineCode {
    kPerm = 3, kBusy = 5, kLocked = 6, kReadOnly = 8, kIoErr = 10, kCorrupt = 11,
    kFull = 13, kCantOpen = 14, kAuth = 23, kNotADb = 26,
};

const std::vector<Row>& table() {
    static const std::vector<Row> rows = {
        // The server's classes come first: their SQLSTATE says more than the
        // file's rows below that name some of the same codes.
        {Kind::ServerUnreachable, "无法连接数据库服务器，请检查网络或联系管理员。",
         {}, {"08001", "08004"}, {},
         {"could not connect to server", "connection refused", "could not translate host name", "timeout expired",
          "is the server running"}},
        {Kind::ServerLogin, "数据库服务器拒绝登录：用户名或数据库密码不对，请检查设置或联系管理员。",
         {}, {"28P01", "28000"}, {},
         {"password authentication failed", "no password supplied"}},
        {Kind::ServerNoDatabase, "数据库服务器上没有所设置的数据库，请检查设置或联系管理员。",
         {}, {"3D000"}, {}, {}},
        {Kind::ServerShuttingDown, "数据库服务器正在关闭或重新启动，请稍后再做一次。",
         {}, {"57P01", "57P02", "57P03"}, {},
         {"the database system is shutting down", "the database system is starting up",
          "terminating connection due to administrator command"}},
        {Kind::ConnectionLost, "与数据库服务器的连接已断开，本次操作没有完成，请再做一次。",
         {}, {"08"}, {},
         {"server closed the connection unexpectedly", "no connection to the server", "connection to server was lost",
          "terminating connection"}},
        {Kind::RowLocked, "另一台电脑正在修改同一条记录，请稍后再做一次。",
         {}, {"55P03"}, {}, {"canceling statement due to lock timeout"}},
        {Kind::ServerDiskFull, "数据库服务器的磁盘已满，本次操作没有保存，请联系管理员。",
         {}, {"53100"}, {}, {}},
        {Kind::ServerNoPermission, "数据库服务器不允许当前用户进行这项操作（权限不足），请联系管理员。",
         {}, {"42501"}, {}, {}},
        {Kind::NoSpace, "磁盘空间不足，请清理磁盘后再试。",
         {ENOSPC, EFBIG,
#ifdef EDQUOT
          EDQUOT,
#endif
         },
         {"53100"}, {kFull},
         {"no space left on device", "database or disk is full", "disk quota exceeded", "file too large",
          "could not extend file", "not enough space on the disk"}},
        {Kind::NoPermission, "没有访问权限，请检查文件和文件夹的权限。",
         {EACCES, EPERM}, {"42501"}, {kPerm, kAuth},
         {"permission denied", "operation not permitted", "access permission denied", "authorization denied",
          "access is denied"}},
        {Kind::ReadOnly, "磁盘或文件是只读的，无法写入。",
         {EROFS}, {"25006"}, {kReadOnly},
         {"read-only file system", "readonly database", "read-only transaction"}},
        {Kind::NotFound, "文件或文件夹不存在。",
         {ENOENT, ENOTDIR}, {"58P01"}, {},
         {"no such file or directory", "not a directory", "cannot find the path", "cannot find the file"}},
        {Kind::Locked, "数据库正被另一个程序使用（已锁定），请稍后再试。",
         {EBUSY}, {"55P03"}, {kBusy, kLocked},
         {"database is locked", "database table is locked", "device or resource busy"}},
        {Kind::NotADatabase, "不是本系统的数据库文件，或数据库密码不对。",
         {}, {}, {kNotADb},
         {"file is encrypted or is not a database", "file is not a database"}},
        {Kind::Damaged, "数据库文件已损坏。",
         {}, {"XX001", "XX002"}, {kCorrupt},
         {"database disk image is malformed", "malformed database schema"}},
        {Kind::IoError, "读写磁盘时出错，请检查磁盘。",
         {EIO}, {"58030"}, {kIoErr},
         {"disk i/o error", "input/output error"}},
        {Kind::CannotOpen, "无法打开数据库文件（文件不存在、没有权限，或所在文件夹不能写入）。",
         {}, {}, {kCantOpen},
         {"unable to open database file"}},
    };
    return rows;
}

bool stateMatches(const QString& state, const char* pattern) {
    const QLatin1String p(pattern);
    return p.size() == 2 ? state.startsWith(p) : state == p;
}

// A text of our own begins with a Chinese character; the engine's and the
// system's begin in English even when they quote a Chinese table name.
bool isOwnText(const QString& text) {
    if (text.isEmpty()) return false;
    const char16_t c = text.front().unicode();
    return c >= 0x2E80 && c <= 0xFFEF;
}

} // namespace

Kind classify(const Failure& f) {
    const auto& rows = table();
    if (f.sysErrno != 0)
        for (const Row& r : rows)
            for (int e : r.errnos)
                if (e == f.sysErrno) return r.kind;
    if (!f.sqlState.isEmpty())
        for (const Row& r : rows)
            for (const char* s : r.sqlStates)
                if (stateMatches(f.sqlState, s)) return r.kind;
    if (f.engineCode != 0)
        for (const Row& r : rows)
            for (int c : r.engineCodes)
                if (c == (f.engineCode & 0xff)) return r.kind;
    if (!f.text.isEmpty())
        for (const Row& r : rows)
            for (const char* t : r.texts)
                if (f.text.contains(QLatin1String(t), Qt::CaseInsensitive)) return r.kind;
    return Kind::Unknown;
}

QString sentence(Kind k) {
    for (const Row& r : table())
        if (r.kind == k) return QString::fromUtf8(r.sentence);
    return {};
}

QString explain(const Failure& f) {
    if (isOwnText(f.text)) return f.text;
    const Kind k = classify(f);
    qWarning().noquote() << "failure:" << f.text << "engine code" << f.engineCode << "errno" << f.sysErrno
                         << "sqlstate" << f.sqlState;
    if (k != Kind::Unknown) return sentence(k);
    if (f.text.isEmpty()) return QStringLiteral("操作未能完成。");
    return QStringLiteral("操作未能完成，系统提示：%1").arg(f.text);
}

QString explain(const db::DbError& e) {
    // On the server the code is the client library's result status, not an engine code.
    if (!e.sqlState().isEmpty()) return explain(Failure{e.text(), 0, 0, e.sqlState()});
    return explain(Failure{e.text(), e.code(), 0, {}});
}

QString ofErrno(int err) { return explain(Failure{QString::fromLocal8Bit(std::strerror(err)), 0, err, {}}); }

QString ofText(const QString& text) { return explain(Failure{text, 0, 0, {}}); }

} // namespace velmo::cause
