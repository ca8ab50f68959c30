#pragma once
#include "platform/db/connection.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace velmo::data {

// Where the program's files live.
// The program folder of the README's file table (database, settings file):
// - the folder named by VELMO_HOME when it is set;
// - else the folder of the program file when the program may write there and
//   it is not an installed program's (a build folder, a copy unpacked by hand);
// - else the user's data folder (~/.local/share/velmo): an installed program
//   (/usr/bin beside /usr/share/velmo), or one in a folder it cannot write.
// The manual is one of the files that come with the program: an installed
// program reads them from its share folder, any other from the folder named by
// VELMO_HOME or else its own folder.
class AppPaths {
public:
    static QString programDir();
    static QString databaseFile();     // <program>/data/qlv.xqd
    static QString iniFile();          // <program>/<program name>.INI
    static QString manualFile();       // <files that come with it>/readme.htm
    // The same choices for a program file in `exeDir`.
    static QString programDirFor(const QString& exeDir);
    static QString shippedDirFor(const QString& exeDir);
    // The share folder beside an installed program's bin folder, or empty
    // when `exeDir` is not laid out so.
    static QString installedShareDir(const QString& exeDir);
    // The data folder of this user: AppDataLocation of a program named as the
    // program file (~/.local/share/velmo).
    static QString userDataDir();
    // The base name of the settings file; the program file's name by default.
    static void setProgramName(const QString& name);
    static QString programName();
};

// A settings file in the Windows INI format as people edit it by hand:
// - a value is the raw text after the first "=" up to the end of its line,
//   with spaces and tabs trimmed at both ends; "," ";" "#" and quotes inside
//   it are plain characters;
// - section and key names compare without regard to case;
// - a line whose first non-blank character is ";" is a comment;
// - UTF-8 (with or without BOM), UTF-16 with BOM and GBK files are read;
//   a file without BOM that is not valid UTF-8 is GBK.
// A write changes the one line of its key (or adds one) and keeps every other
// line byte for byte, in the file's own encoding and line ends. The file is
// replaced in one rename by a copy created readable by its owner only.
class IniFile {
public:
    enum class Encoding { Utf8, Utf8Bom, Utf16LeBom, Gbk };

    // Reads `path`. A missing file reads as empty; a file that exists but
    // cannot be read leaves errorText() set.
    explicit IniFile(const QString& path);

    const QString& path() const { return path_; }
    bool exists() const { return exists_; }
    const QString& errorText() const { return error_; }
    Encoding encoding() const { return encoding_; }

    // The first line of `key` in the first section named `section`.
    std::optional<QString> value(const QString& section, const QString& key) const;
    bool contains(const QString& section, const QString& key) const { return value(section, key).has_value(); }

    // Sets `key` and writes the file at once. Returns an error text, empty on
    // success. A value holding a line break is refused: it would become two lines.
    QString setValue(const QString& section, const QString& key, const QString& value);
    // Drops the key's line and writes the file at once (nothing to write when absent).
    QString removeValue(const QString& section, const QString& key);

    // The file's bytes as they would be written now.
    QByteArray bytes() const;

private:
    enum class Kind { Other, Section, Key };
    struct Line {
        QByteArray raw;   // the line's bytes, line end included
        QString text;     // decoded, line end excluded
        QByteArray eol;   // "\r\n", "\n" or empty on a last line without one
        Kind kind = Kind::Other;
        QString name;     // section or key name
        QString value;    // a key's value
        qsizetype valueStart = 0;  // where the value starts in `text`
    };
    static void parse(Line& line);
    QByteArray encode(const QString& text) const;
    int findSection(const QString& section) const;
    // Index of the key's line inside the section that starts at `sectionLine`, or -1.
    int findKey(int sectionLine, const QString& key) const;

    QString path_;
    bool exists_ = false;
    QString error_;
    Encoding encoding_ = Encoding::Utf8;
    QByteArray eol_;
    std::vector<Line> lines_;
};

// The program's settings file: section "qelvo". A missing file or key gives
// the defaults. Written owner-only from its creation.
class AppSettings {
public:
    static QString inputMethod();                 // "Input", default empty
    static QString setInputMethod(const QString& name);
    static QString smsSignature();                // "sign", default "Velmo软件"
    static QString setSmsSignature(const QString& sign);
    static QString smsUrl();                      // "url"
    // "DbPassword"; the default when the key is absent, the file's text (maybe
    // empty) when present. Never shown or logged.
    static QString databasePassword();
    static bool hasDatabasePassword();            // the key is in the file
    static QString setDatabasePassword(const QString& pw);
    // "DbPasswordNew": the new password while a change of it is under way
    // (written before the file is re-keyed); empty when none. Setting it empty
    // removes the key.
    static QString pendingDatabasePassword();
    static QString setPendingDatabasePassword(const QString& pw);
    // Which desk this program is, for the shifts several desks work at once:
    // "Desk" when set (a name the administrator gives), otherwise the host
    // name and the program folder ("前台电脑:C:\velmo"), so two computers
    // differ and a program folder copied to another computer is another desk.
    static QString deskName();
    static QString backupDir();                   // "BackupDir"
    static QString setBackupDir(const QString& dir);
    // "FileChecked": the day the database file's pages last passed the daily check.
    static QDate fileCheckedOn();
    static QString setFileCheckedOn(const QDate& day);

    // The desk's printers: "SlipPrinter" takes the slips, "ReportPrinter" the
    // reports (empty: the system default); "DirectPrint=1" prints a slip
    // without the preview.
    static QString slipPrinter();
    static QString setSlipPrinter(const QString& name);
    static QString reportPrinter();
    static QString setReportPrinter(const QString& name);
    static bool directPrint();
    static QString setDirectPrint(bool on);

    // "Db=postgresql" keeps the club's database on a server that every desk
    // shares: "PgHost", "PgPort", "PgDatabase", "PgUser", "PgSslMode", the
    // password from "DbPassword". "Db=file", an empty value or none is the
    // embedded file.
    static bool databaseOnServer();
    static db::ServerParams serverParams();
    // Why the start must stop before any database is opened: an unknown "Db"
    // value (a mistyped backend would otherwise start an empty club of its
    // own), or, on the server, a missing "PgHost" or a "PgPort" that is not a
    // port. The sentence names the key and the value found; empty when usable.
    static QString databaseChoiceError();
    // Writes the Pg keys, then "Db=postgresql" last, so a failed write leaves
    // the desk on its file.
    static QString setServerDatabase(const db::ServerParams& p);

    // At start-up: an error text when the file exists but cannot be read;
    // a file holding "DbPassword" that others may read is made owner-only.
    static QString prepareAtStart();

    static QString defaultSmsUrl();
    static QString defaultBackupDir();
    static QString defaultDatabasePassword();

    // The setters return an error text, empty when written.
private:
    static QString read(const QString& key, const QString& def);
    static QString write(const QString& key, const QString& value);
};

} // namespace velmo::data
