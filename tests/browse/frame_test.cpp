// The browses started from the frame: each menu item and toolbar button that starts one is
// enabled and starts it on a chain of its own, inside the frame; the list's status-bar text
// shows while it has the focus; the toolbar buttons are named for assistive technology.
#include "app/procedures/forms/equip_form.h"
#include "app/procedures/forms/equip_view.h"
#include "app/procedures/forms/lookup_forms.h"
#include "app/procedures/forms/pers_form.h"
#include "app/procedures/forms/vend_form.h"
#include "app/shell/launch_table.h"
#include "app/shell/main_windows.h"
#include "app/shell/procedures.h"
#include "tests/browse/fixture.h"
#include "tests/support/message_boxes.h"
#include "tests/support/run.h"
#include "toolkit/procedures/scheduler.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QTableView>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>
#include <set>

namespace browse::testing {
namespace {

using namespace windows;
using support::runUntil;

class FromTheFrame : public BrowseTest {
protected:
    void SetUp() override {
        BrowseTest::SetUp();
        shell::wireProcedures();
        rt::Window::setTimerScale(0.05); // the splash goes by quickly
        rt::startMainChain([this]() -> rt::Task<> {
            co_await shell::Main();
            mainEnded = true;
        });
        ASSERT_TRUE(
            runUntil([] { return rt::Window::frame() && !rt::Window::frame()->isHidden(); }));
        frame = rt::Window::frame();
        ASSERT_TRUE(runUntil([] { return support::openWindow("SPLASH$WINDOW") == nullptr; }));
    }
    void TearDown() override {
        frame->postClose();
        EXPECT_TRUE(runUntil([this] { return mainEnded; }));
        rt::Window::setTimerScale(1.0);
        BrowseTest::TearDown();
    }
    // Equ_Cat_Brw started from the menu, and Insert pressed on its list: the form, settled.
    rt::Window* insertFromTheBrowse() {
        support::Driver(*frame).press(MainEquipmentByCatagory);
        rt::Window* browse = support::waitForWindow("EQU_CAT_BRW$BROWSEWINDOW");
        if (!browse)
            return nullptr;
        support::Driver items(*browse);
        items.activate();
        EXPECT_TRUE(items.settle());
        items.press(BrowseInsert);
        rt::Window* form = support::waitForWindow("EQUIP_FORM$FORMWINDOW");
        if (form) {
            EXPECT_TRUE(support::Driver(*form).settle());
        }
        return form;
    }
    // Keys as the user types them: to whatever has the focus.
    static void typeKeys(const char* text) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << "typing goes nowhere";
        QTest::keyClicks(focus, text);
    }
    static void keyClick(int key) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << "the key goes nowhere";
        QTest::keyClick(focus, Qt::Key(key));
    }
    bool mainEnded = false;
    rt::Window* frame = nullptr;
};

TEST_F(FromTheFrame, MenuItemsAndToolbarButtonsStartTheBrowsesOnChainsOfTheirOwn) {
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
    std::set<rt::ChainId> chains;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.definition);
        ASSERT_TRUE(main.canPress(c.control));
        const std::size_t before = support::openWindows(c.definition).size();
        main.press(c.control);
        ASSERT_TRUE(runUntil([&] { return support::openWindows(c.definition).size() > before; }));
        rt::Window* browse = support::openWindows(c.definition).back();
        ASSERT_TRUE(support::Driver(*browse).settle());
        EXPECT_NE(browse->chain(), rt::MainChain);
        EXPECT_TRUE(chains.insert(browse->chain()).second) << "a chain of its own";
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

