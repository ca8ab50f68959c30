// The program's start as the desk starts it, for BENCH startup: the same
// steps as the program's main, then "shown" on stdout once the login window
// has painted, and the program ends without a backup. With --floor it shows
// one empty window instead: what starting a process and a window costs.
#include "app/program.h"
#include "app/startup.h"
#include "access/login.h"
#include "data/settings.h"
#include "platform/ui/guard.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <cstdio>
#include <cstring>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

// Says "shown" after the first paint of the watched window and ends the loop.
class FirstPaint : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && !done_) {
            done_ = true;
            QMetaObject::invokeMethod(qApp, [] {
                std::printf("shown\n");
                std::fflush(stdout);
                QCoreApplication::exit(0);
            }, Qt::QueuedConnection);
        }
        return QObject::eventFilter(o, e);
    }

private:
    bool done_ = false;
};

} // namespace

int main(int argc, char** argv) {
#ifdef Q_OS_UNIX
    ::umask(077);
#endif
    const bool floor = argc > 1 && std::strcmp(argv[1], "--floor") == 0;
    velmo::app::useChineseLocale();
    velmo::ui::Application app(argc, argv);
    FirstPaint painted;
    if (floor) {
        QWidget w;
        w.resize(400, 300);
        w.installEventFilter(&painted);
        w.show();
        return app.exec();
    }
    // The program's settings file and folders, as the installed program names them.
    velmo::data::AppPaths::setProgramName(QStringLiteral("velmo"));
    velmo::app::Program program;
    if (!program.start()) return 1;
    program.login()->installEventFilter(&painted);
    return program.exec();
}
