#include "app/startup.h"

#include "data/qelvoDM.h"
#include "data/settings.h"
#include "maintenance/dbmaintenance.h"
#include "platform/cause.h"
#include "platform/db/error.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace velmo::app {

namespace {
// The engine's code for a file that does not open with the key: a wrong
// password or a file that is not a database.
constexpr int kNotADatabase = 26;

QString firstInstalled(std::initializer_list<const char*> families) {
    for (const char* f : families)
        if (QFontDatabase::hasFamily(QString::fromUtf8(f))) return QString::fromUtf8(f);
    return {};
}

// Ends a sentence that does not end in a stop of its own.
QString sentence(const QString& s) {
    static const QString stops = QStringLiteral("。！？.!?");
    return !s.isEmpty() && stops.contains(s.back()) ? s : s + QStringLiteral("。");
}

QString iniName() { return QFileInfo(data::AppPaths::iniFile()).fileName(); }

QString databaseName() {
    return QDir::fromNativeSeparators(QDir(data::AppPaths::programDir()).relativeFilePath(data::AppPaths::databaseFile()));
}
} // namespace

void chooseProgramFont() {
    // The face the column widths were made for has narrow digits of its own.
    const QString song = firstInstalled({"SimSun", "宋体"});
    QFont f;
    if (!song.isEmpty()) {
        f.setFamily(song);
    } else {
        // Letters and digits come from the first family, Chinese falls through to the second.
        QStringList families;
        const QString narrow = firstInstalled({"Liberation Sans Narrow", "Arial Narrow", "DejaVu Sans Condensed"});
        const QString cjk = firstInstalled({"Microsoft YaHei", "WenQuanYi Zen Hei", "Noto Sans CJK SC"});
        if (!narrow.isEmpty()) families << narrow;
        if (!cjk.isEmpty()) families << cjk;
        if (families.isEmpty()) return;
        f.setFamilies(families);
    }
    f.setPixelSize(12);
    QApplication::setFont(f);
}

void installQtTranslations() {
    static QTranslator* installed = nullptr;
    if (installed) return;
    auto* t = new QTranslator(qApp);
    // Debian's translations, or a "translations" folder beside the program file.
    for (const QString& dir : {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                               QCoreApplication::applicationDirPath() + QStringLiteral("/translations")}) {
        if (t->load(QStringLiteral("qtbase_zh_CN"), dir)) {
            QCoreApplication::installTranslator(t);
            installed = t;
            return;
        }
    }
    delete t;
}

void useChineseLocale() {
#ifdef Q_OS_UNIX
    // Qt's file dialogs write dates with the system locale, which Qt reads from
    // the environment once, at its first use: read it now as Chinese, then give
    // the environment back, so the C library and the programs started from here
    // keep the machine's own.
    if (!QCoreApplication::instance()) {
        const bool had = qEnvironmentVariableIsSet("LC_ALL");
        const QByteArray before = qgetenv("LC_ALL");
        qputenv("LC_ALL", "zh_CN.UTF-8");
        (void)QLocale::system();
        if (had) qputenv("LC_ALL", before);
        else qunsetenv("LC_ALL");
    }
#endif
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China));
}

QString databaseFailureText(const db::DbError& e, bool creating, bool emptyPassword) {
    QString text = (creating ? QStringLiteral("无法创建数据库文件 %1：%2") : QStringLiteral("无法打开数据库文件 %1：%2"))
                       .arg(databaseName(), sentence(cause::explain(e)));
    // A wrong key reads as "not a database"; an empty one is refused before the engine sees it.
    if (emptyPassword || e.code() == kNotADatabase)
        text += QStringLiteral("请检查 %1 中的数据库密码 DbPassword。").arg(iniName());
    return text;
}

QString serverFailureText(const db::DbError& e, const db::ServerParams& where) {
    const QString host = where.host.isEmpty() ? QStringLiteral("本机") : where.host;
    const QString port = where.port > 0 ? ':' + QString::number(where.port) : QString();
    return QStringLiteral("无法打开数据库服务器 %1%2 上的数据库 %3：%4")
        .arg(host, port, where.database, sentence(cause::explain(e)));
}

QString startFailureText(const QString& what, const QString& detail) {
    return detail.isEmpty() ? sentence(what) : QStringLiteral("%1：%2").arg(what, sentence(detail));
}

OpenedStore openStore(const db::Progress& upgrading) {
    OpenedStore r;
    // An unreadable settings file stops here: its defaults could key a new
    // database with the wrong password.
    if (const QString err = data::AppSettings::prepareAtStart(); !err.isEmpty()) {
        r.error = startFailureText(err, QString());
        return r;
    }
    // A mistyped backend must not start an empty club of its own.
    if (const QString err = data::AppSettings::databaseChoiceError(); !err.isEmpty()) {
        r.error = err;
        return r;
    }
    // What a killed backup, restore or compaction left on disk goes first.
    maintenance::removeStaleTemporaries(data::AppPaths::databaseFile(), data::AppPaths::iniFile(),
                                        {maintenance::offeredBackupFolder(), data::AppSettings::backupDir()});
    // A change of the database password that did not finish is completed or undone.
    if (!data::AppSettings::databaseOnServer())
        maintenance::settlePasswordChange(data::AppPaths::databaseFile(), maintenance::settingsFilePasswords());
    const QString path = data::AppPaths::databaseFile();
    const QString password = data::AppSettings::databasePassword();
    const bool onServer = data::AppSettings::databaseOnServer();
    const bool creating = !onServer && !QFileInfo::exists(path);
    try {
        r.dm = onServer ? data::TqelvoDMForm::openServer(data::AppSettings::serverParams())
                        : data::TqelvoDMForm::open(path, password, upgrading);
    } catch (const db::DbError& e) {
        // No file is used on the server: the message names the server.
        r.error = onServer ? serverFailureText(e, data::AppSettings::serverParams())
                           : databaseFailureText(e, creating, password.isEmpty());
    }
    return r;
}

} // namespace velmo::app
