// The report options window driven as its user would: the filter rule, typed values found and
// not found, the look-ups, and the report each choice starts.
#include "app/access/open.h"
#include "app/procedure/call.h"
#include "app/procedures/preview/REPORTPREVIEW.h"
#include "app/procedures/reports/choose_eqp_rpt.h"
#include "app/procedures/reports/report_options.h"
#include "app/reports/report_procedure.h"
#include "app/shell/launch_table.h"
#include "tests/reports/fixture.h"
#include "tests/support/driver.h"
#include "tests/support/run.h"
#include "tests/support/wired.h"
#include "toolkit/procedures/scheduler.h"
#include "toolkit/windows/std_actions.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QLineEdit>
#include <QWidget>
#include <gtest/gtest.h>
#include <list>
#include <set>

namespace reports::testing {
namespace {

using namespace windows;
using procedure::ProcedureId;
using support::Driver;
using support::runUntil;

// A look-up browse as the options window calls it: what it was asked and primed with, and the
// record it selects (none: the user closed it).
struct LookupSeen {
    // Counts the runs, so a test can tell no look-up (0) from one; a test that looks again assigns
    // a fresh LookupSeen first.
    int calls = 0;
    // Stays -1 until a look-up runs, then holds the request as it stood on entry.
    std::int32_t request = -1;
    std::string primed;
    std::string choose;
    std::string browsed; // a record read through the buffer before the answer, as a page fills
};

// Stands in for a look-up without opening a window. It notes the global request and the field's
// value as the caller left them, then answers through CallResponse and the record buffer. The
// answer begins as cancelled and becomes completed only if a chosen value is found by key.
rt::Task<> testLookup(LookupSeen* seen, data::TextField field, data::Key key) {
    ++seen->calls;
    seen->request = procedure::CallRequest;
    // Has to be read before the steps below, since both browsed and choose overwrite this same
    // field.
    seen->primed = field.get();
    procedure::CallRequest = procedure::RequestNone;
    procedure::CallResponse = procedure::ResponseCancelled;
    // Leaves the buffer on a record the user merely passed over. With choose empty the answer is
    // still cancelled, so the caller gets back a buffer that no longer matches its entry.
    if (!seen->browsed.empty() && field.set(seen->browsed))
        (void)key.file().getByKey(key);
    // A chosen value that does not fit the field or is not in the file leaves the answer at
    // cancelled.
    if (!seen->choose.empty() && field.set(seen->choose) && key.file().getByKey(key))
        procedure::CallResponse = procedure::ResponseCompleted;
    // Nothing is awaited here, so this statement is what makes the function a coroutine.
    co_return;
}

// One run of a report. The filter globals are copied at that moment, so a test can check them
// after the window has closed and whatever became of the globals since.
struct ReportSeen {
    ProcedureId id;
    std::string category, make, vendor; // the filter values while it ran
};

// Takes the place of each report: it records the run and ends at once, so nothing is read or
// printed.
rt::Task<> testReport(std::vector<ReportSeen>* seen, ProcedureId id) {
    seen->push_back({id, CategoryFilter, MakeFilter, VendorFilter});
    co_return;
}

constexpr ProcedureId Reports[] = {
    ProcedureId::PRINTVENDOR,      ProcedureId::PRINTVENDORFIL, ProcedureId::PRINTCATAGORY,
    ProcedureId::PRINTCATAGORYFIL, ProcedureId::PRINTMAKE,      ProcedureId::PRINTMAKEFIL,
    ProcedureId::PACKVENDOR,       ProcedureId::PACKVENDORFIL,  ProcedureId::PACKCATAGORY,
    ProcedureId::PACKCATAGORYFIL,  ProcedureId::PACKMAKE,       ProcedureId::PACKMAKEFIL,
};

// A control without a widget, or whose widget is no button, counts as unchecked.
bool checked(const rt::Window& window, int control) {
    auto* button = qobject_cast<QAbstractButton*>(window.controlWidget(control));
    return button && button->isChecked();
}

// Replaces the twelve reports and three look-ups with recorders and fills the small files the
// window searches. A test calls open(), works the window through the Driver, and calls closed()
// before it reads what was recorded.
class ChooseEqpRpt : public ReportsTest {
protected:
    void SetUp() override {
        ReportsTest::SetUp();
        shell::wireProcedures();
        // The id is captured by value because the lambda runs long after the loop variable is
        // gone.
        for (ProcedureId id : Reports)
            wired_.emplace_back(id, [this, id] { return testReport(&reports, id); });
        wired_.emplace_back(ProcedureId::Cat_Lup, [this] {
            return testLookup(&categories, data::CAT_CATALOG, data::CAT_CATALOGKEY);
        });
        wired_.emplace_back(ProcedureId::Make_Lup, [this] {
            return testLookup(&makes, data::MOD_MAKE, data::MOD_MAKEKEY);
        });
        wired_.emplace_back(ProcedureId::Vend_Brw, [this] {
            return testLookup(&vendors, data::VEN_VENDORID, data::VEN_VENDORIDKEY);
        });
        // Vendor numbers are stored right-aligned in four places, so vendor 1 is three blanks and
        // a 1; the tests type the bare digit and expect the padded form.
        addVendors({{"   1", "Camera World", "", ""}, {"   2", "Lens Shop", "", ""}});
        addRecords(data::KitCat, data::CAT_CATALOG, {"Flash", "Lens"});
        addRecords(data::KitMod, data::MOD_MAKE, {"Nikon", "Zeiss"});
    }
    void TearDown() override {
        if (window_)
            window_->postClose();
        runUntil([&] { return ended_; });
        wired_.clear();
        ReportsTest::TearDown();
    }
    static void addRecords(data::File file, data::TextField field,
                           std::initializer_list<const char*> values) {
        support::finish(data::acquireFile(file));
        for (const char* value : values) {
            // Starts each record from an empty buffer, so nothing of the one before is carried
            // into it.
            file.clear();
            ASSERT_TRUE(field.set(value));
            ASSERT_TRUE(file.append());
        }
        data::releaseFile(file);
    }
    // Starts the window in a chain of its own and returns once it has the focus on its first
    // choice. Waiting for the focus keeps a test's first press from arriving while the window is
    // still opening.
    Driver open() {
        rt::startChain([this] { return openOptions(&ended_); });
        window_ = support::waitForWindow(CHOOSE_EQP_RPT_WINDOW.name);
        EXPECT_NE(window_, nullptr);
        runUntil([&] { return window_->focusedControl() == ChooseDetail; });
        // Active, and its focus event taken, before the user's first click.
        Driver(*window_).activate();
        support::settle();
        return Driver(*window_);
    }
    // Waits until the window has closed (OK or Cancel).
    bool closed() {
        // window_ is cleared only when the chain has ended, so that TearDown does not post a close
        // to a window that is gone. On a timeout it stays set and TearDown still closes it.
        const bool done = runUntil([&] { return ended_; });
        if (done)
            window_ = nullptr;
        return done;
    }
    std::set<int> shownFilterControls() const {
        std::set<int> shown;
        // Relies on the filter row's controls being numbered in one unbroken run between these
        // two, prompts, entries and the vendor name included.
        for (int control = ChooseMakeButton; control <= ChooseCategoryButton; ++control)
            if (!window_->isControlHidden(control))
                shown.insert(control);
        return shown;
    }
    // The flag is set only after the called procedure has returned, so a wait on ended_ also
    // covers the work the procedure does after OK.
    static rt::Task<> openOptions(bool* ended) {
        co_await rt::call(procedure::entry(ProcedureId::Choose_Eqp_Rpt));
        *ended = true;
    }

