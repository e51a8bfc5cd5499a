// The shell as a user meets it: the splash and the frame at start-up, the clock in the status
// bar, About, the rebuild command and the help key.
#include "app/procedures/browses/browse_window.h"
#include "app/procedures/forms/equip_form.h"
#include "app/procedures/forms/equip_view.h"
#include "app/procedures/forms/lookup_forms.h"
#include "app/procedures/forms/pers_form.h"
#include "app/procedures/forms/vend_form.h"
#include "app/shell/launch_table.h"
#include "app/shell/logo_windows.h"
#include "app/shell/main_windows.h"
#include "app/shell/procedures.h"
#include "core/values/date.h"
#include "tests/shell/frame_steps.h"
#include "tests/support/driver.h"
#include "tests/support/message_boxes.h"
#include "tests/support/run.h"
#include "tests/support/wired.h"
#include "tests/support/work_folder.h"
#include "toolkit/help/help.h"
#include "toolkit/ini/ini.h"
#include "toolkit/procedures/scheduler.h"
#include "toolkit/windows/std_actions.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontInfo>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace windows;
using support::openWindow;
using support::openWindows;
using support::runUntil;

// The pictures of a logo window that are showing now.
std::set<int> visiblePictures(const rt::Window& window, int settledLogo) {
    // The settled logo is passed in because the splash and About each have a control of their own
    // for it; the other four are common to both. The result is a set, so the order of the list has
    // no effect.
    std::set<int> shown;
    for (int control :
         {int(LogoFrame1), int(LogoWordmark), int(LogoFrame3), int(LogoFrame2), settledLogo})
        if (!window.isControlHidden(control))
            shown.insert(control);
    return shown;
}

// Follows a logo window until `until` holds, noting each new set of pictures shown.
std::vector<std::set<int>> watchAnimation(rt::Window* window, int settledLogo,
                                          const std::function<bool()>& until) {
    // Starts with what shows now and adds a state only when it differs from the last, so a picture
    // that stays over many turns counts once. The sample is taken before `until` is asked, so the
    // state that ends the watch is included. A timeout is not reported here; it shows as missing
    // states in the caller's comparison.
    std::vector<std::set<int>> states{visiblePictures(*window, settledLogo)};
    runUntil([&] {
        const auto now = visiblePictures(*window, settledLogo);
        if (now != states.back())
            states.push_back(now);
        return until();
    });
    return states;
}

// Starts with no picture, then one frame at a time, then the wordmark together with the settled
// logo: five states and so four changes. LogoFrame2 comes before LogoFrame3, whatever order
// visiblePictures lists them in.
std::vector<std::set<int>> expectedAnimation(int settledLogo) {
    return {{}, {LogoFrame1}, {LogoFrame2}, {LogoFrame3}, {LogoWordmark, settledLogo}};
}

class Shell : public support::InWorkFolder {
protected:
    void SetUp() override {
        InWorkFolder::SetUp();
        shell::wireProcedures();
        rt::Window::setTimerScale(0.05); // a half-second tick every 25 ms
    }
    void TearDown() override {
        rt::Window::setTimerScale(1.0);
        rt::setClockSource({});
        runUntil([] { return rt::liveChains() == 0; });
        InWorkFolder::TearDown();
    }
    void startMain() { shell::testing::startMain(mainEnded_); }
    void closeMain() {
        rt::Window* frame = rt::Window::frame();
        ASSERT_NE(frame, nullptr);
        frame->postClose();
        ASSERT_TRUE(runUntil([this] { return mainEnded_; }));
    }
    // Main started and shown, Vend_Brw started from it and Insert pressed there: the vendor
    // form, with a name typed.
    rt::Window* vendorFormWithTyping() {
        startMain();
        EXPECT_TRUE(
            runUntil([] { return rt::Window::frame() && !rt::Window::frame()->isHidden(); }));
        if (!rt::Window::frame())
            return nullptr;
        support::Driver frame(*rt::Window::frame());
        EXPECT_TRUE(runUntil([&] { return frame.canPress(MainVendors); }));
        return shell::testing::vendorFormWithTyping(*rt::Window::frame());
    }
    bool mainEnded_ = false;
};

