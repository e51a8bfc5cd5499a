// The contract of the event loop and the procedure shape: first display once, cycle, the files a
// procedure holds, the exit step exactly once, and chains that interleave.
#include "app/procedure/procedure.h"
#include "tests/support/driver.h"
#include "tests/support/halt.h"
#include "tests/support/message_boxes.h"
#include "tests/support/run.h"
#include "tests/support/work_folder.h"
#include "toolkit/procedures/scheduler.h"
#include "toolkit/windows/message.h"

#include <fstream>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using rt::EventKind;
using support::runUntil;

// The single button is control 1, the number the tests put in the Accepted events they post. The
// same text serves as name and title.
rt::WindowDef testWindow(const char* name) {
    return rt::WindowDef{
        .name = name,
        .kind = rt::WindowKind::Ordinary,
        .title = name,
        .place = rt::Rect{10, 10, 100, 60},
        .controls = {{.number = 1,
                      .kind = rt::ControlKind::Button,
                      .place = {10, 10, 40, 14},
                      .text = "&Ok"}},
    };
}

// A procedure whose every step is counted; it holds KitCat; `onEvent` runs inside the loop on each
// event.
struct Probe {
    int firstDisplays = 0;
    int refreshes = 0;
    int closeRequests = 0;
    bool ended = false;
    // Borrowed from the Procedure inside counted, which destroys the window on its way out. It is
    // null until the chain has created the window and must not be used once the procedure has
    // ended.
    rt::Window* window = nullptr;
};

// At namespace scope because counted keeps its file list by reference across suspensions: a
// temporary as default argument would be gone before the coroutine came to read it.
const std::vector<data::File> Categories{data::KitCat};

// The probe, the definition and the file list are held by reference for the whole life of the
// coroutine, so the caller must keep them alive until it ends. onEvent is taken by value and lives
// in the coroutine's own frame, so a lambda can be passed in directly.
rt::Task<> counted(Probe& probe, const rt::WindowDef& def,
                   std::function<rt::Task<>(procedure::Procedure&, rt::Window&)> onEvent,
                   const std::vector<data::File>& files = Categories) {
    procedure::Procedure proc(def.name);
    rt::Window& window = proc.createWindow(def);
    probe.window = &window;
    // The hooks are set before run starts, so the very first display and refresh are counted too.
    proc.firstDisplay = [&] { ++probe.firstDisplays; };
    proc.refresh = [&] { ++probe.refreshes; };
    co_await proc.run([&]() -> rt::Task<> {
        proc.begin();
        // Two files go through the form that takes them as arguments, any other number through the
        // list, so the tests exercise both. An open that throws leaves the body before showWindow
        // and the loop are reached.
        if (files.size() == 2)
            co_await proc.openFiles(files[0], files[1]); // as procedures write it
        else
            co_await proc.openFiles(files);
        proc.showWindow(false);
        while (co_await window.nextEvent()) {
            // Events that the procedure deals with itself stop here and reach neither the counter
            // nor onEvent. Close requests and accepted controls have to come through for the tests
            // to work.
            if (proc.windowEvent())
                continue;
            // Counted before onEvent runs, so a handler looking at closeRequests during the first
            // close request already reads 1.
            if (window.event() == EventKind::CloseRequest)
                ++probe.closeRequests;
            co_await onEvent(proc, window);
        }
    });
    // Reached when run returns, whether the loop ended or leave() was called. An exception passes
    // it by, so tests that expect one wait on a flag of their own.
    probe.ended = true;
}

// For tests that need no handling of their own. The co_return makes it a coroutine, giving counted
// a task to await.
rt::Task<> nothing(procedure::Procedure&, rt::Window&) {
    co_return;
}

// Procedures open their files in the working directory of the test.
class EventLoop : public support::InWorkFolder {};

