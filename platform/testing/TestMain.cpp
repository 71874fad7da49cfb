// Entry point of every test executable: a Qt application object (widgets where needed)
// and fixed regional settings, so no test depends on the machine's locale.
#include "platform/RegionalSettings.h"

#include <gtest/gtest.h>

#ifdef ZR_TEST_WIDGETS
#include <QApplication>
using TestApp = QApplication;
#else
#include <QGuiApplication>
using TestApp = QGuiApplication;
#endif

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TestApp app(argc, argv);
    zr::RegionalSettings::current() = zr::RegionalSettings::invariant();
    return RUN_ALL_TESTS();
}
