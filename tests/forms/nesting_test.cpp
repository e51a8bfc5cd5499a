// Forms called from lookups called from forms: the record a form is editing stays exactly as it
// was while a lookup and the form it calls rename its category, and while a browse of the same
// file on another chain reads meanwhile.
#include "app/procedure/procedure.h"
#include "app/procedures/forms/equip_form.h"
#include "app/procedures/forms/equip_view.h"
#include "app/procedures/forms/lookup_forms.h"
#include "app/procedures/forms/pers_form.h"
#include "app/procedures/forms/vend_form.h"
#include "core/dictionary/field_values.h"
#include "tests/forms/fixture.h"
#include "tests/forms/messages.h"
#include "toolkit/procedures/scheduler.h"

#include <gtest/gtest.h>

namespace forms::testing {
namespace {

class Nesting : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        addCatalogue();
        wireTestLookups();
    }
    // The lookup open now, waited for.
    Driver lookup() { return Driver(window(TestLookupWindow)); }
    void lookupClosed() {
        ASSERT_TRUE(
            support::runUntil([] { return support::openWindow(TestLookupWindow) == nullptr; }));
    }
};

// Equip_Form (item 1, category Lens, the model typed over) -> Cat_Lup -> Cat_Form renames Lens
// to Optic: the cascade carries both Lens items, and the form's record, buffer and current record,
// stay exactly as they were. The rename is the form's own doing, not another station's: its save
// compares the stored item with a saved copy that followed the cascade, and writes the edit.
TEST_F(Nesting, RenamingTheFormsCategoryFromItsLookupLeavesTheFormsRecordAsItWas) {
    auto call =
        callForm(ProcedureId::Equip_Form, RequestChange, KitEqu, [] { KitEqu.getByNumber(1); });
    Driver form(window(EquipWindow));
    type(form, EquipModel, "edited");
    const rec::Record editing = bufferOf(form.window(), KitEqu);

    press(form, EquipCategoryLookup);
    Driver categories = lookup();
    EXPECT_EQ(catLup.primed, "Lens");
    press(categories, LookupChange);
    Driver rename(window(CatWindow));
    EXPECT_EQ(rename.window().text(LookupFormStatus), "Record will be Changed");
    type(rename, LookupFormEntry, "Optic");
    press(rename, LookupFormOk);
    ASSERT_TRUE(support::runUntil([] { return support::openWindow(CatWindow) == nullptr; }));
    for (std::int64_t item : {1, 2})
        EXPECT_EQ(KIT_CATALOG.get(stored(KitEqu).at(item)), "Optic");
    press(categories, LookupClose);
    lookupClosed();
    settle(form.window());

    EXPECT_EQ(bufferOf(form.window(), KitEqu), editing);
    EXPECT_EQ(form.window().text(EquipCategory), "Lens");
    {
        const rt::AsChain as(form.window().chain());
        EXPECT_EQ(KitEqu.here().recordNumber(), 1) << "the form's current record";
    }

    // OK: "Lens" is no longer on file, so the lookup opens; choosing Optic, the save finds the
    // stored item as the form's own cascade left it, and writes the edit.
    press(form, EquipOk);
    Driver again = lookup();
    EXPECT_EQ(catLup.primed, "Lens");
    type(again, LookupKeyEntry, "Optic");
    press(again, LookupSelect);
    lookupClosed();
    ASSERT_TRUE(returned(call));
    EXPECT_EQ(call->response, ResponseCompleted);
    const Snapshot items = stored(KitEqu);
    EXPECT_EQ(KIT_MODEL.get(items.at(1)), "edited");
    EXPECT_EQ(KIT_CATALOG.get(items.at(1)), "Optic");
    EXPECT_EQ(KIT_NOTES.get(items.at(1)), "notes of item 1");
    EXPECT_EQ(KIT_CATALOG.get(items.at(2)), "Optic");
}

// A rename from the form's lookup that fails (the new name exists) carries nothing, in the file
// or in the form's saved copy: the form then saves its edit over the item as it was.
TEST_F(Nesting, AFailedRenameFromTheFormsLookupLeavesItsSavedCopyAsItWas) {
    auto call =
        callForm(ProcedureId::Equip_Form, RequestChange, KitEqu, [] { KitEqu.getByNumber(1); });
    Driver form(window(EquipWindow));
    type(form, EquipModel, "edited");
    press(form, EquipCategoryLookup);
    Driver categories = lookup();
    press(categories, LookupChange);
    Driver rename(window(CatWindow));
    type(rename, LookupFormEntry, "Flash");
    boxes.expect("Update Operation Error",
                 Eq(updateErrorText("Creates duplicate key (5)", "KitCat")), rt::ButtonOk);
    boxes.expect("Record Update Error", Eq(ChangingErrorText), rt::ButtonNo);
    press(rename, LookupFormOk);
    ASSERT_TRUE(support::runUntil([] { return support::openWindow(CatWindow) == nullptr; }));
    press(categories, LookupClose);
    lookupClosed();
    EXPECT_EQ(KIT_CATALOG.get(stored(KitEqu).at(1)), "Lens");

    press(form, EquipOk);
    ASSERT_TRUE(returned(call));
    EXPECT_EQ(call->response, ResponseCompleted);
    EXPECT_EQ(KIT_MODEL.get(stored(KitEqu).at(1)), "edited");
    EXPECT_EQ(KIT_CATALOG.get(stored(KitEqu).at(1)), "Lens");
}

