#include <QApplication>
#include <gtest/gtest.h>

// Every test program runs windows offscreen, whatever the calling shell says.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