// Whichever way a lookup closes, the form that called it has the focus back on the control that had
// it: typing goes on in the form, and Tab moves within it instead of bringing the browse behind it
// to the front.
TEST_F(FromTheFrame, AfterALookupTheFormHasTheFocusBack) {
    for (const char* name : {"Lens", "Tripod"})
        addCategory(name);
    struct Case {
        const char* name;
        std::function<void(support::Driver&)> close;
        int focus;            // where it is back
        const char* category; // what the form's field holds then
    };
    const std::vector<Case> cases = {
        {"Enter", [](support::Driver&) { keyClick(Qt::Key_Return); }, windows::EquipCategoryLookup,
         "Tripod"},
        {"Select", [](support::Driver& d) { d.press(BrowseSelect); }, windows::EquipCategoryLookup,
         "Tripod"},
        {"a double click",
         [](support::Driver& d) { d.doubleClick(BrowseList, d.highlighted(BrowseList)); },
         windows::EquipCategoryLookup, "Tripod"},
        {"Escape", [](support::Driver&) { keyClick(Qt::Key_Escape); }, windows::EquipCategory,
         "Zoom"},
        {"the close box", [](support::Driver& d) { d.window().widget()->close(); },
         windows::EquipCategory, "Zoom"},
    };
    rt::Window* form = insertFromTheBrowse();
    ASSERT_NE(form, nullptr);
    rt::Window* browse = support::openWindow("EQU_CAT_BRW$BROWSEWINDOW");
    QMdiArea* area = frame->mdiArea();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form->select(windows::EquipCategory);
        qobject_cast<QLineEdit*>(form->controlWidget(windows::EquipCategory))->clear();
        typeKeys("Zoom");
        keyClick(Qt::Key_Tab); // not on file: the lookup opens
        rt::Window* lookup = support::waitForWindow("CAT_LUP$BROWSEWINDOW");
        ASSERT_NE(lookup, nullptr);
        support::Driver categories(*lookup);
        ASSERT_TRUE(categories.settle());
        c.close(categories);
        ASSERT_TRUE(
            runUntil([] { return support::openWindow("CAT_LUP$BROWSEWINDOW") == nullptr; }));
        ASSERT_TRUE(support::Driver(*form).settle());
        EXPECT_EQ(form->focusedControl(), c.focus);
        EXPECT_EQ(form->text(windows::EquipCategory), c.category);
        EXPECT_EQ(area->activeSubWindow(), form->widget());

        keyClick(Qt::Key_Tab);
        EXPECT_EQ(rt::Window::containing(QApplication::focusWidget()), form) << "Tab stays";
        EXPECT_EQ(area->activeSubWindow(), form->widget()) << "the browse stays beneath";
        ASSERT_NE(browse, nullptr);
        EXPECT_TRUE(browse->isInert());
    }
    // Tab goes round the form's own controls, never into the browse beneath it.
    for (int press = 0; press < 40; ++press) {
        keyClick(Qt::Key_Tab);
        ASSERT_EQ(rt::Window::containing(QApplication::focusWidget()), form) << press;
    }
    // Typing goes on where the focus is: past the category's "..." button, the vendor number.
    form->select(windows::EquipCategoryLookup);
    keyClick(Qt::Key_Tab);
    typeKeys("12");
    EXPECT_EQ(form->text(windows::EquipVendor), "12");
    support::MessageBoxes boxes;
    boxes.expect("Update Cancelled", ::testing::_, rt::ButtonNo);
    keyClick(Qt::Key_Escape);
    ASSERT_TRUE(runUntil([] { return support::openWindow("EQUIP_FORM$FORMWINDOW") == nullptr; }));
}

