// Locating: the locator entries of the equipment browses, and the one-character type-ahead of the
// lookups and the rolodex browse. A value that matches, one that falls between keys, one beyond the
// last; where the aimed-at record stands; the entry's length; characters that do not accumulate.
#include "app/procedure/procedure_list.h"
#include "core/dictionary/field_values.h"
#include "tests/browse/fixture.h"
#include "tests/support/run.h"
#include "tests/support/wired.h"

#include <QLineEdit>
#include <gtest/gtest.h>

namespace browse::testing {
namespace {

using namespace data;

class Locate : public BrowseTest {
protected:
    void SetUp() override {
        BrowseTest::SetUp();
        P = pageSizeOf(windows::EQU_CAT_BRW_BROWSEWINDOW);
        ASSERT_GE(P, 5);
    }
    int P = 0;
};

TEST_F(Locate, TheLocatorShowsTheFirstItemAtOrAfterTheTypedCategory) {
    const int N = 5 * P + 3;
    addItems(N); // three items a category: Cat000 ..
    rt::Window* window = start(browse::Equ_Cat_Brw, "EQU_CAT_BRW$BROWSEWINDOW");
    ASSERT_NE(window, nullptr);
    support::Driver browse(*window);
    const int lastGroup = 3 * ((N - 5) / 3); // fewer than a page of items from here on
    struct Case {
        const char* name;
        std::string typed;
        int first; // the first item shown
        int highlight;
        int thumb;
    };
    const std::vector<Case> cases = {
        {"a category that matches", "Cat004", 12, 1, 50},
        {"in another letter case", "cAT004", 12, 1, 50},
        {"between two categories", "Cat004x", 15, 1, 50},
        {"before the first", "A", 0, 1, 50},
        {"beyond the last", "Zebra", N - P, P, 100},
        {"fewer than a page after it", category(lastGroup, 3), N - P, lastGroup - (N - P) + 1, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        locate(browse, c.typed);
        EXPECT_EQ(shownModels(browse), span(c.first, P));
        EXPECT_EQ(browse.highlighted(BrowseList), c.highlight);
        EXPECT_EQ(window->list(BrowseList).thumb(), c.thumb);
        EXPECT_EQ(window->text(BrowseLocator), "") << "the entry is blank after the refresh";
        const rt::AsChain as(window->chain());
        EXPECT_EQ(KIT_MODEL.get(), model(c.first + c.highlight - 1));
    }
    // A blank value changes nothing.
    browse.click(BrowseList, 2);
    ASSERT_TRUE(browse.settle());
    browse.keys(BrowseLocator, "x");
    locate(browse, "");
    EXPECT_EQ(shownModels(browse), span(N - P, P));
    EXPECT_EQ(browse.highlighted(BrowseList), 2);
}

// A printable key on the list goes to the locator as its first character, and the user types on.
TEST_F(Locate, AKeyOnTheListStartsTheLocator) {
    addItems(3 * P);
    rt::Window* window = start(browse::Equ_Cat_Brw, "EQU_CAT_BRW$BROWSEWINDOW");
    ASSERT_NE(window, nullptr);
    support::Driver browse(*window);
    window->select(BrowseList);
    browse.key(BrowseList, Qt::Key_C, Qt::NoModifier, "c");
    ASSERT_TRUE(browse.settle());
    EXPECT_EQ(window->focusedControl(), BrowseLocator);
    EXPECT_EQ(window->text(BrowseLocator), "c");
    EXPECT_EQ(shownModels(browse), span(0, P)) << "nothing located yet";
    auto* edit = qobject_cast<QLineEdit*>(window->controlWidget(BrowseLocator));
    ASSERT_NE(edit, nullptr);
    edit->end(false);
    browse.keys(BrowseLocator, "at005\n");
    ASSERT_TRUE(browse.settle());
    EXPECT_EQ(shownModels(browse), span(15, P));
    EXPECT_EQ(window->text(BrowseLocator), "");
}

// The locator takes as many characters as its key field: 15 for a category, 20 for a make.
TEST_F(Locate, TheLocatorsTakeTheirKeysLength) {
    struct Case {
        rt::ProcedureEntry procedure;
        const char* definition;
        std::size_t length;
    };
    const std::vector<Case> cases = {
        {browse::Equ_Cat_Brw, "EQU_CAT_BRW$BROWSEWINDOW", 15},
        {browse::Equ_make_Brw, "EQU_MAKE_BRW$BROWSEWINDOW", 20},
    };
    addItems(P);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.definition);
        rt::Window* window = start(c.procedure, c.definition);
        ASSERT_NE(window, nullptr);
        support::Driver browse(*window);
        browse.keys(BrowseLocator, "abcdefghijklmnopqrstuvwxyz");
        EXPECT_EQ(window->text(BrowseLocator), std::string("abcdefghijklmnopqrstuvwxyz", c.length));
        closeAll();
    }
}

// One character replaces the whole key field and locates afresh; characters do not accumulate.
TEST_F(Locate, TheCategoryLookupJumpsOnEveryCharacter) {
    for (const char* name :
         {"Bag", "Camera", "Electronic", "Filter", "Kit", "Lens", "Lighting", "Tripod"})
        addCategory(name);
    support::Wired lookupWired(procedure::ProcedureId::Cat_Lup, browse::Cat_Lup);
    LookupResult result;
    rt::Window* window = openCategoryLookup(result);
    ASSERT_NE(window, nullptr);
    support::Driver lookup(*window);
    auto highlightedName = [&] {
        return lookup.rows(BrowseList).at(std::size_t(lookup.highlighted(BrowseList) - 1)).at(0);
    };
    EXPECT_EQ(highlightedName(), "Bag");
    struct Case {
        const char* typed;
        const char* highlighted;
    };
    for (const Case& c : std::vector<Case>{
             {"L", "Lens"}, {"e", "Electronic"}, {"l", "Lens"}, {"z", "Tripod"}, {"C", "Camera"}}) {
        SCOPED_TRACE(c.typed);
        lookup.key(BrowseList, Qt::Key_unknown, Qt::NoModifier, c.typed);
        ASSERT_TRUE(lookup.settle());
        EXPECT_EQ(highlightedName(), c.highlighted);
        const rt::AsChain as(window->chain());
        EXPECT_EQ(CAT_CATALOG.get(), c.highlighted);
    }
    lookup.press(BrowseSelect);
    ASSERT_TRUE(support::runUntil([&] { return result.done; }));
    EXPECT_EQ(result.response, procedure::ResponseCompleted);
    EXPECT_EQ(CAT_CATALOG.get(result.record), "Camera");
}

// A make of 20 characters shows in 15, while the key, the type-ahead and the value returned keep
// all 20.
TEST_F(Locate, TheMakeLookupShowsFifteenOfTwentyCharactersAndReturnsAll) {
    const std::string longMake = "Hasselblad Victor XL"; // 20 characters
    ASSERT_EQ(longMake.size(), 20u);
    for (const std::string& name : {std::string("Canon"), longMake, std::string("Hasselblad")})
        addMake(name);
    support::Wired lookupWired(procedure::ProcedureId::Make_Lup, browse::Make_Lup);
    LookupResult result;
    rt::startChain([&] {
        return callLookup(procedure::ProcedureId::Make_Lup, MOD_MAKE, "Hasselblad V", result);
    });
    rt::Window* window = support::waitForWindow("MAKE_LUP$BROWSEWINDOW");
    ASSERT_NE(window, nullptr);
    support::Driver lookup(*window);
    lookup.activate();
    ASSERT_TRUE(lookup.settle());
    using Rows = std::vector<std::vector<std::string>>;
    EXPECT_EQ(lookup.rows(BrowseList), (Rows{{"Canon"}, {"Hasselblad"}, {"Hasselblad Vict"}}));
    EXPECT_EQ(lookup.highlighted(BrowseList), 3) << "the primed value is highlighted";
    lookup.press(BrowseSelect);
    ASSERT_TRUE(support::runUntil([&] { return result.done; }));
    EXPECT_EQ(result.response, procedure::ResponseCompleted);
    EXPECT_EQ(MOD_MAKE.get(result.record), longMake);
}

// The rolodex browse jumps on a vendor number's first character, placed as the file holds vendor
// numbers (right-aligned in their four characters): a digit finds the vendor of that number, or
// the next one after it.
TEST_F(Locate, TheRolodexBrowseJumpsOnAVendorNumber) {
    for (const int number : {1, 2, 4, 12, 40, 100})
        addVendor(*vendorIdText(number), "Vendor " + std::to_string(number));
    rt::Window* window = start(browse::Vnd_Rolo_Rpt_Fil, "VND_ROLO_RPT_FIL$BROWSEWINDOW");
    ASSERT_NE(window, nullptr);
    support::Driver browse(*window);
    struct Case {
        const char* typed;
        int vendor; // the number highlighted
    };
    for (const Case& c : std::vector<Case>{{"4", 4}, {"1", 1}, {"3", 4}, {"9", 12}, {"2", 2}}) {
        SCOPED_TRACE(c.typed);
        browse.key(BrowseList, Qt::Key_unknown, Qt::NoModifier, c.typed);
        ASSERT_TRUE(browse.settle());
        const int row = browse.highlighted(BrowseList);
        ASSERT_GT(row, 0);
        EXPECT_EQ(browse.rows(BrowseList).at(std::size_t(row - 1)).at(1),
                  "Vendor " + std::to_string(c.vendor));
        const rt::AsChain as(window->chain());
        EXPECT_EQ(VEN_VENDORID.get(), *vendorIdText(c.vendor));
    }
}

} // namespace
} // namespace browse::testing
