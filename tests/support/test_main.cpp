#include "app/startup.h"
#include "platform/ui/guard.h"

#include <gtest/gtest.h>

// Every test program runs windows offscreen, whatever the calling shell says,
// under the program's own application object (its database-error guard) and
// in the program's locale, whatever the machine's.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    velmo::app::useChineseLocale();
    velmo::ui::Application app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
