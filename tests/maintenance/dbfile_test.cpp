// The database-file primitives against real files of our schema.
#include "files.h"

#include "platform/db/dbcopy.h"

#include <QDir>
#include <QTemporaryDir>
#include <sqlcipher/sqlite3.h>
#include <cstdlib>

using namespace velmo;
using namespace velmo::test;

namespace {

// Each test starts with its own temporary folder and a keyed live.xqd whose marker row is "live".
// QTemporaryDir deletes the folder with the fixture, so files made under it need no cleanup.
class DbFiles : public ::testing::Test {
protected:
    void SetUp() override {
        live = dir.filePath("live.xqd");
        makeClubFile(live, "live");
    }
    QStringList tables() const { return maintenance::permanentTables(); }
    QTemporaryDir dir;
    QString live;
};

// What this engine does when a backup's destination gets no key.
void unkeyedEngineBackup(const QString& source, const QString& dest) {
    // Only the source connection gets the key. The destination is opened with bare sqlite3_open
    // and is given none, which is the situation this helper exists to show.
    auto src = db::Connection::open(source, kTestPassword, db::Connection::Mode::ReadOnly);
    sqlite3* d = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(dest).constData(), &d), SQLITE_OK);
    sqlite3_backup* b = sqlite3_backup_init(d, "main", src->handle(), "main");
    ASSERT_NE(b, nullptr);
    // A step of -1 asks for all remaining pages at once, so SQLITE_DONE means the whole database
    // was copied.
    EXPECT_EQ(sqlite3_backup_step(b, -1), SQLITE_DONE);
    // The backup has to be finished before its destination is closed: sqlite3_close refuses with
    // SQLITE_BUSY while a backup object is still open on the connection.
    sqlite3_backup_finish(b);
    sqlite3_close(d);
}

} // namespace

TEST_F(DbFiles, PlaintextCopyIsImpossible) {
    // The engine writes plaintext when the destination has no key ...
    const QString plain = dir.filePath("plain.xqb");
    unkeyedEngineBackup(live, plain);
    // An assertion, not an expectation: if the engine had not written plaintext here, the refusals
    // below would prove nothing.
    ASSERT_TRUE(startsPlain(plain));
    EXPECT_TRUE(db::isPlaintextDatabase(plain));
    // ... such a file never passes as a copy of ours ...
    EXPECT_TRUE(db::verifyDatabaseFile(plain, kTestPassword, tables(), db::Check::Quick).contains("没有加密"));
    // ... a copy without a password is refused before anything is written ...
    const QString dest = dir.filePath("copy.xqb");
    // writeVerifiedCopy returns the reason for a failure as text, and an empty string for success,
    // so "not empty" means refused.
    EXPECT_FALSE(db::writeVerifiedCopy(live, dest, QString(), tables(), db::CopyKind::Bytes).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dest));
    EXPECT_FALSE(QFileInfo::exists(db::temporaryCopyName(dest)));
    // ... and both ways of copying write keyed files holding the rows.
    for (auto kind : {db::CopyKind::Bytes, db::CopyKind::Compacted}) {
        // The target is removed first so that the second kind cannot pass on the file the first
        // kind wrote.
        QFile::remove(dest);
        ASSERT_EQ(db::writeVerifiedCopy(live, dest, kTestPassword, tables(), kind), QString());
        EXPECT_FALSE(startsPlain(dest));
        EXPECT_EQ(markerOf(dest), "live");
        EXPECT_THROW(db::Connection::open(dest, "wrong", db::Connection::Mode::ReadOnly), db::DbError);
        // The mask keeps just the read bits of group and others; zero means neither may read the
        // copy.
        EXPECT_EQ(QFileInfo(dest).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
        EXPECT_FALSE(QFileInfo::exists(db::temporaryCopyName(dest)));
    }
}

