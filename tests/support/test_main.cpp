#include "platform/ui/guard.h"

#include <gtest/gtest.h>

// Every test program runs windows offscreen, whatever the calling shell says,
// under the program's own application object (its database-error guard).
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    velmo::ui::Application app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
