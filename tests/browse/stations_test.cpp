// Changes made elsewhere: by another station on a connection of its own or in a process of its
// own, they show when the browse regains the focus, and a highlighted record deleted there does
// not break scrolling. Two browses of the same file on two chains scroll between each other's
// events and never see each other's rows.
#include "app/procedure/procedure_list.h"
#include "tests/browse/fixture.h"
#include "tests/support/other_process.h"
#include "tests/support/run.h"

#include <gtest/gtest.h>

namespace browse::testing {
namespace {

using namespace data;

constexpr const char* EquCat = "EQU_CAT_BRW$BROWSEWINDOW";

// Another station in a process of its own: the helper changes the catalogue in the work folder.
std::string inAnotherProcess(const std::vector<std::string>& arguments) {
    std::vector<std::string> program{BROWSE_STATION_HELPER};
    program.insert(program.end(), arguments.begin(), arguments.end());
    support::OtherProcess helper(program);
    const std::string out = helper.line();
    helper.wait();
    if (out.empty())
        return "the helper ended without a word";
    return out == "done" ? "" : out;
}

class Stations : public BrowseTest {
protected:
    void SetUp() override {
        BrowseTest::SetUp();
        P = pageSizeOf(windows::EQU_CAT_BRW_BROWSEWINDOW);
        ASSERT_GE(P, 7);
        addItems(3 * P);
        window = start(browse::Equ_Cat_Brw, EquCat);
        ASSERT_NE(window, nullptr);
    }

    int P = 0;
    rt::Window* window = nullptr;
};

TEST_F(Stations, ChangesOfAnotherStationShowWhenTheBrowseRegainsTheFocus) {
    struct Case {
        const char* name;
        std::function<std::string()> change;
        std::vector<int> first; // the first items shown afterwards (-1: a model not numbered)
    };
    OtherStation other;
    const QStringList noArguments;
    const std::vector<Case> cases = {
        {"inserted on a connection of its own",
         [&] {
             return other.add({"Cat000", "New", model(900)});
         },
         {0, 1, 2, 900, 3}},
        {"changed on a connection of its own",
         [&] { return other.change(model(1), "MODEL", "Changed"); },
         {0, -1, 2, 900, 3}},
        {"deleted on a connection of its own",
         [&] { return other.remove(model(2)); },
         {0, -1, 900, 3, 4}},
        {"inserted in a process of its own",
         [&] {
             return inAnotherProcess({"add", "Cat001", model(901)});
         },
         {0, -1, 900, 3, 4, 5, 901}},
        {"changed in a process of its own",
         [&] {
             return inAnotherProcess({"change", model(3), "MODEL", model(903)});
         },
         {0, -1, 900, 903, 4, 5, 901}},
        {"deleted in a process of its own",
         [&] {
             return inAnotherProcess({"delete", model(4)});
         },
         {0, -1, 900, 903, 5, 901}},
    };
    support::Driver browse(*window);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::vector<std::string>> before = browse.rows(BrowseList);
        ASSERT_EQ(c.change(), "");
        EXPECT_EQ(browse.rows(BrowseList), before) << "nothing shows before the focus returns";
        comeBack(*window);
        const std::vector<int> shown = shownModels(browse);
        ASSERT_GE(shown.size(), c.first.size());
        EXPECT_EQ(std::vector<int>(shown.begin(), shown.begin() + long(c.first.size())), c.first);
        EXPECT_EQ(shown.size(), std::size_t(P));
    }
}

// The highlighted record, and the page's first, deleted elsewhere: scrolling from them goes on
// from where they stood, and skips nothing that is still there.
TEST_F(Stations, AHighlightedRecordDeletedElsewhereDoesNotBreakScrolling) {
    OtherStation other;
    support::Driver browse(*window);
    browse.click(BrowseList, P);
    ASSERT_TRUE(browse.settle());
    ASSERT_EQ(other.remove(model(P - 1)), ""); // the highlighted, last row
    ASSERT_EQ(other.remove(model(0)), "");     // the first row
    browse.key(BrowseList, Qt::Key_Down);
    ASSERT_TRUE(browse.settle());
    // The deleted row stays on the page until the next re-read; the record after it came in.
    EXPECT_EQ(shownModels(browse), span(1, P));
    EXPECT_EQ(browse.highlighted(BrowseList), P);
    browse.key(BrowseList, Qt::Key_PageDown);
    ASSERT_TRUE(browse.settle());
    EXPECT_EQ(shownModels(browse), span(P + 1, P));
    // Back up: fewer than a page is left before it, the deleted ones not among them.
    browse.key(BrowseList, Qt::Key_PageUp);
    ASSERT_TRUE(browse.settle());
    std::vector<int> expected = span(1, P - 2);
    expected.insert(expected.end(), {P, P + 1});
    EXPECT_EQ(shownModels(browse), expected);
    EXPECT_EQ(window->list(BrowseList).thumb(), 0);
    comeBack(*window);
    EXPECT_EQ(shownModels(browse), expected);
}

// Two browses of the equipment file, each on its own chain, given their keys together so that
// their passes interleave: each shows its own page and its chain's buffer holds its own
// highlighted row.
TEST_F(Stations, TwoBrowsesOfOneFileOnTwoChainsKeepTheirOwnRows) {
    rt::Window* second = start(browse::Equ_Cat_Brw, EquCat);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second->chain(), window->chain());
    support::Driver a(*window);
    support::Driver b(*second);
    struct Key {
        int key;
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    };
    struct Step {
        Key forA, forB;
        int firstA, highlightA, firstB, highlightB;
    };
    const Key Down{Qt::Key_Down}, Up{Qt::Key_Up}, PageDown{Qt::Key_PageDown},
        PageUp{Qt::Key_PageUp}, Top{Qt::Key_Home, Qt::ControlModifier},
        Bottom{Qt::Key_End, Qt::ControlModifier};
    const std::vector<Step> steps = {
        {PageDown, Bottom, P, 1, 2 * P, P},
        {Up, Down, P - 1, 1, 2 * P, P},
        {PageDown, PageUp, 2 * P - 1, 1, P, P},
        {Top, Up, 0, 1, P, P - 1},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        const Step& s = steps[i];
        a.key(BrowseList, s.forA.key, s.forA.modifiers);
        b.key(BrowseList, s.forB.key, s.forB.modifiers);
        ASSERT_TRUE(a.settle());
        ASSERT_TRUE(b.settle());
        EXPECT_EQ(shownModels(a), span(s.firstA, P));
        EXPECT_EQ(a.highlighted(BrowseList), s.highlightA);
        EXPECT_EQ(shownModels(b), span(s.firstB, P));
        EXPECT_EQ(b.highlighted(BrowseList), s.highlightB);
        for (support::Driver* d : {&a, &b}) {
            const int row = d->highlighted(BrowseList);
            const std::string shownModel = d->rows(BrowseList).at(std::size_t(row - 1)).at(2);
            const rt::AsChain as(d->window().chain());
            EXPECT_EQ(KIT_MODEL.get(), shownModel);
        }
    }
}

} // namespace
} // namespace browse::testing
