// Controls the user chooses with: drop lists of fixed items and over rows, check boxes, option
// groups with their radios, and spin boxes.
#include "tests/support/driver.h"
#include "tests/support/event_log.h"
#include "tests/support/run.h"
#include "toolkit/windows/window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QSpinBox>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using rt::EventKind;
using support::runUntil;
using Kinds = std::vector<std::pair<EventKind, int>>;
using namespace rt::def;

// Each test opens a window whose controls are bound to local variables, acts on it as a user or as
// the program would, then compares the logged events, the variables and what the controls show.
// Values flow both ways: display() carries a variable to its control, and a user's choice or
// typing carries the control's value back. The log's takeKinds() hands over the events since it
// was last asked, so each expectation covers one step, and an event left over from a quiet step
// would fail the next one.
rt::WindowDef choicesWindow(std::vector<rt::ControlDef> controls) {
    return {.name = "CHOICES$WINDOW",
            .kind = rt::WindowKind::Ordinary,
            .title = "Choices",
            .place = rt::Rect{0, 0, 220, 140},
            .controls = std::move(controls)};
}

// A window of those controls, open with its loop logged.
struct Running : support::LoggedWindow {
    // The bindings write into the caller's own variables, so a test declares those before its
    // Running: locals are destroyed in reverse order, and the variables must outlive the window.
    Running(std::vector<rt::ControlDef> controls, std::vector<rt::Binding> bindings)
        : LoggedWindow(choicesWindow(std::move(controls)), std::move(bindings)) {}
};

TEST(DropList, FixedItemsHoldTheChosenItemsText) {
    std::string payment = "AmEx";
    Running run({dropList(16, {4, 4, 60, 12}, "Cash|Check|AmEx|MC|Visa|P.O.|M.O.|Other")},
                {rt::bind(16, payment)});
    support::Driver driver(*run.window);
    auto* box = qobject_cast<QComboBox*>(run.window->controlWidget(16));
    ASSERT_EQ(box->count(), 8);
    EXPECT_EQ(box->currentText(), "AmEx");
    // Choices count from one: Cash is 1, AmEx is 3, so 7 is "M.O.".
    driver.choose(16, 7);
    EXPECT_EQ(run.log.takeKinds(), (Kinds{{EventKind::Accepted, 16}}));
    EXPECT_EQ(payment, "M.O.");
    payment = "Bitcn"; // not one of the items: nothing is shown chosen
    // Assigning the variable changes nothing on screen until it is displayed; -1 is Qt's index for
    // no current item.
    run.window->display(16);
    EXPECT_EQ(box->currentIndex(), -1);
    // The pass raises Accepted for the list even with nothing chosen in it, and then AllAccepted
    // with control number 0, as it belongs to no single control.
    run.window->validateAll();
    EXPECT_EQ(run.log.takeKinds(), (Kinds{{EventKind::Accepted, 16}, {EventKind::AllAccepted, 0}}));
}

