#include "shell/instance/activate_window.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

TEST(ActivateWindow, MinimisedWindowComesBackInItsNormalState) {
    QWidget window;
    window.showMinimized();
    ASSERT_TRUE(window.isMinimized());

    shell::activateWindow(&window);
    EXPECT_FALSE(window.isMinimized());
    EXPECT_FALSE(window.isMaximized());
    EXPECT_TRUE(window.isVisible());
}

TEST(ActivateWindow, VisibleWindowStaysAsItIs) {
    QWidget window;
    window.showMaximized();

    shell::activateWindow(&window);
    EXPECT_TRUE(window.isMaximized());
    EXPECT_TRUE(window.isVisible());
}

TEST(ActivateWindow, WindowHiddenOnPurposeStaysHidden) {
    QWidget window;
    shell::activateWindow(&window);
    EXPECT_FALSE(window.isVisible());
    shell::activateWindow(nullptr);
}

} // namespace

int main(int argc, char** argv) {
    // Test listing at build time runs without the test environment; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