// A rename made by another window of this station while the form waits is not the form's own:
// another chain's Cat_Form renames the form's category between two passes of its loop, and the
// save meets it as another station's change.
TEST_F(Nesting, ARenameByAnotherWindowIsStillAConflict) {
    auto call =
        callForm(ProcedureId::Equip_Form, RequestChange, KitEqu, [] { KitEqu.getByNumber(1); });
    Driver form(window(EquipWindow));
    type(form, EquipModel, "edited");
    auto renaming = callForm(ProcedureId::Cat_Form, RequestChange, KitCat, [] {
        (void)CAT_CATALOG.set("Lens");
        KitCat.getByKey(CAT_CATALOGKEY);
    });
    Driver rename(window(CatWindow));
    type(rename, LookupFormEntry, "Optic");
    press(rename, LookupFormOk);
    ASSERT_TRUE(returned(renaming));
    EXPECT_EQ(KIT_CATALOG.get(stored(KitEqu).at(1)), "Optic");

    type(form, EquipCategory, "Optic");
    boxes.expect("Update Operation Error", Eq(ChangedByAnotherText), rt::ButtonOk);
    boxes.expect("Record Update Error", Eq(ChangingErrorText), rt::ButtonNo);
    press(form, EquipOk);
    ASSERT_TRUE(returned(call));
    EXPECT_EQ(call->response, ResponseCancelled);
    EXPECT_EQ(KIT_MODEL.get(stored(KitEqu).at(1)), "Model 1");
}

// Four levels on one chain: the caller -> Equip_Form -> Vend_Brw -> Vend_Form adding a vendor,
// chosen in the lookup and saved with the new item.
TEST_F(Nesting, ANewVendorAddedFromTheFormsLookupIsChosenAndSaved) {
    auto call = callForm(ProcedureId::Equip_Form, RequestInsert, KitEqu);
    Driver form(window(EquipWindow));
    type(form, EquipCategory, "Flash");
    type(form, EquipMake, "Canon");
    type(form, EquipCount, "1");
    press(form, EquipVendorLookup);
    Driver vendors = lookup();
    press(vendors, LookupInsert);
    Driver vendor(window("VEND_FORM$FORMWINDOW"));
    EXPECT_EQ(vendor.window().title(), "Update Vendor Record  (New)");
    type(vendor, VendName, "Harbour Cameras");
    press(vendor, VendOk);
    ASSERT_TRUE(
        support::runUntil([] { return support::openWindow("VEND_FORM$FORMWINDOW") == nullptr; }));
    type(vendors, LookupKeyEntry, "   4");
    press(vendors, LookupSelect);
    lookupClosed();
    settle(form.window());
    EXPECT_EQ(form.window().text(EquipVendorName), "Harbour Cameras");
    EXPECT_EQ(KIT_RECORDNO.get(bufferOf(form.window(), KitEqu)), 5);
    press(form, EquipOk);
    ASSERT_TRUE(returned(call));
    EXPECT_EQ(call->response, ResponseCompleted);
    EXPECT_EQ(KIT_VENDORID.get(stored(KitEqu).rbegin()->second), "   4");
    EXPECT_EQ(VEN_NAME.get(stored(KitVen).rbegin()->second), "Harbour Cameras");
}

// A browse of the equipment on a chain of its own, refreshing its page on every tick: it reads
// through the file and changes its own buffer, and counts its passes.
struct Browse {
    int passes = 0;
    bool stop = false;
};

rt::Task<> browseEquipment(Browse& browse) {
    static const rt::WindowDef def{
        .name = "TEST_BROWSE$WINDOW",
        .kind = rt::WindowKind::Ordinary,
        .title = "Browse",
        .place = rt::Rect{200, 10, 60, 30},
        .timer = 1,
    };
    procedure::Procedure proc("Test_Browse");
    rt::Window& window = proc.createWindow(def);
    co_await proc.run([&]() -> rt::Task<> {
        proc.begin();
        co_await proc.openFiles(KitEqu);
        proc.showWindow(false);
        while (co_await window.nextEvent()) {
            if (window.event() != rt::EventKind::Timer)
                continue;
            if (browse.stop) {
                window.postClose();
                continue;
            }
            KitEqu.setStart(KIT_EQUCATKEY);
            while (KitEqu.next(false))
                (void)KIT_MODEL.set("seen by the browse");
            KitEqu.getByNumber(1);
            (void)KIT_NOTES.set("the browse's own buffer");
            ++browse.passes;
        }
    });
}

TEST_F(Nesting, ABrowseOfTheSameFileOnAnotherChainDoesNotDisturbTheForm) {
    auto call =
        callForm(ProcedureId::Equip_Form, RequestChange, KitEqu, [] { KitEqu.getByNumber(1); });
    Driver form(window(EquipWindow));
    type(form, EquipModel, "edited");
    const rec::Record editing = bufferOf(form.window(), KitEqu);
    Browse browse;
    rt::startChain([&] { return browseEquipment(browse); });
    ASSERT_TRUE(support::runUntil([&] { return browse.passes >= 5; }));
    type(form, EquipSerial, "S-1"); // between the browse's passes
    ASSERT_TRUE(support::runUntil([&] { return browse.passes >= 10; }));
    rec::Record expected = editing;
    ASSERT_TRUE(KIT_SERIAL.set(expected, "S-1"));
    EXPECT_EQ(bufferOf(form.window(), KitEqu), expected);
    {
        const rt::AsChain as(form.window().chain());
        EXPECT_EQ(KitEqu.here().recordNumber(), 1);
    }
    press(form, EquipOk);
    ASSERT_TRUE(returned(call));
    EXPECT_EQ(call->response, ResponseCompleted);
    EXPECT_EQ(stored(KitEqu).at(1), expected);
    browse.stop = true;
    ASSERT_TRUE(support::runUntil([] { return rt::liveChains() == 0; }));
}

} // namespace
} // namespace forms::testing
