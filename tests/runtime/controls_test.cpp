// Controls as procedures meet them: the list's events, alerted keys and thumb, entries that hand
// their text to their variables, and the validate-all pass.
#include "runtime/ui/list_control.h"
#include "runtime/ui/threads.h"
#include "runtime/ui/window.h"
#include "tests/support/run.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableView>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using rt::EventKind;
using support::runUntil;

// Feeds lists and entries with input and checks the events a procedure's loop receives. The rows
// supply one page of text to a list, and the recorder runs the loop, storing each event and
// cycling those its test picks. Events arrive only while the test pumps the application, so the
// tests wait before reading them. Closing a window ends the loop, and the tests that start one
// wait for that end before their locals go.
struct Rows : rt::ListSource {
    std::vector<std::string> rows;
    int rowCount() const override { return int(rows.size()); }
    std::string cell(int row, int column) const override {
        return rows[std::size_t(row)] + (column == 0 ? "" : " #" + std::to_string(column));
    }
};

// Records every event of a window, cycling those `cycleIf` names.
struct Recorder {
    std::vector<rt::Event> events;
    bool ended = false;
    // By default no event is cycled. A test that wants a refusal replaces this before starting the
    // loop.
    std::function<bool(const rt::Window&)> cycleIf = [](const rt::Window&) { return false; };
    // The loop keeps references to this recorder and the window, so both must outlive it; ended
    // tells when it has finished.
    void start(rt::Window& window) {
        rt::startThread([this, &window]() -> rt::Task<> {
            // nextEvent yields false once the window is closed, which is the way out of the loop.
            while (co_await window.nextEvent()) {
                events.push_back(window.current());
                // The event is stored before it is cycled, so a refused event still appears in the
                // record.
                if (cycleIf(window))
                    window.cycle();
            }
            ended = true;
        });
    }
    std::vector<EventKind> kinds(EventKind skip1 = EventKind::OpenWindow,
                                 EventKind skip2 = EventKind::GainFocus) const {
        std::vector<EventKind> out;
        for (const rt::Event& e : events)
            if (e.kind != skip1 && e.kind != skip2)
                out.push_back(e.kind);
        return out;
    }
};

rt::WindowDef listWindow() {
    return {.name = "LIST$WINDOW",
            .kind = rt::WindowKind::Ordinary,
            .title = "List",
            .place = rt::Rect{0, 0, 200, 120},
            .controls = {{.number = 3,
                          .kind = rt::ControlKind::List,
                          .place = {4, 4, 180, 100},
                          .columns = {{"Name", 80}, {"Count", 40, true}}}}};
}

// sendEvent delivers at once, so the event can live on the stack. What the window raises in answer
// is seen only when its loop runs.
void key(QWidget* target, int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
         const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, code, modifiers, text);
    QApplication::sendEvent(target, &press);
}

class ListEvents : public ::testing::Test {
protected:
    // The rows are in place before the window is shown. The loop then runs until its first event
    // and the record is emptied, so that opening the window does not count in the tests.
    void SetUp() override {
        window = rt::Window::create(listWindow());
        for (int i = 0; i < 5; ++i)
            page.rows.push_back("row " + std::to_string(i + 1));
        window->setListSource(3, &page);
        window->show();
        recorder.start(*window);
        view = static_cast<rt::ListControl*>(window->controlWidget(3))->view();
        runUntil([&] { return !recorder.events.empty(); });
        recorder.events.clear();
    }
    // The loop uses the window and the recorder, so it must end before the fixture's members are
    // destroyed.
    void TearDown() override {
        window->postClose();
        runUntil([&] { return recorder.ended; });
    }
    // Waits a fixed time rather than for a condition, because some tests have to show that no
    // event came. It hands over the events and empties the record for the next step.
    std::vector<rt::Event> settle() {
        support::runFor(std::chrono::milliseconds(20));
        auto events = recorder.events;
        recorder.events.clear();
        return events;
    }
    std::unique_ptr<rt::Window> window;
    Rows page;
    Recorder recorder;
    QTableView* view = nullptr;
};