// Builds one file for each way of being unfit and checks that the reason names the right one. The
// files are made so that a single check can catch each of them, and a file refused for a different
// reason fails the test.
TEST_F(DbFiles, VerifyRefusesEveryUnfitFile) {
    auto at = [&](const QString& name) { return dir.filePath(name); };
    // Keyed with our password but not our tables.
    {
        auto c = db::Connection::open(at("foreign.xqb"), kTestPassword, db::Connection::Mode::Create);
        // This file opens with our key and is sound, so only the comparison with the expected
        // table names can refuse it.
        c->execScript("create table t (x integer); insert into t values (1);");
    }
    // The reverse case: our tables are there, but the key is another one, so the file already
    // fails to open.
    makeClubFile(at("other.xqb"), "other", QStringLiteral("another password"));
    writeBytes(at("junk.xqb"), QByteArray(8192, 'x'));
    // SQLite takes a zero-length file for a new, empty database whatever the key, so the expected
    // reason is missing tables and not a wrong password.
    writeBytes(at("empty.xqb"), QByteArray());
    // The first half stays intact, so the password still fits and the loss has to be noticed by
    // the check that follows the open.
    writeBytes(at("truncated.xqb"), fileBytes(live).left(fileBytes(live).size() / 2));
    QByteArray damaged = fileBytes(live);
    // Changes the 64 bytes at offsets 12288 to 12351. XOR with a nonzero value alters each of
    // them, and the length and the start of the file stay as they were, so the key still opens it.
    for (int i = 4096 * 3; i < 4096 * 3 + 64; ++i) damaged[i] = char(damaged[i] ^ 0x5a);
    writeBytes(at("damaged.xqb"), damaged);
    QDir(dir.path()).mkdir("folder.xqb");

    struct Case { const char* file; const char* says; };
    // Pairs each file with a fragment of the expected reason. missing.xqb is deliberately not
    // created above.
    const Case cases[] = {
        {"foreign.xqb", "缺少数据表"},   {"other.xqb", "无法用数据库密码打开"},
        {"junk.xqb", "无法用数据库密码打开"}, {"empty.xqb", "缺少数据表"},
        {"truncated.xqb", "损坏"},        {"damaged.xqb", "损坏"},
        {"folder.xqb", "不是文件"},        {"missing.xqb", "不存在"},
    };
    for (const Case& k : cases) {
        // Quick has to reach the same verdict as Full, including for the truncated and the damaged
        // file.
        for (auto check : {db::Check::Quick, db::Check::Full}) {
            const QString why = db::verifyDatabaseFile(at(k.file), kTestPassword, tables(), check);
            EXPECT_TRUE(why.contains(QString::fromUtf8(k.says))) << k.file << ": " << why.toStdString();
        }
    }
    // The counterpart to the refusals: a good file passes the stricter check with an empty reason,
    // so the checks do not simply refuse everything.
    EXPECT_EQ(db::verifyDatabaseFile(live, kTestPassword, tables(), db::Check::Full), QString());
    // The reason never carries the key.
    EXPECT_FALSE(db::verifyDatabaseFile(at("other.xqb"), kTestPassword, tables(), db::Check::Full).contains(kTestPassword));
}

