#include "platform/db/dbcopy.h"

#include "platform/cause.h"
#include "platform/db/query.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <filesystem>
#include <future>
#include <sqlcipher/sqlite3.h>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace velmo::db {

namespace {

constexpr char kPlainHeader[16] = "SQLite format 3";  // with its terminating zero: 16 bytes

std::filesystem::path toPath(const QString& p) {
#ifdef Q_OS_WIN
    return std::filesystem::path(p.toStdWString());
#else
    // Uses QFile::encodeName like the ::open and ::rename calls, so std::filesystem names the same
    // file as they do.
    return std::filesystem::path(QFile::encodeName(p).toStdString());
#endif
}

QString native(const QString& p) { return QDir::toNativeSeparators(p); }

QString cannotWrite(const QString& path, const QString& why) {
    return QStringLiteral("无法写入文件 %1：%2").arg(native(path), cause::ofText(why));
}

// The system's failure in Chinese; its own text goes to the log.
QString errnoText(int err) { return cause::ofErrno(err); }

// The engine's failure in Chinese (a full disk, a lock, ...); its own text goes to the log.
QString engineText(int rc, const QString& text) { return cause::explain(cause::Failure{text, rc, 0, {}}); }

// A check that could not read the file: damage, unless the engine names another cause.
QString damaged(const QString& text, int rc = SQLITE_CORRUPT) {
    const cause::Failure f{text, rc, 0, {}};
    const QString said = cause::explain(f);
    return cause::classify(f) == cause::Kind::Unknown ? cause::sentence(cause::Kind::Damaged) : said;
}

// A new empty file readable by its owner only from the start.
QString createOwnerOnly(const QString& path) {
#ifdef Q_OS_WIN
    QFile f(path);
    // NewOnly makes an existing file an error instead of emptying it; the new file closes when `f`
    // goes out of scope.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner))
        return cannotWrite(path, f.errorString());
    return {};
#else
    // O_EXCL fails on a name already taken, so after success the caller knows the file is its own
    // and may delete it on a later failure. The mode is given at creation, which leaves no moment
    // with wider permissions.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return cannotWrite(path, errnoText(errno));
    ::close(fd);
    return {};
#endif
}

QString flushFile(const QString& path) {
#ifdef Q_OS_WIN
    QFile f(path);
    // ReadWrite, since WriteOnly alone would truncate the file about to be flushed, and _commit
    // needs a handle open for writing.
    if (!f.open(QIODevice::ReadWrite)) return cannotWrite(path, f.errorString());
    if (_commit(f.handle()) != 0) return cannotWrite(path, errnoText(errno));
    return {};
#else
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return cannotWrite(path, errnoText(errno));
    const int rc = ::fsync(fd);
    // Kept at once, because close may overwrite errno before the message is built.
    const int err = errno;
    ::close(fd);
    return rc == 0 ? QString() : cannotWrite(path, errnoText(err));
#endif
}

// A rename is only durable once the folder entry is on disk.
void flushFolder(const QString& dir) {
#ifndef Q_OS_WIN
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
#else
    Q_UNUSED(dir);
#endif
}

// The engine's failure in words; a write refused by the system says why.
QString engineFailure(sqlite3* db, int rc, const QString& text, int lastErrno = 0) {
    int sys = db ? sqlite3_system_errno(db) : 0;
    if (sys == 0) sys = lastErrno;
    if ((rc & 0xff) == SQLITE_IOERR && sys != 0) return cause::explain(cause::Failure{text, rc, sys, {}});
    return engineText(rc, text);
}

enum class Depth { Tables, Quick, Full };

// Opens `path` read-only with the key, looks for every table and runs the
// page check of `depth`; through the engine only (no file handle of our own,
// whose closing would drop the engine's locks on the file).
int stopRequested(void* arg) { return static_cast<const std::atomic<bool>*>(arg)->load() ? 1 : 0; }

QString checkDatabase(const QString& path, const QString& password, const QStringList& tables, Depth depth,
                      const std::atomic<bool>* stop = nullptr) {
    std::unique_ptr<Connection> c;
    try {
        c = Connection::open(path, password, Connection::Mode::ReadOnly);
    } catch (const DbError& e) {
        const cause::Failure f{e.text(), e.code(), 0, {}};
        const QString said = cause::explain(f);
        if (cause::classify(f) == cause::Kind::NotADatabase)
            return QStringLiteral("无法用数据库密码打开（密码不同，或不是数据库文件）。");
        return said;
    }
    try {
        QStringList missing;
        for (const QString& t : tables) {
            const int n = Query::scalar(*c, QStringLiteral("select count(*) from sqlite_master "
                                                           "where type='table' and name=:n"),
                                        {{"n", t}}).toInt();
            if (n == 0) missing << t;
        }
        if (!missing.isEmpty())
            return QStringLiteral("不是本系统的数据库，缺少数据表：%1").arg(missing.join(QStringLiteral("、")));
        if (depth == Depth::Tables) return {};
        if (stop) sqlite3_progress_handler(c->handle(), 10000, stopRequested, const_cast<std::atomic<bool>*>(stop));
        Query q(*c, depth == Depth::Full ? QStringLiteral("PRAGMA integrity_check") : QStringLiteral("PRAGMA quick_check"));
        QStringList rows;
        while (q.next() && rows.size() < 5) rows << q.value(0).toString();
        if (rows != QStringList{QStringLiteral("ok")})
            return damaged(rows.join(QStringLiteral("; ")));
        return {};
    } catch (const DbError& e) {
        return damaged(e.text(), e.code());
    }
}

QString differs(const QString& dest) { return QStringLiteral("写出的副本与数据库文件不一致：%1").arg(native(dest)); }

// The bytes of an open file into the existing file `dest`, flushed. With
// `compare`, each chunk written is read back from `dest` and compared with
// the chunk read from `in`: one read of the source, the copy proven equal to it.
// The read-back of a chunk runs on a worker while the next chunk is copied,
// two chunks in turn, so the comparison costs little more time than the copy.
QString copyOpenFile(QFile& in, const QString& source, const QString& dest, const std::function<void(double)>& report,
                     bool compare = false) {
    QFile out(dest);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return cannotWrite(dest, out.errorString());
    constexpr int kChunk = 1 << 20;
    // Per turn: the chunk read, the file to read it back through, the buffer it is read into, its check.
    struct Turn {
        QByteArray chunk{kChunk, Qt::Uninitialized};
        QByteArray again;
        std::unique_ptr<QFile> back;
        std::future<bool> same;
    };
    Turn turns[2];
    if (compare)
        for (Turn& t : turns) {
            t.again = QByteArray(kChunk, Qt::Uninitialized);
            t.back = std::make_unique<QFile>(dest);
            if (!t.back->open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return differs(dest);
        }
    // Waits for every check in flight (they read from `dest`) before an early return.
    auto settle = [&] {
        bool all = true;
        for (Turn& t : turns)
            if (t.same.valid() && !t.same.get()) all = false;
        return all;
    };
    const qint64 total = in.size();
    qint64 done = 0;
    for (int k = 0;; k ^= 1) {
        Turn& t = turns[k];
        // This turn's buffer is read into again only once its last check is done.
        if (t.same.valid() && !t.same.get()) {
            settle();
            return differs(dest);
        }
        const qint64 n = in.read(t.chunk.data(), kChunk);
        if (n < 0) {
            settle();
            return QStringLiteral("无法读取文件 %1：%2").arg(native(source), cause::ofText(in.errorString()));
        }
        if (n == 0) break;
        errno = 0;
        if (out.write(t.chunk.constData(), n) != n || !out.flush()) {
            const QString why = errno ? errnoText(errno) : out.errorString();
            settle();
            return cannotWrite(dest, why);
        }
        if (compare)
            t.same = std::async(std::launch::async, [&t, at = done, n] {
                return t.back->seek(at) && t.back->read(t.again.data(), n) == n &&
                       memcmp(t.chunk.constData(), t.again.constData(), size_t(n)) == 0;
            });
        done += n;
        if (total > 0) report(double(done) / total);
    }
    if (!settle()) return differs(dest);
    out.close();
    if (out.error() != QFileDevice::NoError) return cannotWrite(dest, out.errorString());
    return flushFile(dest);
}

// The file's own bytes, already encrypted with its key, copied while a read
// transaction holds the file still (no writer can commit meanwhile), every
// chunk compared with what was read. With `checkPages` the page check runs on
// the source beside the copy, under the same lock, so the copy passes it too.
QString copyBytes(const QString& source, const QString& tmp, const QString& password, const QStringList& tables,
                  bool checkPages, const std::function<void(double)>& report) {
    try {
        // Read-write, so that a journal left by a crash is rolled back first.
        auto lock = Connection::open(source, password, Connection::Mode::MustExist);
        lock->execScript(QStringLiteral("BEGIN; SELECT count(*) FROM sqlite_master;"));
        std::future<QString> checked;
        if (checkPages)
            checked = std::async(std::launch::async, [&] {
                return checkDatabase(source, password, tables, Depth::Quick);
            });
        QString err;
        {
            QFile in(source);
            if (!in.open(QIODevice::ReadOnly))
                err = QStringLiteral("无法读取文件 %1：%2").arg(native(source), cause::ofText(in.errorString()));
            if (err.isEmpty()) err = copyOpenFile(in, source, tmp, report, true);
            const QString check = checked.valid() ? checked.get() : QString();
            if (err.isEmpty() && !check.isEmpty()) err = QStringLiteral("数据库文件检查未通过：%1").arg(check);
            // Ended before `in` closes: closing a file drops every lock this process holds on it.
            lock->execScript(QStringLiteral("COMMIT;"));
        }
        return err;
    } catch (const DbError& e) {
        return QStringLiteral("无法读取数据库文件 %1：%2").arg(native(source), cause::explain(e));
    }
}

// Called by the engine between steps of a statement: 0 lets it go on, while a non-zero result
// would interrupt it.
int countOps(void* arg) {
    static_cast<std::atomic<qint64>*>(arg)->fetch_add(1, std::memory_order_relaxed);
    return 0;
}

// Every row into a fresh keyed file, attached with its key bound and its page
// size set before anything is written to it.
QString copyCompacted(const QString& source, const QString& tmp, const QString& password,
                      const std::function<void(double)>& report) {
    std::unique_ptr<Connection> src;
    try {
        // Read-write: an attached file opens with the main file's access.
        src = Connection::open(source, password, Connection::Mode::MustExist);
        Query attach(*src, QStringLiteral("ATTACH DATABASE :file AS velmo_copy KEY :key"));
        attach.bind("file", tmp).bind("key", password).exec();
        src->execScript(QStringLiteral("PRAGMA velmo_copy.cipher_page_size=4096;"
                                       "PRAGMA velmo_copy.journal_mode=OFF;"
                                       "PRAGMA velmo_copy.synchronous=OFF;"));
        std::atomic<qint64> ops{0};
        sqlite3_progress_handler(src->handle(), 20000, countOps, &ops);
        report(-1);
        try {
            errno = 0;
            src->execScript(QStringLiteral("SELECT sqlcipher_export('velmo_copy');"));
        } catch (const DbError& e) {
            const int exportErrno = errno;
            sqlite3_progress_handler(src->handle(), 0, nullptr, nullptr);
            // A page of the source that cannot be read is the source's fault, not the copy's.
            for (int rc : {SQLITE_CORRUPT, SQLITE_NOTADB})
                if ((e.code() & 0xff) == rc || e.text().contains(QString::fromUtf8(sqlite3_errstr(rc))))
                    return damaged(e.text(), e.code());
            return cannotWrite(tmp, engineFailure(src->handle(), e.code(), e.text(), exportErrno));
        }
        sqlite3_progress_handler(src->handle(), 0, nullptr, nullptr);
        // The export copies schema and rows; the format number travels by hand.
        const qint64 version = Query::scalar(*src, QStringLiteral("PRAGMA main.user_version")).toLongLong();
        if (version != 0)
            src->execScript(QStringLiteral("PRAGMA velmo_copy.user_version=%1;").arg(version));
        src->execScript(QStringLiteral("DETACH DATABASE velmo_copy;"));
        return {};
    } catch (const DbError& e) {
        return cannotWrite(tmp, engineFailure(src && src->isOpen() ? src->handle() : nullptr, e.code(), e.text()));
    }
}

} // namespace

// Compares 16 bytes, the terminating zero included. False says just that the header was not seen:
// a file that cannot be opened or is shorter than 16 bytes gives false as well.
bool isPlaintextDatabase(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray head = f.read(16);
    return head.size() == 16 && memcmp(head.constData(), kPlainHeader, 16) == 0;
}

QString verifyDatabaseFile(const QString& path, const QString& password, const QStringList& tables,
                           Check check, const Progress& progress, const std::atomic<bool>* stop) {
    const QFileInfo fi(path);
    if (!fi.exists()) return QStringLiteral("文件不存在：%1").arg(native(path));
    if (!fi.isFile()) return QStringLiteral("不是文件：%1").arg(native(path));
    if (isPlaintextDatabase(path)) return QStringLiteral("文件没有加密，不是本系统的数据库文件");
    return runWithProgress([&](const std::function<void(double)>& report) {
        report(-1);
        return checkDatabase(path, password, tables, check == Check::Full ? Depth::Full : Depth::Quick, stop);
    }, progress);
}

// Stands in the same folder as `dest`, because the final rename cannot cross from one file system
// to another. A caller that names its own temporary file has to keep to that too.
QString temporaryCopyName(const QString& dest) { return dest + QStringLiteral(".tmp"); }

// Folders are left alone and a failed removal is not reported; writeVerifiedCopy looks at the name
// again afterwards.
void removeStaleFile(const QString& tmp) {
    for (const QString& f : {tmp, tmp + QStringLiteral("-journal")})
        if (QFileInfo(f).isFile()) QFile::remove(f);
}

QString writeVerifiedCopy(const QString& source, const QString& dest, const QString& password,
                          const QStringList& tables, CopyKind kind, const Progress& progress,
                          const QString& temporary) {
    if (password.isEmpty()) return QStringLiteral("数据库密码为空，不能写出加密的副本");
    if (!QFileInfo(source).isFile()) return QStringLiteral("数据库文件不存在：%1").arg(native(source));
    const QString tmp = temporary.isEmpty() ? temporaryCopyName(dest) : temporary;
    removeStaleFile(tmp);
    if (QFileInfo::exists(tmp)) return cannotWrite(tmp, QStringLiteral("同名的文件夹已存在"));
    QString err = createOwnerOnly(tmp);
    if (!err.isEmpty()) return err;
    err = runWithProgress([&](const std::function<void(double)>& report) -> QString {
        const bool bytes = kind != CopyKind::Compacted;
        QString e = bytes ? copyBytes(source, tmp, password, tables, kind == CopyKind::Bytes, report)
                          : copyCompacted(source, tmp, password, report);
        if (!e.isEmpty()) return e;
        e = flushFile(tmp);
        if (!e.isEmpty()) return e;
        // A byte copy was compared with its source as it was written.
        if (isPlaintextDatabase(tmp)) return QStringLiteral("写出的副本没有加密");
        e = checkDatabase(tmp, password, tables, bytes ? Depth::Tables : Depth::Quick);
        if (!e.isEmpty()) return QStringLiteral("写出的副本校验失败：%1").arg(e);
        return {};
    }, progress);
    if (err.isEmpty()) err = replaceFile(tmp, dest);
    if (!err.isEmpty()) removeStaleFile(tmp);
    return err;
}

QString copyFileFlushed(const QString& source, const QString& dest, const Progress& progress) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return QStringLiteral("无法读取文件 %1：%2").arg(native(source), cause::ofText(in.errorString()));
    QString err = createOwnerOnly(dest);
    if (!err.isEmpty()) return err;
    err = runWithProgress([&](const std::function<void(double)>& report) {
        return copyOpenFile(in, source, dest, report);
    }, progress);
    if (!err.isEmpty()) QFile::remove(dest);
    return err;
}

