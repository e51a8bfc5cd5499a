// The browses started from the frame: each menu item and toolbar button that starts one is
// enabled and starts it on a thread of its own, inside the frame; the list's status-bar text
// shows while it has the focus; the toolbar buttons are named for assistive technology.
#include "resources/windows/main_windows.h"
#include "runtime/ui/threads.h"
#include "shell/launch_table.h"
#include "shell/procedures.h"
#include "tests/browse/fixture.h"
#include "tests/support/run.h"

#include <QAccessible>
#include <QApplication>
#include <QMdiSubWindow>
#include <QTableView>
#include <gtest/gtest.h>
#include <set>

namespace browsetest {
namespace {

using namespace windows;
using support::runUntil;

// Runs the real main procedure for each test: a test body starts with the frame visible and the
// splash gone, and teardown closes the frame and waits for that procedure to finish.
class FromTheFrame : public BrowseTest {
protected:
    void SetUp() override {
        BrowseTest::SetUp();
        shell::wireProcedures();
        // The scale is set on the class, not on one window, so it outlasts this test unless
        // TearDown puts 1.0 back.
        rt::Window::setTimerScale(0.05); // the splash goes by quickly
        // The flag is set only after Main has returned, which is how TearDown knows the procedure
        // is over. The lambda writes through this, so the fixture has to outlive it.
        rt::startMainThread([this]() -> rt::Task<> {
            co_await shell::Main();
            mainEnded = true;
        });
        ASSERT_TRUE(
            runUntil([] { return rt::Window::frame() && !rt::Window::frame()->isHidden(); }));
        frame = rt::Window::frame();
        // The frame can be visible while the splash is still open, so its disappearance is awaited
        // separately before a test presses anything.
        ASSERT_TRUE(runUntil([] { return support::openWindow("SPLASH$WINDOW") == nullptr; }));
    }
    void TearDown() override {
        // The close is only posted here; the wait that follows lets Main run to its end before the
        // timer scale and the base fixture are undone.
        frame->postClose();
        EXPECT_TRUE(runUntil([this] { return mainEnded; }));
        rt::Window::setTimerScale(1.0);
        BrowseTest::TearDown();
    }
    bool mainEnded = false;
    rt::Window* frame = nullptr;
};

// Browses stay open from one case to the next, so later cases run beside the earlier windows and
// every thread number has to differ from those already collected.
TEST_F(FromTheFrame, MenuItemsAndToolbarButtonsStartTheBrowsesOnThreadsOfTheirOwn) {
    struct Case {
        int control;
        const char* definition;
    };
    const std::vector<Case> cases = {
        {MainEquipmentByCatagory, "EQU_CAT_BRW$BROWSEWINDOW"},
        {MainToolEquipment, "EQU_CAT_BRW$BROWSEWINDOW"},
        {MainEquipmentByMake, "EQU_MAKE_BRW$BROWSEWINDOW"},
        {MainVendors, "VEND_BRW$BROWSEWINDOW"},
        {MainToolVendors, "VEND_BRW$BROWSEWINDOW"},
        {MainVendorXref, "VEND_XREF_BRW$BROWSEWINDOW"},
        {MainToolXref, "VEND_XREF_BRW$BROWSEWINDOW"},
        {MainReportRolodexOne, "VND_ROLO_RPT_FIL$BROWSEWINDOW"},
    };
    support::Driver main(*frame);
    std::set<rt::ThreadId> threads;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.definition);
        ASSERT_TRUE(main.canPress(c.control));
        // Counting first tells a new window from one left by an earlier case: the toolbar's
        // equipment button finds one category browse already open and waits for a second.
        const std::size_t before = support::openWindows(c.definition).size();
        main.press(c.control);
        ASSERT_TRUE(runUntil([&] { return support::openWindows(c.definition).size() > before; }));
        rt::Window* browse = support::openWindows(c.definition).back();
        ASSERT_TRUE(support::Driver(*browse).settle());
        EXPECT_NE(browse->thread(), rt::MainThread);
        // Inserting into the set reports false for a number already there, so a browse sharing an
        // earlier one's thread fails here.
        EXPECT_TRUE(threads.insert(browse->thread()).second) << "a thread of its own";
        EXPECT_NE(qobject_cast<QMdiSubWindow*>(browse->widget()), nullptr) << "inside the frame";
    }
}

TEST_F(FromTheFrame, TheListsStatusTextShowsWhileItHasTheFocus) {
    addVendor("0001", "Camera Shop"); // an empty list is disabled and takes no focus
    support::Driver(*frame).press(MainVendors);
    rt::Window* browse = support::waitForWindow("VEND_BRW$BROWSEWINDOW");
    ASSERT_NE(browse, nullptr);
    support::Driver vendors(*browse);
    vendors.activate();
    ASSERT_TRUE(vendors.settle());
    // Focus is put on the list explicitly, since the text is tied to that control; the frame's
    // message zone is then polled until it changes.
    browse->select(BrowseList);
    ASSERT_TRUE(runUntil([&] { return frame->statusText(MainZoneMessage) == "Vendor Records"; }));
}

TEST_F(FromTheFrame, ToolbarButtonsAreNamedForAssistiveTechnology) {
    for (const auto& [control, name] : std::vector<std::pair<int, const char*>>{
             {MainToolEquipment, "Equipment by Catagory"},
             {MainToolVendors, "Vendors"},
             {MainToolXref, "Vendor/Equipment Cross Reference"},
             {MainToolExit, "Exit Program"}}) {
        // The name is read through Qt's accessibility interface, as a screen reader would get it,
        // and not from the button's own properties.
        QAccessibleInterface* button =
            QAccessible::queryAccessibleInterface(frame->controlWidget(control));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(button->text(QAccessible::Name).toStdString(), name);
        EXPECT_FALSE(button->state().disabled) << name;
    }
}

} // namespace
} // namespace browsetest