    std::vector<ReportSeen> reports;
    LookupSeen categories, makes, vendors;
    // Null whenever no options window is open, which is what TearDown goes by.
    rt::Window* window_ = nullptr;
    // Must be false before each open(); a test that opens the window more than once resets it
    // itself.
    bool ended_ = false;

private:
    // A list does not move its elements as it grows, so each wiring stays at the address where it
    // was made.
    std::list<support::Wired> wired_;
};

TEST_F(ChooseEqpRpt, OpensOnDetailByCategoryWithoutAFilter) {
    open();
    EXPECT_EQ(window_->title(), "Equipment Report Options");
    EXPECT_TRUE(checked(*window_, ChooseDetail));
    EXPECT_TRUE(checked(*window_, ChooseByCategory));
    EXPECT_FALSE(checked(*window_, ChooseFilter));
    EXPECT_TRUE(shownFilterControls().empty());
    EXPECT_EQ(window_->focusedControl(), ChooseDetail);
    Driver(*window_).activate();
    EXPECT_EQ(rt::activeHelpContext(), "~IDH_EQUIPREPSEL") << "what F1 opens";
    // The window holds its three files open while it is up; the same check after Cancel shows that
    // it let them go.
    for (data::File f : {data::KitCat, data::KitMod, data::KitVen})
        EXPECT_TRUE(f.isOpen());
    Driver(*window_).press(ChooseCancel);
    ASSERT_TRUE(closed());
    EXPECT_TRUE(reports.empty());
    for (data::File f : {data::KitCat, data::KitMod, data::KitVen})
        EXPECT_FALSE(f.isOpen());
}

TEST_F(ChooseEqpRpt, TheFilterRuleShowsTheRowOfTheSortOrder) {
    struct Case {
        int sort;
        bool filter;
        std::set<int> shown;
    };
    const Case cases[] = {
        {ChooseByCategory, true, {ChooseCategoryPrompt, ChooseCategoryEntry, ChooseCategoryButton}},
        {ChooseByMake, true, {ChooseMakePrompt, ChooseMakeEntry, ChooseMakeButton}},
        {ChooseByVendor,
         true,
         {ChooseVendorPrompt, ChooseVendorEntry, ChooseVendorButton, ChooseVendorName}},
        {ChooseByCategory, false, {}},
        {ChooseByVendor, false, {}},
        {ChooseByMake, false, {}},
    };
    Driver options = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sort) + (c.filter ? " filtered" : ""));
        // Pressing the check box toggles it, so it is pressed only when its state differs from the
        // case. Over the table that means twice: on at the first case and off at the fourth.
        if (checked(*window_, ChooseFilter) != c.filter)
            options.press(ChooseFilter);
        options.press(c.sort);
        EXPECT_TRUE(runUntil([&] { return shownFilterControls() == c.shown; }));
    }
    // The loop ends sorted by make with the filter off, so this press turns the filter on again.
    options.press(ChooseFilter);
    EXPECT_TRUE(runUntil([&] { return window_->controlPlace(ChooseVendorButton).x == 88; }));
    EXPECT_EQ(window_->controlPlace(ChooseCategoryButton).x, 126);
}

