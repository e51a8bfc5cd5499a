/*
 * Checks that activating a window brings a minimised one back in its former state, normal or
 * maximised, and leaves a visible or a hidden one as it is.
 */
#include "toolkit/instance/activate_window.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

TEST(ActivateWindow, MinimisedWindowComesBackAsItWasBeforeItWasMinimised) {
    for (const bool maximised : {false, true}) {
        SCOPED_TRACE(maximised ? "maximised" : "normal");
        QWidget window;
        if (maximised)
            window.showMaximized();
        else
            window.show();
        window.showMinimized();
        ASSERT_TRUE(window.isMinimized());

        shell::activateWindow(&window);
        EXPECT_FALSE(window.isMinimized());
        EXPECT_EQ(window.isMaximized(), maximised);
        EXPECT_TRUE(window.isVisible());
    }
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
    // A null window must be accepted; the test passes this line simply by not crashing.
    shell::activateWindow(nullptr);
}

} // namespace
