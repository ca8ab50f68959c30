// Backup, restore, compaction, cleanup and the database password against the
// live data module.
#include "files.h"

#include "data/settings.h"
#include "platform/db/dbcopy.h"

#include <QDir>
#include <QTemporaryDir>

using namespace velmo;
using namespace velmo::test;
using maintenance::backupDatabase;
using maintenance::restoreDatabase;

namespace {

// Tells database files apart by a single marker row in 职务: the live file says 'live', while files
// built by makeClubFile carry the text given to it. After an operation, marker() shows whose rows
// the open connection serves, and markerOf() asks the same of a file on disk.
class Maintenance : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        db::Query::run(conn(), "insert into [职务] ([职务名称]) values('live')");
    }
    QString live() const { return dm->databasePath(); }
    // Has no order or filter, so it relies on 职务 holding exactly one row; tests change the marker
    // with an update and never insert a second one.
    QString marker() { return scalar("select [职务名称] from [职务]").toString(); }
    QString at(const QString& rel) const { return home->file(rel); }
};

} // namespace

TEST_F(Maintenance, BackupRefusals) {
    // A folder that already bears the backup's file name: the parent is a valid target, yet
    // qlv.xqb cannot be written as a file there.
    QDir(home->path()).mkpath("hasdir/qlv.xqb");
    writeBytes(at("plainfile"), "x");
    struct Case { QString folder; const char* says; Icon icon; };
    // A folder of blanks counts as empty. The two empty cases carry the Error icon, while a folder
    // that is given but unusable gets a Warning.
    const Case cases[] = {
        {"", "备份路径不能为空！", Icon::Error},
        {"   ", "备份路径不能为空！", Icon::Error},
        {at("nowhere"), "备份路径不存在", Icon::Warning},
        {at("plainfile"), "备份路径不是文件夹", Icon::Warning},  // also refused for root
        {at("hasdir"), "已有名为 qlv.xqb 的文件夹", Icon::Warning},
    };
    for (const Case& k : cases) {
        const auto r = backupDatabase(live(), k.folder, kTestPassword);
        ASSERT_FALSE(r) << k.says;
        EXPECT_TRUE(r.refusal.text.contains(QString::fromUtf8(k.says))) << r.refusal.text.toStdString();
        EXPECT_EQ(r.refusal.icon, k.icon);
        EXPECT_EQ(r.refusal.field, maintenance::BackupField::Folder);
    }
    // The refusal must come without a temporary file left beside the blocking folder.
    EXPECT_EQ(QDir(at("hasdir")).entryList(QDir::Files).size(), 0);
}

TEST_F(Maintenance, BackupTwiceKeepsOneKeyedFileWithTheLaterStateWhileTheConnectionStaysOpen) {
    QDir(home->path()).mkdir("bak");
    ASSERT_TRUE(backupDatabase(live(), at("bak"), kTestPassword));
    // Changed between the two backups, so the marker in the file shows which run wrote it: 'later'
    // means the second replaced the first.
    db::Query::run(conn(), "update [职务] set [职务名称]='later'");
    const auto second = backupDatabase(live(), at("bak"), kTestPassword);
    ASSERT_TRUE(second);
    EXPECT_EQ(*second, QDir(at("bak")).filePath("qlv.xqb"));
    // The exact listing also proves that no temporary or numbered copy stays next to the backup.
    EXPECT_EQ(QDir(at("bak")).entryList(QDir::Files), QStringList{"qlv.xqb"});
    EXPECT_EQ(markerOf(*second), "later");
    EXPECT_FALSE(startsPlain(*second));
    EXPECT_EQ(marker(), "later");  // the live connection goes on
}

