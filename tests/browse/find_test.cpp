// The find entry of the equipment browses: the list narrowed as the user types, in the list's own
// order and paged inside what was found, Esc and Ctrl+F, the vendor's name, and another
// station's change seen when the user comes back.
#include "app/procedure/procedure_list.h"
#include "tests/browse/fixture.h"
#include "tests/support/run.h"
#include "tests/support/wired.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace browse::testing {
namespace {

using namespace data;
using windows::BrowseFind;

// Fixture for the find entry's tests. Expected lists are written in terms of P, the page size
// measured from the category browse's window, so they do not depend on a fixed number of rows.
class Find : public BrowseTest {
protected:
    void SetUp() override {
        BrowseTest::SetUp();
        P = pageSizeOf(windows::EQU_CAT_BRW_BROWSEWINDOW);
        // With 5 rows or more, a test that adds 4 * P items has at least 20, enough for M0010 to
        // M0019 to exist.
        ASSERT_GE(P, 5);
    }
    // Items 0 .. count - 1 three a category; the even ones say so in their notes.
    void addEvenAndOdd(int count) {
        // The notes are the only text that tells the two kinds apart: item 4 is "an EVEN one",
        // item 5 "an odd one". The capitals let a search for "even" check that case is ignored.
        for (int i = 0; i < count; ++i)
            addItem({category(i, 3), "Make", model(i), "10.00", "",
                     i % 2 ? "an odd one" : "an EVEN one"});
    }
    void press(rt::Window& window, int control, Qt::Key key,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // The key goes to whichever widget has the focus, so the control must be selected first.
        window.select(control);
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
    int P = 0;
};

// The model numbers of a run of even items: evens(4, 3) gives 4, 6, 8.
std::vector<int> evens(int first, int count) {
    std::vector<int> out;
    for (int i = 0; i < count; ++i)
        out.push_back(first + 2 * i);
    return out;
}

TEST_F(Find, NarrowsTheListAsTheUserTypesAndEscShowsEveryItemAgain) {
    addItems(4 * P);
    rt::Window* window = start(browse::Equ_Cat_Brw, "EQU_CAT_BRW$BROWSEWINDOW");
    ASSERT_NE(window, nullptr);
    support::Driver browse(*window);
    browse.activate();
    press(*window, BrowseList, Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(browse.settle());
    EXPECT_EQ(window->focusedControl(), BrowseFind) << "Ctrl+F goes to the find entry";

    // Each step adds to what is already typed, so the fourth one searches for "m001". That matches
    // M0010 to M0019, ten items, of which a page shows at most P; "m0012" then leaves one.
    struct Step {
        const char* typed;
        std::vector<int> shown;
    };
    // Models are M0000 ..: from the third character on, every one narrows further as it is typed.
    for (const Step& step : std::vector<Step>{{"m", span(0, P)},
                                              {"0", span(0, P)},
                                              {"0", span(0, P)},
                                              {"1", span(10, std::min(P, 10))},
                                              {"2", {12}}}) {
        browse.keys(BrowseFind, step.typed);
        ASSERT_TRUE(browse.settle());
        EXPECT_EQ(shownModels(browse), step.shown) << "after " << step.typed;
    }
    EXPECT_EQ(window->text(BrowseFind), "m0012");
    {
        // The buffer is read as the window's own chain, since the test itself runs outside it.
        const rt::AsChain as(window->chain());
        EXPECT_EQ(KIT_MODEL.get(), model(12)) << "the highlighted item is in the buffer";
    }
    // The entry now holds "m0012x", which no item contains. Change must be disabled because there
    // is no row to act on.
    browse.keys(BrowseFind, "x");
    ASSERT_TRUE(browse.settle());
    EXPECT_TRUE(shownModels(browse).empty()) << "nothing found: an empty list";
    EXPECT_TRUE(window->isControlDisabled(BrowseChange));

    press(*window, BrowseFind, Qt::Key_Escape);
    ASSERT_TRUE(browse.settle());
    EXPECT_EQ(window->text(BrowseFind), "");
    EXPECT_EQ(shownModels(browse), span(0, P)) << "every item again, from the top";
    EXPECT_FALSE(window->isClosed()) << "Esc emptied the entry and closed nothing";

    browse.keys(BrowseFind, "z");
    ASSERT_TRUE(browse.settle());
    EXPECT_TRUE(shownModels(browse).empty()) << "one character narrows too";
}

TEST_F(Find, OneOrTwoCharactersNarrowWithoutRegardToCaseOrAccents) {
    // The four items are added out of category order, so the expected lists also check the
    // sorting: Body, Filter, Lens. Only M6 has a vendor, which makes it the one item "or" can
    // find, through "Ørsted".
    addVendor("V1", "Ørsted Foto");
    addItem({"Lens", "Nikon", "Zoom", "10.00", "", ""});
    addItem({"Body", "Canon", "R5", "10.00", "", "Façade shots"});
    addItem({"Body", "Leica", "M6", "10.00", "V1", ""});
    addItem({"Filter", "Hoya", "ND8", "10.00", "", ""});
    rt::Window* window = start(browse::Equ_Cat_Brw, "EQU_CAT_BRW$BROWSEWINDOW");
    ASSERT_NE(window, nullptr);
    support::Driver browse(*window);
    browse.activate();
    // Column 2 of a row holds the model in this browse.
    const auto models = [&] {
        std::vector<std::string> out;
        for (const auto& row : browse.rows(BrowseList))
            out.push_back(row[2]);
        return out;
    };
    using Models = std::vector<std::string>;
    struct Step {
        const char* typed;
        Models shown; // in category order
    };
    // Within an inner list the characters accumulate, "A" and then "Ad"; Esc empties the entry
    // before the next list begins.
    for (const std::vector<Step>& steps : std::vector<std::vector<Step>>{
             {{"A", {"R5", "M6", "ND8"}}, {"d", {"R5"}}}, // "Façade": the accent and the case
             {{"z", {"Zoom"}}},                           //
             {{"8", {"ND8"}}},                            //
             {{"o", {"R5", "M6", "ND8", "Zoom"}}, {"r", {"M6"}}}, // the vendor's "Ørsted"
             {{"q", {}}},
         }) {
        for (const Step& step : steps) {
            browse.keys(BrowseFind, step.typed);
            ASSERT_TRUE(browse.settle());
            EXPECT_EQ(models(), step.shown) << "after " << window->text(BrowseFind);
        }
        press(*window, BrowseFind, Qt::Key_Escape);
        ASSERT_TRUE(browse.settle());
        EXPECT_EQ(models(), (Models{"R5", "M6", "ND8", "Zoom"})) << "Esc: every item again";
    }
}

TEST_F(Find, PagesInsideWhatItFoundInTheListsOrder) {
    // Half of the 6 * P items match, so the found list is three pages long. With P = 10 there are
    // 60 items and 30 matches.
    addEvenAndOdd(6 * P);
    rt::Window* window = start(browse::Equ_make_Brw, "EQU_MAKE_BRW$BROWSEWINDOW");
    ASSERT_NE(window, nullptr);
    support::Driver browse(*window);
    browse.keys(BrowseFind, "even");
    ASSERT_TRUE(browse.settle());
    const int shownColumn = 2;
    EXPECT_EQ(shownModels(browse, shownColumn), evens(0, P));
    browse.key(BrowseList, Qt::Key_PageDown);
    ASSERT_TRUE(browse.settle());
    // The second page skips P matches, which are 2 * P items: with P = 10 it starts at model 20,
    // not at 10.
    EXPECT_EQ(shownModels(browse, shownColumn), evens(2 * P, P));
    browse.key(BrowseList, Qt::Key_End, Qt::ControlModifier);
    ASSERT_TRUE(browse.settle());
    // The last page holds the final P even models: with P = 10 it runs from 40 to 58.
    EXPECT_EQ(shownModels(browse, shownColumn), evens(6 * P - 2 * P, P)) << "the last found";
    // Up and Ctrl+Home are sent without settling in between, so the second key may meet a list
    // still busy with the first.
    browse.key(BrowseList, Qt::Key_Up);
    browse.key(BrowseList, Qt::Key_Home, Qt::ControlModifier);
    ASSERT_TRUE(browse.settle());
    EXPECT_EQ(shownModels(browse, shownColumn), evens(0, P));
}

TEST_F(Find, FindsByTheVendorsNameAndSeesAnotherStationsChange) {
    addVendor("V1", "Lens Palace");
    addItem({"Lens", "Nikon", "Micro 105", "10.00", "V1", ""});
    addItem({"Body", "Canon", "R5", "10.00", "", "from the lens palace sale"});
    addItem({"Body", "Leica", "M6", "10.00", "", ""});
    rt::Window* window = start(browse::Equ_Cat_Brw, "EQU_CAT_BRW$BROWSEWINDOW");
    ASSERT_NE(window, nullptr);
    support::Driver browse(*window);
    browse.keys(BrowseFind, "PALACE");
    ASSERT_TRUE(browse.settle());
    const auto models = [&] {
        std::vector<std::string> out;
        for (const auto& row : browse.rows(BrowseList))
            out.push_back(row[2]);
        return out;
    };
    // R5 matches through its notes and Micro 105 through its vendor's name; M6 has neither yet.
    EXPECT_EQ(models(), (std::vector<std::string>{"R5", "Micro 105"}));
    // Two words, typed with the blank between them.
    press(*window, BrowseFind, Qt::Key_Escape);
    for (const char* typed : {"palace ", "sale"}) {
        browse.keys(BrowseFind, typed);
        ASSERT_TRUE(browse.settle()); // the list follows each key
    }
    EXPECT_EQ(window->text(BrowseFind), "palace sale");
    // The vendor's name ends at "Palace", so only the notes of R5 contain both words in a row.
    EXPECT_EQ(models(), (std::vector<std::string>{"R5"}));
    press(*window, BrowseFind, Qt::Key_Escape);
    browse.keys(BrowseFind, "PALACE");
    ASSERT_TRUE(browse.settle());

    OtherStation other;
    EXPECT_EQ(other.change("M6", "DESCRIPTION", "Lens Palace sale"), "");
    // Nothing is typed again: the entry still holds "PALACE", and coming back to the window must
    // be enough for M6 to join the list in its sorted place.
    comeBack(*window);
    EXPECT_EQ(models(), (std::vector<std::string>{"R5", "M6", "Micro 105"}));
}

// The form a browse calls reads the whole file on the browse's chain, not what was found: a new
// item's number follows the last of every item.
TEST_F(Find, TheFormItCallsReadsEveryItem) {
    addItems(2 * P);
    FormLog log;
    std::vector<std::string> lastModels;
    support::Wired form(procedure::ProcedureId::Equip_Form, [&] {
        return updateForm(KitEqu, {KIT_CATALOG, KIT_MODEL}, log, [&] {
            // Reading the last record overwrites the buffer that holds the new item, so its
            // contents are kept here and put back afterwards.
            const rec::Record typed = KitEqu.buffer();
            // Starting from the end of the record number key, one step back gives the last item of
            // the whole file.
            if (KitEqu.setEnd(KIT_RECORDNOKEY) && KitEqu.previous(false))
                lastModels.push_back(KIT_MODEL.get());
            KitEqu.buffer() = typed;
            (void)KIT_RECORDNO.set(10000);
        });
    });
    rt::Window* window = start(browse::Equ_Cat_Brw, "EQU_CAT_BRW$BROWSEWINDOW");
    ASSERT_NE(window, nullptr);
    support::Driver browse(*window);
    // The full model of item 3 narrows the list to one row, so a form that saw only the found
    // items would report M0003 as the last.
    browse.keys(BrowseFind, model(3));
    ASSERT_TRUE(browse.settle());
    ASSERT_EQ(shownModels(browse), std::vector<int>{3});
    browse.press(BrowseInsert);
    rt::Window* formWindow = support::waitForWindow("UPDATE$FORM");
    ASSERT_NE(formWindow, nullptr);
    // The new model contains "M0003", the text still in the find entry, so the item belongs in the
    // narrowed list.
    support::Driver(*formWindow).type(2, "M0003b");
    support::Driver(*formWindow).press(FormOk);
    // The form must be gone before the list is checked, because the browse takes up the new item
    // after the form returns.
    ASSERT_TRUE(support::runUntil([] { return support::openWindows("UPDATE$FORM").empty(); }));
    ASSERT_TRUE(browse.settle());
    // A single entry, the last of all 2 * P items: with P = 10 that is M0019, although the list
    // showed only M0003.
    EXPECT_EQ(lastModels, std::vector<std::string>{model(2 * P - 1)});
    EXPECT_EQ(browse.rows(BrowseList).size(), 2u) << "the new item is found too";
}

} // namespace
} // namespace browse::testing