// A copy that fails must not touch the good file already at its destination. The first copy puts
// that file there, five failing ones aim at the same name, and a single hash comparison at the end
// covers them all.
TEST_F(DbFiles, FailedCopyLeavesTheEarlierFile) {
    const QString dest = dir.filePath("day.xqb");
    ASSERT_EQ(db::writeVerifiedCopy(live, dest, kTestPassword, tables(), db::CopyKind::Bytes), QString());
    const QByteArray before = fileHash(dest);
    // Wrong password, a source that is not ours, a missing source.
    EXPECT_FALSE(db::writeVerifiedCopy(live, dest, "wrong", tables(), db::CopyKind::Bytes).isEmpty());
    // The source is sound, but it is asked for a table it does not have, which makes it count as a
    // foreign file.
    EXPECT_FALSE(db::writeVerifiedCopy(live, dest, kTestPassword, {"没有的表"}, db::CopyKind::Compacted).isEmpty());
    EXPECT_FALSE(db::writeVerifiedCopy(dir.filePath("none.xqd"), dest, kTestPassword, tables(), db::CopyKind::Bytes).isEmpty());
    // A damaged source fails its check, whichever way it is copied.
    QByteArray damaged = fileBytes(live);
    // Same damage as in the verification test: the source still opens, so the failure must come
    // from checking its contents and not from the password.
    for (int i = 4096 * 3; i < 4096 * 3 + 64; ++i) damaged[i] = char(damaged[i] ^ 0x5a);
    writeBytes(dir.filePath("damaged.xqd"), damaged);
    for (auto kind : {db::CopyKind::Bytes, db::CopyKind::Compacted}) {
        const QString why = db::writeVerifiedCopy(dir.filePath("damaged.xqd"), dest, kTestPassword, tables(), kind);
        EXPECT_TRUE(why.contains("损坏")) << int(kind) << why.toStdString();
    }
    EXPECT_EQ(fileHash(dest), before);
    EXPECT_FALSE(QFileInfo::exists(db::temporaryCopyName(dest)));
}