TEST(DropList, OverRowsShowsColumnsAndRaisesNewSelectionWithTheFirstColumnTaken) {
    std::string vendorName = "Camera World";
    rt::TextRows vendors;
    // Only the first element names its type; the bare braces after it have none of their own and
    // take that one.
    for (auto [name, id] :
         {std::pair{"Adorama", "3"}, {"B&H Photo Video Pro Audio", "1"}, {"Camera World", "2"}})
        vendors.append({name, id});
    Running run({dropListOfRows(1, {18, 6, 126, 14}, "140L|~Name~@s20@16L|~Vendorid~@s4@")},
                {rt::bind(1, vendorName)});
    rt::DropList& list = run.window->dropList(1);
    // The list works on the test's own rows, not a snapshot: the row inserted further down turns
    // up after refresh(). The rows must therefore outlive their use by the list.
    list.setSource(&vendors);
    run.window->display(1);
    EXPECT_EQ(list.rowCount(), 3);
    EXPECT_EQ(list.selectedRow(), 3) << "the row showing the variable";
    support::Driver driver(*run.window);
    // driver.rows() is indexed from zero while the list numbers its rows from one, so [1] is row
    // 2. Its 25-character name is cut by the s20 picture to 20, the last of them a space.
    EXPECT_EQ(driver.rows(1)[1], (std::vector<std::string>{"B&H Photo Video Pro ", "1"}));
    EXPECT_TRUE(run.log.takeKinds().empty()) << "redisplay chooses nothing";

    // A list over rows answers a choice with NewSelection, where the list of fixed items raised
    // Accepted.
    driver.choose(1, 2);
    EXPECT_EQ(run.log.takeKinds(), (Kinds{{EventKind::NewSelection, 1}}));
    EXPECT_EQ(vendorName, "B&H Photo Video Pro Audio") << "the whole first column, not the cut";
    EXPECT_EQ(list.selectedRow(), 2);
    // Selecting from code moves only the list: no event is raised and vendorName keeps the B&H
    // name, which is why the redisplay below goes back to row 2.
    list.setSelectedRow(1);
    EXPECT_TRUE(run.log.takeKinds().empty());
    EXPECT_EQ(run.window->text(1), "Adorama");

    // A redisplay shows the variable's row again (found by its whole name, longer than the
    // closed list shows), also when another row came in above it.
    run.window->display(1);
    EXPECT_EQ(list.selectedRow(), 2);
    // Index 0 puts the new row on top, so Adorama moves from row 1 to 2 and B&H from 2 to 3.
    // refresh() keeps the selected number 2, which now means Adorama; only display() searches for
    // the variable's value again and lands on 3.
    vendors.insert(0, {"Aardvark", "4"});
    list.refresh();
    EXPECT_EQ(run.window->text(1), "Adorama") << "the same row number, another row";
    run.window->display(1);
    EXPECT_EQ(list.selectedRow(), 3);
    EXPECT_EQ(run.window->text(1), "B&H Photo Video Pro ");
    EXPECT_TRUE(run.log.takeKinds().empty());
}

TEST(CheckBox, HoldsOneWhenCheckedAndRaisesAcceptedOnEachClick) {
    std::uint8_t filter = 0;
    // bindWhole ties the box to an integer, here a single byte, that turns to 1 when checked and
    // back to 0 when cleared.
    Running run({checkBox(8, {58, 68}, "Filter Report").bold()}, {rt::bindWhole(8, filter)});
    auto* box = qobject_cast<QCheckBox*>(run.window->controlWidget(8));
    EXPECT_FALSE(box->isChecked());
    EXPECT_TRUE(box->font().bold());
    support::Driver driver(*run.window);
    driver.press(8);
    EXPECT_EQ(run.log.takeKinds(), (Kinds{{EventKind::Accepted, 8}}));
    EXPECT_EQ(filter, 1);
    driver.press(8);
    EXPECT_EQ(run.log.takeKinds(), (Kinds{{EventKind::Accepted, 8}}));
    EXPECT_EQ(filter, 0);
    filter = 1;
    run.window->display();
    EXPECT_TRUE(box->isChecked());
}