TEST_F(Maintenance, RestoreReplacesTheLiveFileAndKeepsTheOldOne) {
    // An automatic exit copy is an ordinary backup file.
    const QString candidate = at("qvbak/qlv261219.xqb");
    makeClubFile(candidate, "restored");
    db::Query::run(conn(), "insert into [会员提醒] ([提醒类型]) values('X')");  // a work-table row
    // The time passed in names the file that keeps the replaced database: 2026-12-20 10:05:07
    // becomes qlv20261220-100507.xqb in the live file's folder.
    const auto r = restoreDatabase(*dm, candidate, kTestPassword, QDateTime(QDate(2026, 12, 20), QTime(10, 5, 7)));
    ASSERT_TRUE(r) << r.refusal.text.toStdString();
    EXPECT_TRUE(dm->connected());
    EXPECT_EQ(marker(), "restored");
    EXPECT_EQ(count("会员提醒"), 0);
    EXPECT_EQ(r->kept, QFileInfo(live()).absoluteDir().filePath("qlv20261220-100507.xqb"));
    EXPECT_EQ(markerOf(r->kept), "live");
    EXPECT_EQ(markerOf(candidate), "restored");  // the chosen file is only read
    EXPECT_FALSE(QFileInfo::exists(live() + ".restore.tmp"));
    // A second restore in the same second keeps both earlier files.
    const auto again = restoreDatabase(*dm, r->kept, kTestPassword, QDateTime(QDate(2026, 12, 20), QTime(10, 5, 7)));
    ASSERT_TRUE(again) << again.refusal.text.toStdString();
    // The same time would give the same name, and reusing it would overwrite the very file being
    // restored from. The second kept file therefore needs another name, and it holds 'restored',
    // the state live until then.
    EXPECT_NE(again->kept, r->kept);
    EXPECT_EQ(markerOf(again->kept), "restored");
    // Restoring the kept file undoes the first restore, so the old state can be had back.
    EXPECT_EQ(marker(), "live");
}

TEST_F(Maintenance, RestoreRefusesUnfitFilesAndLeavesTheLiveFileUntouched) {
    auto path = [&](const QString& n) { return at("cand/" + n); };
    QDir(home->path()).mkpath("cand/folder.xqb");
    {
        // Opens with the right password but holds only table t, so it is refused for its missing
        // tables and not for its key.
        auto c = db::Connection::open(path("foreign.xqb"), kTestPassword, db::Connection::Mode::Create);
        c->execScript("create table t (x integer);");
    }
    makeClubFile(path("good.xqb"), "good");
    const QByteArray good = fileBytes(path("good.xqb"));
    writeBytes(path("junk.xqb"), QByteArray(10000, 'j'));
    // Cuts 8192 bytes off the end. The start stays intact, so the file still opens with the
    // password and the loss has to be found by checking the content.
    writeBytes(path("truncated.xqb"), good.left(good.size() - 4096 * 2));
    QByteArray damaged = good;
    // Inverts 100 bytes, offsets 100 to 199 of the last 4096. Inverting changes each byte whatever
    // its value, and the file keeps its size, so only a check that reads the end can notice.
    for (int i = good.size() - 4096 + 100; i < good.size() - 4096 + 200; ++i) damaged[i] = char(~damaged[i]);
    writeBytes(path("damaged.xqb"), damaged);
    writeBytes(path("plain.xqb"), QByteArray());  // attaching does not create files here
    {
        auto src = db::Connection::open(path("good.xqb"), kTestPassword);
        db::Query::run(*src, "ATTACH DATABASE :f AS p KEY ''", {{"f", path("plain.xqb")}});
        // sqlcipher_export copies the content of the main database into the attached one, which
        // gives a plain file with the right tables: only the lack of encryption is wrong with it.
        src->execScript("SELECT sqlcipher_export('p'); DETACH DATABASE p;");
    }
    // Guards the case below: if the export had come out encrypted, the refusal for 没有加密 would be
    // tested on the wrong kind of file.
    ASSERT_TRUE(startsPlain(path("plain.xqb")));

    struct Case { QString file; const char* says; };
    const Case cases[] = {
        {"", "恢复文件名称不能为空！"}, {"  ", "恢复文件名称不能为空！"},
        {path("folder.xqb"), "不是文件"}, {path("missing.xqb"), "不存在"},
        {path("junk.xqb"), "无法用数据库密码打开"},
        {path("foreign.xqb"), "缺少数据表"}, {path("truncated.xqb"), "损坏"},
        {path("damaged.xqb"), "损坏"}, {path("plain.xqb"), "没有加密"},
        {dm->databasePath(), "不能用正在使用的数据库文件恢复数据！"},
    };
    // Taken once before the loop, so each refusal is compared with the same starting state and a
    // change by an earlier case cannot hide.
    const QByteArray before = fileHash(live());
    for (const Case& k : cases) {
        const auto r = restoreDatabase(*dm, k.file, kTestPassword, Clock::now());
        ASSERT_FALSE(r) << k.says;
        EXPECT_TRUE(r.refusal.text.contains(QString::fromUtf8(k.says))) << k.says << ": " << r.refusal.text.toStdString();
        EXPECT_EQ(r.refusal.field, maintenance::RestoreField::File);
        // Refusing must leave the data module usable, whether or not the connection was closed on
        // the way.
        EXPECT_TRUE(dm->connected());
        EXPECT_EQ(fileHash(live()), before) << k.says;
        EXPECT_EQ(marker(), "live");
    }
    // The live file stands alone in its folder: a refused restore leaves neither a temporary nor a
    // kept copy.
    EXPECT_EQ(QDir(QFileInfo(live()).absolutePath()).entryList(QDir::Files), QStringList{"qlv.xqd"});
}