// Typing in an entry is not accepted when the focus only steps aside to the frame's menu (Alt, a
// click on the menu bar) or to another window: no lookup opens for an unknown category, and the
// typing is still there when the focus comes back. Tab then accepts it: the lookup opens.
TEST_F(FromTheFrame, AMenuOrAnotherWindowDoesNotAcceptTheTyping) {
    addCategory("Lens");
    rt::Window* form = insertFromTheBrowse();
    ASSERT_NE(form, nullptr);
    QWidget* entry = form->controlWidget(windows::EquipCategory);
    QMenuBar* bar = qobject_cast<QMainWindow*>(frame->widget())->menuBar();
    QWidget elsewhere;
    elsewhere.resize(120, 80);
    const auto menuShown = [] { return QApplication::activePopupWidget() != nullptr; };
    const struct {
        const char* name;
        std::function<void()> stepAside;
        std::function<bool()> aside; // the focus has left the entry
        std::function<void()> comeBack;
    } ways[] = {
        {"Alt on the menu bar", [] { keyClick(Qt::Key_Alt); },
         [&] { return QApplication::focusWidget() == bar; }, [] { keyClick(Qt::Key_Escape); }},
        {"a click on the menu bar",
         [&] {
             QTest::mouseClick(bar, Qt::LeftButton, {},
                               bar->actionGeometry(bar->actions().at(0)).center());
         },
         menuShown, [] { QApplication::activePopupWidget()->close(); }},
        {"another window",
         [&] {
             elsewhere.show();
             elsewhere.activateWindow();
         },
         [&] { return QApplication::activeWindow() == &elsewhere; },
         [&] {
             elsewhere.hide();
             frame->widget()->activateWindow();
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        form->select(windows::EquipCategory);
        ASSERT_TRUE(support::Driver(*form).settle());
        qobject_cast<QLineEdit*>(entry)->clear();
        typeKeys("Zoom");
        way.stepAside();
        ASSERT_TRUE(runUntil(way.aside));
        EXPECT_TRUE(support::Driver(*form).settle());
        EXPECT_EQ(support::openWindow("CAT_LUP$BROWSEWINDOW"), nullptr);
        way.comeBack();
        ASSERT_TRUE(runUntil([&] { return QApplication::focusWidget() == entry; }));
        ASSERT_TRUE(support::Driver(*form).settle());
        EXPECT_EQ(support::openWindow("CAT_LUP$BROWSEWINDOW"), nullptr);
        EXPECT_EQ(form->text(windows::EquipCategory), "Zoom");
        keyClick(Qt::Key_Tab);
        rt::Window* lookup = support::waitForWindow("CAT_LUP$BROWSEWINDOW");
        ASSERT_NE(lookup, nullptr) << "Tab accepts the typing";
        ASSERT_TRUE(support::Driver(*lookup).settle());
        keyClick(Qt::Key_Escape);
        ASSERT_TRUE(
            runUntil([] { return support::openWindow("CAT_LUP$BROWSEWINDOW") == nullptr; }));
        ASSERT_TRUE(support::Driver(*form).settle());
    }
    support::MessageBoxes boxes;
    boxes.expect("Update Cancelled", ::testing::_, rt::ButtonNo);
    keyClick(Qt::Key_Escape);
    ASSERT_TRUE(runUntil([] { return support::openWindow("EQUIP_FORM$FORMWINDOW") == nullptr; }));
}

// The browse that has the form open over it stays beneath it: a click on it (its title bar or its
// greyed list), or the keyboard's way to the next window, brings the form to the front instead.
// Over a form that asks a question, a click on the form brings the question forward.
TEST_F(FromTheFrame, AWindowNeverCoversWhatItWaitsFor) {
    rt::Window* form = insertFromTheBrowse();
    ASSERT_NE(form, nullptr);
    rt::Window* browse = support::openWindow("EQU_CAT_BRW$BROWSEWINDOW");
    ASSERT_NE(browse, nullptr);
    ASSERT_TRUE(browse->isInert());
    QMdiArea* area = frame->mdiArea();
    const auto formOnTop = [&] {
        const QList<QMdiSubWindow*> order = area->subWindowList(QMdiArea::StackingOrder);
        return area->activeSubWindow() == form->widget() &&
               order.indexOf(qobject_cast<QMdiSubWindow*>(form->widget())) >
                   order.indexOf(qobject_cast<QMdiSubWindow*>(browse->widget()));
    };
    ASSERT_TRUE(formOnTop());
    auto* browseList = browse->list(BrowseList).view()->viewport();
    const struct {
        const char* name;
        std::function<void()> act;
    } ways[] = {
        {"a click on the title bar",
         [&] { QTest::mouseClick(browse->widget(), Qt::LeftButton, {}, QPoint(40, 6)); }},
        {"a click on the greyed list",
         [&] { QTest::mouseClick(browseList, Qt::LeftButton, {}, QPoint(20, 20)); }},
        {"a double click on the list",
         [&] { QTest::mouseDClick(browseList, Qt::LeftButton, {}, QPoint(20, 20)); }},
        {"the next window", [&] { area->activateNextSubWindow(); }},
        {"chosen from the frame's windows",
         [&] { area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(browse->widget())); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        way.act();
        ASSERT_TRUE(support::Driver(*form).settle());
        EXPECT_TRUE(formOnTop());
        EXPECT_TRUE(browse->isInert());
    }

    // A real question over the form: a click on the form makes the question the active window.
    form->select(windows::EquipModel);
    typeKeys("x");
    keyClick(Qt::Key_Tab);
    ASSERT_TRUE(support::Driver(*form).settle());
    keyClick(Qt::Key_Escape);
    QMessageBox* box = nullptr;
    ASSERT_TRUE(runUntil([&] { return (box = support::shownMessageBox()) != nullptr; }));
    ASSERT_TRUE(runUntil([&] { return QApplication::activeWindow() == box; }));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr)
        << "the question holds its own chain's windows only, not the whole frame";
    frame->widget()->windowHandle()->requestActivate(); // the window system's answer to a click
    ASSERT_TRUE(runUntil([&] { return QApplication::activeWindow() == frame->widget(); }));
    // Through the window system, as a real click comes (a box modal to the whole frame would
    // swallow it, and keep every other chain's window in the frame from taking input).
    QTest::mouseClick(frame->widget()->windowHandle(), Qt::LeftButton, {},
                      form->widget()->mapTo(frame->widget(), QPoint(40, 6)));
    EXPECT_TRUE(runUntil([&] { return QApplication::activeWindow() == box; }));
    EXPECT_TRUE(form->isInert());
    box->button(QMessageBox::No)->click();
    ASSERT_TRUE(runUntil([] { return support::openWindow("EQUIP_FORM$FORMWINDOW") == nullptr; }));
}

} // namespace
} // namespace browse::testing