TEST_F(Shell, SplashAnimatesShowsTheFrameBeforeItClosesAndClosesByItself) {
    startMain();
    ASSERT_TRUE(runUntil([] { return openWindow("SPLASH$WINDOW") != nullptr; }));
    rt::Window* splash = openWindow("SPLASH$WINDOW");
    rt::Window* frame = rt::Window::frame();
    ASSERT_NE(frame, nullptr);
    // The frame exists from the start but stays hidden behind the splash until a later tick.
    EXPECT_TRUE(frame->isHidden());

    bool splashUpWhenFrameAppeared = false;
    const auto states = watchAnimation(splash, SplashSettledLogo, [&] {
        // The watch ends on the turn the frame is first seen, so the splash is judged at that
        // moment and not after it has closed.
        if (!frame->isHidden() && !splashUpWhenFrameAppeared)
            splashUpWhenFrameAppeared = !splash->isClosed() && !splash->isHidden();
        return !frame->isHidden();
    });
    EXPECT_EQ(states, expectedAnimation(SplashSettledLogo));
    EXPECT_TRUE(splashUpWhenFrameAppeared);
    ASSERT_TRUE(runUntil([] { return openWindow("SPLASH$WINDOW") == nullptr; }));
    EXPECT_FALSE(frame->isHidden());
    // The splash stores its place as it closes, and Main stores the frame's size and state as it
    // ends; each is read after the window in question has gone.
    EXPECT_FALSE(rt::iniRead("BRD.INI", "Splash", "XPosit").empty());
    closeMain();
    EXPECT_EQ(rt::iniRead("BRD.INI", "Main", "Maximize"), "No");
    EXPECT_FALSE(rt::iniRead("BRD.INI", "Main", "Width").empty());
}

// Closing the frame ends the procedures of other chains by their own exit steps first, an MDI
// child inside the frame among them.
TEST_F(Shell, ClosingTheFrameClosesDownEveryOtherProcedureFirst) {
    startMain();
    ASSERT_TRUE(runUntil([] { return rt::Window::frame() != nullptr; }));
    rt::startChain(shell::About);
    bool childEnded = false;
    bool frameStoodWhenChildEnded = false;
    rt::startChain([&]() -> rt::Task<> {
        const rt::WindowDef def{.name = "CHILD$WINDOW",
                                .kind = rt::WindowKind::MdiChild,
                                .title = "Child",
                                .place = rt::Rect{4, 4, 80, 40}};
        auto child = rt::Window::create(def);
        child->show();
        while (co_await child->nextEvent()) {
        }
        frameStoodWhenChildEnded = rt::Window::frame() != nullptr;
        childEnded = true;
    });
    ASSERT_TRUE(runUntil([] { return openWindow("ABOUT$WINDOW") && openWindow("CHILD$WINDOW"); }));
    closeMain();
    EXPECT_TRUE(childEnded);
    EXPECT_TRUE(frameStoodWhenChildEnded);
    EXPECT_EQ(openWindow("ABOUT$WINDOW"), nullptr);
    EXPECT_FALSE(rt::iniRead("BRD.INI", "About", "XPosit").empty()); // About's exit step ran
}

// Closing the frame while a form holds unsaved typing: the form asks, and going on editing keeps
// the application open with the typing intact; declining to save then lets the frame close.
TEST_F(Shell, AFormThatGoesOnEditingKeepsTheFrameOpen) {
    rt::Window* form = vendorFormWithTyping();
    ASSERT_NE(form, nullptr);
    rt::Window* browse = openWindow("VEND_BRW$BROWSEWINDOW");
    ASSERT_NE(browse, nullptr);
    const auto name = [form] {
        return qobject_cast<QLineEdit*>(form->controlWidget(VendName))->text();
    };
    {
        support::MessageBoxes boxes;
        boxes.expect("Update Cancelled", ::testing::_, rt::ButtonCancel);
        rt::Window::frame()->postClose();
        ASSERT_TRUE(runUntil([&] { return boxes.allShown(); }));
        support::runFor(std::chrono::milliseconds(3500)); // past the frame's wait for the others
    }
    EXPECT_FALSE(mainEnded_);
    ASSERT_EQ(openWindow("VEND_FORM$FORMWINDOW"), form);
    EXPECT_EQ(name(), "Lantern Row Studio");
    // The close-down called off is not acted on later: the browse under the form stays too.
    EXPECT_EQ(openWindow("VEND_BRW$BROWSEWINDOW"), browse);

    support::MessageBoxes boxes;
    boxes.expect("Update Cancelled", ::testing::_, rt::ButtonNo);
    closeMain();
    EXPECT_EQ(openWindow("VEND_FORM$FORMWINDOW"), nullptr);
}

