// Lookup mode, as the equipment form and the report options window call the lookups: the value
// the caller put into the key field highlighted, Select returning the record re-read in full,
// Close answering cancelled, an empty file's Select, the system-menu close after an insert, and
// Insert, Change and Delete working in a lookup as in a plain browse.
#include "app/procedure/procedure_list.h"
#include "tests/browse/fixture.h"
#include "tests/support/run.h"
#include "tests/support/wired.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace browse::testing {
namespace {

using namespace data;
using support::runUntil;

class Lookups : public BrowseTest {
protected:
    void SetUp() override {
        BrowseTest::SetUp();
        for (const char* name : {"Bag", "Camera", "Filter", "Lens", "Tripod"})
            addCategory(name);
    }
    // Cat_Lup called with `primed` in CAT:CATALOG; its window, settled.
    support::Driver call(const std::string& primed) {
        rt::startChain([this, primed] {
            return callLookup(procedure::ProcedureId::Cat_Lup, CAT_CATALOG, primed, result);
        });
        rt::Window* window = support::waitForWindow("CAT_LUP$BROWSEWINDOW");
        EXPECT_NE(window, nullptr);
        support::Driver lookup(*window);
        lookup.activate();
        EXPECT_TRUE(lookup.settle());
        return lookup;
    }
    std::string highlightedName(const support::Driver& lookup) const {
        const int row = lookup.highlighted(BrowseList);
        return row == 0 ? "" : lookup.rows(BrowseList).at(std::size_t(row - 1)).at(0);
    }
    support::Wired lookupWired{procedure::ProcedureId::Cat_Lup, browse::Cat_Lup};
    LookupResult result;
};

TEST_F(Lookups, ThePrimedValueIsHighlightedAndSelectReturnsTheRecord) {
    struct Case {
        const char* name;
        std::string primed;
        std::string highlighted;
        std::function<void(support::Driver&)> choose;
        std::int32_t response;
    };
    const auto select = [](support::Driver& d) { d.press(BrowseSelect); };
    const std::vector<Case> cases = {
        {"a value on file, Select", "Lens", "Lens", select, procedure::ResponseCompleted},
        {"another letter case, Select", "lens", "Lens", select, procedure::ResponseCompleted},
        {"between two values, Select", "Ld", "Lens", select, procedure::ResponseCompleted},
        {"beyond the last, Select", "Zoom", "Tripod", select, procedure::ResponseCompleted},
        {"nothing primed, Select", "", "Bag", select, procedure::ResponseCompleted},
        {"a double click selects", "Camera", "Camera",
         [](support::Driver& d) { d.doubleClick(BrowseList, d.highlighted(BrowseList)); },
         procedure::ResponseCompleted},
        {"Enter presses Select, the default button", "Filter", "Filter",
         [](support::Driver& d) { d.key(BrowseList, Qt::Key_Return); },
         procedure::ResponseCompleted},
        {"Close cancels", "Lens", "Lens", [](support::Driver& d) { d.press(BrowseClose); },
         procedure::ResponseCancelled},
        {"Enter on the focused Close button presses Close, not Select", "Lens", "Lens",
         [](support::Driver& d) { d.key(BrowseClose, Qt::Key_Return); },
         procedure::ResponseCancelled},
        {"Escape does what Close does", "Lens", "Lens",
         [](support::Driver& d) { d.key(BrowseList, Qt::Key_Escape); },
         procedure::ResponseCancelled},
        {"the system menu's close cancels", "Lens", "Lens",
         [](support::Driver& d) { d.window().widget()->close(); }, procedure::ResponseCancelled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        result = {};
        support::Driver lookup = call(c.primed);
        EXPECT_EQ(highlightedName(lookup), c.highlighted);
        EXPECT_FALSE(lookup.window().isControlHidden(BrowseSelect));
        EXPECT_TRUE(lookup.canPress(BrowseSelect));
        c.choose(lookup);
        ASSERT_TRUE(runUntil([&] { return result.done; }));
        EXPECT_EQ(result.response, c.response);
        // Either way the buffer holds the highlighted record, re-read.
        EXPECT_EQ(CAT_CATALOG.get(result.record), c.highlighted);
        EXPECT_EQ(procedure::CallRequest, procedure::RequestNone);
    }
}

// A lookup made smaller than its highlighted row keeps that record highlighted and in view, and
// Select returns it.
TEST_F(Lookups, AResizeKeepsTheHighlightedRecordForSelect) {
    for (int i = 0; i < 40; ++i)
        addCategory("Kind " + std::to_string(100 + i));
    support::Driver lookup = call("");
    rt::Window& window = lookup.window();
    const int defined = window.list(BrowseList).visibleRows();
    ASSERT_GT(defined, 4);
    lookup.click(BrowseList, defined);
    ASSERT_TRUE(lookup.settle());
    const std::string chosen = highlightedName(lookup);
    ASSERT_FALSE(chosen.empty());

    const rt::Rect place = window.place();
    window.resizeTo(place.w, place.h - 40);
    ASSERT_TRUE(lookup.settle());
    const int rows = window.list(BrowseList).visibleRows();
    ASSERT_LT(rows, defined);
    EXPECT_EQ(lookup.highlighted(BrowseList), rows);
    EXPECT_EQ(highlightedName(lookup), chosen);
    lookup.press(BrowseSelect);
    ASSERT_TRUE(runUntil([&] { return result.done; }));
    EXPECT_EQ(result.response, procedure::ResponseCompleted);
    EXPECT_EQ(CAT_CATALOG.get(result.record), chosen);
}

// The chain read another category last: the lookup still aims at the value put in the key.
TEST_F(Lookups, ItAimsAtTheKeyValueWhateverTheChainReadLast) {
    rt::startChain([this]() -> rt::Task<> {
        KitCat.clear();
        EXPECT_TRUE(CAT_CATALOG.set("Tripod"));
        EXPECT_TRUE(KitCat.getByKey(CAT_CATALOGKEY)); // the current record is Tripod
        co_await callLookup(procedure::ProcedureId::Cat_Lup, CAT_CATALOG, "Camera", result);
    });
    rt::Window* window = support::waitForWindow("CAT_LUP$BROWSEWINDOW");
    ASSERT_NE(window, nullptr);
    support::Driver lookup(*window);
    ASSERT_TRUE(lookup.settle());
    EXPECT_EQ(highlightedName(lookup), "Camera");
    lookup.press(BrowseSelect);
    ASSERT_TRUE(runUntil([&] { return result.done; }));
    EXPECT_EQ(CAT_CATALOG.get(result.record), "Camera");
}

TEST_F(Lookups, AnEmptyFilesSelectCompletesWithAClearedBuffer) {
    closeAll();
    KitCat.setStart(CAT_CATALOGKEY);
    while (KitCat.next())
        ASSERT_TRUE(KitCat.remove());
    support::Driver lookup = call("Lens");
    EXPECT_TRUE(lookup.rows(BrowseList).empty());
    EXPECT_TRUE(lookup.window().isControlDisabled(BrowseList));
    EXPECT_TRUE(lookup.canPress(BrowseSelect));
    lookup.press(BrowseSelect);
    ASSERT_TRUE(runUntil([&] { return result.done; }));
    EXPECT_EQ(result.response, procedure::ResponseCompleted);
    EXPECT_EQ(CAT_CATALOG.get(result.record), "");
}

// Categories are added where they are chosen: Insert works in the lookup, and closing it with
// the system menu right after a completed insert returns the new category. Escape does what Close
// does: cancelled, whatever the insert answered.
TEST_F(Lookups, TheSystemMenuCloseAfterAnInsertReturnsTheNewRecord) {
    const struct {
        const char* name;
        const char* added;
        std::function<void(support::Driver&)> close;
        std::int32_t response;
    } cases[] = {
        {"the system menu", "Macro", [](support::Driver& d) { d.window().widget()->close(); },
         procedure::ResponseCompleted},
        {"Escape", "Micro", [](support::Driver& d) { d.key(BrowseList, Qt::Key_Escape); },
         procedure::ResponseCancelled},
    };
    FormLog log;
    support::Wired form(procedure::ProcedureId::Cat_Form,
                        [&] { return updateForm(KitCat, {CAT_CATALOG}, log); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        result = {};
        support::Driver lookup = call("Lens");
        lookup.press(BrowseInsert);
        rt::Window* formWindow = support::waitForWindow("UPDATE$FORM");
        ASSERT_NE(formWindow, nullptr);
        support::Driver(*formWindow).type(1, c.added);
        support::Driver(*formWindow).press(FormOk);
        ASSERT_TRUE(runUntil([] { return support::openWindows("UPDATE$FORM").empty(); }));
        ASSERT_TRUE(lookup.settle());
        EXPECT_EQ(log.request, procedure::RequestInsert);
        EXPECT_EQ(highlightedName(lookup), c.added);
        c.close(lookup);
        ASSERT_TRUE(runUntil([&] { return result.done; }));
        EXPECT_EQ(result.response, c.response);
        EXPECT_EQ(CAT_CATALOG.get(result.record), c.added);
    }
}

// Vend_Brw as the equipment form's vendor lookup: the first vendor whose number equals or
// follows the one put in the buffer, returned in full.
TEST_F(Lookups, TheVendorBrowseLooksUpAVendorNumber) {
    support::Wired vendors(procedure::ProcedureId::Vend_Brw, browse::Vend_Brw);
    addVendor("0001", "Camera Shop", "Ann");
    addVendor("0003", "Photo Depot", "Bob");
    addVendor("0007", "Lens Land", "Cy");
    KitVen.clear();
    ASSERT_TRUE(VEN_VENDORID.set("0007"));
    ASSERT_TRUE(KitVen.getByKey(VEN_VENDORIDKEY));
    ASSERT_TRUE(VEN_ADDRESS1.set("12 High Street"));
    ASSERT_TRUE(KitVen.rewrite());
    rt::startChain([this] {
        return callLookup(procedure::ProcedureId::Vend_Brw, VEN_VENDORID, "0004", result);
    });
    rt::Window* window = support::waitForWindow("VEND_BRW$BROWSEWINDOW");
    ASSERT_NE(window, nullptr);
    support::Driver lookup(*window);
    ASSERT_TRUE(lookup.settle());
    using Rows = std::vector<std::vector<std::string>>;
    EXPECT_EQ(lookup.rows(BrowseList), (Rows{{"0001", "Camera Shop", "Ann"},
                                             {"0003", "Photo Depot", "Bob"},
                                             {"0007", "Lens Land", "Cy"}}));
    EXPECT_EQ(lookup.highlighted(BrowseList), 3);
    lookup.press(BrowseSelect);
    ASSERT_TRUE(runUntil([&] { return result.done; }));
    EXPECT_EQ(result.response, procedure::ResponseCompleted);
    EXPECT_EQ(VEN_VENDORID.get(result.record), "0007");
    EXPECT_EQ(VEN_ADDRESS1.get(result.record), "12 High Street") << "re-read in full";
}

} // namespace
} // namespace browse::testing
