// The vendor equipment cross-reference: the drop list of vendors sorted by name, the equipment of
// the vendor it shows and of no other, choosing the same or another vendor, the ends of the
// vendor's range, the hidden Insert, a vendor without equipment, no vendors at all, and the user's
// vendor kept current when the window regains the focus.
#include "app/procedure/procedure_list.h"
#include "tests/browse/fixture.h"
#include "tests/support/run.h"
#include "tests/support/wired.h"

#include <gtest/gtest.h>

namespace browse::testing {
namespace {

using namespace data;
using windows::XrefVendors;
using Rows = std::vector<std::vector<std::string>>;

constexpr const char* Xref = "VEND_XREF_BRW$BROWSEWINDOW";

class Xrefs : public BrowseTest {
protected:
    void SetUp() override {
        BrowseTest::SetUp();
        P = pageSizeOf(windows::VEND_XREF_BRW_BROWSEWINDOW);
        ASSERT_GE(P, 5);
    }
    // Vendors by number: 0001 Zeta Cameras, 0002 Alpha Photo, 0003 Mid Lens, 0004 Empty
    // Supplies. Items 0 .. 2P+2 bought from Alpha, then 3 from Mid Lens, 5 from Zeta and one from
    // nobody, written in turns so that their record numbers mix.
    void addCatalogue() {
        zeta = addVendor("0001", "Zeta Cameras");
        alpha = addVendor("0002", "Alpha Photo");
        mid = addVendor("0003", "Mid Lens");
        addVendor("0004", "Empty Supplies");
        int alphaItems = 0, others = 0;
        while (alphaItems < 2 * P + 3) {
            addItem({"Lens", "Make", model(alphaItems), "10.00", "0002"});
            ++alphaItems;
            if (others < 3)
                addItem({"Flash", "Make", model(100 + others), "10.00", "0003"});
            else if (others < 8)
                addItem({"Tripod", "Make", model(200 + others), "10.00", "0001"});
            else if (others == 8)
                addItem({"Bag", "Make", model(300), "10.00", ""});
            ++others;
        }
    }
    support::Driver open() {
        rt::Window* window = start(browse::Vend_Xref_Brw, Xref);
        EXPECT_NE(window, nullptr);
        return support::Driver(*window);
    }
    std::string currentVendor(const support::Driver& xref) const {
        const rt::AsChain as(xref.window().chain());
        return VEN_VENDORID.get();
    }
    void act(support::Driver& xref, int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        xref.key(BrowseList, qtKey, modifiers);
        ASSERT_TRUE(xref.settle());
    }
    void choose(support::Driver& xref, int row) {
        xref.choose(XrefVendors, row);
        ASSERT_TRUE(xref.settle());
    }

