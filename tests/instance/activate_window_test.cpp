/*
 * Checks how shell::activateWindow treats three window states: a minimised window returns to
 * normal and is visible, a maximised one stays maximised, and one that was never shown stays
 * hidden. The last case also passes a null pointer, which must simply return.
 */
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
