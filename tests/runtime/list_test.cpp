// The list control as procedures meet it: one page shown through its column format, the events
// of moving past the page, alerted keys and a thumb that stays where the procedure puts it.
#include "tests/support/driver.h"
#include "tests/support/event_log.h"
#include "tests/support/run.h"
#include "toolkit/windows/control.h"
#include "toolkit/windows/window.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableView>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using rt::EventKind;
using support::runUntil;
using Kinds = std::vector<std::pair<EventKind, int>>;

// The format is the only thing that varies. Button 4 serves the tests that need a control which is
// not a list.
rt::WindowDef listWindow(const char* format) {
    using namespace rt::def;
    return {.name = "LIST$WINDOW",
            .kind = rt::WindowKind::Ordinary,
            .title = "List",
            .place = rt::Rect{0, 0, 200, 120},
            .controls = {list(3, {4, 4, 180, 100}, format), button(4, {4, 106, 40, 12}, "Ok")}};
}

// Each test starts with a shown list of five rows and an empty event log, and ends only when the
// window has closed. A test that leaves events untaken does no harm to the next one, since the log
// is a member made afresh for each test.
class ListEvents : public ::testing::Test {
protected:
    void SetUp() override {
        window = rt::Window::create(listWindow("80L~Name~@s10@40R~Count~"));
        // The rows run from "row 1" with count 0 to "row 5" with count 4, so the number in a row's
        // name is its place counted from one.
        for (int i = 0; i < 5; ++i)
            page.append({"row " + std::to_string(i + 1), std::to_string(i)});
        // The list is given the address of the page, so a test can change the rows afterwards and
        // display the control again.
        window->list(3).setSource(&page);
        window->show();
        log.start(*window);
        view = window->list(3).view();
        // Taking events empties the log. This waits for the first ones after the window opens and
        // throws them away, so that they do not mix with those a test causes.
        runUntil([&] { return !log.take().empty(); });
    }
    void TearDown() override {
        // The close is posted and works only while events run, so the log is waited for before the
        // members are destroyed.
        window->postClose();
        runUntil([&] { return log.ended(); });
    }
    std::unique_ptr<rt::Window> window;
    rt::TextRows page;
    support::EventLog log;
    // Borrowed from the list control of the window and set in SetUp; it must not be used once the
    // window is gone.
    QTableView* view = nullptr;
};

TEST_F(ListEvents, ShowsThePageAndCountsTheRowsThatFit) {
    support::Driver driver(*window);
    // ASSERT, because the next line indexes the rows and must not run on a shorter page.
    ASSERT_EQ(driver.rows(3).size(), 5u);
    EXPECT_EQ(driver.rows(3)[1], (std::vector<std::string>{"row 2", "1"}));
    const int rowHeight = view->verticalHeader()->defaultSectionSize();
    // Whole rows only, by integer division: a viewport 110 high with rows of 20 counts 5, and the
    // half row at the bottom is left out.
    EXPECT_EQ(window->list(3).visibleRows(), view->viewport()->height() / rowHeight);
    EXPECT_GT(window->list(3).visibleRows(), 3);
    page.remove(4);
    // With one row gone, row 4 is the last of the page. The display that follows must show four
    // rows and leave the highlight on it.
    window->list(3).setSelectedRow(4);
    window->display(3);
    EXPECT_EQ(driver.rows(3).size(), 4u);
    EXPECT_EQ(window->list(3).selectedRow(), 4);
}

TEST_F(ListEvents, MovingPastTheEndsOfThePageBecomesScrollEvents) {
    // Rows count from one, and rowAfter is the highlight expected once the key has been handled.
    struct Case {
        const char* name;
        int startRow;
        int key;
        Qt::KeyboardModifiers modifiers;
        EventKind expected;
        int rowAfter;
    };
    // Inside the page a key moves the highlight: Down from row 2 gives NewSelection and row 3. At
    // an end there is no row to go to, so Down on row 5 gives ScrollDown and the highlight stays
    // on 5 for the procedure to act on. The paging and top or bottom keys raise their event even
    // from the middle row and do not move the highlight.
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
    support::Driver driver(*window);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window->list(3).setSelectedRow(c.startRow);
        // This check also empties the log, so the comparison after the key sees that key's events
        // alone.
        EXPECT_TRUE(log.takeKinds().empty()) << "setting the highlight raised an event";
        driver.key(3, c.key, c.modifiers);
        // The whole list is compared, so a second event beside the expected one fails the case
        // too.
        EXPECT_EQ(log.takeKinds(), (Kinds{{c.expected, 3}}));
        EXPECT_EQ(window->list(3).selectedRow(), c.rowAfter);
    }
}

