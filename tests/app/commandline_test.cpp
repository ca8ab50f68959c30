/*
 * Argument lists are run through the program's command line inside the test process, with both
 * output streams caught in strings, and the exit code and texts are compared. A code means the
 * arguments were answered; no code means nothing was answered and startup may go on. The database
 * checks work in a temporary home and build on each other: one creates the file, the next opens
 * it, and the last meets a changed password setting.
 */
#include "app/commandline.h"
#include "data/settings.h"
#include "platform/db/connection.h"
#include "support/fixtures.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

using namespace velmo;
using namespace velmo::test;

namespace {

struct Answer {
    // Empty is not the same as 0: the bare program name gives no code, while --help gives 0.
    std::optional<int> code;
    QString out, err;
};

Answer answer(const QStringList& args) {
    Answer a;
    // The streams write straight into the strings of `a`, so `a` is declared first and outlives
    // them.
    QTextStream out(&a.out), err(&a.err);
    a.code = app::commandLine(args, out, err);
    return a;
}

TEST(CommandLine, OptionsAnsweredWithoutWindows) {
    // The version is shared by the whole process, so it is saved here and put back below. The loop
    // uses EXPECT, not ASSERT, so a failed case still reaches that restore.
    const QString version = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(QStringLiteral("9.8.7"));
    struct Case {
        QStringList args;
        std::optional<int> code;
        QString outHas, errHas;
    };
    const std::vector<Case> cases = {
        {{"velmo", "--help"}, 0, "--check", {}},
        {{"velmo", "-h"}, 0, "--version", {}},
        {{"velmo", "--version"}, 0, QCoreApplication::applicationName() + " 9.8.7\n", {}},
        {{"velmo", "-v", "--check"}, 0, "9.8.7", {}},  // answered before any file is touched
        {{"velmo", "--chek"}, 2, {}, "chek"},
        {{"velmo", "club.xqd"}, 2, {}, "club.xqd"},
        {{"velmo"}, std::nullopt, {}, {}},
    };
    TempHome home;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const Answer a = answer(c.args);
        EXPECT_EQ(a.code, c.code);
        EXPECT_TRUE(a.out.contains(c.outHas)) << a.out.toStdString();
        EXPECT_TRUE(a.err.contains(c.errHas)) << a.err.toStdString();
        // Every text contains the empty string, so the test above proves nothing when no error is
        // expected; silence needs its own check.
        if (c.errHas.isEmpty()) {
            EXPECT_TRUE(a.err.isEmpty()) << a.err.toStdString();
        }
    }
    EXPECT_FALSE(QFile::exists(home.databaseFile()));
    QCoreApplication::setApplicationVersion(version);

    // Qt's window options go to the windows; ours are answered without a display.
    EXPECT_FALSE(app::answersWithoutWindows({"velmo", "-platform", "offscreen"}));
    // The window option is the same as above; adding --check alone turns the answer to true.
    EXPECT_TRUE(app::answersWithoutWindows({"velmo", "-platform", "offscreen", "--check"}));
    EXPECT_TRUE(app::answersWithoutWindows({"velmo", "--help"}));
}

// The first check creates the database keyed with the default password, a
// later one opens it; a wrong password in the settings fails with status 1.
TEST(CommandLine, CheckCreatesThenOpensTheDatabase) {
    TempHome home;
    Answer a = answer({"velmo", "--check"});
    // The next check needs the file this one creates, so a failure ends the test.
    ASSERT_EQ(a.code, 0) << a.err.toStdString();
    EXPECT_TRUE(a.err.isEmpty());
    EXPECT_TRUE(a.out.contains(QStringLiteral("数据库：%1（已创建）").arg(home.databaseFile()))) << a.out.toStdString();
    // An empty probe result means the file opened with that password.
    EXPECT_TRUE(db::probeDatabase(home.databaseFile(), data::AppSettings::defaultDatabasePassword()).isEmpty());

    a = answer({"velmo", "--check"});
    ASSERT_EQ(a.code, 0) << a.err.toStdString();
    EXPECT_TRUE(a.out.contains(QStringLiteral("数据库：%1（已打开）").arg(home.databaseFile()))) << a.out.toStdString();

    // Only the setting changes; the file keeps its old key, so the two no longer match.
    ASSERT_TRUE(data::AppSettings::setDatabasePassword(QStringLiteral("not-the-key")).isEmpty());
    a = answer({"velmo", "--check"});
    EXPECT_EQ(a.code, 1);
    EXPECT_TRUE(a.out.isEmpty()) << a.out.toStdString();
    EXPECT_TRUE(a.err.startsWith(QStringLiteral("无法打开数据库文件 data/qlv.xqd："))) << a.err.toStdString();
    EXPECT_TRUE(a.err.contains(QStringLiteral("请检查 velmo.INI 中的数据库密码 DbPassword。"))) << a.err.toStdString();
}

} // namespace