TEST_F(EventLoop, FirstDisplayRunsOnceWhenFocusComesBeforeOpening) {
    Probe probe;
    const auto def = testWindow("FocusFirst");
    rt::startChain([&] { return counted(probe, def, nothing); });
    // Waits just until the window exists, not for its first display; waiting longer would let the
    // opening pass before the focus event below is posted.
    ASSERT_TRUE(runUntil([&] { return probe.window != nullptr; }));
    // The gain-focus event is already queued when the open-window event arrives.
    probe.window->post({EventKind::GainFocus, 0, 0});
    runUntil([&] { return probe.firstDisplays > 0; });
    // Gives a second first display the time to happen; without it the count could be read too
    // early and pass at 1.
    support::settle();
    EXPECT_EQ(probe.firstDisplays, 1);
    // A later gain-focus is a refresh, not a first display.
    const int refreshes = probe.refreshes;
    probe.window->post({EventKind::GainFocus, 0, 0});
    ASSERT_TRUE(runUntil([&] { return probe.refreshes == refreshes + 1; }));
    EXPECT_EQ(probe.firstDisplays, 1);
    probe.window->postClose();
    ASSERT_TRUE(runUntil([&] { return probe.ended; }));
}

TEST_F(EventLoop, CycleOnCloseRequestKeepsTheWindowOpen) {
    Probe probe;
    const auto def = testWindow("Cycler");
    // The counter is raised before this handler runs: the first close request sees 1 and is
    // cycled, the second sees 2 and goes through, which ends the loop.
    auto refuseFirstClose = [&](procedure::Procedure&, rt::Window& window) -> rt::Task<> {
        if (window.event() == EventKind::CloseRequest && probe.closeRequests == 1)
            window.cycle();
        co_return;
    };
    rt::startChain([&] { return counted(probe, def, refuseFirstClose); });
    ASSERT_TRUE(runUntil([&] { return probe.firstDisplays == 1; }));
    probe.window->postClose();
    ASSERT_TRUE(runUntil([&] { return probe.closeRequests == 1; }));
    // Had the cycle not held, the close would finish during this settling, and the two checks
    // after it would find the procedure ended or the window hidden.
    support::settle();
    EXPECT_FALSE(probe.ended);
    EXPECT_FALSE(probe.window->isHidden());
    probe.window->postClose();
    ASSERT_TRUE(runUntil([&] { return probe.ended; }));
    EXPECT_EQ(probe.closeRequests, 2);
}

// A procedure destroys its window on the way out: a driver waiting on it comes to rest when the
// window goes, and reads nothing of it once it is gone.
TEST_F(EventLoop, ADriverSettlesOnAWindowThatItsProcedureClosesAndDestroys) {
    Probe probe;
    const auto def = testWindow("Closer");
    // The close is posted from inside the handler, so the loop ends on a later event and counted
    // then destroys the window while the driver is still waiting on it.
    auto closeOnOk = [](procedure::Procedure&, rt::Window& window) -> rt::Task<> {
        if (window.event() == EventKind::Accepted)
            window.postClose();
        co_return;
    };
    rt::startChain([&] { return counted(probe, def, closeOnOk); });
    ASSERT_TRUE(runUntil([&] { return probe.firstDisplays == 1; }));
    support::Driver driver(*probe.window);
    driver.press(1);
    EXPECT_TRUE(driver.settle());
    // No runUntil comes before this check: settling the driver must by itself have carried the
    // procedure through its close and out of the coroutine.
    EXPECT_TRUE(probe.ended);
}