// A small file system of its own: room for one copy and half of the next.
class SmallDisk {
public:
    explicit SmallDisk(qint64 bytes) {
        QDir().mkpath(dir_.path());
        // Rounds the size up to a multiple of 4096, so the disk is not smaller than asked for:
        // 10000 bytes give (10000 + 4095) / 4096 = 3 blocks, that is 12288.
        const QString opts = QStringLiteral("size=%1").arg((bytes + 4095) / 4096 * 4096);
        // Mounting needs rights the test user may lack. A nonzero exit status just leaves mounted_
        // false, and the caller decides what to do.
        mounted_ = std::system(qPrintable(QStringLiteral("mount -t tmpfs -o %1 tmpfs '%2' 2>/dev/null")
                                              .arg(opts, dir_.path()))) == 0;
    }
    ~SmallDisk() {
        // The destructor body runs before dir_ is destroyed, so the file system is unmounted
        // before QTemporaryDir tries to delete the folder it was mounted on.
        if (mounted_) std::system(qPrintable(QStringLiteral("umount '%1'").arg(dir_.path())));
    }
    bool mounted() const { return mounted_; }
    QString file(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
};

TEST_F(DbFiles, FullDiskSaysSoAndLeavesNothingHalfWritten) {
    const qint64 size = QFileInfo(live).size();
    // With a live file of 100 KB the disk holds 150 KB. The first copy leaves 50 KB, and the
    // earlier file keeps its space while its replacement is being written, so a second copy of the
    // same size cannot fit.
    SmallDisk disk(size * 3 / 2);
    if (!disk.mounted()) GTEST_SKIP() << "a small file system needs mount rights (CI runs as root)";
    const QString dest = disk.file("day.xqb");
    ASSERT_EQ(db::writeVerifiedCopy(live, dest, kTestPassword, tables(), db::CopyKind::Bytes), QString());
    const QByteArray before = fileHash(dest);
    const QString bytes = disk.file("bytes.xqb");
    // The initializers run in order. The first two fail while replacing day.xqb, the third while
    // writing a new name, so both the kept target and the removed partial file can be checked.
    const QString reasons[] = {
        db::writeVerifiedCopy(live, dest, kTestPassword, tables(), db::CopyKind::Bytes),
        db::writeVerifiedCopy(live, dest, kTestPassword, tables(), db::CopyKind::Compacted),
        db::copyFileFlushed(live, bytes),
    };
    for (const QString& why : reasons) EXPECT_TRUE(why.contains("磁盘空间不足")) << why.toStdString();
    EXPECT_EQ(fileHash(dest), before);
    EXPECT_FALSE(QFileInfo::exists(db::temporaryCopyName(dest)));
    EXPECT_FALSE(QFileInfo::exists(bytes));
}

TEST_F(DbFiles, CompactedCopyShrinksAndKeepsCountersAndIndexes) {
    {
        auto c = db::Connection::open(live, kTestPassword);
        // One transaction around the 6000 inserts; otherwise each of them would be committed on
        // its own.
        c->execScript("begin");
        for (int i = 0; i < 3000; ++i) {
            addMember(*c, QStringLiteral("C%1").arg(i));
            db::Query::run(*c, "insert into [职务] ([职务名称]) values(:n)", {{"n", QStringLiteral("P%1").arg(i)}});
        }
        c->execScript("commit");
        db::Query::run(*c, "delete from [会员信息]");
        // Deleting rows frees pages inside the file but does not shrink it, and it leaves the
        // table's AUTOINCREMENT counter where it was.
        db::Query::run(*c, "delete from [职务] where [职务名称] <> 'live'");
        // A value other than the default 0, so that losing it in the copy would show.
        c->execScript("PRAGMA user_version=3;");
    }
    // Returns the position table's counter, the number of indexes and user_version: things a copy
    // made row by row could lose while the rows still look right.
    auto seqOf = [](const QString& f) {
        auto c = db::Connection::open(f, kTestPassword, db::Connection::Mode::ReadOnly);
        return QStringList{
            db::Query::scalar(*c, "select seq from sqlite_sequence where name='职务'").toString(),
            db::Query::scalar(*c, "select count(*) from sqlite_master where type='index'").toString(),
            db::Query::scalar(*c, "PRAGMA user_version").toString()};
    };
    const QString dest = dir.filePath("small.xqd");
    ASSERT_EQ(db::writeVerifiedCopy(live, dest, kTestPassword, tables(), db::CopyKind::Compacted), QString());
    EXPECT_LT(QFileInfo(dest).size(), QFileInfo(live).size() / 2);
    EXPECT_EQ(seqOf(dest), seqOf(live));
    // The marker row took number 1 and the 3000 inserts went up to 3001. The counter must stay
    // there although one row is left, or numbers of deleted rows would be given out again.
    EXPECT_EQ(seqOf(dest).first(), "3001");
    EXPECT_EQ(markerOf(dest), "live");
}

TEST_F(DbFiles, ReplaceAndKeepUnderName) {
    const QString a = dir.filePath("a"), b = dir.filePath("b"), kept = dir.filePath("kept");
    writeBytes(a, "new");
    writeBytes(b, "old");
    // The old content has to get its second name before replaceFile overwrites b; afterwards it
    // would be gone.
    ASSERT_EQ(db::keepUnderName(b, kept), QString());
    ASSERT_EQ(db::replaceFile(a, b), QString());
    EXPECT_EQ(fileBytes(b), "new");
    EXPECT_EQ(fileBytes(kept), "old");
    EXPECT_FALSE(QFileInfo::exists(a));
    EXPECT_FALSE(db::keepUnderName(b, kept).isEmpty());  // never over an existing name
    EXPECT_EQ(fileBytes(kept), "old");
    QDir(dir.path()).mkdir("d");
    writeBytes(a, "x");
    // A folder cannot be replaced by a file, so this has to come back as a reason.
    EXPECT_FALSE(db::replaceFile(a, dir.filePath("d")).isEmpty());
}

TEST_F(DbFiles, RekeyInPlace) {
    auto c = db::Connection::open(live, kTestPassword);
    // An empty key is refused with an exception, and the connection remains usable: the next line
    // rekeys through it.
    EXPECT_THROW(db::rekey(*c, QString()), db::DbError);
    // Single and double quotes and non-ASCII characters show that the new key reaches the engine
    // unchanged by any quoting.
    db::rekey(*c, QStringLiteral("新'密\"码"));
    EXPECT_EQ(db::Query::scalar(*c, "select [职务名称] from [职务]").toString(), "live");  // the open connection goes on
    // Closes the rekeyed connection so that the checks below depend on the file alone.
    c.reset();
    EXPECT_EQ(markerOf(live, QStringLiteral("新'密\"码")), "live");
    EXPECT_THROW(db::Connection::open(live, kTestPassword, db::Connection::Mode::ReadOnly), db::DbError);
    EXPECT_FALSE(startsPlain(live));
}
