#include "data/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace velmo::data {

namespace {
QString& programNameOverride() {
    static QString n;
    return n;
}
const char* kSection = "qelvo";
} // namespace

QString AppPaths::programDir() {
    const QString home = qEnvironmentVariable("VELMO_HOME");
    if (!home.isEmpty()) return QDir(home).absolutePath();
    return QCoreApplication::applicationDirPath();
}

QString AppPaths::databaseFile() { return programDir() + "/data/qlv.xqd"; }
QString AppPaths::manualFile() { return programDir() + "/readme.htm"; }
QString AppPaths::iniFile() { return programDir() + '/' + programName() + ".INI"; }

void AppPaths::setProgramName(const QString& name) { programNameOverride() = name; }

QString AppPaths::programName() {
    if (!programNameOverride().isEmpty()) return programNameOverride();
    const QString exe = QCoreApplication::applicationFilePath();
    return exe.isEmpty() ? QStringLiteral("velmo") : QFileInfo(exe).completeBaseName();
}

QString AppSettings::defaultSmsUrl() { return QStringLiteral("http://sms.velmo-gateway.cn/smsgbk.aspx"); }
// The password the shipped database file is keyed with; deployments set their own.
QString AppSettings::defaultDatabasePassword() { return QStringLiteral("mq52xv83kdpa"); }

QString AppSettings::defaultBackupDir() {
#ifdef Q_OS_WIN
    return QStringLiteral("D:\\qvbak");
#else
    return QDir::homePath() + "/qvbak";
#endif
}

QString AppSettings::read(const QString& key, const QString& def) {
    QSettings s(AppPaths::iniFile(), QSettings::IniFormat);
    return s.value(QStringLiteral("%1/%2").arg(kSection, key), def).toString();
}

void AppSettings::write(const QString& key, const QString& value) {
    const QString path = AppPaths::iniFile();
    {
        QSettings s(path, QSettings::IniFormat);
        s.setValue(QStringLiteral("%1/%2").arg(kSection, key), value);
        s.sync();
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

QString AppSettings::inputMethod() { return read("Input", QString()); }
void AppSettings::setInputMethod(const QString& name) { write("Input", name); }
QString AppSettings::smsSignature() { return read("sign", QStringLiteral("Velmo软件")); }
void AppSettings::setSmsSignature(const QString& sign) { write("sign", sign); }
QString AppSettings::smsUrl() { return read("url", defaultSmsUrl()); }
QString AppSettings::databasePassword() { return read("DbPassword", defaultDatabasePassword()); }
void AppSettings::setDatabasePassword(const QString& pw) { write("DbPassword", pw); }
QString AppSettings::backupDir() { return read("BackupDir", defaultBackupDir()); }
void AppSettings::setBackupDir(const QString& dir) { write("BackupDir", dir); }

} // namespace velmo::data