// However the procedure ends, its exit step runs once: the files are released once (another holder
// keeps KitCat, so a second release would show) and the response is handed back.
TEST_F(EventLoop, ExitStepRunsExactlyOnceHoweverTheProcedureEnds) {
    // onAccept runs inside the event loop when the button's event arrives. throwsOut tells whether
    // the ending is expected to reach the caller as an exception or be absorbed by the procedure.
    struct Case {
        const char* name;
        std::function<rt::Task<>(procedure::Procedure&, rt::Window&)> onAccept;
        bool throwsOut;
    };
    // leave() from two coroutine levels below the loop.
    auto deepLeave = [](procedure::Procedure& proc, rt::Window&) -> rt::Task<> {
        auto inner = [&proc]() -> rt::Task<> {
            auto innermost = [&proc]() -> rt::Task<> {
                // Set before leaving, because the exit step hands back whatever stands here; a
                // procedure that sets nothing answers ResponseCancelled.
                proc.ProcResponse = procedure::ResponseCompleted;
                // Leaving unwinds both waiting lambdas and the loop up to run, so neither of the
                // two failure lines below may execute. The co_return after it just makes the
                // lambda a coroutine.
                proc.leave();
                co_return;
            };
            co_await innermost();
            ADD_FAILURE() << "control came back to the routine that left";
        };
        co_await inner();
        ADD_FAILURE() << "control came back to the loop";
    };
    const std::vector<Case> cases = {
        {"loop ends by a close request",
         [](procedure::Procedure& proc, rt::Window& window) -> rt::Task<> {
             proc.ProcResponse = procedure::ResponseCompleted;
             window.postClose();
             co_return;
         },
         false},
        {"leave from depth", deepLeave, false},
        {"leave after the window closed and an exit step ran already",
         [](procedure::Procedure& proc, rt::Window&) -> rt::Task<> {
             proc.ProcResponse = procedure::ResponseCompleted;
             // The exit step is run by hand and leave() then comes to it a second time, which must
             // do nothing: another release of KitCat would take away the count of the other
             // holder.
             proc.exitStep();
             proc.leave();
             co_return;
         },
         false},
        {"an error unwinds it",
         [](procedure::Procedure& proc, rt::Window&) -> rt::Task<> {
             proc.ProcResponse = procedure::ResponseCompleted;
             // Raised inside the awaited task, so it travels through the handler and the loop
             // before it gets out of counted. The co_return below is not reached, but makes the
             // lambda a coroutine.
             throw std::runtime_error("halted");
             co_return;
         },
         true},
    };
    // This holder stays for all cases and its open is finished before the first one starts, so
    // KitCat's count is 1 between cases and does not fall to 0 when a procedure releases it.
    data::HeldFiles other;
    support::finish(other.open({data::KitCat}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Probe probe;
        const auto def = testWindow("ExitOnce");
        bool threw = false;
        // Reset for each case, so the ResponseCompleted left by the case before cannot satisfy the
        // check at the end.
        procedure::CallResponse = procedure::ResponseNone;
        rt::startChain([&]() -> rt::Task<> {
            try {
                co_await counted(probe, def,
                                 [&](procedure::Procedure& proc, rt::Window& w) -> rt::Task<> {
                                     if (w.event() == EventKind::Accepted)
                                         co_await c.onAccept(proc, w);
                                 });
            } catch (const std::runtime_error&) {
                threw = true;
            }
        });
        ASSERT_TRUE(runUntil([&] { return probe.firstDisplays == 1; }));
        probe.window->post({EventKind::Accepted, 1, 0});
        // A case that throws skips the line that sets ended, so either flag may be the one that
        // shows the procedure is over.
        ASSERT_TRUE(runUntil([&] { return probe.ended || threw; }));
        EXPECT_EQ(threw, c.throwsOut);
        // While the procedure runs the count is 2, one for it and one for the outer holder. One
        // release gives 1; a missing release would leave 2 and a doubled one 0.
        EXPECT_EQ(data::KitCat.useCount(), 1);
        EXPECT_EQ(procedure::CallResponse, procedure::ResponseCompleted);
    }
}

// A opens the equipment and vendor files and calls B, which opens the vendor and category files:
// each file is opened once, counted per holder, and closed when its last holder ends.
TEST_F(EventLoop, ProceduresShareTheirFilesByUseCount) {
    Probe a, b;
    // The two lists overlap in KitVen alone, which makes it the file whose count tells sharing
    // from separate opening.
    const std::vector<data::File> equipmentAndVendors{data::KitEqu, data::KitVen};
    const std::vector<data::File> vendorsAndCategories{data::KitVen, data::KitCat};
    const auto defA = testWindow("FilesA");
    const auto defB = testWindow("FilesB");
    std::vector<data::File> heldByA;
    auto callB = [&](procedure::Procedure& proc, rt::Window& window) -> rt::Task<> {
        if (window.event() != EventKind::Accepted)
            co_return;
        // Copied while A is in its handler, since the Procedure is a local of counted and cannot
        // be reached from the test body.
        heldByA = proc.files();
        // A waits here until B has ended, so A's own files stay held for as long as B runs.
        co_await rt::call([&] { return counted(b, defB, nothing, vendorsAndCategories); });
    };
    rt::startChain([&] { return counted(a, defA, callB, equipmentAndVendors); });
    ASSERT_TRUE(runUntil([&] { return a.firstDisplays == 1; }));
    a.window->post({EventKind::Accepted, 1, 0});
    ASSERT_TRUE(runUntil([&] { return b.firstDisplays == 1; }));
    EXPECT_EQ(heldByA, (std::vector<data::File>{data::KitEqu, data::KitVen}));
    // With both procedures running, KitEqu is held by A alone, KitVen by A and B, KitCat by B
    // alone: 1, 2 and 1.
    EXPECT_EQ(data::KitEqu.useCount(), 1);
    EXPECT_EQ(data::KitVen.useCount(), 2);
    EXPECT_EQ(data::KitCat.useCount(), 1);

    b.window->postClose();
    // B's end takes one from each of its files: KitVen goes from 2 to 1 and stays open, KitCat
    // from 1 to 0 and is closed.
    ASSERT_TRUE(runUntil([&] { return b.ended; }));
    EXPECT_EQ(data::KitVen.useCount(), 1);
    EXPECT_TRUE(data::KitVen.isOpen()) << "A still holds it";
    EXPECT_EQ(data::KitCat.useCount(), 0);
    EXPECT_FALSE(data::KitCat.isOpen());

    a.window->postClose();
    ASSERT_TRUE(runUntil([&] { return a.ended; }));
    for (data::File file : {data::KitEqu, data::KitVen}) {
        EXPECT_EQ(file.useCount(), 0) << file.label();
        EXPECT_FALSE(file.isOpen()) << file.label();
    }
}

// A file that cannot be opened ends the application; the files opened before it are released on
// the way out.
TEST_F(EventLoop, AFailedOpenReleasesTheFilesOpenedBeforeIt) {
    // The stream is a temporary, so the text is flushed and the file closed by the end of this
    // statement, before the procedure tries to open it. The relative name puts it in the test's
    // own working folder.
    std::ofstream("KITVEN", std::ios::binary) << "not a data file, only text that looks like one";
    // Turns the end of the application into a Halted exception, which the chain below catches; the
    // test process lives on and the procedure is unwound like any other.
    support::HaltCatcher halts;
    support::MessageBoxes boxes;
    boxes.expect("Invalid File", ::testing::HasSubstr("accessing KITVEN"), rt::ButtonOk);
    Probe probe;
    // The order matters: KitEqu opens first and is already held when KitVen fails, so there is
    // something to release.
    const std::vector<data::File> equipmentAndVendors{data::KitEqu, data::KitVen};
    const auto def = testWindow("FailedOpen");
    bool halted = false;
    rt::startChain([&]() -> rt::Task<> {
        try {
            co_await counted(probe, def, nothing, equipmentAndVendors);
        } catch (const support::Halted&) {
            halted = true;
        }
    });
    ASSERT_TRUE(runUntil([&] { return halted; }));
    // The unwinding has taken KitEqu's count from 1 back to 0, and with no other holder the file
    // is closed as well.
    EXPECT_EQ(data::KitEqu.useCount(), 0);
    EXPECT_FALSE(data::KitEqu.isOpen());
}

TEST_F(EventLoop, ResponseDefaultsToCancelledAndGlobalsAreClearedAtEntry) {
    Probe probe;
    const auto def = testWindow("Globals");
    // Both globals start with values other than None, so the clearing at entry is visible once the
    // window has displayed.
    procedure::CallRequest = procedure::RequestChange;
    procedure::CallResponse = procedure::ResponseCompleted;
    rt::startChain([&] { return counted(probe, def, nothing); });
    ASSERT_TRUE(runUntil([&] { return probe.firstDisplays == 1; }));
    EXPECT_EQ(procedure::CallRequest, procedure::RequestNone);
    EXPECT_EQ(procedure::CallResponse, procedure::ResponseNone);
    probe.window->postClose();
    ASSERT_TRUE(runUntil([&] { return probe.ended; }));
    // The response passes through three values: Completed from before the call, None while the
    // procedure runs, and Cancelled at the end because nothing set ProcResponse.
    EXPECT_EQ(procedure::CallResponse, procedure::ResponseCancelled);
}

// Chain A calls B synchronously; while B waits, chain C keeps handling its events. A's window is
// inert meanwhile and gets a gained-focus event when B returns.
TEST_F(EventLoop, ChainsInterleaveWhileOneWaitsForACalledProcedure) {
    Probe a, b, c;
    const auto defA = testWindow("ChainA");
    const auto defB = testWindow("ChainB");
    const auto defC = testWindow("ChainC");
    // Both chains write to this one list, so it records the order in which their steps really
    // happened.
    std::vector<std::string> trace;
    auto callB = [&](procedure::Procedure&, rt::Window& window) -> rt::Task<> {
        if (window.event() != EventKind::Accepted)
            co_return;
        trace.push_back("A calls B");
        co_await rt::call([&] { return counted(b, defB, nothing); });
        trace.push_back("A resumes");
    };
    auto logC = [&](procedure::Procedure&, rt::Window& window) -> rt::Task<> {
        if (window.event() == EventKind::Accepted)
            trace.push_back("C handles an event");
        co_return;
    };
    // A and C are started separately and so run on chains of their own; B is called from A's
    // handler and shares A's chain, which is why just A has to wait for it.
    rt::startChain([&] { return counted(a, defA, callB); });
    rt::startChain([&] { return counted(c, defC, logC); });
    ASSERT_TRUE(runUntil([&] { return a.firstDisplays == 1 && c.firstDisplays == 1; }));

    a.window->post({EventKind::Accepted, 1, 0});
    ASSERT_TRUE(runUntil([&] { return b.firstDisplays == 1; }));
    EXPECT_TRUE(a.window->isInert());
    EXPECT_FALSE(c.window->isInert());
    c.window->post({EventKind::Accepted, 1, 0});
    // Two entries means that C has handled its event while A is still held at its call; "A
    // resumes" cannot be there yet, as B's window is still open.
    ASSERT_TRUE(runUntil([&] { return trace.size() == 2; }));

    // Taken just before B closes, so a higher count afterwards comes from the focus event A gets
    // on B's return and not from its opening.
    const int refreshesBefore = a.refreshes;
    b.window->postClose();
    ASSERT_TRUE(runUntil([&] { return b.ended && a.refreshes > refreshesBefore; }));
    EXPECT_FALSE(a.window->isInert());
    EXPECT_EQ(trace, (std::vector<std::string>{"A calls B", "C handles an event", "A resumes"}));

    a.window->postClose();
    c.window->postClose();
    ASSERT_TRUE(runUntil([&] { return a.ended && c.ended; }));
}

// A message box is modal to its own chain only.
TEST_F(EventLoop, MessageBoxAnsweredThroughTheSeam) {
    std::vector<rt::MessageDef> shown;
    // The answerer takes the place of the box on screen: it receives the definition and its return
    // value becomes the answer. It says No while the default is Yes, so an answer taken from the
    // default would be noticed.
    rt::setMessageAnswerer([&](const rt::MessageDef& box) {
        shown.push_back(box);
        return rt::ButtonNo;
    });
    rt::Button answer = rt::ButtonNone;
    bool done = false;
    rt::startChain([&]() -> rt::Task<> {
        answer = co_await rt::message(
            {"Caption", "Text?", rt::Icon::Question, rt::ButtonYes | rt::ButtonNo, rt::ButtonYes});
        done = true;
    });
    ASSERT_TRUE(runUntil([&] { return done; }));
    // The answerer is global and refers to locals of this test, so it has to go before they do;
    // tests that follow also rely on real boxes being shown.
    rt::setMessageAnswerer({});
    EXPECT_EQ(answer, rt::ButtonNo);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Caption");
    EXPECT_EQ(shown[0].defaultButton, rt::ButtonYes);
}

} // namespace

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWindow>

