#pragma once
#include <QString>

namespace velmo::db { class DbError; }

// Why the system or the engine failed, said to the operator in Chinese. One
// table (cause.cpp) maps the system's error numbers, the file engine's result
// codes, the server's SQLSTATE codes and the English texts they come with to
// one sentence per cause; the English original goes to the log only.
//
// To add a cause: a value here and one row in the table of cause.cpp naming
// its sentence and what identifies it (error numbers, engine codes, SQLSTATE
// codes or classes, fragments of the English text).
namespace velmo::cause {

enum class Kind {
    Unknown,
    NoSpace,        // disk or quota full
    NoPermission,   // the system refused access
    ReadOnly,       // read-only disk, file or database
    NotFound,       // file or folder missing
    Locked,         // another program or desk holds the file or the rows
    NotADatabase,   // not a database of this system, or another key
    Damaged,        // the file's pages do not read back
    IoError,        // the disk failed a read or write
    CannotOpen,     // the engine could not open the file (missing, refused, folder not writable)
    // The database server's failures (known by their SQLSTATE; the client
    // library's connection failures get one from the db layer).
    ServerUnreachable,   // no server answered at the address
    ServerLogin,         // user or password refused
    ServerNoDatabase,    // the server has no database of that name
    ServerShuttingDown,  // the server is shutting down or starting up
    ConnectionLost,      // the connection broke under the work
    RowLocked,           // another desk held the rows past the wait
    ServerDiskFull,      // the server's disk is full
    ServerNoPermission,  // the server refused the user the statement
};

// What is known of one failure; any part may be empty.
struct Failure {
    QString text;        // the original text (engine, system, Qt)
    int engineCode = 0;  // the file engine's result code (primary or extended)
    int sysErrno = 0;    // the system's error number
    QString sqlState;    // the server's five-character code
};

// The cause, looked up by error number, then SQLSTATE, then engine code, then text.
Kind classify(const Failure& f);

// The Chinese sentence of a cause (ends with "。"); empty for Unknown.
QString sentence(Kind k);

// What a message box says of the failure: the sentence of its cause; a text
// of our own (already Chinese) as it is; an unknown English text after a
// Chinese sentence that says what failed. The original goes to the log.
QString explain(const Failure& f);

// A store error: its SQLSTATE on the server, its result code on the file.
QString explain(const db::DbError& e);

// The system's error number (errno), e.g. of a failed open or write.
QString ofErrno(int err);

// A text the system or Qt gave (QFile::errorString(), strerror()).
QString ofText(const QString& text);

} // namespace velmo::cause