// Exit while a form holds unsaved typing: the exit waits for the form's question however long the
// user takes, and an answer that closes the form (not saving, or saving) lets it carry on to the
// end of the program, the browse under the form closing too.
TEST_F(Shell, AnAnswerThatClosesTheFormLetsTheExitCarryOn) {
    const struct {
        const char* name;
        QMessageBox::StandardButton answer;
        std::chrono::milliseconds after; // the user thinks it over
    } cases[] = {
        {"not saved, after a while", QMessageBox::No, std::chrono::milliseconds(3500)},
        {"saved, at once", QMessageBox::Yes, std::chrono::milliseconds(0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(vendorFormWithTyping(), nullptr);

        rt::Window::frame()->postClose();
        QMessageBox* box = nullptr;
        ASSERT_TRUE(runUntil([&] { return (box = support::shownMessageBox()) != nullptr; }));
        EXPECT_EQ(box->windowTitle(), "Update Cancelled");
        support::runFor(c.after);
        EXPECT_FALSE(mainEnded_) << "the question is still open";
        box->button(c.answer)->click();
        ASSERT_TRUE(runUntil([this] { return mainEnded_; }));
        EXPECT_TRUE(openWindows("VEND_FORM$FORMWINDOW").empty());
        EXPECT_TRUE(openWindows("VEND_BRW$BROWSEWINDOW").empty());
        ASSERT_TRUE(runUntil([] { return rt::liveChains() == 0; }));
    }
}

// The window system keeps a window that stays in front above the others, the frame that appears
// and is activated at tick 6 among them.
bool inFrontOf(const rt::Window& window, const rt::Window& other) {
    const auto staysInFront = [](const rt::Window& w) {
        return w.widget()->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    };
    return !window.isHidden() && staysInFront(window) && !staysInFront(other);
}

TEST_F(Shell, TheSplashStaysInFrontOfTheFrameUntilItCloses) {
    startMain();
    ASSERT_TRUE(runUntil([] { return openWindow("SPLASH$WINDOW") != nullptr; }));
    rt::Window* splash = openWindow("SPLASH$WINDOW");
    rt::Window* frame = rt::Window::frame();
    ASSERT_TRUE(runUntil([&] { return !frame->isHidden(); }));
    // From the frame's appearance (tick 6) to the splash's close (tick 9), ticks 7 and 8 among
    // them: looked at on every turn of the event loop.
    int looks = 0;
    bool alwaysInFront = true;
    ASSERT_TRUE(runUntil([&] {
        // The lookup comes first: once the splash is no longer the open window, its pointer may be
        // stale, and the || keeps isClosed from being called on it.
        if (openWindow("SPLASH$WINDOW") != splash || splash->isClosed())
            return true;
        ++looks;
        // A single look that fails keeps the flag false, whatever later looks find.
        alwaysInFront = alwaysInFront && inFrontOf(*splash, *frame);
        return false;
    }));
    // Without a look taken while the splash was up, the flag would still be true and prove
    // nothing.
    EXPECT_GT(looks, 0);
    EXPECT_TRUE(alwaysInFront);
    closeMain();
}

// A title bar without text: what the window system is given must show nothing, for an empty one
// would show the program's name instead.
TEST_F(Shell, SplashAndAboutHaveNoTitleText) {
    startMain();
    ASSERT_TRUE(runUntil([] { return openWindow("SPLASH$WINDOW") != nullptr; }));
    rt::startChain(shell::About);
    ASSERT_TRUE(runUntil([] { return openWindow("ABOUT$WINDOW") != nullptr; }));
    for (const char* name : {"SPLASH$WINDOW", "ABOUT$WINDOW"}) {
        SCOPED_TRACE(name);
        rt::Window* window = openWindow(name);
        EXPECT_EQ(window->title(), "");
        ASSERT_NE(window->widget()->windowHandle(), nullptr);
        const QString shown = window->widget()->windowHandle()->title();
        EXPECT_FALSE(shown.isEmpty());
        EXPECT_TRUE(shown.trimmed().isEmpty()) << shown.toStdString();
    }
    // The frame's title names the catalogue after the program's name.
    const std::string frameTitle = rt::Window::frame()->title();
    EXPECT_THAT(frameTitle, ::testing::StartsWith("Brindle - /"));
    EXPECT_EQ(rt::Window::frame()->widget()->windowHandle()->title().toStdString(), frameTitle);
    openWindow("ABOUT$WINDOW")->postClose();
    ASSERT_TRUE(runUntil([] { return openWindow("ABOUT$WINDOW") == nullptr; }));
    closeMain();
}

// The frame's own face (Times New Roman, 9 points) for its menu bar, every drop-down and
// submenu, the status bar and the toolbar's tool tips.
TEST_F(Shell, TheFramesMenusStatusBarAndToolTipsShareTheFramesFace) {
    startMain();
    ASSERT_TRUE(runUntil([] { return rt::Window::frame() != nullptr; }));
    rt::Window* frame = rt::Window::frame();
    auto* mainWindow = qobject_cast<QMainWindow*>(frame->widget());
    ASSERT_NE(mainWindow, nullptr);
    // QFontInfo describes the font really used after matching. Comparing these works on a machine
    // without the named face too, where the menus and the window get the same substitute.
    const QFontInfo face(mainWindow->font());
    EXPECT_EQ(mainWindow->font().pointSize(), 9);
    auto expectFace = [&](const QWidget* widget, const std::string& what) {
        const QFontInfo info(widget->font());
        EXPECT_EQ(info.family(), face.family()) << what;
        EXPECT_EQ(info.pointSize(), face.pointSize()) << what;
    };
    expectFace(mainWindow->menuBar(), "menu bar");
    // The search goes down through all levels, so submenus are found along with the menus of the
    // bar.
    const QList<QMenu*> menus = mainWindow->findChildren<QMenu*>();
    EXPECT_GE(menus.size(), 5); // five menus and their submenus
    for (QMenu* menu : menus) {
        menu->ensurePolished(); // as showing it does, before it measures its items
        expectFace(menu, "menu " + menu->title().toStdString());
    }
    expectFace(mainWindow->statusBar(), "status bar");
    expectFace(mainWindow->findChild<QLabel*>("zone3"), "status zone");

    QWidget* button = frame->controlWidget(MainToolAbout);
    ASSERT_NE(button, nullptr);
    // Sent by hand in place of a mouse resting on the button. The event needs the spot in the
    // button's own coordinates and again in screen coordinates.
    QHelpEvent tip(QEvent::ToolTip, QPoint(4, 4), button->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(button, &tip);
    QWidget* tipLabel = nullptr;
    ASSERT_TRUE(runUntil([&] {
        // Qt shows tool tips in a private class, so the label can only be recognised by its class
        // name.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->inherits("QTipLabel") && w->isVisible())
                tipLabel = w;
        return tipLabel != nullptr;
    }));
    EXPECT_EQ(qobject_cast<QLabel*>(tipLabel)->text(), "About Brindle");
    expectFace(tipLabel, "tool tip");
    closeMain();
}

TEST_F(Shell, FrameAppearsWhenTheSplashIsClosedEarly) {
    startMain();
    ASSERT_TRUE(runUntil([] { return openWindow("SPLASH$WINDOW") != nullptr; }));
    // Closed before its ticks have run, so the frame cannot count on the tick that would normally
    // show it.
    openWindow("SPLASH$WINDOW")->postClose();
    ASSERT_TRUE(runUntil([] { return rt::Window::frame() && !rt::Window::frame()->isHidden(); }));
    closeMain();
}

TEST_F(Shell, StatusBarShowsTheDayNameDateAndTime) {
    struct Case {
        rt::CivilDate date;
        rt::TimeOfDay time;
        const char* zone3;
        const char* zone4;
    };
    // Times count hundredths of a second since midnight: 3:07 PM is (54000 + 420) * 100 = 5442000.
    // The cases cover midnight as 12:00 AM, the hour after noon as 12, and 12:30:59, which shows
    // as 12:30 because seconds are dropped, not rounded.
    const std::vector<Case> cases = {
        {{2026, 12, 24}, (15 * 3600 + 7 * 60) * 100, "Thursday, December 24, 2026", "3:07 PM"},
        {{2026, 12, 23}, 0, "Wednesday, December 23, 2026", "12:00 AM"},
        {{2026, 12, 27}, (12 * 3600 + 30 * 60 + 59) * 100, "Sunday, December 27, 2026", "12:30 PM"},
        {{2027, 1, 2}, (23 * 3600 + 59 * 60) * 100, "Saturday, January 2, 2027", "11:59 PM"},
    };
    rt::Clock clock{*rt::dayNumber(cases[0].date), cases[0].time};
    // The source reads the local clock by reference, so assigning to it in the loop is enough to
    // move the program's time. It is set before Main starts, so the status bar never sees the real
    // time.
    rt::setClockSource([&] { return clock; });
    startMain();
    ASSERT_TRUE(runUntil([] { return rt::Window::frame() != nullptr; }));
    rt::Window* frame = rt::Window::frame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone3);
        clock = {*rt::dayNumber(c.date), c.time};
        // The status bar follows the clock on a timer, so the date needs a wait. The time is
        // compared straight after without one, so both zones have to change together.
        EXPECT_TRUE(runUntil([&] { return frame->statusText(MainZoneDate) == c.zone3; }))
            << frame->statusText(MainZoneDate);
        EXPECT_EQ(frame->statusText(MainZoneTime), c.zone4);
    }
    closeMain();
}

TEST_F(Shell, MenuItemsWithoutTheirProcedureAreDisabled) {
    // Whatever the program holds already: these two are taken out of the table.
    support::Wired noBrowse(procedure::ProcedureId::Equ_Cat_Brw, {});
    support::Wired noReport(procedure::ProcedureId::Choose_Eqp_Rpt, {});
    startMain();
    ASSERT_TRUE(runUntil([] { return rt::Window::frame() != nullptr; }));
    rt::Window* frame = rt::Window::frame();
    runUntil([&] { return frame->isControlDisabled(MainReportEquipment); },
             std::chrono::milliseconds(500));
    for (int available : {MainAbout, MainToolAbout, MainRebuildFiles, MainVendors,
                          MainReportVendorList, MainReportRolodexAll})
        EXPECT_FALSE(frame->isControlDisabled(available)) << available;
    for (int missing : {MainEquipmentByCatagory, MainToolEquipment, MainReportEquipment})
        EXPECT_TRUE(frame->isControlDisabled(missing)) << missing;
    closeMain();
}

// The frame starts what the procedure table holds: a wired procedure's menu item and toolbar
// button are enabled and start it on a chain of its own, each time anew.
TEST_F(Shell, AWiredProcedureStartsFromItsMenuItemAndToolbarButtonOnThreadsOfItsOwn) {
    std::vector<rt::ChainId> startedOn;
    support::Wired vendors(procedure::ProcedureId::Vend_Brw, [&]() -> rt::Task<> {
        startedOn.push_back(rt::currentChain());
        co_return;
    });
    support::Wired noBrowse(procedure::ProcedureId::Equ_Cat_Brw, {});
    startMain();
    ASSERT_TRUE(runUntil([] { return rt::Window::frame() != nullptr; }));
    rt::Window* frame = rt::Window::frame();
    support::Driver driver(*frame);
    EXPECT_TRUE(driver.canPress(MainVendors));
    EXPECT_TRUE(driver.canPress(MainToolVendors));
    EXPECT_FALSE(driver.canPress(MainEquipmentByCatagory));
    driver.press(MainVendors);
    ASSERT_TRUE(runUntil([&] { return startedOn.size() == 1; }));
    driver.press(MainToolVendors);
    ASSERT_TRUE(runUntil([&] { return startedOn.size() == 2; }));
    EXPECT_NE(startedOn[0], rt::MainChain);
    EXPECT_NE(startedOn[0], startedOn[1]);
    closeMain();
}

// File > Personal Data starts Pers_Form on a chain of its own, each time anew.
TEST_F(Shell, PersonalDataStartsItsFormOnAThreadOfItsOwn) {
    startMain();
    ASSERT_TRUE(runUntil([] { return rt::Window::frame() != nullptr; }));
    support::Driver driver(*rt::Window::frame());
    ASSERT_TRUE(runUntil([&] { return driver.canPress(MainPersonalData); }));
    driver.press(MainPersonalData);
    driver.press(MainPersonalData);
    ASSERT_TRUE(runUntil([] { return openWindows("PERS_FORM$WINDOW").size() == 2; }));
    const auto forms = openWindows("PERS_FORM$WINDOW");
    EXPECT_NE(forms[0]->chain(), rt::MainChain);
    EXPECT_NE(forms[0]->chain(), forms[1]->chain());
    for (rt::Window* form : forms)
        form->postClose();
    ASSERT_TRUE(runUntil([] { return openWindows("PERS_FORM$WINDOW").empty(); }));
    closeMain();
}

TEST_F(Shell, AboutSettlesAfterTheFourthTickAndStaysUntilOk) {
    rt::startChain(shell::About);
    rt::startChain(shell::About);
    ASSERT_TRUE(runUntil([] { return openWindows("ABOUT$WINDOW").size() == 2; }));
    rt::Window* about = openWindows("ABOUT$WINDOW").front();
    EXPECT_NE(about->chain(), openWindows("ABOUT$WINDOW").back()->chain());

    const auto states = watchAnimation(about, AboutSettledLogo, [&] {
        return visiblePictures(*about, AboutSettledLogo).size() == 2;
    });
    EXPECT_EQ(states, expectedAnimation(AboutSettledLogo));
    // Ten more ticks: nothing changes and the window stays.
    support::runFor(std::chrono::milliseconds(250));
    EXPECT_EQ(visiblePictures(*about, AboutSettledLogo),
              expectedAnimation(AboutSettledLogo).back());
    EXPECT_FALSE(about->isClosed());

    for (rt::Window* window : openWindows("ABOUT$WINDOW"))
        support::Driver(*window).press(AboutOk);
    ASSERT_TRUE(runUntil([] { return openWindows("ABOUT$WINDOW").empty(); }));
    EXPECT_FALSE(rt::iniRead("BRD.INI", "About", "XPosit").empty());
}

TEST_F(Shell, AboutComesBackAtItsStoredPlace) {
    rt::iniWrite("BRD.INI", "About", "XPosit", "70");
    rt::iniWrite("BRD.INI", "About", "YPosit", "40");
    rt::startChain(shell::About);
    ASSERT_TRUE(runUntil([] { return openWindow("ABOUT$WINDOW") != nullptr; }));
    rt::Window* about = openWindow("ABOUT$WINDOW");
    EXPECT_TRUE(runUntil([&] { return about->place().x == 70 && about->place().y == 40; }));
    about->postClose();
    ASSERT_TRUE(runUntil([] { return openWindow("ABOUT$WINDOW") == nullptr; }));
}

TEST_F(Shell, HelpKeyOpensTheActiveWindowsTopic) {
    rt::installHelpKey();
    rt::startChain(shell::About);
    ASSERT_TRUE(runUntil([] { return openWindow("ABOUT$WINDOW") != nullptr; }));
    QWidget* about = openWindow("ABOUT$WINDOW")->widget();
    about->activateWindow();
    QApplication::setActiveWindow(about);
    ASSERT_TRUE(runUntil([&] { return QApplication::activeWindow() == about; }));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(about, &press);
    ASSERT_TRUE(runUntil([] { return rt::help::helpWindow() != nullptr; }));
    EXPECT_EQ(rt::help::currentTopic(), "about");
    rt::help::helpWindow()->close();
    openWindow("ABOUT$WINDOW")->postClose();
    ASSERT_TRUE(runUntil([] { return openWindow("ABOUT$WINDOW") == nullptr; }));
}

} // namespace