namespace {

// A window a procedure opens over the frame (a preview, a progress window) is transient for the
// frame, so the window manager keeps it above the frame, with the boxes it has; a click on the MDI
// child that waits for it brings it to the front. It outlives a frame closed before it.
TEST_F(EventLoop, AWindowOverTheFrameStaysAboveItAndComesForwardFromItsWaitingChild) {
    auto frameWindow = rt::Window::create({.name = "TEST$FRAME",
                                           .kind = rt::WindowKind::AppFrame,
                                           .title = "Frame",
                                           .place = rt::Rect{0, 0, 400, 250},
                                           .resizable = true});
    frameWindow->show();
    rt::WindowDef childDef = testWindow("Options");
    childDef.kind = rt::WindowKind::MdiChild;
    // The two kinds of window over the frame differ here in the maximize box alone; the loop
    // checks that it follows the definition while everything else stays the same.
    const struct {
        const char* name;
        bool maximizeBox;
    } overs[] = {{"a preview", true}, {"a progress window", false}};
    for (const auto& over : overs) {
        SCOPED_TRACE(over.name);
        rt::WindowDef overDef = testWindow("Over");
        overDef.maximizeBox = over.maximizeBox;
        Probe a, b;
        rt::startChain([&] {
            return counted(a, childDef,
                           [&](procedure::Procedure&, rt::Window& window) -> rt::Task<> {
                               if (window.event() == EventKind::Accepted)
                                   co_await rt::call([&] { return counted(b, overDef, nothing); });
                           });
        });
        ASSERT_TRUE(runUntil([&] { return a.firstDisplays == 1; }));
        a.window->post({EventKind::Accepted, 1, 0});
        // The inert child shows that its chain is now waiting for the window over the frame, which
        // the click further down depends on.
        ASSERT_TRUE(runUntil([&] { return b.firstDisplays == 1 && a.window->isInert(); }));

        QWidget* shown = b.window->widget();
        EXPECT_EQ(shown->windowType(), Qt::Dialog)
            << "the window system makes only dialogs transient";
        EXPECT_EQ(shown->parentWidget(), frameWindow->widget());
        // The Qt parent alone does not settle the stacking: the window manager goes by the native
        // window's transient parent, so that is checked as well.
        EXPECT_EQ(shown->windowHandle()->transientParent(), frameWindow->widget()->windowHandle());
        EXPECT_TRUE(shown->windowFlags() & Qt::WindowMinimizeButtonHint);
        EXPECT_EQ(bool(shown->windowFlags() & Qt::WindowMaximizeButtonHint), over.maximizeBox);

        // The frame is made active first to take activation away from the window over it;
        // otherwise that window would be active already and the click would prove nothing.
        frameWindow->widget()->activateWindow();
        ASSERT_TRUE(
            runUntil([&] { return QApplication::activeWindow() == frameWindow->widget(); }));
        // The click lands on the waiting child. It must bring the other window forward without
        // waking the child, which is checked to be inert still.
        QTest::mouseClick(a.window->widget(), Qt::LeftButton, {}, QPoint(30, 6));
        EXPECT_TRUE(runUntil([&] { return QApplication::activeWindow() == shown; }));
        EXPECT_TRUE(a.window->isInert());

        b.window->postClose();
        ASSERT_TRUE(runUntil([&] { return b.ended && !a.window->isInert(); }));
        // Both procedures must have ended before this pass of the loop is over, because their
        // coroutines refer to the probes and the definition declared inside it.
        a.window->postClose();
        ASSERT_TRUE(runUntil([&] { return a.ended; }));
    }

    auto left = rt::Window::create(testWindow("Left"));
    left->show();
    // A QPointer becomes null when its widget is destroyed, so it can tell a widget that outlived
    // the frame from one deleted with it.
    const QPointer<QWidget> leftWidget = left->widget();
    ASSERT_EQ(leftWidget->parentWidget(), frameWindow->widget());
    // Qt deletes child widgets together with their parent, so the window has to be detached before
    // the frame's widget goes. It then stands as a top-level window until its own owner is reset.
    frameWindow.reset();
    ASSERT_FALSE(leftWidget.isNull()) << "the frame took the window with it";
    EXPECT_TRUE(leftWidget->isWindow());
    left.reset();
    EXPECT_TRUE(leftWidget.isNull());
}

TEST_F(EventLoop, RealMessageBoxIsModalToItsChainOnly) {
    Probe a, c;
    const auto defA = testWindow("BoxOwner");
    const auto defC = testWindow("BoxBystander");
    rt::Button answer = rt::ButtonNone;
    int handledByC = 0;
    // The answer is assigned once the box has been dismissed, so while it is still ButtonNone the
    // handler has not resumed.
    auto ask = [&](procedure::Procedure&, rt::Window& window) -> rt::Task<> {
        if (window.event() == EventKind::Accepted)
            answer = co_await rt::message({"Update Cancelled", "Save?", rt::Icon::Question,
                                           rt::ButtonYes | rt::ButtonNo | rt::ButtonCancel,
                                           rt::ButtonNo});
    };
    auto count = [&](procedure::Procedure&, rt::Window& window) -> rt::Task<> {
        if (window.event() == EventKind::Accepted)
            ++handledByC;
        co_return;
    };
    rt::startChain([&] { return counted(a, defA, ask); });
    rt::startChain([&] { return counted(c, defC, count); });
    ASSERT_TRUE(runUntil([&] { return a.firstDisplays == 1 && c.firstDisplays == 1; }));
    a.window->post({EventKind::Accepted, 1, 0});
    QMessageBox* box = nullptr;
    // The condition also stores the box it finds, so the checks below work on the box seen in the
    // last round.
    ASSERT_TRUE(runUntil([&] { return (box = support::shownMessageBox()) != nullptr; }));
    EXPECT_EQ(box->windowTitle(), "Update Cancelled");
    // defaultButton gives a QPushButton and button a QAbstractButton; the cast brings both to one
    // pointer type for the comparison.
    EXPECT_EQ(static_cast<QAbstractButton*>(box->defaultButton()), box->button(QMessageBox::No));
    EXPECT_EQ(box->icon(), QMessageBox::Question);
    EXPECT_TRUE(a.window->isInert());
    // Posted while the box is still open: C's count must reach 1 before anything answers A's box.
    c.window->post({EventKind::Accepted, 1, 0});
    ASSERT_TRUE(runUntil([&] { return handledByC == 1; }));
    // Yes is clicked although No is the default, so the answer can be told from the default one.
    box->button(QMessageBox::Yes)->click();
    ASSERT_TRUE(runUntil([&] { return answer != rt::ButtonNone; }));
    EXPECT_EQ(answer, rt::ButtonYes);
    EXPECT_FALSE(a.window->isInert());
    a.window->postClose();
    c.window->postClose();
    ASSERT_TRUE(runUntil([&] { return a.ended && c.ended; }));
}

// A message box takes the focus from its window while it stands; once it is answered, the
// window's refresh gives the focus back to the control that had it.
TEST_F(EventLoop, AfterAMessageBoxTheFocusIsBackOnItsControl) {
    // Two buttons are needed: the event comes from control 1 while the focus sits on control 2, so
    // focus given to the first control or to the one that asked would be noticed.
    const rt::WindowDef def{
        .name = "FocusKeeper",
        .kind = rt::WindowKind::Ordinary,
        .title = "FocusKeeper",
        .place = rt::Rect{10, 10, 120, 40},
        .controls = {{.number = 1,
                      .kind = rt::ControlKind::Button,
                      .place = {10, 10, 40, 14},
                      .text = "&Ask"},
                     {.number = 2,
                      .kind = rt::ControlKind::Button,
                      .place = {60, 10, 40, 14},
                      .text = "&Other"}},
    };
    rt::Window* shown = nullptr;
    bool ended = false;
    // Written out instead of using counted, because it holds no files and sets no hooks: the focus
    // has to come back through the window's own handling of its events.
    rt::startChain([&]() -> rt::Task<> {
        procedure::Procedure proc("FocusKeeper");
        rt::Window& window = proc.createWindow(def);
        shown = &window;
        co_await proc.run([&]() -> rt::Task<> {
            proc.begin();
            proc.showWindow(false);
            while (co_await window.nextEvent()) {
                if (!proc.windowEvent() && window.event() == EventKind::Accepted)
                    co_await rt::message(
                        {"Notice", "Done.", rt::Icon::Exclamation, rt::ButtonOk, rt::ButtonOk});
            }
        });
        ended = true;
    });
    ASSERT_TRUE(runUntil([&] { return shown && shown->isIdle(); }));
    // Activation depends on the window system and may not take effect at once, so activating and
    // selecting are repeated until control 2 really has the focus.
    ASSERT_TRUE(runUntil([&] {
        support::Driver(*shown).activate();
        shown->select(2);
        return shown->focusedControl() == 2;
    }));
    // Posting the event instead of pressing the button leaves the focus on control 2, where it
    // must be when the box opens.
    shown->post({EventKind::Accepted, 1, 0});
    QMessageBox* box = nullptr;
    ASSERT_TRUE(runUntil([&] { return (box = support::shownMessageBox()) != nullptr; }));
    EXPECT_NE(shown->focusedControl(), 2) << "the box has it meanwhile";
    box->button(QMessageBox::Ok)->click();
    // The window is made active again (no window manager need hand it back).
    EXPECT_TRUE(runUntil([&] { return QApplication::activeWindow() == shown->widget(); }));
    // Being idle again means the events that followed the box have been handled, the refresh among
    // them; checking the focus before that could come too early.
    ASSERT_TRUE(runUntil([&] { return !shown->isInert() && shown->isIdle(); }));
    EXPECT_EQ(shown->focusedControl(), 2);
    shown->postClose();
    ASSERT_TRUE(runUntil([&] { return ended; }));
}

} // namespace

// A routine whose awaits all complete at once runs to its end where it is called, its value
// handed back; one that would wait is an error, not a silent half-run.
TEST(RunToEnd, ReturnsWhatARoutineThatNeverWaitsReturnsAndRefusesOneThatWaits) {
    const auto inner = [](int n) -> rt::Task<int> { co_return n * 2; };
    const auto outer = [&](int n) -> rt::Task<int> { co_return 1 + co_await inner(n); };
    // The inner routine doubles 20 to 40 and the outer one adds 1, giving 41; the value passes
    // through two levels of awaiting without returning to a scheduler.
    EXPECT_EQ(rt::runToEnd(outer(20)), 41);
    bool ran = false;
    // The lambda is called in place and its closure lives until the end of this statement. That is
    // long enough because runToEnd finishes the task before it returns.
    rt::runToEnd([&]() -> rt::Task<> {
        ran = true;
        co_return;
    }());
    EXPECT_TRUE(ran);
    // suspend_always suspends unconditionally and nothing here would resume the routine, so its
    // value can never be produced and runToEnd has to throw.
    const auto waits = []() -> rt::Task<int> {
        co_await std::suspend_always{};
        co_return 1;
    };
    EXPECT_THROW(rt::runToEnd(waits()), std::logic_error);
}