// A backup taken before the database password was changed.
TEST_F(Maintenance, RestoreOfABackupMadeWithAnEarlierPasswordIsRekeyedToTheCurrentOne) {
    const QString candidate = at("old/qlv.xqb");
    QDir(home->path()).mkpath("old");
    const QString earlier = QStringLiteral("旧'密码");
    makeClubFile(candidate, "restored", earlier);
    const QByteArray candidateBytes = fileHash(candidate), before = fileHash(live());
    using F = maintenance::RestoreField;
    struct Case { QString backupPassword; const char* says; };
    // Without a second password the refusal says that the current one does not fit; with a wrong
    // one it says that the typed one does not fit either. Both point at the password field, since
    // the chosen file itself may be good.
    const Case refused[] = {
        {"", "当前的数据库密码打不开这个恢复文件"},
        {"wrong", "输入的密码也不能打开恢复文件"},
    };
    for (const Case& k : refused) {
        const auto r = restoreDatabase(*dm, candidate, kTestPassword, Clock::now(), {}, k.backupPassword);
        ASSERT_FALSE(r) << k.says;
        EXPECT_TRUE(r.refusal.text.contains(QString::fromUtf8(k.says))) << r.refusal.text.toStdString();
        EXPECT_EQ(r.refusal.field, F::Password);
        EXPECT_FALSE(r.refusal.text.contains(earlier));
        EXPECT_EQ(fileHash(live()), before);
        EXPECT_EQ(marker(), "live");
        EXPECT_FALSE(QFileInfo::exists(live() + ".restore.tmp"));
    }
    // The current password stays the third argument; the earlier one is passed last and serves
    // only to open the candidate.
    const auto r = restoreDatabase(*dm, candidate, kTestPassword, Clock::now(), {}, earlier);
    ASSERT_TRUE(r) << r.refusal.text.toStdString();
    EXPECT_EQ(marker(), "restored");
    // The restored file opens with the current password and passes the full check; the backup is as it was.
    dm->closeConnection();
    EXPECT_EQ(db::verifyDatabaseFile(live(), kTestPassword, maintenance::permanentTables(), db::Check::Full), QString());
    EXPECT_THROW(db::Connection::open(live(), earlier, db::Connection::Mode::ReadOnly), db::DbError);
    // The check above ran on a closed live file, so the module has to be reconnected before the
    // fixture goes on using it.
    dm->reconnect(kTestPassword);
    // Re-keying has to happen on a copy: the backup keeps its bytes and still opens with the
    // earlier password.
    EXPECT_EQ(fileHash(candidate), candidateBytes);
    EXPECT_EQ(markerOf(r->kept), "live");
}

