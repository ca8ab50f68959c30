#include "app/startup.h"
#include "platform/ui/guard.h"
#include "platform/ui/modal.h"

#include <gtest/gtest.h>

// Every test program runs windows offscreen, whatever the calling shell says,
// under the program's own application object (its database-error guard) and
// in the program's locale, whatever the machine's.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    velmo::app::useChineseLocale();
    velmo::ui::Application app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // A scripted dialog that never opened means the window under test did not
    // do what the test claims: the test fails instead of passing unexercised.
    velmo::ui::ModalDriver::setReporter([](const QString& problem) { ADD_FAILURE() << problem.toStdString(); });
    return RUN_ALL_TESTS();
}
