#pragma once
// Driving a procedure's window the way its user would: through its widgets, so that every event
// arises as it does for a person (an entry typed into and confirmed raises Accepted after its
// variable took the text; a click on a row raises NewSelection).
//
//     support::Driver browse(*support::waitForWindow("EQU_CAT_BRW$BROWSEWINDOW"));
//     browse.type(LocatorEntry, "Lens");
//     EXPECT_EQ(browse.rows(BrowseList)[0][0], "Lens");
//     browse.press(CloseButton);
#include "toolkit/windows/window.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <string>
#include <string_view>
#include <vector>

namespace support {

// An open window built from the definition named `definition`, or nullptr.
rt::Window* openWindow(std::string_view definition);
std::vector<rt::Window*> openWindows(std::string_view definition);
// Runs the event loop until such a window is open; fails the test and gives nullptr if none opens.
rt::Window* waitForWindow(std::string_view definition);

// A window that its procedure may close and destroy while the test waits (a procedure owns its
// windows and destroys them on the way out): read through get(), which is nullptr once it is gone.
//
//     const support::WindowWatch form(window);
//     runUntil([&] { return !form.get() || form.get()->isIdle(); });
class WindowWatch {
public:
    // Its top-level widget goes with it, inside its destructor.
    explicit WindowWatch(const rt::Window& window)
        : window_(window), top_(window.widget()), name_(window.definition().name) {}
    const rt::Window* get() const { return top_ ? &window_ : nullptr; }
    const std::string& name() const { return name_; } // its definition's, also once it is gone

private:
    const rt::Window& window_;
    QPointer<QWidget> top_;
    std::string name_;
};

class Driver {
public:
    explicit Driver(rt::Window& window) : window_(window) {}
    rt::Window& window() const { return window_; }

    // Makes the window the one the user works in (keyboard input goes there).
    void activate();
    // Lets the window's procedure handle everything it has been given, up to waiting for its next
    // event or closing the window; false when it does not come to rest. Once the window is closed
    // it may be destroyed: the driver is not to be used any more.
    bool settle();

    // Presses button n (a tool button, check box or radio too; a frame's menu item is chosen).
    // Fails the test when the user could not: it is hidden or disabled.
    void press(int control);
    bool canPress(int control) const;
    // Puts the focus on entry n, types `text` over what it holds and confirms it: Enter for an
    // entry or spin box, leaving it for a multi-line text.
    void type(int control, std::string_view text);
    // Types `text` into control n without confirming it.
    void keys(int control, std::string_view text);
    // A key pressed while control n has the focus.
    void key(int control, int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
             const QString& text = {});
    // A spin box's arrow clicked: up (+1) or down (-1).
    void arrow(int spin, int direction);

    // What list or drop list n shows, row by row, column by column, as displayed.
    std::vector<std::vector<std::string>> rows(int list) const;
    std::vector<std::string> headings(int list) const;
    // The highlighted row from 1, 0 for none.
    int highlighted(int list) const;
    void click(int list, int row);
    void doubleClick(int list, int row);
    // Chooses row `row` (from 1) of drop list n, as from its popup.
    void choose(int dropList, int row);

private:
    rt::Window& window_;
};

} // namespace support