TEST_F(Maintenance, CompactionShrinksKeepsTheRowsAndRemovesAStaleTarget) {
    // One transaction around the 3000 inserts, as committing each by itself would be far slower.
    conn().execScript("begin");
    for (int i = 0; i < 3000; ++i) addMember(conn(), QStringLiteral("K%1").arg(i));
    conn().execScript("commit");
    // Deletes 2999 of the 3000 rows. SQLite normally keeps the freed pages in the file, and those
    // are what compaction can drop.
    db::Query::run(conn(), "delete from [会员信息] where [会员卡号] <> 'K7'");
    const QString target = QFileInfo(live()).absoluteDir().filePath("qlv1.xqd");
    // Compaction builds its new file under this name, so leftovers of an earlier run stand in its
    // way. The stale journal matters as well: SQLite could take it for the new file's own.
    writeBytes(target, "left over from a failed run");
    writeBytes(target + "-journal", "stale journal");
    // Measured after the delete, so the comparison below credits compaction alone with the
    // shrinking.
    const qint64 before = QFileInfo(live()).size();
    const auto r = maintenance::compactDatabase(*dm, kTestPassword);
    ASSERT_TRUE(r) << r.refusal.text.toStdString();
    EXPECT_TRUE(dm->connected());
    EXPECT_LT(QFileInfo(live()).size(), before / 2);
    EXPECT_EQ(marker(), "live");
    EXPECT_EQ(scalar("select [会员卡号] from [会员信息]").toString(), "K7");
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_FALSE(QFileInfo::exists(target + "-journal"));
    EXPECT_FALSE(startsPlain(live()));
    // The file now in place is a new one, so its access rights have to be restricted again: no
    // reading by group or others, no writing by others.
    EXPECT_EQ(QFileInfo(live()).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), 0);
}

TEST_F(Maintenance, AJournalLeftByAStoppedWriteIsEndedAnotherProgramsWriteRefusesTheWork) {
    if (onServer()) GTEST_SKIP() << "the file's journal";
    // A write stopped before its journal's header was written leaves an empty journal the
    // engine does not roll back: the work goes on and the leftover goes.
    writeBytes(live() + "-journal", "");
    const auto compacted = maintenance::compactDatabase(*dm, kTestPassword);
    ASSERT_TRUE(compacted) << compacted.refusal.text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(live() + "-journal"));
    EXPECT_EQ(marker(), "live");
    // Another program in the middle of a write holds the file: refused, the file as it was.
    auto other = db::Connection::open(live(), kTestPassword);
    // BEGIN IMMEDIATE takes the write lock at once, and the update keeps a real change pending
    // until the rollback.
    other->execScript("BEGIN IMMEDIATE;\nUPDATE [用户信息] SET [联系电话]='1';\n");
    const auto refused = maintenance::compactDatabase(*dm, kTestPassword);
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.refusal.text.contains("数据库文件正被其它程序使用。")) << refused.refusal.text.toStdString();
    other->execScript("ROLLBACK;\n");
    // Closed only after the refusal was checked; the live connection must then still work without
    // a restart.
    other.reset();
    EXPECT_TRUE(dm->connected());
    EXPECT_EQ(marker(), "live");
}

TEST_F(Maintenance, FailedCompactionLeavesTheFileAndReopens) {
    // A folder in the target's place cannot be removed or written.
    QDir().mkpath(QFileInfo(live()).absoluteDir().filePath("qlv1.xqd"));
    // With the target blocked, compaction fails before it can replace anything, so the hash must
    // match afterwards and the module must be connected again.
    const QByteArray before = fileHash(live());
    const auto r = maintenance::compactDatabase(*dm, kTestPassword);
    ASSERT_FALSE(r);
    EXPECT_TRUE(r.refusal.text.startsWith("压缩失败,可能是其它程序也打开了此数据库，请退出其它程序后再试。"));
    EXPECT_EQ(r.refusal.icon, Icon::Exclamation);
    EXPECT_EQ(fileHash(live()), before);
    EXPECT_TRUE(dm->connected());
    EXPECT_EQ(marker(), "live");
}