    int P = 0;
    std::int64_t zeta = 0, alpha = 0, mid = 0;
};

TEST_F(Xrefs, OpensWithTheFirstVendorByNameAndItsEquipment) {
    addCatalogue();
    support::Driver xref = open();
    EXPECT_EQ(xref.rows(XrefVendors), (Rows{{"Alpha Photo", "0002"},
                                            {"Empty Supplies", "0004"},
                                            {"Mid Lens", "0003"},
                                            {"Zeta Cameras", "0001"}}));
    EXPECT_EQ(xref.highlighted(XrefVendors), 1);
    EXPECT_EQ(xref.window().text(XrefVendors), "Alpha Photo");
    EXPECT_EQ(xref.window().focusedControl(), XrefVendors);
    EXPECT_EQ(currentVendor(xref), "0002");
    EXPECT_EQ(shownModels(xref), span(0, P));
    EXPECT_EQ(xref.highlighted(BrowseList), 1);
    EXPECT_EQ(xref.window().list(BrowseList).thumb(), 50);
    EXPECT_TRUE(xref.window().isControlHidden(BrowseInsert));
    EXPECT_TRUE(xref.window().isControlHidden(BrowseDelete));
    EXPECT_TRUE(xref.window().isControlHidden(BrowseSelect));
    EXPECT_EQ(xref.window().text(BrowseChange), "&View");
}

TEST_F(Xrefs, ChoosingAVendorShowsItsEquipmentFromTheFirstRow) {
    addCatalogue();
    support::Driver xref = open();
    act(xref, Qt::Key_PageDown);
    xref.click(BrowseList, 3);
    ASSERT_TRUE(xref.settle());
    struct Case {
        const char* name;
        int vendorRow;
        std::string vendor;
        std::vector<int> shown;
        int highlight;
        int thumb;
    };
    const std::vector<Case> cases = {
        {"the vendor already shown: nothing changes", 1, "0002", span(P, P), 3, 50},
        {"another vendor: its equipment from the first", 3, "0003", {100, 101, 102}, 1, 0},
        {"a vendor with no equipment", 2, "0004", {}, 0, 0},
        {"back to the first", 1, "0002", span(0, P), 1, 50},
        {"the last by name", 4, "0001", {203, 204, 205, 206, 207}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        choose(xref, c.vendorRow);
        EXPECT_EQ(currentVendor(xref), c.vendor);
        EXPECT_EQ(shownModels(xref), c.shown);
        EXPECT_EQ(xref.highlighted(BrowseList), c.highlight);
        EXPECT_EQ(xref.window().list(BrowseList).thumb(), c.thumb);
        const bool empty = c.shown.empty();
        EXPECT_EQ(xref.window().isControlDisabled(BrowseList), empty);
        EXPECT_TRUE(xref.canPress(BrowseClose));
    }
}

// The ends of the key are the ends of the vendor's range: the records of the vendors before and
// after it stop every fill.
TEST_F(Xrefs, TheListEndsWhereTheVendorsEquipmentEnds) {
    addCatalogue();
    support::Driver xref = open();
    const int N = 2 * P + 3;
    act(xref, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(shownModels(xref), span(N - P, P));
    EXPECT_EQ(xref.highlighted(BrowseList), P);
    EXPECT_EQ(xref.window().list(BrowseList).thumb(), 100);
    act(xref, Qt::Key_Down); // reads the next vendor's first item and stops
    EXPECT_EQ(shownModels(xref), span(N - P, P));
    EXPECT_EQ(xref.window().list(BrowseList).thumb(), 100);
    act(xref, Qt::Key_PageDown);
    EXPECT_EQ(shownModels(xref), span(N - P, P));
    act(xref, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(shownModels(xref), span(0, P));
    act(xref, Qt::Key_Up); // reads the previous vendor's last item and stops
    EXPECT_EQ(shownModels(xref), span(0, P));
    EXPECT_EQ(xref.window().list(BrowseList).thumb(), 0);
    {
        const rt::AsChain as(xref.window().chain());
        EXPECT_EQ(KIT_VENDORID.get(), "0002") << "the row, not the record the stop read";
        EXPECT_EQ(KIT_MODEL.get(), model(0));
    }
}

// Insert is hidden, but the Insert key calls Equip_View with a cleared item of the current
// vendor; View calls it with the highlighted item.
TEST_F(Xrefs, TheInsertKeyStartsAnItemOfTheCurrentVendor) {
    addCatalogue();
    FormLog log;
    support::Wired view(procedure::ProcedureId::Equip_View, [&] {
        return updateForm(KitEqu, {KIT_CATALOG, KIT_MODEL}, log,
                          [] { (void)KIT_RECORDNO.set(5000); });
    });
    support::Driver xref = open();
    choose(xref, 3); // Mid Lens
    xref.key(BrowseList, Qt::Key_Insert);
    rt::Window* form = support::waitForWindow("UPDATE$FORM");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(log.request, procedure::RequestInsert);
    EXPECT_EQ(KIT_VENDORID.get(log.seen), "0003");
    EXPECT_EQ(KIT_MODEL.get(log.seen), "");
    support::Driver(*form).type(2, model(150));
    support::Driver(*form).press(FormOk);
    ASSERT_TRUE(support::runUntil([] { return support::openWindows("UPDATE$FORM").empty(); }));
    ASSERT_TRUE(xref.settle());
    EXPECT_EQ(shownModels(xref), (std::vector<int>{100, 101, 102, 150}));
    EXPECT_EQ(xref.highlighted(BrowseList), 4);

    xref.click(BrowseList, 2);
    ASSERT_TRUE(xref.settle());
    xref.press(BrowseChange);
    form = support::waitForWindow("UPDATE$FORM");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(log.request, procedure::RequestChange);
    EXPECT_EQ(KIT_MODEL.get(log.seen), model(101));
    support::Driver(*form).press(FormCancel);
    ASSERT_TRUE(support::runUntil([] { return support::openWindows("UPDATE$FORM").empty(); }));
    ASSERT_TRUE(xref.settle());
    EXPECT_EQ(xref.highlighted(BrowseList), 2);
}

// On a gain of focus the vendor list is read again: the user's vendor stays current while it is
// on file, renamed or not; when it has gone, the first by name is.
TEST_F(Xrefs, TheUsersVendorStaysCurrentWhenTheFocusReturns) {
    addCatalogue();
    support::Driver xref = open();
    choose(xref, 3); // Mid Lens
    addVendor("0005", "Beta Optics");
    ASSERT_TRUE(KitVen.getByNumber(mid));
    ASSERT_TRUE(VEN_NAME.set("Mid Lenses"));
    ASSERT_TRUE(KitVen.rewrite());
    comeBack(xref.window());
    EXPECT_EQ(xref.rows(XrefVendors).size(), 5u);
    EXPECT_EQ(xref.window().text(XrefVendors), "Mid Lenses");
    EXPECT_EQ(currentVendor(xref), "0003");
    EXPECT_EQ(shownModels(xref), (std::vector<int>{100, 101, 102}));

    ASSERT_TRUE(KitVen.getByNumber(mid));
    ASSERT_TRUE(KitVen.remove());
    comeBack(xref.window());
    EXPECT_EQ(xref.window().text(XrefVendors), "Alpha Photo");
    EXPECT_EQ(currentVendor(xref), "0002");
    EXPECT_EQ(shownModels(xref), span(0, P));
    EXPECT_EQ(xref.highlighted(BrowseList), 1);
}

// Without vendors the current vendor number is blank: the list shows the items bought from
// nobody.
TEST_F(Xrefs, WithNoVendorsTheItemsOfNoVendorShow) {
    addItem({"Lens", "Make", model(1), "10.00", "0002"});
    addItem({"Bag", "Make", model(2), "10.00", ""});
    addItem({"Flash", "Make", model(3), "10.00", ""});
    support::Driver xref = open();
    EXPECT_TRUE(xref.rows(XrefVendors).empty());
    EXPECT_EQ(currentVendor(xref), "");
    EXPECT_EQ(shownModels(xref), (std::vector<int>{2, 3}));
}

} // namespace
} // namespace browse::testing