QString keepUnderName(const QString& existing, const QString& kept) {
    if (QFileInfo::exists(kept)) return cannotWrite(kept, QStringLiteral("文件已存在"));
    std::error_code ec;
    // Both names then share one set of data: a later replaceFile over `existing` leaves the old
    // contents under `kept`, but writing into the file in place shows under both. Any error of
    // this call, not just missing support, leads to the copy below.
    std::filesystem::create_hard_link(toPath(existing), toPath(kept), ec);
    if (!ec) {
        flushFolder(QFileInfo(kept).absolutePath());
        return {};
    }
    return copyFileFlushed(existing, kept);
}

QString replaceFile(const QString& from, const QString& to) {
    // Contents go to disk before the name changes; otherwise a power loss could leave `to` naming
    // data that was never written.
    QString err = flushFile(from);
    if (!err.isEmpty()) return err;
#ifdef Q_OS_WIN
    // The flags do not permit a copy in place of a move, so both paths must lie on the same
    // volume.
    if (!MoveFileExW(reinterpret_cast<LPCWSTR>(from.utf16()), reinterpret_cast<LPCWSTR>(to.utf16()),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return cannotWrite(to, QStringLiteral("无法替换（错误 %1）").arg(GetLastError()));
#else
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return cannotWrite(to, errnoText(errno));
    flushFolder(QFileInfo(to).absolutePath());
#endif
    return {};
}

void rekey(Connection& c, const QString& newPassword) {
    if (newPassword.isEmpty()) throw DbError(QStringLiteral("新密码不能为空"));
    c.checkFault(QStringLiteral("-- rekey"));
    const QByteArray key = newPassword.toUtf8();
    const int rc = sqlite3_rekey(c.handle(), key.constData(), key.size());
    if (rc != SQLITE_OK) throw DbError(engineText(rc, c.lastErrorText()), rc);
    c.readersUseKey(newPassword);
}

QString runWithProgress(const std::function<QString(const std::function<void(double)>& report)>& work,
                        const Progress& progress) {
    auto guarded = [&](const std::function<void(double)>& report) -> QString {
        try {
            return work(report);
        } catch (const DbError& e) {
            return cause::explain(e);
        } catch (const std::exception& e) {
            return cause::ofText(QString::fromLocal8Bit(e.what()));
        }
    };
    if (!progress) return guarded([](double) {});
    std::atomic<double> share{-1.0};
    auto done = std::async(std::launch::async, [&] {
        return guarded([&share](double d) { share.store(d, std::memory_order_relaxed); });
    });
    while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready)
        progress(share.load(std::memory_order_relaxed));
    return done.get();
}

} // namespace velmo::db
