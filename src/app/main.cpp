#include "app/commandline.h"
#include "app/program.h"
#include "app/startup.h"
#include "platform/ui/guard.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

int main(int argc, char** argv) {
#ifdef Q_OS_UNIX
    // Every file the program makes (database, backups, settings, exports) is
    // its operator's alone from the moment it is created.
    ::umask(077);
#endif
    velmo::app::useChineseLocale();
    QCoreApplication::setApplicationVersion(QStringLiteral(VELMO_VERSION));
    QTextStream out(stdout), err(stderr);
    QStringList args;
    for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    if (velmo::app::answersWithoutWindows(args)) {
        QCoreApplication core(argc, argv);
        return velmo::app::commandLine(QCoreApplication::arguments(), out, err).value_or(0);
    }
    velmo::ui::Application app(argc, argv);
    if (const auto code = velmo::app::commandLine(QCoreApplication::arguments(), out, err)) return *code;
    return velmo::app::run();
}