TEST_F(ListEvents, OnlyAlertedKeysRaiseAlertKey) {
    support::Driver driver(*window);
    // Neither key is alerted yet, and they must raise no event of any kind, not just no AlertKey.
    driver.key(3, Qt::Key_Insert);
    driver.key(3, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(log.takeKinds().empty());

    window->list(3).setAlertKeys(
        {rt::KeyInsert, rt::KeyDelete, rt::KeyCtrlEnter, rt::KeyMouseLeft2, rt::KeyCharacter});
    driver.key(3, Qt::Key_Insert);
    driver.key(3, Qt::Key_Delete);
    driver.key(3, Qt::Key_Return, Qt::ControlModifier);
    // A typed character is reported under the one code KeyCharacter; which character it was is
    // read from lastCharacter at the end.
    driver.key(3, Qt::Key_N, Qt::NoModifier, "n");
    driver.doubleClick(3, 2);
    std::vector<int> codes;
    // Only alert events count here, so whatever else the keys or the double click raise is left
    // aside.
    for (const rt::Event& e : log.take())
        if (e.kind == EventKind::AlertKey)
            codes.push_back(e.code);
    // The codes follow the order of the input, not of the alert list: the character was typed
    // before the double click, though it was alerted after it.
    EXPECT_EQ(codes, (std::vector<int>{rt::KeyInsert, rt::KeyDelete, rt::KeyCtrlEnter,
                                       rt::KeyCharacter, rt::KeyMouseLeft2}));
    EXPECT_EQ(window->list(3).lastCharacter(), "n");
}

TEST_F(ListEvents, TheThumbStaysWhereTheProcedurePutsIt) {
    QScrollBar* bar = window->list(3).scrollBar();
    window->list(3).setThumb(50);
    EXPECT_EQ(window->list(3).thumb(), 50);
    // In a plain scroll bar these actions would change the value. Here they become ScrollDown and
    // PageUp, and the thumb is still at 50 afterwards. The two events are also all there is in the
    // log, so setThumb itself raised none.
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(log.takeKinds(), (Kinds{{EventKind::ScrollDown, 3}, {EventKind::PageUp, 3}}));
    EXPECT_EQ(window->list(3).thumb(), 50);

    // Pressing the slider, setting the value and letting go stands for a drag by the user. Only
    // the release raises an event, not the move to 100.
    bar->setSliderDown(true);
    bar->setValue(100);
    bar->setSliderDown(false);
    EXPECT_EQ(log.takeKinds(), (Kinds{{EventKind::ThumbReleased, 3}}));
    EXPECT_EQ(window->list(3).thumb(), 100); // where the user left it, for the procedure to read
}

TEST_F(ListEvents, AClickSelectsAndTheWheelMovesRows) {
    support::Driver driver(*window);
    driver.click(3, 4);
    EXPECT_EQ(log.takeKinds(), (Kinds{{EventKind::NewSelection, 3}}));
    EXPECT_EQ(driver.highlighted(3), 4);
    // A negative delta turns the wheel down and a positive one up, and 120 is one notch of an
    // ordinary wheel. Each notch gives one scroll event and no NewSelection, although row 4 has
    // neighbours on both sides within the page.
    for (int delta : {-120, 120}) {
        QWheelEvent wheel(QPointF(10, 10), view->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(),
                          QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // Sent to the viewport, because that is the widget of a scroll area on which the mouse
        // events arrive.
        QApplication::sendEvent(view->viewport(), &wheel);
    }
    EXPECT_EQ(log.takeKinds(), (Kinds{{EventKind::ScrollDown, 3}, {EventKind::ScrollUp, 3}}));
}

// Columns as the format gives them: pictures cut text and place numbers, headings have their own
// alignment, a list without headings shows no heading row.
TEST(ListFormat, ColumnsShowThroughTheirPicturesAndHeadings) {
    struct Case {
        const char* format;
        rt::TextRows::Row cells;
        std::vector<std::string> shown;
        std::vector<std::string> headings;
        std::vector<int> dataAlign, headingAlign;
    };
    // The model returns the full flags, so the vertical part has to be in the expected values as
    // well.
    const int L = Qt::AlignLeft | Qt::AlignVCenter, R = Qt::AlignRight | Qt::AlignVCenter,
              C = Qt::AlignHCenter | Qt::AlignVCenter;
    // A text picture cuts: s15 leaves "Medium Format L" of "Medium Format Lenses". A number
    // picture fills its width: n10.2 turns 1234.5 into "1234.50" with three spaces before it, ten
    // characters in all. A heading without an alignment of its own takes that of its column, as
    // Name does under 140R.
    const std::vector<Case> cases = {
        {"60L|~Category~C@s15@?80L|~Make~C@s20@5R~Total~C@n10.2@",
         {"Medium Format Lenses", "Carl Zeiss Jena Optics", "1234.5"},
         {"Medium Format L", "Carl Zeiss Jena Opti", "   1234.50"},
         {"Category", "Make", "Total"},
         {L, L, R},
         {C, C, C}},
        {"60L@s15@", {"Tripods and Heads"}, {"Tripods and Hea"}, {}, {L}, {L}},
        {"16L|~ID~@s4@140R|~Name~@s35@",
         {"12", "Camera World"},
         {"12", "Camera World"},
         {"ID", "Name"},
         {L, R},
         {L, R}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        auto window = rt::Window::create(listWindow(c.format));
        rt::TextRows rows;
        rows.append(c.cells);
        // The window is never shown in this test; the rows and headings can be read from the
        // control without that.
        window->list(3).setSource(&rows);
        support::Driver driver(*window);
        ASSERT_EQ(driver.rows(3).size(), 1u);
        EXPECT_EQ(driver.rows(3)[0], c.shown);
        EXPECT_EQ(driver.headings(3), c.headings);
        const QAbstractItemModel* model = window->list(3).view()->model();
        // The count comes from dataAlign, so headingAlign needs an entry for each column even in
        // the case that has no headings.
        for (int column = 0; column < int(c.dataAlign.size()); ++column) {
            EXPECT_EQ(model->data(model->index(0, column), Qt::TextAlignmentRole).toInt(),
                      c.dataAlign[std::size_t(column)]);
            EXPECT_EQ(model->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole).toInt(),
                      c.headingAlign[std::size_t(column)]);
        }
    }
}

TEST(ListHandle, NamesTheControlThatIsNoList) {
    auto window = rt::Window::create(listWindow("60L@s15@"));
    EXPECT_NO_THROW(window->list(3));
    EXPECT_THROW(window->list(4), std::out_of_range);  // a button
    EXPECT_THROW(window->list(99), std::out_of_range); // no such control
    // Control 3 exists but is a list, so asking for it as a spin box fails just like asking for a
    // number that is not there.
    EXPECT_THROW(window->spin(3), std::out_of_range);
}

} // namespace
