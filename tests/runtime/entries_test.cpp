// Fields the user types into, and what the window does with them: entries limited to their
// picture, the validate-all pass, multi-line text, read-only entries and display strings, and the
// hot keys of buttons.
#include "tests/support/driver.h"
#include "tests/support/event_log.h"
#include "tests/support/locale.h"
#include "tests/support/run.h"
#include "toolkit/windows/window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using rt::EventKind;
using support::runUntil;
using Kinds = std::vector<std::pair<EventKind, int>>;
using namespace rt::def;

rt::WindowDef fieldsWindow(std::vector<rt::ControlDef> controls) {
    return {.name = "FIELDS$WINDOW",
            .kind = rt::WindowKind::Ordinary,
            .title = "Fields",
            .place = rt::Rect{0, 0, 220, 120},
            .controls = std::move(controls)};
}

using Running = support::LoggedWindow;

TEST(Entries, ValidateAllVisitsTheFieldsInOrderAndStopsAtOneThatCycles) {
    struct Case {
        const char* name;
        std::string second;
        Kinds expected;
    };
    const std::vector<Case> cases = {
        {"every field takes its value",
         "good",
         {{EventKind::Accepted, 1},
          {EventKind::Accepted, 2},
          {EventKind::Accepted, 4},
          {EventKind::Accepted, 6},
          {EventKind::AllAccepted, 0}}},
        {"the second field refuses", "bad", {{EventKind::Accepted, 1}, {EventKind::Accepted, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string a = "one", b = "two", notes = "some notes", hidden, shown = "x";
        Running run(
            fieldsWindow({entry(1, {10, 4, 80, 12}, "s10"), entry(2, {10, 20, 80, 12}, "s10"),
                          entry(3, {10, 36, 80, 12}, "s10").readOnly(),
                          multiLine(4, {100, 4, 100, 30}),
                          entry(5, {10, 52, 80, 12}, "s10").hidden(),
                          dropList(6, {10, 68, 60, 12}, "Cash|Check"), string(7, {10, 84}, "s10"),
                          button(8, {100, 84, 40, 12}, "OK")}),
            {rt::bind(1, a), rt::bind(2, b), rt::bind(4, notes), rt::bind(5, hidden),
             rt::bind(7, shown)});
        EXPECT_EQ(run.window->text(2), "two");
        qobject_cast<QLineEdit*>(run.window->controlWidget(2))
            ->setText(QString::fromStdString(c.second));
        std::string secondSeen;
        run.log.onEvent = [&](const rt::Window& w) {
            if (w.event() == EventKind::Accepted && w.control() == 2)
                secondSeen = b;
        };
        run.log.cycleIf = [&](const rt::Window& w) {
            return w.event() == EventKind::Accepted && w.control() == 2 && b == "bad";
        };
        run.window->validateAll();
        EXPECT_EQ(run.log.takeKinds(), c.expected);
        EXPECT_EQ(secondSeen, c.second); // the variable held the typed text before the check ran
    }
}

TEST(Entries, TypingStopsAtThePicturesWidthAndConfirmingRaisesAccepted) {
    std::string make, fromField;
    rt::Decimal cost;
    // Control 3 has no picture of its own: the variable's (as a record field's) limits it.
    rt::Binding own = rt::bind(3, fromField);
    own.picture = rt::Picture::parse("s4");
    Running run(fieldsWindow({entry(1, {10, 4, 80, 12}, "s5"), entry(2, {10, 20, 80, 12}, "n7.2"),
                              entry(3, {10, 36, 80, 12}, "")}),
                {rt::bind(1, make), rt::bind(2, cost), own});
    support::Driver driver(*run.window);
    driver.type(1, "Hasselblad");
    driver.type(2, "1234.567");
    driver.type(3, "123456");
    EXPECT_EQ(
        run.log.takeKinds(),
        (Kinds{{EventKind::Accepted, 1}, {EventKind::Accepted, 2}, {EventKind::Accepted, 3}}));
    EXPECT_EQ(make, "Hasse");
    EXPECT_EQ(fromField, "1234");
    EXPECT_EQ(cost, *rt::Decimal::parse("1234.56")) << "what fits seven characters";
}

// Thousands separators do not count toward a number's width, so the locale's "1.234,56" fits an
// entry of seven characters; the digits still stop there.
TEST(Entries, ALocalesAmountsAndDatesFitTheirEntries) {
    const support::InLocale german("de_DE");
    rt::Decimal cost;
    rt::DayNumber bought = 0;
    Running run(fieldsWindow({entry(1, {10, 4, 80, 12}, "n7.2"), entry(2, {10, 20, 80, 12}, "d4")}),
                {rt::bind(1, cost), rt::bindDate(2, bought)});
    support::Driver driver(*run.window);
    driver.type(1, "1.234,567");
    driver.type(2, "14.03.2024");
    EXPECT_EQ(run.window->entryError(), "");
    EXPECT_EQ(cost, *rt::Decimal::parse("1234.56"));
    EXPECT_EQ(bought, *rt::dayNumber({2024, 3, 14}));
    run.window->display();
    EXPECT_EQ(run.window->text(1), "1234.56") << "shown through its picture";
    EXPECT_EQ(run.window->text(2), "March 14, 2024");
}

// The focus going to another window is not the user leaving a field: an entry, a spin box and a
// multi-line text raise nothing then, and Tab afterwards raises Accepted once, with what was typed.
TEST(Entries, AnotherWindowAcceptsNothingUntilTheFieldIsLeft) {
    std::string make, notes, other;
    std::int16_t count = 1;
    Running run(
        fieldsWindow({entry(1, {10, 4, 80, 12}, "s10"), spin(2, {10, 20, 30, 14}, "n3", {1, 99, 1}),
                      multiLine(3, {100, 4, 100, 30}), entry(4, {10, 52, 80, 12}, "s10")}),
        {rt::bind(1, make), rt::bindWhole(2, count), rt::bind(3, notes), rt::bind(4, other)});
    support::Driver driver(*run.window);
    QWidget elsewhere;
    elsewhere.resize(80, 60);
    const struct {
        int control;
        const char* typed;
        std::function<bool()> taken;
    } fields[] = {
        {1, "Leica", [&] { return make == "Leica"; }},
        {2, "7", [&] { return count == 7; }},
        {3, "Spare strap", [&] { return notes == "Spare strap"; }},
    };
    for (const auto& field : fields) {
        SCOPED_TRACE(field.control);
        make.clear();
        notes.clear();
        count = 1;
        run.window->display();
        ASSERT_TRUE(driver.settle());
        run.log.takeKinds();
        driver.activate();
        run.window->select(field.control);
        QWidget* widget = QApplication::focusWidget();
        ASSERT_EQ(widget, run.window->controlWidget(field.control));
        QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier); // the typing replaces it
        QTest::keyClicks(widget, field.typed);
        elsewhere.show();
        elsewhere.activateWindow();
        ASSERT_TRUE(runUntil([&] { return QApplication::activeWindow() == &elsewhere; }));
        elsewhere.hide();
        run.window->widget()->activateWindow();
        ASSERT_TRUE(runUntil([&] { return QApplication::focusWidget() == widget; }));
        ASSERT_TRUE(driver.settle());
        EXPECT_EQ(run.log.takeKinds(), Kinds{}) << "nothing accepted on the step aside";
        QTest::keyClick(widget, Qt::Key_Tab);
        ASSERT_TRUE(driver.settle());
        EXPECT_NE(QApplication::focusWidget(), widget) << "Tab left the field";
        EXPECT_EQ(run.log.takeKinds(), (Kinds{{EventKind::Accepted, field.control}}));
        EXPECT_TRUE(field.taken());
    }
}

// A field given only a position is as wide as its picture, four dialog units a character, but
// stops short of the next control on its row and of the window's edge.
TEST(Entries, AFieldGivenOnlyAPositionIsAsWideAsItsPictureWhereThereIsRoom) {
    auto window =
        rt::Window::create({.name = "WIDTHS$WINDOW",
                            .kind = rt::WindowKind::Ordinary,
                            .title = "Widths",
                            .place = rt::Rect{0, 0, 340, 60},
                            .controls = {entry(2, {38, 5}, "s35"), prompt(3, {163, 5}, "Contact:"),
                                         entry(4, {38, 24}, "s10"), string(5, {100, 24}, "s20"),
                                         entry(6, {216, 40}, "s40"), entry(7, {10, 40}, "s4"),
                                         button(8, {30, 40, 12, 12}, "...").hidden()}});
    const auto right = [&](int control) {
        const rt::Rect r = window->controlPlace(control);
        return r.x + r.w;
    };
    EXPECT_LT(right(2), 163) << "stops before the prompt on its row";
    EXPECT_GT(right(2), 150) << "and reaches nearly to it";
    EXPECT_GE(window->controlPlace(4).w, 40);
    EXPECT_LE(window->controlPlace(4).w, 46);
    EXPECT_GE(window->controlPlace(5).w, 79);
    EXPECT_LE(window->controlPlace(5).w, 81);
    EXPECT_LE(right(6), 340) << "within the window";
    EXPECT_GE(window->controlPlace(7).w, 16) << "a hidden control does not cut it";
}

// A refused value leaves the variable as it was and the typing in the entry, to be mended: a
// redisplay does not bring the old value back while the variable holds it, and the typing is
// refused again when it is taken again (takeTyping, the validate-all pass).
TEST(Entries, ARefusedValueKeepsTheVariableAndTheTypingAndSaysWhy) {
    rt::Decimal cost = rt::Decimal::fromUnits(500, 2);
    Running run(fieldsWindow({entry(1, {4, 4, 60, 12}, "n7.2")}), {rt::bind(1, cost)});
    EXPECT_EQ(run.window->text(1), "   5.00");
    support::Driver(*run.window).type(1, "lots");
    EXPECT_EQ(run.log.takeKinds(), (Kinds{{EventKind::Accepted, 1}}));
    EXPECT_EQ(cost, rt::Decimal::fromUnits(500, 2));
    EXPECT_FALSE(run.window->entryError().empty());
    EXPECT_EQ(run.window->text(1), "lots");
    run.window->display();
    EXPECT_EQ(run.window->text(1), "lots");
    EXPECT_EQ(run.window->takeTyping(), 1);
    EXPECT_FALSE(run.window->entryError().empty());
    EXPECT_EQ(run.window->text(1), "lots");

    cost = rt::Decimal::fromUnits(700, 2); // the variable changed: it shows again
    run.window->display();
    EXPECT_EQ(run.window->text(1), "   7.00");
    EXPECT_EQ(run.window->takeTyping(), 0);
    EXPECT_EQ(cost, rt::Decimal::fromUnits(700, 2));
}

// The window is redisplayed (a refresh on regaining the focus) after the user confirmed an entry
// and before the procedure takes the event: what was typed is in the variable and stays shown,
// and a refused value still reaches the procedure with its refusal.
TEST(Entries, ARedisplayBeforeTheEventIsTakenKeepsWhatWasTyped) {
    std::string make = "Nikon";
    rt::Decimal cost = rt::Decimal::fromUnits(500, 2);
    std::vector<std::string> refusals;
    Running run(fieldsWindow({entry(1, {4, 4, 80, 12}, "s20"), entry(2, {4, 20, 60, 12}, "n7.2")}),
                {rt::bind(1, make), rt::bind(2, cost)});
    run.log.onEvent = [&](const rt::Window& w) {
        if (w.event() == EventKind::Accepted)
            refusals.push_back(w.entryError());
    };
    support::Driver driver(*run.window);
    driver.type(1, "Zeiss");
    driver.type(2, "lots");
    run.window->display(); // before the loop has taken either event
    EXPECT_EQ(run.window->text(1), "Zeiss");
    EXPECT_EQ(run.log.takeKinds(), (Kinds{{EventKind::Accepted, 1}, {EventKind::Accepted, 2}}));
    EXPECT_EQ(make, "Zeiss");
    EXPECT_EQ(cost, rt::Decimal::fromUnits(500, 2));
    ASSERT_EQ(refusals.size(), 2u);
    EXPECT_EQ(refusals[0], "");
    EXPECT_FALSE(refusals[1].empty());
    EXPECT_EQ(run.window->text(2), "lots");
}

TEST(Entries, DisplayStringsAndReadOnlyEntriesShowTheirVariableThroughTheirPicture) {
    std::string name = "Camera World of Portland and Beyond", status = "Record will be Added";
    rt::Decimal total = *rt::Decimal::parse("37.5");
    Running run(fieldsWindow({string(1, {4, 4}, "s20"), string(2, {4, 20}, "S40"),
                              entry(3, {4, 36, 60, 12}, "n10.2").readOnly()}),
                {rt::bind(1, name), rt::bind(2, status), rt::bind(3, total)});
    EXPECT_EQ(run.window->text(1), "Camera World of Port");
    EXPECT_EQ(run.window->text(2), "Record will be Added");
    EXPECT_EQ(run.window->text(3), "     37.50");
    support::Driver driver(*run.window);
    driver.type(3, "99");
    EXPECT_EQ(total, *rt::Decimal::parse("37.5")) << "a read-only entry takes no typing";
    status = "Record will be Changed";
    run.window->display();
    EXPECT_EQ(run.window->text(2), "Record will be Changed");
}

TEST(MultiLine, HoldsAtMostThePicturesCharactersAndHandsThemOverWhenLeft) {
    std::string notes = "Bought used.", other;
    rt::Binding memo = rt::bind(1, notes);
    memo.longest = 20; // as a memo of 20 characters gives it
    Running run(fieldsWindow({multiLine(1, {4, 4, 150, 40}), entry(2, {4, 50, 60, 12}, "s5")}),
                {memo, rt::bind(2, other)});
    auto* edit = qobject_cast<QPlainTextEdit*>(run.window->controlWidget(1));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->toPlainText(), "Bought used.");
    support::Driver(*run.window).type(1, "Line one\nline two is long");
    EXPECT_TRUE(runUntil([&] { return notes != "Bought used."; }));
    EXPECT_EQ(notes, "Line one\nline two is");
    EXPECT_EQ(run.log.takeKinds(), (Kinds{{EventKind::Accepted, 1}}));
}

// Notes longer than the box open at their first line, also when the shown window displays them
// again (a form's refresh), where the text control would keep its cursor at the end in view.
TEST(MultiLine, ShowsLongTextFromItsFirstLine) {
    std::string notes =
        "Loaned to the workshop group twice a year.  Replaced the battery door after "
        "it cracked.  Includes original box, caps and manual.  Minor scuffs on the "
        "housing, optics are clean.";
    Running run(fieldsWindow({multiLine(1, {4, 4, 150, 19})}), {rt::bind(1, notes)});
    auto* edit = qobject_cast<QPlainTextEdit*>(run.window->controlWidget(1));
    ASSERT_NE(edit, nullptr);
    for (int shown = 0; shown < 3; ++shown) {
        SCOPED_TRACE(shown);
        EXPECT_GT(edit->verticalScrollBar()->maximum(), 0) << "the text should not fit the box";
        EXPECT_EQ(edit->verticalScrollBar()->value(), 0);
        EXPECT_EQ(edit->textCursor().position(), 0);
        run.window->display();
        support::settle();
    }
}

rt::WindowDef hotKeyWindow() {
    return fieldsWindow({list(1, {4, 4, 100, 50}, "60L@s10@"), entry(2, {110, 4, 60, 12}, "s10"),
                         button(3, {4, 60, 40, 12}, "&Insert").key(rt::KeyInsert),
                         button(4, {48, 60, 40, 12}, "&Change").key(rt::KeyCtrlEnter),
                         button(5, {92, 60, 40, 12}, "&Delete").key(rt::KeyDelete),
                         button(6, {136, 60, 40, 12}, "&Select").key(rt::KeyEnter),
                         button(7, {180, 60, 30, 12}, "Close")});
}

// A hot key presses its button wherever the focus is, unless the control with the focus uses the
// key itself (an entry its Enter and Delete, a list the keys it alerts); a hidden or disabled
// button is not pressed.
TEST(HotKeys, PressTheirButtonUnlessTheFocusedControlTakesTheKey) {
    struct Case {
        const char* name;
        int focus;
        int key;
        Qt::KeyboardModifiers modifiers;
        Kinds expected;
    };
    const std::vector<Case> cases = {
        {"Insert on a button", 7, Qt::Key_Insert, Qt::NoModifier, {{EventKind::Accepted, 3}}},
        {"Ctrl+Enter on a button",
         7,
         Qt::Key_Return,
         Qt::ControlModifier,
         {{EventKind::Accepted, 4}}},
        {"Delete on the list", 1, Qt::Key_Delete, Qt::NoModifier, {{EventKind::Accepted, 5}}},
        {"Enter on the list", 1, Qt::Key_Return, Qt::NoModifier, {{EventKind::Accepted, 6}}},
        {"Insert alerted by the list",
         1,
         Qt::Key_Insert,
         Qt::NoModifier,
         {{EventKind::AlertKey, 1}}},
        {"Enter confirms the entry only", 2, Qt::Key_Return, Qt::NoModifier, {}},
        {"Delete edits the entry", 2, Qt::Key_Delete, Qt::NoModifier, {}},
        {"Enter on a focused button presses it, not Select",
         7,
         Qt::Key_Return,
         Qt::NoModifier,
         {{EventKind::Accepted, 7}}},
        {"Enter on the keypad, on a focused button",
         3,
         Qt::Key_Enter,
         Qt::KeypadModifier,
         {{EventKind::Accepted, 3}}},
        {"Escape without a cancel button", 2, Qt::Key_Escape, Qt::NoModifier, {}},
    };
    std::string text;
    Running run(hotKeyWindow(), {rt::bind(2, text)});
    run.window->list(1).setAlertKeys({rt::KeyInsert});
    support::Driver driver(*run.window);
    driver.activate();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        driver.key(c.focus, c.key, c.modifiers);
        EXPECT_EQ(run.log.takeKinds(), c.expected);
    }
    // Escape presses the cancel button from any control, while it is shown and enabled.
    run.window->setCancelButton(7);
    for (const int focus : {1, 2, 4}) {
        SCOPED_TRACE(focus);
        driver.key(focus, Qt::Key_Escape);
        EXPECT_EQ(run.log.takeKinds(), (Kinds{{EventKind::Accepted, 7}}));
    }
    run.window->setControlDisabled(7, true);
    driver.key(2, Qt::Key_Escape);
    EXPECT_TRUE(run.log.takeKinds().empty());
    run.window->setControlDisabled(7, false);

    run.window->setControlHidden(6, true);
    run.window->setControlDisabled(3, true);
    driver.key(1, Qt::Key_Return);
    driver.key(7, Qt::Key_Insert);
    EXPECT_TRUE(run.log.takeKinds().empty());
    // Without a shown button of its own, Enter presses the default button.
    run.window->setDefaultButton(7);
    driver.key(1, Qt::Key_Return);
    EXPECT_EQ(run.log.takeKinds(), (Kinds{{EventKind::Accepted, 7}}));
}

// Focus given to a control that cannot take it (the disabled list of an empty browse, the
// disabled entry after it) goes to the next one that can, so the keys still reach the window:
// Insert then presses Insert.
TEST(HotKeys, FocusGivenToADisabledControlGoesToTheNextOneAndTheKeysStillWork) {
    std::string text;
    Running run(hotKeyWindow(), {rt::bind(2, text)});
    run.window->list(1).setAlertKeys({rt::KeyInsert});
    support::Driver driver(*run.window);
    driver.activate();
    run.window->setControlDisabled(1, true);
    run.window->setControlDisabled(2, true);
    run.window->select(1);
    ASSERT_TRUE(runUntil([&] { return run.window->focusedControl() == 3; }));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier);
    QApplication::sendEvent(QApplication::focusWidget(), &press);
    EXPECT_EQ(run.log.takeKinds(), (Kinds{{EventKind::Accepted, 3}}));
    // A control that can take the focus keeps getting it.
    run.window->setControlDisabled(2, false);
    run.window->select(2);
    EXPECT_TRUE(runUntil([&] { return run.window->focusedControl() == 2; }));
}

} // namespace
