// The browse engine against real files, through the equipment browse by category: files of every
// size, every scrolling event at the top, in the middle and at the end, to top, to bottom and the
// thumb, with the rows shown, the highlight and the thumb after each.
#include "app/procedure/procedure_list.h"
#include "tests/browse/fixture.h"
#include "tests/support/run.h"
#include "tests/support/wired.h"

#include <QApplication>
#include <QScrollBar>
#include <QTableView>
#include <QWheelEvent>
#include <functional>
#include <gtest/gtest.h>

namespace browse::testing {
namespace {

using namespace data;
using Action = std::function<void(support::Driver&)>;

constexpr const char* EquCat = "EQU_CAT_BRW$BROWSEWINDOW";

void key(support::Driver& d, int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    d.key(BrowseList, qtKey, modifiers);
}
void bar(support::Driver& d, QAbstractSlider::SliderAction action) {
    d.window().list(BrowseList).scrollBar()->triggerAction(action);
}
void wheel(support::Driver& d, int delta) {
    QWidget* viewport = d.window().list(BrowseList).view()->viewport();
    QWheelEvent event(QPointF(5, 5), viewport->mapToGlobal(QPointF(5, 5)), QPoint(),
                      QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &event);
}
// The user drags the thumb to `at` and lets it go.
void dragThumb(support::Driver& d, int at) {
    QScrollBar* scroll = d.window().list(BrowseList).scrollBar();
    scroll->setSliderDown(true);
    scroll->setSliderPosition(at);
    scroll->setSliderDown(false);
}

const Action Down = [](support::Driver& d) { key(d, Qt::Key_Down); };
const Action Up = [](support::Driver& d) { key(d, Qt::Key_Up); };
const Action PageDown = [](support::Driver& d) { key(d, Qt::Key_PageDown); };
const Action PageUp = [](support::Driver& d) { key(d, Qt::Key_PageUp); };
const Action Top = [](support::Driver& d) { key(d, Qt::Key_Home, Qt::ControlModifier); };
const Action Bottom = [](support::Driver& d) { key(d, Qt::Key_End, Qt::ControlModifier); };
const Action ArrowDown = [](support::Driver& d) { bar(d, QAbstractSlider::SliderSingleStepAdd); };
const Action ArrowUp = [](support::Driver& d) { bar(d, QAbstractSlider::SliderSingleStepSub); };
const Action TroughDown = [](support::Driver& d) { bar(d, QAbstractSlider::SliderPageStepAdd); };
const Action TroughUp = [](support::Driver& d) { bar(d, QAbstractSlider::SliderPageStepSub); };
const Action WheelDown = [](support::Driver& d) { wheel(d, -120); };
const Action WheelUp = [](support::Driver& d) { wheel(d, 120); };
Action thumbAt(int at) {
    return [at](support::Driver& d) { dragThumb(d, at); };
}

class Scrolling : public BrowseTest {
protected:
    void SetUp() override {
        BrowseTest::SetUp();
        P = pageSizeOf(windows::EQU_CAT_BRW_BROWSEWINDOW);
        ASSERT_GE(P, 5) << "the cases need a page of five rows or more";
    }
    support::Driver open() {
        rt::Window* window = start(browse::Equ_Cat_Brw, EquCat);
        EXPECT_NE(window, nullptr);
        return support::Driver(*window);
    }
    void act(support::Driver& browse, const Action& action) {
        action(browse);
        ASSERT_TRUE(browse.settle());
    }
    void expectPage(const support::Driver& browse, int first, int count, int highlight, int thumb) {
        EXPECT_EQ(shownModels(browse), span(first, count));
        EXPECT_EQ(browse.highlighted(BrowseList), highlight);
        EXPECT_EQ(browse.window().list(BrowseList).thumb(), thumb);
    }
    // The highlighted row as it is in the browse chain's record buffer.
    std::string bufferModel(const support::Driver& browse) const {
        const rt::AsChain as(browse.window().chain());
        return KIT_MODEL.get();
    }
    int P = 0;
};

// Opening files of every size: the first page, its highlight and thumb, the record buffer and
// what is enabled.
TEST_F(Scrolling, FilesOfEverySizeOpenAtTheirFirstPage) {
    struct Case {
        const char* name;
        int items;
        int shown;
        int thumb;
    };
    // Larger each time: the items of one case are added to those before.
    const std::vector<Case> cases = {
        {"an empty file", 0, 0, 0},
        {"fewer rows than a page", P - 2, P - 2, 0},
        {"exactly a page", P, P, 50},
        {"many pages", 5 * P, P, 50},
    };
    support::Wired form(procedure::ProcedureId::Equip_Form, [] { return rt::Task<>(); });
    int written = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (; written < c.items; ++written)
            addItem({category(written, 3), "Make", model(written)});
        support::Driver browse = open();
        expectPage(browse, 0, c.shown, c.shown > 0 ? 1 : 0, c.thumb);
        const rt::Window& w = browse.window();
        EXPECT_EQ(w.isControlDisabled(BrowseList), c.shown == 0);
        EXPECT_EQ(w.isControlDisabled(BrowseLocator), c.shown == 0);
        EXPECT_EQ(w.isControlDisabled(BrowseChange), c.shown == 0);
        EXPECT_EQ(w.isControlDisabled(BrowseDelete), c.shown == 0);
        EXPECT_FALSE(w.isControlDisabled(BrowseInsert));
        EXPECT_FALSE(w.isControlDisabled(BrowseClose));
        EXPECT_TRUE(w.isControlHidden(BrowseSelect));
        EXPECT_EQ(bufferModel(browse), c.shown > 0 ? model(0) : "");
        closeAll();
    }
}

// Each scrolling event where it can happen, from a state reached through the browse itself.
TEST_F(Scrolling, EveryEventAtTheTopInTheMiddleAndAtTheEnd) {
    const int N = 5 * P + 3;
    addItems(N);
    support::Driver browse = open();
    enum State { AtTop, InMiddle, AtEnd, NearEnd };
    const int middle = 3 * ((2 * P) / 3); // the first item of the category of item 2P
    auto reach = [&](State state) {
        switch (state) {
        case AtTop:
            act(browse, Top);
            break;
        case InMiddle:
            locate(browse, category(2 * P, 3));
            break;
        case AtEnd:
            act(browse, Bottom);
            break;
        case NearEnd: // two rows above the last page
            act(browse, Bottom);
            browse.click(BrowseList, 1);
            act(browse, Up);
            act(browse, Up);
            break;
        }
    };
    struct Case {
        const char* name;
        State state;
        int row; // highlighted before the action
        Action action;
        int first; // the first item shown after it
        int highlight;
        int thumb;
    };
    const std::vector<Case> cases = {
        // At the top: rows 0 .. P-1, thumb 0.
        {"down inside the page", AtTop, 2, Down, 0, 3, 0},
        {"down on the last row", AtTop, P, Down, 1, P, 50},
        {"up on the first row of the file", AtTop, 1, Up, 0, 1, 0},
        {"scroll-bar arrow up inside the page", AtTop, 3, ArrowUp, 0, 2, 0},
        {"scroll-bar arrow down on the last row", AtTop, P, ArrowDown, 1, P, 50},
        {"wheel down on the last row", AtTop, P, WheelDown, 1, P, 50},
        {"wheel up on the first row", AtTop, 1, WheelUp, 0, 1, 0},
        {"page down", AtTop, 2, PageDown, P, 2, 50},
        {"trough below the thumb", AtTop, 2, TroughDown, P, 2, 50},
        {"page up at the top", AtTop, 4, PageUp, 0, 1, 0},
        {"to bottom", AtTop, 2, Bottom, N - P, P, 100},
        {"thumb released at 100", AtTop, 2, thumbAt(100), N - P, P, 100},
        // In the middle: rows middle .. middle+P-1, thumb 50.
        {"up on the first row", InMiddle, 1, Up, middle - 1, 1, 50},
        {"down on the last row", InMiddle, P, Down, middle + 1, P, 50},
        {"page up", InMiddle, 3, PageUp, middle - P, 3, 50},
        {"page down", InMiddle, 3, PageDown, middle + P, 3, 50},
        {"trough above the thumb", InMiddle, 3, TroughUp, middle - P, 3, 50},
        {"thumb released at 50", InMiddle, 3, thumbAt(50), middle, 3, 50},
        {"thumb released at 37", InMiddle, 3, thumbAt(37), middle, 3, 50},
        {"thumb released at 0", InMiddle, 3, thumbAt(0), 0, 1, 0},
        {"thumb released at 1", InMiddle, 3, thumbAt(1), 0, 1, 0},
        {"to top", InMiddle, 3, Top, 0, 1, 0},
        {"to bottom", InMiddle, 3, Bottom, N - P, P, 100},
        // At the end: rows N-P .. N-1, thumb 100.
        {"down on the last row of the file", AtEnd, P, Down, N - P, P, 100},
        {"page down at the end", AtEnd, 2, PageDown, N - P, P, 100},
        {"up on the first row", AtEnd, 1, Up, N - P - 1, 1, 50},
        {"page up", AtEnd, 3, PageUp, N - 2 * P, 3, 50},
        {"to top", AtEnd, 3, Top, 0, 1, 0},
        {"thumb released at 0", AtEnd, 3, thumbAt(0), 0, 1, 0},
        // Fewer than a page after the page: it ends with the last item, the highlight moves by
        // the rows left unread.
        {"page down with two rows left", NearEnd, 3, PageDown, N - P, P, 100},
        {"down inside the page near the end", NearEnd, 3, Down, N - P - 2, 4, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reach(c.state);
        browse.click(BrowseList, c.row);
        ASSERT_TRUE(browse.settle());
        ASSERT_EQ(browse.highlighted(BrowseList), c.row);
        act(browse, c.action);
        expectPage(browse, c.first, P, c.highlight, c.thumb);
        // The highlighted row is in the record buffer after every step.
        EXPECT_EQ(bufferModel(browse), model(c.first + c.highlight - 1));
    }
}

// A file of fewer rows than a page shows them all with the thumb at 0; moving past either end
// reads nothing and puts the thumb at that end.
TEST_F(Scrolling, AShortFileStopsAtBothEnds) {
    addItems(P - 2);
    support::Driver browse = open();
    const int rows = P - 2;
    struct Case {
        const char* name;
        int row;
        Action action;
        int highlight;
        int thumb;
    };
    const std::vector<Case> cases = {
        {"down on the last row", rows, Down, rows, 100},
        {"up on the first row", 1, Up, 1, 0},
        {"page down", 2, PageDown, rows, 100},
        {"page up", rows - 1, PageUp, 1, 0},
        {"to bottom: the page is not full", 2, Bottom, rows, 0},
        {"to top", 3, Top, 1, 0},
        {"thumb released at 100", 2, thumbAt(100), rows, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        browse.click(BrowseList, c.row);
        ASSERT_TRUE(browse.settle());
        act(browse, c.action);
        expectPage(browse, 0, rows, c.highlight, c.thumb);
    }
}

// Exactly a page: to bottom fills it, so the thumb goes to 100; moving on reads nothing.
TEST_F(Scrolling, ExactlyAPageIsFullAtBothEnds) {
    addItems(P);
    support::Driver browse = open();
    act(browse, Bottom);
    expectPage(browse, 0, P, P, 100);
    act(browse, Down);
    expectPage(browse, 0, P, P, 100);
    act(browse, Top);
    expectPage(browse, 0, P, 1, 0);
    act(browse, PageUp);
    expectPage(browse, 0, P, 1, 0);
}

// An empty file: a disabled, empty list; scrolling events and alerted keys do nothing, the buffer
// stays clear; Insert and Close stay usable.
TEST_F(Scrolling, AnEmptyFileIgnoresEveryScrollingEvent) {
    support::Wired form(procedure::ProcedureId::Equip_Form, [] { return rt::Task<>(); });
    support::Driver browse = open();
    rt::Window& w = browse.window();
    for (rt::EventKind kind :
         {rt::EventKind::ScrollUp, rt::EventKind::ScrollDown, rt::EventKind::PageUp,
          rt::EventKind::PageDown, rt::EventKind::ScrollTop, rt::EventKind::ScrollBottom,
          rt::EventKind::ThumbReleased, rt::EventKind::AlertKey, rt::EventKind::NewSelection}) {
        w.post({kind, BrowseList, rt::KeyInsert});
        ASSERT_TRUE(browse.settle());
        expectPage(browse, 0, 0, 0, 0);
    }
    EXPECT_TRUE(w.isControlDisabled(BrowseList));
    EXPECT_TRUE(browse.canPress(BrowseInsert));
    EXPECT_TRUE(browse.canPress(BrowseClose));
    EXPECT_FALSE(browse.canPress(BrowseChange));
    EXPECT_EQ(bufferModel(browse), "");
    EXPECT_TRUE(support::openWindows("UPDATE$FORM").empty());
}

} // namespace
} // namespace browse::testing
