/*
 * Parses the program's options, answers help, version and the check as text, and turns the outcome
 * into an exit code or into "no value" for a normal start. describe() gives both parsers the same
 * options, so the early question whether a display is needed agrees with the later full reading.
 * runCheck() opens the store, reports the file locations and closes the connection again.
 */
#include "app/commandline.h"

#include "app/startup.h"
#include "data/qelvoDM.h"
#include "data/settings.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace velmo::app {

namespace {
// Each option is one static object made at first use, so describe() and the isSet() calls refer to
// the same definition.
const QCommandLineOption& helpOption() {
    static const QCommandLineOption o({QStringLiteral("h"), QStringLiteral("help")},
                                      QStringLiteral("显示这些选项后结束。"));
    return o;
}
const QCommandLineOption& versionOption() {
    static const QCommandLineOption o({QStringLiteral("v"), QStringLiteral("version")},
                                      QStringLiteral("显示程序的版本后结束。"));
    return o;
}
const QCommandLineOption& checkOption() {
    static const QCommandLineOption o(
        QStringLiteral("check"),
        QStringLiteral("不打开窗口：读设置文件，打开数据库（第一次启动时创建），"
                       "显示程序文件所在的位置后结束；数据库打不开时退出码为 1。"));
    return o;
}

void describe(QCommandLineParser& p) {
    p.setApplicationDescription(QStringLiteral(
        "Velmo健身房管理系统：会员、前台、收银、私教、衣柜与报表。\n"
        "数据库与设置文件在程序文件夹（环境变量 VELMO_HOME 指定时为该文件夹）。"));
    p.addOption(helpOption());
    p.addOption(versionOption());
    p.addOption(checkOption());
}

QString native(const QString& path) { return QDir::toNativeSeparators(path); }
} // namespace

bool answersWithoutWindows(const QStringList& args) {
    QCommandLineParser p;
    describe(p);
    (void)p.parse(args);  // the known options are read even beside unknown ones
    return p.isSet(helpOption()) || p.isSet(versionOption()) || p.isSet(checkOption());
}

std::optional<int> commandLine(const QStringList& args, QTextStream& out, QTextStream& err) {
    QCommandLineParser p;
    describe(p);
    const bool ok = p.parse(args);
    // Help and version are looked at before the parse result, so --help beside an unknown option
    // still prints the help and returns 0.
    if (p.isSet(helpOption())) {
        out << p.helpText();
        out.flush();
        return 0;
    }
    if (p.isSet(versionOption())) {
        out << QCoreApplication::applicationName() << ' ' << QCoreApplication::applicationVersion() << '\n';
        out.flush();
        return 0;
    }
    QString wrong = ok ? QString() : p.errorText();
    // Stray arguments are reported only when the options themselves parsed; otherwise the parser's
    // own error text stands.
    if (wrong.isEmpty() && !p.positionalArguments().isEmpty())
        wrong = QStringLiteral("不认识的参数：%1").arg(p.positionalArguments().join(u' '));
    if (!wrong.isEmpty()) {
        err << wrong << '\n' << QStringLiteral("可用的选项见 --help。") << '\n';
        err.flush();
        // 2 keeps a wrong command line apart from the 1 of a failed check.
        return 2;
    }
    if (p.isSet(checkOption())) return runCheck(out, err);
    return std::nullopt;
}

int runCheck(QTextStream& out, QTextStream& err) {
    const QString dbFile = data::AppPaths::databaseFile();
    // Must be worked out before openStore(), which creates a missing local file; afterwards the
    // file would exist either way.
    const bool creating = !data::AppSettings::databaseOnServer() && !QFileInfo::exists(dbFile);
    OpenedStore opened = openStore([&out, last = -1](double done) mutable {
        const int percent = int(done * 100);
        // One line per step of ten percent. -1 / 10 is 0 in integer division, so 7% prints
        // nothing, 10% prints, 14% is skipped and 20% prints again.
        if (percent / 10 == last / 10) return;
        last = percent;
        out << QStringLiteral("正在升级数据库 %1%").arg(percent) << '\n';
        out.flush();
    });
    if (!opened.dm) {
        err << opened.error << '\n';
        err.flush();
        return 1;
    }
    out << QStringLiteral("程序文件夹：") << native(data::AppPaths::programDir()) << '\n';
    if (opened.dm->onServer())
        out << QStringLiteral("数据库：服务器上的 ") << opened.dm->databasePath() << '\n';
    else
        out << QStringLiteral("数据库：") << native(dbFile)
            << (creating ? QStringLiteral("（已创建）") : QStringLiteral("（已打开）")) << '\n';
    out << QStringLiteral("设置文件：") << native(data::AppPaths::iniFile())
        << (QFileInfo::exists(data::AppPaths::iniFile()) ? QString() : QStringLiteral("（尚无，用默认值）")) << '\n';
    out << QStringLiteral("操作手册：") << native(data::AppPaths::manualFile())
        << (QFileInfo::exists(data::AppPaths::manualFile()) ? QString() : QStringLiteral("（不存在）")) << '\n';
    out.flush();
    opened.dm->closeConnection();
    return 0;
}

} // namespace velmo::app