// Every format, sort order and filter switch starts its own report.
TEST_F(ChooseEqpRpt, EachOfTheTwelveChoicesStartsItsReport) {
    // Two formats by three sort orders by two filter states make the twelve rows.
    struct Case {
        int format, sort;
        bool filter;
        ProcedureId report;
    };
    const Case cases[] = {
        {ChooseDetail, ChooseByVendor, false, ProcedureId::PRINTVENDOR},
        {ChooseDetail, ChooseByVendor, true, ProcedureId::PRINTVENDORFIL},
        {ChooseDetail, ChooseByCategory, false, ProcedureId::PRINTCATAGORY},
        {ChooseDetail, ChooseByCategory, true, ProcedureId::PRINTCATAGORYFIL},
        {ChooseDetail, ChooseByMake, false, ProcedureId::PRINTMAKE},
        {ChooseDetail, ChooseByMake, true, ProcedureId::PRINTMAKEFIL},
        {ChoosePackingList, ChooseByVendor, false, ProcedureId::PACKVENDOR},
        {ChoosePackingList, ChooseByVendor, true, ProcedureId::PACKVENDORFIL},
        {ChoosePackingList, ChooseByCategory, false, ProcedureId::PACKCATAGORY},
        {ChoosePackingList, ChooseByCategory, true, ProcedureId::PACKCATAGORYFIL},
        {ChoosePackingList, ChooseByMake, false, ProcedureId::PACKMAKE},
        {ChoosePackingList, ChooseByMake, true, ProcedureId::PACKMAKEFIL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(procedure::procedureName(c.report)));
        reports.clear();
        // Still true from the round before; left so, closed() would return at once, before OK had
        // started the report.
        ended_ = false;
        Driver options = open();
        options.press(c.format);
        options.press(c.sort);
        // Each round has a new window that opens with the filter off, so one press is enough to
        // turn it on.
        if (c.filter)
            options.press(ChooseFilter);
        runUntil([&] { return checked(*window_, ChooseFilter) == c.filter; });
        options.press(ChooseOk);
        ASSERT_TRUE(closed());
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].id, c.report);
    }
}