TEST_F(Maintenance, CleanupEmptiesTheHistoriesInOneTransactionAndKeepsTheRest) {
    // A name in the cleanup list that the schema does not know would make fillAll dereference a
    // null table, so this is asserted first.
    for (const QString& t : maintenance::cleanupTables()) ASSERT_NE(data::findTable(t), nullptr) << t.toStdString();
    // One row in each history, whatever its columns.
    auto fillAll = [&] {
        for (const QString& t : maintenance::cleanupTables()) {
            const data::Table* table = data::findTable(t);
            for (const data::Column& col : table->columns) {
                // Automatic numbers are left to the engine. The first other column gets a null,
                // and the break stops there, so each table receives exactly one row.
                if (col.type == data::ColumnType::AutoId) continue;
                insertRow(conn(), t, {{col.name, QVariant()}});
                break;
            }
        }
    };
    addMember(conn(), "A1", {{"卡内余额", QVariant::fromValue(Money::fromYuan(88))}});
    fillAll();
    // Remembered so that the numbering can be compared once the table has been emptied and filled
    // again.
    const qint64 lastVisit = scalar("select max([编号]) from [会员登记]").toLongLong();

    // A failing statement anywhere empties nothing.
    for (int k : {1, 6, 11}) {
        int n = 0;
        conn().setFaultHook([&](const QString& sql) {
            // The count moves only for statements starting with this exact text, so other SQL in
            // the same transaction does not shift the point of failure. n starts at 0 again for
            // each k.
            if (sql.startsWith("Delete From") && ++n == k) throw db::DbError("disk I/O error");
        });
        EXPECT_THROW(maintenance::cleanupDatabase(conn()), db::DbError);
        conn().setFaultHook({});
        // Each table still has its one row: the deletes that had succeeded before the failure were
        // rolled back with it.
        for (const QString& t : maintenance::cleanupTables()) EXPECT_EQ(count(t), 1) << k << t.toStdString();
    }
    maintenance::cleanupDatabase(conn());
    for (const QString& t : maintenance::cleanupTables()) EXPECT_EQ(count(t), 0) << t.toStdString();
    // Money is stored in hundredths: 88 yuan reads back as 8800. Members and their balances are
    // not history and survive.
    EXPECT_EQ(scalar("select [卡内余额] from [会员信息] where [会员卡号]='A1'").toLongLong(), 8800);
    EXPECT_EQ(marker(), "live");
    // Numbers go on from where they were; a second run finds nothing and succeeds.
    fillAll();
    EXPECT_GT(scalar("select max([编号]) from [会员登记]").toLongLong(), lastVisit);
    maintenance::cleanupDatabase(conn());
    // Runs on tables that the call before has just emptied.
    maintenance::cleanupDatabase(conn());
    EXPECT_EQ(count("会员登记"), 0);
}

TEST_F(Maintenance, StartUpRemovesWhatKilledFileWorkLeftAndNothingElse) {
    QDir(home->path()).mkpath("bak");
    const QString ini = at("velmo.INI");
    // Covers the names that interrupted work leaves: restore and compaction files beside the
    // database, the settings file's temporary and half-written backups, some with their journals.
    const QStringList stale = {live() + ".restore.tmp", live() + ".restore.tmp-journal", live() + ".back.tmp",
                               live() + ".new", at("data/qlv1.xqd"), ini + ".tmp", at("bak/qlv.xqb.tmp"),
                               at("bak/qlv261220.xqb.tmp-journal"), at("backup/qlv.xqb.tmp")};
    // notes.tmp shows that the suffix alone is not enough to be removed, and the dated file that a
    // restore keeps must survive as well.
    const QStringList kept = {at("bak/qlv.xqb"), at("bak/qlv261219.xqb"), at("data/qlv20261220-100000.xqb"),
                              at("data/notes.tmp"), ini};
    QDir(home->path()).mkpath("backup");
    for (const QString& f : stale + kept) writeBytes(f, "x");
    // The folder named missing was never created; a backup folder that is gone must not stop the
    // removal in the others.
    maintenance::removeStaleTemporaries(live(), ini, {at("bak"), at("backup"), at("missing")});
    for (const QString& f : stale) EXPECT_FALSE(QFileInfo::exists(f)) << f.toStdString();
    for (const QString& f : kept) EXPECT_TRUE(QFileInfo::exists(f)) << f.toStdString();
    EXPECT_EQ(marker(), "live");
}

