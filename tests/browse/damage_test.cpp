// Damage deep inside a file, which the open's checks do not reach, met when the user scrolls to
// it: the browses, the cross-reference and the lookups put it to the user as the open does (an
// invalid file ends the application after its message; a damaged key is offered for rebuilding).
#include "app/procedure/procedure_list.h"
#include "tests/browse/fixture.h"
#include "tests/support/damage.h"
#include "tests/support/halt.h"
#include "tests/support/message_boxes.h"
#include "tests/support/run.h"
#include "tests/support/wired.h"
#include "toolkit/windows/message.h"

#include <gtest/gtest.h>
#include <optional>

namespace browse::testing {
namespace {

using namespace data;
using ::testing::HasSubstr;
using ::testing::StartsWith;

constexpr int Items = 400;
constexpr int ManyItems = 3000; // an index of several leaves

class Damage : public BrowseTest {
protected:
    void SetUp() override {
        SKIP_ON_SERVER("damaged pages of the files");
        BrowseTest::SetUp();
    }
    // Pages the list down until a message box was shown or the end was reached twice over.
    void pageDownThrough(support::Driver& browse, const support::MessageBoxes& boxes) {
        for (int press = 0; press < ManyItems && boxes.shown().empty(); ++press) {
            browse.key(BrowseList, Qt::Key_PageDown);
            browse.settle();
            support::settle();
        }
        ASSERT_TRUE(support::runUntil([&] { return boxes.allShown(); }));
    }
};

// A browse paged onto damage that ends the application: a damaged table page, or a damaged key
// whose rebuild the user refuses.
struct Ending {
    const char* name;
    rt::ProcedureEntry procedure;
    const char* window;
    const char* damaged; // the table or the index
    int items;
    const char* caption;
    const char* text; // its start
    rt::Button answer;
    const char* halt;
};

class DamageEnds : public Damage, public ::testing::WithParamInterface<Ending> {};

TEST_P(DamageEnds, PagingOntoItEndsTheApplicationAfterItsMessage) {
    const Ending& c = GetParam();
    addVendor("0001", "Alpha Photo");
    addItems(c.items, 3, "0001");
    support::breakMiddleLeaf("KITEQU", c.damaged);
    rt::Window* window = start(c.procedure, c.window);
    ASSERT_NE(window, nullptr);
    support::Driver browse(*window);

    support::HaltCatcher halts;
    support::MessageBoxes boxes;
    boxes.expect(c.caption, StartsWith(c.text), c.answer);
    pageDownThrough(browse, boxes);
    ASSERT_TRUE(support::runUntil([&] { return halts.text().has_value(); }));
    EXPECT_EQ(*halts.text(), c.halt);
    ASSERT_EQ(boxes.shown().size(), 1u) << "one message however often the damage is met";
    EXPECT_THAT(boxes.shown()[0].text, HasSubstr("KITEQU")) << "the file's name on disk";
}

constexpr const char* InvalidFileText = "Error: (Invalid file: database disk image is malformed";
constexpr const char* InvalidKeyText =
    "KITEQU key file is invalid.  Do you want to rebuild the key?";

INSTANTIATE_TEST_SUITE_P(
    Browses, DamageEnds,
    ::testing::Values(
        Ending{"EquipmentByCategory", browse::Equ_Cat_Brw, "EQU_CAT_BRW$BROWSEWINDOW", "KitEqu",
               Items, "Invalid File", InvalidFileText, rt::ButtonOk, "Invalid File!"},
        Ending{"EquipmentByMake", browse::Equ_make_Brw, "EQU_MAKE_BRW$BROWSEWINDOW", "KitEqu",
               Items, "Invalid File", InvalidFileText, rt::ButtonOk, "Invalid File!"},
        Ending{"CrossReference", browse::Vend_Xref_Brw, "VEND_XREF_BRW$BROWSEWINDOW", "KitEqu",
               Items, "Invalid File", InvalidFileText, rt::ButtonOk, "Invalid File!"},
        Ending{"KeyRebuildRefused", browse::Equ_Cat_Brw, "EQU_CAT_BRW$BROWSEWINDOW", "EQUCATKEY",
               ManyItems, "Invalid Key", InvalidKeyText, rt::ButtonNo, "Invalid Key!"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Damage, ADamagedKeyIsOfferedForRebuildingAndTheBrowseGoesOnAfterYes) {
    addItems(ManyItems);
    support::breakMiddleLeaf("KITEQU", "EQUCATKEY");
    rt::Window* window = start(browse::Equ_Cat_Brw, "EQU_CAT_BRW$BROWSEWINDOW");
    ASSERT_NE(window, nullptr);
    support::Driver browse(*window);
    support::HaltCatcher halts;
    support::MessageBoxes boxes;
    boxes.expect("Invalid Key", InvalidKeyText, rt::ButtonYes);
    pageDownThrough(browse, boxes);
    support::settle();
    EXPECT_FALSE(halts.text().has_value());

    browse.key(BrowseList, Qt::Key_End, Qt::ControlModifier);
    ASSERT_TRUE(browse.settle());
    EXPECT_EQ(shownModels(browse).back(), ManyItems - 1) << "the rebuilt key reads to the end";
    browse.key(BrowseList, Qt::Key_Home, Qt::ControlModifier);
    ASSERT_TRUE(browse.settle());
    EXPECT_EQ(shownModels(browse).front(), 0);
    EXPECT_EQ(boxes.shown().size(), 1u);
}

// The category lookup reads its one field from the key alone, so the damage it can meet is the
// key's.
TEST_F(Damage, ALookupScrolledOntoADamagedKeyOffersTheRebuild) {
    support::Wired lookupWired{procedure::ProcedureId::Cat_Lup, browse::Cat_Lup};
    ASSERT_TRUE(beginTransaction({KitCat}, 5));
    for (int i = 0; i < ManyItems; ++i)
        addCategory("Category " + std::to_string(10000 + i));
    ASSERT_TRUE(commitTransaction());
    support::breakMiddleLeaf("KITCAT", "CATALOGKEY");
    LookupResult result;
    rt::Window* window = openCategoryLookup(result);
    ASSERT_NE(window, nullptr);
    support::Driver lookup(*window);

    support::HaltCatcher halts;
    support::MessageBoxes boxes;
    boxes.expect("Invalid Key", StartsWith("KITCAT key file is invalid."), rt::ButtonYes);
    pageDownThrough(lookup, boxes);
    lookup.key(BrowseList, Qt::Key_End, Qt::ControlModifier);
    ASSERT_TRUE(lookup.settle());
    EXPECT_EQ(lookup.rows(BrowseList).back().at(0),
              "Category " + std::to_string(10000 + ManyItems - 1));
    EXPECT_FALSE(halts.text().has_value());
    lookup.press(BrowseClose);
    ASSERT_TRUE(support::runUntil([&] { return result.done; }));
}

} // namespace
} // namespace browse::testing
