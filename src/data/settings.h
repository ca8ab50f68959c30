#pragma once
#include <QString>

namespace velmo::data {

// Where the program's files live: the folder of the program file, or the
// folder named by VELMO_HOME when set (installed copies, tests).
class AppPaths {
public:
    static QString programDir();
    static QString databaseFile();     // <program>/data/qlv.xqd
    static QString iniFile();          // <program>/<program name>.INI
    static QString manualFile();       // <program>/readme.htm
    // The base name of the settings file; the program file's name by default.
    static void setProgramName(const QString& name);
    static QString programName();
};

// The settings file: section "qelvo". A missing file or key gives the defaults.
// Writing it leaves it readable by its owner only.
class AppSettings {
public:
    static QString inputMethod();                 // "Input", default empty
    static void setInputMethod(const QString& name);
    static QString smsSignature();                // "sign", default "Velmo软件"
    static void setSmsSignature(const QString& sign);
    static QString smsUrl();                      // "url"
    static QString databasePassword();            // "DbPassword"; never shown or logged
    static void setDatabasePassword(const QString& pw);
    static QString backupDir();                   // "BackupDir"
    static void setBackupDir(const QString& dir);

    static QString defaultSmsUrl();
    static QString defaultBackupDir();
    static QString defaultDatabasePassword();

private:
    static QString read(const QString& key, const QString& def);
    static void write(const QString& key, const QString& value);
};

} // namespace velmo::data