TEST_F(ChooseEqpRpt, ATypedValueInTheFileStandsAsTyped) {
    Driver options = open();
    options.press(ChooseFilter);
    runUntil([&] { return !window_->isControlHidden(ChooseCategoryEntry); });
    // The file holds "Lens": the search ignores case, and the entry keeps the user's own spelling.
    options.type(ChooseCategoryEntry, "lens");
    // Gives a look-up time to start, without which a count of zero would prove nothing.
    support::settle();
    EXPECT_EQ(categories.calls, 0) << "found: no look-up";
    EXPECT_EQ(window_->text(ChooseCategoryEntry), "lens");
    options.press(ChooseOk);
    ASSERT_TRUE(closed());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].id, ProcedureId::PRINTCATAGORYFIL);
    EXPECT_EQ(reports[0].category, "lens") << "the report reads the value while it runs";
}

// Not in the file: the look-up opens at the typed value; a selection replaces it, a cancel
// keeps it and the focus.
TEST_F(ChooseEqpRpt, ATypedValueNotInTheFileOpensTheLookUp) {
    struct Case {
        int sort, entry;
        LookupSeen* lookup;
        const char* typed;
        const char* primed;
        const char* chosen; // "": the look-up is closed
        const char* shown;
    };
    // "Nik" is only the beginning of "Nikon", so it counts as not found and opens the look-up just
    // as "Zoom" does. A typed "9" reaches the look-up already padded to the file's form.
    const Case cases[] = {
        {ChooseByCategory, ChooseCategoryEntry, &categories, "Zoom", "Zoom", "Flash", "Flash"},
        {ChooseByCategory, ChooseCategoryEntry, &categories, "Zoom", "Zoom", "", "Zoom"},
        {ChooseByMake, ChooseMakeEntry, &makes, "Nik", "Nik", "Nikon", "Nikon"},
        // Vendor numbers as the file holds them, right-aligned.
        {ChooseByVendor, ChooseVendorEntry, &vendors, "9", "   9", "   2", "   2"},
        {ChooseByVendor, ChooseVendorEntry, &vendors, "7", "   7", "", "   7"},
    };
    Driver options = open();
    options.press(ChooseFilter);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " -> " + c.chosen);
        options.press(c.sort);
        runUntil([&] { return !window_->isControlHidden(c.entry); });
        *c.lookup = {};
        c.lookup->choose = c.chosen;
        options.type(c.entry, c.typed);
        EXPECT_TRUE(runUntil([&] { return c.lookup->calls == 1; }));
        EXPECT_EQ(c.lookup->request, procedure::RequestSelect);
        EXPECT_EQ(c.lookup->primed, c.primed);
        EXPECT_TRUE(runUntil([&] { return window_->text(c.entry) == c.shown; }));
        // Only a closed look-up is held to keeping the focus on the entry; after a selection the
        // focus is not checked.
        if (!*c.chosen) {
            EXPECT_TRUE(runUntil([&] { return window_->focusedControl() == c.entry; }));
        }
    }
    EXPECT_EQ(window_->text(ChooseVendorName), "") << "vendor 7, which there is not";
}