TEST(OptionGroup, HoldsTheChosenRadiosTextAndRaisesAcceptedWhenItChanges) {
    std::string format = "Detail", sort = "Category";
    // Only the groups, 1 and 4, are bound; their radios are not. The ampersand in "&Detail" is no
    // part of the value, since "Detail" finds that radio.
    Running run({option(1, {6, 5, 157, 24}, "Format"), radio(2, {50, 14}, "&Detail"),
                 radio(3, {101, 14}, "Packing List"), option(4, {6, 34, 157, 24}, "Sort Order"),
                 radio(5, {13, 43}, "Category"), radio(6, {63, 43}, "Make"),
                 radio(7, {107, 43}, "Vendor")},
                {rt::bind(1, format), rt::bind(4, sort)});
    // Asks the widget anew on each call, so it can be used before and after every step.
    auto checked = [&](int radio) {
        return qobject_cast<QRadioButton*>(run.window->controlWidget(radio))->isChecked();
    };
    EXPECT_TRUE(checked(2));
    EXPECT_TRUE(checked(5));
    support::Driver driver(*run.window);
    // Three presses give two events, and each carries the number of the group, not of the radio: 3
    // changes group 1, the repeat changes nothing, and 7 changes group 4.
    driver.press(3);
    driver.press(3); // already chosen: no change
    driver.press(7);
    EXPECT_EQ(run.log.takeKinds(), (Kinds{{EventKind::Accepted, 1}, {EventKind::Accepted, 4}}));
    EXPECT_EQ(format, "Packing List");
    EXPECT_EQ(sort, "Vendor");
    EXPECT_TRUE(checked(2) == false && checked(3));

    format = "Detail";
    sort = "Nothing like it";
    run.window->display();
    EXPECT_TRUE(checked(2));
    EXPECT_FALSE(checked(5) || checked(6) || checked(7)) << "no radio for that value";
    // The focus goes to the radio itself, so its own number comes back and not its group's.
    run.window->select(2);
    EXPECT_EQ(run.window->focusedControl(), 2);
}

TEST(SpinBox, ArrowsStepWithinTheRangeAndTypedValuesReachTheProcedure) {
    rt::Decimal zoom = rt::Decimal::fromInt(100);
    std::int16_t page = 1;
    // The braces hold low end, high end and step: control 3 runs from 25 to 250 by 5, and control
    // 9 starts with 1 as its whole range.
    Running run(
        {spin(3, {34, 1, 22, 14}, "N3", {25, 250, 5}), spin(9, {130, 1, 22, 14}, "n3", {1, 1, 1})},
        {rt::bind(3, zoom), rt::bindWhole(9, page)});
    support::Driver driver(*run.window);
    driver.arrow(3, +1);
    EXPECT_EQ(run.log.takeKinds(), (Kinds{{EventKind::NewSelection, 3}}));
    EXPECT_EQ(zoom, rt::Decimal::fromInt(105));
    zoom = rt::Decimal::fromInt(250);
    run.window->display(3);
    // A step to 255 would pass the high end, so the value stays 250. No event comes either: the
    // next look at the log finds the Accepted of the typing alone.
    driver.arrow(3, +1);
    EXPECT_EQ(zoom, rt::Decimal::fromInt(250)) << "the arrows stop at the high end";

    // Typed beyond the range: the procedure brings it into range, so it must see it.
    driver.type(3, "400");
    EXPECT_EQ(run.log.takeKinds(), (Kinds{{EventKind::Accepted, 3}}));
    EXPECT_EQ(zoom, rt::Decimal::fromInt(400));
    driver.type(3, "12345");
    EXPECT_EQ(run.log.takeKinds(), (Kinds{{EventKind::Accepted, 3}}));
    EXPECT_EQ(zoom, rt::Decimal::fromInt(123)) << "typing stops at the picture's width";

    driver.arrow(9, +1);
    EXPECT_TRUE(run.log.takeKinds().empty());
    EXPECT_EQ(page, 1) << "one page: nowhere to go";
    // The range can grow while the window is open; low end and step stay as they were. Two arrows
    // then go 1, 2, 3 with one NewSelection each.
    run.window->spin(9).setUpperBound(4);
    driver.arrow(9, +1);
    driver.arrow(9, +1);
    EXPECT_EQ(run.log.takeKinds(),
              (Kinds{{EventKind::NewSelection, 9}, {EventKind::NewSelection, 9}}));
    EXPECT_EQ(page, 3);
    EXPECT_EQ(run.window->spin(9).range(), (rt::SpinRange{1, 4, 1}));
    page = 4;
    // The new high end can itself be shown, though it lay outside the range the control was made
    // with.
    run.window->display(9);
    EXPECT_EQ(qobject_cast<QSpinBox*>(run.window->controlWidget(9))->value(), 4);
}

} // namespace