TEST_F(ListEvents, ShowsThePageAndCountsTheRowsThatFit) {
    EXPECT_EQ(view->model()->rowCount(), 5);
    // The model counts rows and columns from 0, so index 1, 1 is the second row and second column.
    // The window's own row numbers start at 1.
    EXPECT_EQ(view->model()->data(view->model()->index(1, 1)).toString(), "row 2 #1");
    const int rowHeight = view->verticalHeader()->defaultSectionSize();
    // Whole-number division drops a row that is only partly in view.
    EXPECT_EQ(window->visibleRows(3), view->viewport()->height() / rowHeight);
    EXPECT_GT(window->visibleRows(3), 3);
    // Changing the rows alone does not update the list; display makes it read the source again.
    // Row 4 is then the last one and stays selected.
    page.rows.pop_back();
    window->setSelectedRow(3, 4);
    window->display(3);
    EXPECT_EQ(view->model()->rowCount(), 4);
    EXPECT_EQ(window->selectedRow(3), 4);
}

TEST_F(ListEvents, MovingPastTheEndsOfThePageBecomesScrollEvents) {
    struct Case {
        const char* name;
        int startRow;
        int key;
        Qt::KeyboardModifiers modifiers;
        EventKind expected;
        // Only the moves inside the page change the highlight, as from row 2 to 3. A scroll or
        // page event leaves it where it was, since the procedure has yet to supply the new rows.
        int rowAfter;
    };
    const std::vector<Case> cases = {
        {"up on the first row", 1, Qt::Key_Up, Qt::NoModifier, EventKind::ScrollUp, 1},
        {"down on the last row", 5, Qt::Key_Down, Qt::NoModifier, EventKind::ScrollDown, 5},
        {"down inside the page", 2, Qt::Key_Down, Qt::NoModifier, EventKind::NewSelection, 3},
        {"up inside the page", 4, Qt::Key_Up, Qt::NoModifier, EventKind::NewSelection, 3},
        {"page up", 3, Qt::Key_PageUp, Qt::NoModifier, EventKind::PageUp, 3},
        {"page down", 3, Qt::Key_PageDown, Qt::NoModifier, EventKind::PageDown, 3},
        {"to top", 3, Qt::Key_Home, Qt::ControlModifier, EventKind::ScrollTop, 3},
        {"to bottom", 3, Qt::Key_End, Qt::ControlModifier, EventKind::ScrollBottom, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window->setSelectedRow(3, c.startRow);
        // This also empties the record, so the single event expected below can only come from the
        // key.
        EXPECT_TRUE(settle().empty()) << "setting the highlight raised an event";
        key(view, c.key, c.modifiers);
        const auto events = settle();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].kind, c.expected);
        EXPECT_EQ(events[0].control, 3);
        EXPECT_EQ(window->selectedRow(3), c.rowAfter);
    }
}

TEST_F(ListEvents, OnlyAlertedKeysRaiseAlertKey) {
    // These two keys are alerted further down; before that they must raise no event at all.
    key(view, Qt::Key_Insert);
    key(view, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(settle().empty());

    window->setAlertKeys(
        3, {rt::KeyInsert, rt::KeyDelete, rt::KeyCtrlEnter, rt::KeyMouseLeft2, rt::KeyCharacter});
    key(view, Qt::Key_Insert);
    key(view, Qt::Key_Delete);
    key(view, Qt::Key_Return, Qt::ControlModifier);
    key(view, Qt::Key_N, Qt::NoModifier, "n");
    // Row index 1 is the second row. The double click goes to the viewport, where a Qt item view
    // takes its mouse input, with the position relative to it.
    const QPoint middle = view->visualRect(view->model()->index(1, 0)).center();
    QMouseEvent twice(QEvent::MouseButtonDblClick, middle, view->viewport()->mapToGlobal(middle),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &twice);
    std::vector<int> codes;
    // Other kinds are passed over, as a double click may do more than raise its alert.
    for (const rt::Event& e : settle())
        if (e.kind == EventKind::AlertKey)
            codes.push_back(e.code);
    // The codes come in the order of the input, not of the alert list: the character was typed
    // before the double click.
    EXPECT_EQ(codes, (std::vector<int>{rt::KeyInsert, rt::KeyDelete, rt::KeyCtrlEnter,
                                       rt::KeyCharacter, rt::KeyMouseLeft2}));
    EXPECT_EQ(window->lastCharacter(), "n");
}

TEST_F(ListEvents, TheThumbStaysWhereTheProcedurePutsIt) {
    auto* bar = static_cast<rt::ListControl*>(window->controlWidget(3))->scrollBar();
    window->setThumb(3, 50);
    EXPECT_EQ(window->thumb(3), 50);
    // A step or page on the bar only asks the procedure to scroll. The thumb remains at 50 until
    // the procedure moves it.
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    const auto events = settle();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, EventKind::ScrollDown);
    EXPECT_EQ(events[1].kind, EventKind::PageUp);
    EXPECT_EQ(window->thumb(3), 50);

    // Simulates a drag: the value changes while the slider is held, and letting go raises one
    // event. Unlike a step, a drag leaves the thumb at its new place.
    bar->setSliderDown(true);
    bar->setValue(100);
    bar->setSliderDown(false);
    const auto released = settle();
    ASSERT_EQ(released.size(), 1u);
    EXPECT_EQ(released[0].kind, EventKind::ThumbReleased);
    EXPECT_EQ(window->thumb(3), 100); // where the user left it, for the procedure to read
}