// Beside the vendor entry stands the entered vendor's name, whatever the look-up browsed before
// it was closed.
TEST_F(ChooseEqpRpt, TheVendorNameIsTheEnteredVendorsAfterTheLookUpCloses) {
    struct Case {
        const char* typed;
        bool byButton; // the "..." button, else the value typed
        const char* chosen;
        const char* name;
    };
    // The first round finds no vendor, so no name may show. In the second, vendor 1 is found when
    // typed and only the button opens the look-up. In the third, the selection supplies the vendor
    // that "999" did not.
    const Case cases[] = {
        {"999", false, "", ""},
        {"1", true, "", "Camera World"},
        {"999", false, "   1", "Camera World"},
    };
    Driver options = open();
    options.press(ChooseFilter);
    options.press(ChooseByVendor);
    runUntil([&] { return !window_->isControlHidden(ChooseVendorEntry); });
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.byButton ? " and ..." : "") + " -> " + c.chosen);
        vendors = {};
        // Puts Lens Shop in the buffer before each answer. A name taken from the buffer after a
        // cancel would read "Lens Shop" instead of the name expected.
        vendors.browsed = "   2";
        vendors.choose = c.chosen;
        options.type(ChooseVendorEntry, c.typed);
        if (c.byButton)
            options.press(ChooseVendorButton);
        // Exactly one call in each round: for "1" it comes from the button, for "999" from the
        // typed value.
        EXPECT_TRUE(runUntil([&] { return vendors.calls == 1; }));
        EXPECT_TRUE(options.settle());
        EXPECT_EQ(window_->text(ChooseVendorName), c.name);
    }
}

// Assistive technology toggles the check box without a click: the filter row follows as it does a
// click, both ways.
TEST_F(ChooseEqpRpt, FilterReportToggledThroughAccessibilityShowsTheRow) {
    open();
    QWidget* box = window_->controlWidget(ChooseFilter);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(box);
    ASSERT_NE(accessible, nullptr);
    QAccessibleActionInterface* actions = accessible->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    // The box starts unchecked, so the first toggle turns it on and the second off.
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "on" : "off");
        actions->doAction(QAccessibleActionInterface::toggleAction());
        EXPECT_TRUE(runUntil([&] { return !window_->isControlHidden(ChooseCategoryEntry) == on; }));
        // The global switch has to follow as well as the row on screen.
        EXPECT_EQ(FilterSwitch, on ? 1 : 0);
    }
}

TEST_F(ChooseEqpRpt, TheDotButtonsOpenTheLookUpsAtTheValue) {
    Driver options = open();
    options.press(ChooseFilter);
    options.press(ChooseByVendor);
    runUntil([&] { return !window_->isControlHidden(ChooseVendorButton); });
    options.type(ChooseVendorEntry, "1");
    EXPECT_TRUE(runUntil([&] { return window_->text(ChooseVendorName) == "Camera World"; }))
        << "found: the vendor's name shows";
    EXPECT_EQ(vendors.calls, 0) << "a vendor number typed without its blanks is found";
    // Set only after the typed value has been found without a look-up, so the selection below can
    // come only from the button.
    vendors.choose = "   2";
    options.press(ChooseVendorButton);
    EXPECT_TRUE(runUntil([&] { return window_->text(ChooseVendorEntry) == "   2"; }));
    EXPECT_EQ(vendors.primed, "   1");
    EXPECT_EQ(vendors.request, procedure::RequestSelect);
    EXPECT_TRUE(runUntil([&] { return window_->text(ChooseVendorName) == "Lens Shop"; }));

    // The filter unchecked: OK runs the report of all vendors, whatever was typed.
    options.press(ChooseFilter);
    // Waits until the unchecked box has taken effect, so that OK acts on the new state.
    runUntil([&] { return window_->isControlHidden(ChooseVendorEntry); });
    options.press(ChooseOk);
    ASSERT_TRUE(closed());
    ASSERT_EQ(reports.size(), 1u);
    // Vendor order and the opening detail format still stand; only the filter has been dropped,
    // hence the unfiltered vendor report.
    EXPECT_EQ(reports[0].id, ProcedureId::PRINTVENDOR);
}

} // namespace
} // namespace reports::testing