namespace {
// Like a settings file held in memory, with a record of the store calls. The lambdas capture this,
// so the object has to outlive the settings made from it.
struct PasswordStore {
    QString value = kTestPassword;
    QString pending;
    bool failWrite = false;
    QStringList written;
    maintenance::PasswordSettings settings() {
        maintenance::PasswordSettings s;
        s.read = [this] { return value; };
        s.store = [this](const QString& pw) {
            // Recorded before the failure check, so a refused write counts as an attempt too; an
            // empty list means that storing was never tried.
            written << pw;
            if (failWrite) return false;
            value = pw;
            return true;
        };
        s.readPending = [this] { return pending; };
        s.storePending = [this](const QString& pw) {
            pending = pw;
            return true;
        };
        return s;
    }
};
} // namespace

TEST_F(Maintenance, PasswordChangeRefusals) {
    PasswordStore store;
    using F = maintenance::PasswordField;
    struct Case { QString current, typed, confirm; const char* says; F field; };
    // Covers the current password, then the new one: empty, differing from its confirmation,
    // starting with a space, containing a line break, or equal to the present one. A mismatch
    // points at the new password field, not at the confirmation.
    const Case cases[] = {
        {"", "n", "n", "当前数据库密码不正确！", F::Current},
        {"wrong", "n", "n", "当前数据库密码不正确！", F::Current},
        {kTestPassword, "", "", "新密码不能为空！", F::New},
        {kTestPassword, "abc", "abd", "两次输入的新密码不一致！", F::New},
        {kTestPassword, " abc", " abc", "首尾不能有空格", F::New},
        {kTestPassword, "a\nb", "a\nb", "首尾不能有空格", F::New},
        {kTestPassword, kTestPassword, kTestPassword, "新密码与当前密码相同！", F::New},
    };
    const QByteArray before = fileHash(live());
    for (const Case& k : cases) {
        const auto r = maintenance::changeDatabasePassword(*dm, k.current, k.typed, k.confirm, store.settings());
        ASSERT_FALSE(r);
        EXPECT_TRUE(r.refusal.text.contains(QString::fromUtf8(k.says))) << r.refusal.text.toStdString();
        EXPECT_EQ(r.refusal.field, k.field);
    }
    // No refusal gets as far as the settings or the file, so the two cannot drift apart.
    EXPECT_TRUE(store.written.isEmpty());
    EXPECT_EQ(fileHash(live()), before);
}

TEST_F(Maintenance, PasswordChangeRekeysStoresAndVerifies) {
    PasswordStore store;
    // Semicolon, quotes and equals sign are characters that could cut the value short in an SQL
    // statement or a settings line if it were written unescaped.
    const QString next = QStringLiteral("新;密'码\"=1");
    // The new key is kept before the file is re-keyed: a stop during the re-key leaves it findable.
    QString pendingAtRekey;
    conn().setFaultHook([&](const QString& sql) {
        // Only the first non-empty value is kept, so later calls of the hook cannot overwrite what
        // was pending when the re-key began.
        if (sql == "-- rekey" && pendingAtRekey.isEmpty()) pendingAtRekey = store.pending;
    });
    const auto r = maintenance::changeDatabasePassword(*dm, kTestPassword, next, next, store.settings());
    // Removed before the first assertion that can leave the test, because the hook refers to local
    // variables.
    conn().setFaultHook({});
    ASSERT_TRUE(r) << r.refusal.text.toStdString();
    EXPECT_EQ(pendingAtRekey, next);
    // Cleared once the change is complete; a value left here would look like an unfinished change
    // at the next start.
    EXPECT_EQ(store.pending, QString());
    EXPECT_EQ(store.value, next);
    EXPECT_EQ(marker(), "live");  // the live connection goes on
    db::Query::run(conn(), "update [职务] set [职务名称]='after'");
    EXPECT_EQ(markerOf(live(), next), "after");
    // The old password must stop working, otherwise the file would not really have been re-keyed.
    EXPECT_THROW(db::Connection::open(live(), kTestPassword, db::Connection::Mode::ReadOnly), db::DbError);
    // The data module reopens with it (restore, compaction).
    dm->closeConnection();
    dm->reconnect(next);
    EXPECT_EQ(marker(), "after");
}