rt::WindowDef entryWindow() {
    rt::WindowDef def{.name = "ENTRY$WINDOW",
                      .kind = rt::WindowKind::Ordinary,
                      .title = "Entries",
                      .place = rt::Rect{0, 0, 200, 80}};
    // Controls are numbered from 1 and stand 16 units apart, at heights 4, 20 and 36.
    for (int i = 1; i <= 3; ++i)
        def.controls.push_back({.number = i,
                                .kind = rt::ControlKind::Entry,
                                .place = {10, 4 + 16 * (i - 1), 80, 12},
                                .picture = "s10"});
    return def;
}

TEST(Entries, ValidateAllAcceptsEachFieldInOrderAndStopsAtOneThatCycles) {
    struct Case {
        const char* name;
        std::string second;
        std::vector<std::pair<EventKind, int>> expected;
    };
    const std::vector<Case> cases = {
        {"every field takes its value",
         "good",
         {{EventKind::Accepted, 1},
          {EventKind::Accepted, 2},
          {EventKind::Accepted, 3},
          {EventKind::AllAccepted, 0}}},
        {"the second field refuses", "bad", {{EventKind::Accepted, 1}, {EventKind::Accepted, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string a = "one", b = "two", d = "three";
        auto window =
            rt::Window::create(entryWindow(), {rt::bind(1, a), rt::bind(2, b), rt::bind(3, d)});
        window->show();
        EXPECT_EQ(window->text(2), "two");
        // Sets the text in the widget directly, without confirming it, so it is validateAll that
        // has to carry it to the variable.
        qobject_cast<QLineEdit*>(window->controlWidget(2))
            ->setText(QString::fromStdString(c.second));
        Recorder recorder;
        std::string secondSeen;
        recorder.cycleIf = [&](const rt::Window& w) {
            // Copies the variable while the event is being handled, which shows what a procedure's
            // own check would find there.
            if (w.event() == EventKind::Accepted && w.control() == 2)
                secondSeen = b;
            // Cycling on bad ends the pass at field 2: field 3 is not accepted and the closing
            // AllAccepted does not come.
            return w.event() == EventKind::Accepted && w.control() == 2 && b == "bad";
        };
        recorder.start(*window);
        window->validateAll();
        // A fixed wait, because the refused case has to show that nothing follows field 2.
        support::runFor(std::chrono::milliseconds(30));
        std::vector<std::pair<EventKind, int>> seen;
        // Opening and focus events are left out, since the expected lists name only the
        // acceptances.
        for (const rt::Event& e : recorder.events)
            if (e.kind == EventKind::Accepted || e.kind == EventKind::AllAccepted)
                seen.emplace_back(e.kind, e.control);
        EXPECT_EQ(seen, c.expected);
        EXPECT_EQ(secondSeen, c.second); // the variable held the typed text before the check ran
        window->postClose();
        // The recorder and the variables belong to this pass of the loop, so the window's loop
        // must be over before they go.
        ASSERT_TRUE(runUntil([&] { return recorder.ended; }));
    }
}

TEST(Entries, TextLongerThanThePictureCannotBeTyped) {
    std::string name;
    auto window = rt::Window::create(entryWindow(), {rt::bind(1, name)});
    auto* entry = qobject_cast<QLineEdit*>(window->controlWidget(1));
    // The limit of ten comes from the s10 picture and is set on the widget itself, so it holds
    // before anything is typed.
    EXPECT_EQ(entry->maxLength(), 10);
}

} // namespace
