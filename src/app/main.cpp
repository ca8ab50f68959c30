#include "app/program.h"
#include "app/startup.h"
#include "platform/ui/guard.h"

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
    velmo::ui::Application app(argc, argv);
    return velmo::app::run();
}