TEST_F(Maintenance, FailedPasswordChangeKeepsTheOldKeyAndSetting) {
    PasswordStore store;
    store.failWrite = true;
    auto r = maintenance::changeDatabasePassword(*dm, kTestPassword, "neu", "neu", store.settings());
    ASSERT_FALSE(r);
    EXPECT_TRUE(r.refusal.text.contains("数据库仍使用原密码")) << r.refusal.text.toStdString();
    EXPECT_EQ(store.value, kTestPassword);
    EXPECT_EQ(store.pending, QString());
    EXPECT_EQ(markerOf(live()), "live");
    // The file was already under the new key or about to be when storing failed; either way it
    // must end up closed to that key.
    EXPECT_THROW(db::Connection::open(live(), "neu", db::Connection::Mode::ReadOnly), db::DbError);

    // The engine refusing the new key.
    store.failWrite = false;
    conn().setFaultHook([](const QString& sql) {
        if (sql == "-- rekey") throw db::DbError("database is locked");
    });
    r = maintenance::changeDatabasePassword(*dm, kTestPassword, "neu", "neu", store.settings());
    conn().setFaultHook({});
    ASSERT_FALSE(r);
    EXPECT_TRUE(r.refusal.text.contains("数据库正被另一个程序使用")) << r.refusal.text.toStdString();
    // The re-key failed, so the settings must still name the old password, and the pending one
    // must be gone as well.
    EXPECT_EQ(store.value, kTestPassword);
    EXPECT_EQ(store.pending, QString());
    EXPECT_EQ(markerOf(live()), "live");
    // A refusal is shown on screen, so it must not repeat the password that was typed.
    EXPECT_FALSE(r.refusal.text.contains("neu"));
}

TEST_F(Maintenance, StartFinishesOrUndoesAnUnfinishedPasswordChange) {
    // The file's key, then the settings file's DbPassword and DbPasswordNew as a stop left them.
    struct Case { const char* name; QString fileKey, stored, pending, storedAfter, pendingAfter; };
    const QString old = kTestPassword, fresh = QStringLiteral("新 密码;2"), other = QStringLiteral("other");
    // The file's actual key decides. If it matches the pending value, that becomes the stored
    // password, as in the second case: stored old, pending fresh, file fresh gives stored fresh.
    // If it matches the stored one, pending is just cleared. If neither fits, both stay, so no
    // possible key is lost.
    const Case cases[] = {
        {"stopped before or during the re-key", old, old, fresh, old, ""},
        {"stopped after the re-key", fresh, old, fresh, fresh, ""},
        {"stopped before the pending value was cleared", fresh, fresh, fresh, fresh, ""},
        {"neither fits: left for the open to report", other, old, fresh, old, fresh},
        {"no change under way", old, old, "", old, ""},
    };
    const QString file = at("club/qlv.xqd");
    QDir(home->path()).mkpath("club");
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Built anew for each case, because the previous one may have left it under another key.
        QFile::remove(file);
        makeClubFile(file, "kept", old);
        if (k.fileKey != old) {
            // The inner block closes this connection before the settling opens the file.
            auto c = db::Connection::open(file, old);
            db::rekey(*c, k.fileKey);
        }
        ASSERT_EQ(data::AppSettings::setDatabasePassword(k.stored), QString());
        ASSERT_EQ(data::AppSettings::setPendingDatabasePassword(k.pending), QString());
        maintenance::settlePasswordChange(file, maintenance::settingsFilePasswords());
        EXPECT_EQ(data::AppSettings::databasePassword(), k.storedAfter);
        EXPECT_EQ(data::AppSettings::pendingDatabasePassword(), k.pendingAfter);
        // Settling changes the settings and not the file, so it still opens with the key it had
        // before, even where neither setting fits.
        EXPECT_EQ(markerOf(file, k.fileKey), "kept");
    }
    // The settings file holds the database password, so after being rewritten it must not be
    // readable by group or others.
    EXPECT_EQ(QFile::permissions(data::AppPaths::iniFile()) & (QFile::ReadGroup | QFile::ReadOther), 0);
}
