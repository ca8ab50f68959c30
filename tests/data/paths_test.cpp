#include "data/settings.h"
#include "support/fixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

using namespace velmo;

namespace {

// Sets an environment variable for one scope (unset: empty value).
class EnvScope {
public:
    EnvScope(const char* name, const QString& value) : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name)) {
        if (value.isEmpty()) qunsetenv(name);
        else qputenv(name, value.toUtf8());
    }
    ~EnvScope() {
        if (had_) qputenv(name_, old_);
        else qunsetenv(name_);
    }

private:
    const char* name_;
    QByteArray old_;
    bool had_;
};

// Where the database and settings go, and where the manual is read, for a
// program file in each kind of folder.
TEST(ProgramFolder, BuildFolderInstalledProgramAndVelmoHome) {
    QTemporaryDir root;
    const QString r = root.path();
    data::AppPaths::setProgramName("velmo");
    EnvScope xdg("XDG_DATA_HOME", r + "/xdg");
    const QString userData = r + "/xdg/velmo";
    for (const char* d : {"build/bin", "usr/bin", "usr/share/velmo", "opt/velmo/bin", "opt/share/other", "ro"})
        ASSERT_TRUE(QDir().mkpath(r + '/' + d));
    ASSERT_TRUE(QFile::setPermissions(r + "/ro", QFile::ReadOwner | QFile::ExeOwner));

    struct Case {
        const char* name;
        QString exeDir;
        QString velmoHome;   // empty: not set
        QString programDir;  // database and settings
        QString shippedDir;  // manual
    };
    const std::vector<Case> cases = {
        {"build folder: everything beside the program", r + "/build/bin", {}, r + "/build/bin", r + "/build/bin"},
        {"installed: the user's data folder, the manual in share", r + "/usr/bin", {}, userData, r + "/usr/share/velmo"},
        {"a bin folder whose share holds no velmo is no installation", r + "/opt/velmo/bin", {}, r + "/opt/velmo/bin",
         r + "/opt/velmo/bin"},
        {"VELMO_HOME over a build folder", r + "/build/bin", r + "/home", r + "/home", r + "/home"},
        {"VELMO_HOME over an installed program keeps its manual", r + "/usr/bin", r + "/home", r + "/home",
         r + "/usr/share/velmo"},
        // root may write anywhere: only a user's own read-only folder shows it.
        {"a folder the program cannot write", r + "/ro", {}, geteuid() == 0 ? r + "/ro" : userData, r + "/ro"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnvScope home("VELMO_HOME", c.velmoHome);
        EXPECT_EQ(data::AppPaths::programDirFor(c.exeDir), c.programDir);
        EXPECT_EQ(data::AppPaths::shippedDirFor(c.exeDir), c.shippedDir);
    }
    QFile::setPermissions(r + "/ro", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(ProgramFolder, UserDataFolderIsTheAppDataLocationOfTheProgramFile) {
    QTemporaryDir root;
    EnvScope xdg("XDG_DATA_HOME", root.path());
    data::AppPaths::setProgramName("velmo");
    // The application's name is the window title; the folder is named as the program file.
    const QString title = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("velmo"));
    const QString appData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QCoreApplication::setApplicationName(title);
    EXPECT_EQ(data::AppPaths::userDataDir(), appData);
    EXPECT_EQ(appData, root.path() + "/velmo");
}

} // namespace
