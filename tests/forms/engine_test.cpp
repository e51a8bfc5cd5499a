// The engine's paths end to end through the forms' windows: the start, the close check with
// "Update Cancelled", the reserved record, the save by request, the delete path without a window,
// a form called with no request, and FormResponse untouched by a lookup's answer.
#include "app/procedures/forms/equip_form.h"
#include "app/procedures/forms/equip_view.h"
#include "app/procedures/forms/lookup_forms.h"
#include "app/procedures/forms/pers_form.h"
#include "app/procedures/forms/vend_form.h"
#include "core/dictionary/field_values.h"
#include "core/dictionary/storage.h"
#include "tests/forms/fixture.h"
#include "tests/forms/messages.h"

#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <set>

namespace forms::testing {
namespace {

class Engine : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        addCatalogue();
        wireTestLookups();
    }
    // The form returned without writing: cancelled, the equipment file as `items` holds it.
    void returnedUnsaved(const std::shared_ptr<Call>& call, const Snapshot& items) {
        ASSERT_TRUE(returned(call));
        EXPECT_EQ(call->response, ResponseCancelled);
        EXPECT_EQ(stored(KitEqu), items);
        boxes.verify();
    }
    // Fills a new item with values that are on file.
    void fillItem(Driver& form) {
        type(form, EquipCategory, "Lens");
        type(form, EquipVendor, "1");
        type(form, EquipMake, "Zeiss");
        type(form, EquipModel, "Planar 50");
        type(form, EquipCost, "12.50");
        type(form, EquipCount, "3");
    }
};

// Insert, then at once Cancel: no question, the blank record reserved at the start (seen by other
// stations meanwhile) is removed again.
TEST_F(Engine, InsertThenCancelAsksNothingAndRemovesTheReservedRecord) {
    const Snapshot before = stored(KitEqu);
    auto call = callForm(ProcedureId::Equip_Form, RequestInsert, KitEqu);
    Driver form(window(EquipWindow));
    EXPECT_EQ(form.window().text(EquipStatus), "Record will be Added");
    const Snapshot during = stored(KitEqu);
    ASSERT_EQ(during.size(), before.size() + 1);
    const rec::Record& reserved = during.rbegin()->second;
    EXPECT_EQ(KIT_RECORDNO.get(reserved), 5);
    EXPECT_EQ(KIT_CATALOG.get(reserved), "");
    EXPECT_EQ(form.window().text(EquipTotal).find_first_not_of(' '),
              form.window().text(EquipTotal).find("0.00"));
    press(form, EquipCancel);
    ASSERT_TRUE(returned(call));
    EXPECT_EQ(call->response, ResponseCancelled);
    EXPECT_EQ(stored(KitEqu), before);
    EXPECT_TRUE(boxes.shown().empty());
}

// Typing, then the close box: "Update Cancelled" (question icon, Yes/No/Cancel, No the default).
// Yes saves as OK would; No removes the reserved record; Cancel keeps the form and the typing.
// Escape, and Enter on the focused Cancel button, go the same way with the same question.
TEST_F(Engine, TypingThenTheCloseBoxAsksWhetherToSave) {
    const rt::MessageDef question("Update Cancelled", SaveChangesText, rt::Icon::Question,
                                  rt::ButtonYes | rt::ButtonNo | rt::ButtonCancel, rt::ButtonNo);
    const struct {
        const char* name;
        std::function<void(Driver&)> close;
    } ways[] = {
        {"the close box", [](Driver& form) { form.window().widget()->close(); }},
        {"Escape", [](Driver& form) { form.key(EquipModel, Qt::Key_Escape); }},
        {"Enter on the focused Cancel button",
         [](Driver& form) { form.key(EquipCancel, Qt::Key_Return); }},
    };
    const struct {
        const char* answer;
        rt::Button button;
        std::int32_t response;
        bool saved;
    } cases[] = {
        {"yes", rt::ButtonYes, ResponseCompleted, true},
        {"no", rt::ButtonNo, ResponseCancelled, false},
    };
    for (const auto& way : ways) {
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::Message() << way.name << ", " << c.answer);
            const Snapshot before = stored(KitEqu);
            auto call = callForm(ProcedureId::Equip_Form, RequestInsert, KitEqu);
            Driver form(window(EquipWindow));
            fillItem(form);
            // Cancel first: the form stays open with what was typed.
            boxes.expect(question, rt::ButtonCancel);
            way.close(form);
            ASSERT_TRUE(support::runUntil([&] { return boxes.allShown(); }));
            support::settle();
            ASSERT_FALSE(call->done);
            EXPECT_EQ(form.window().text(EquipModel), "Planar 50");
            EXPECT_TRUE(focusedOn(form.window(), EquipCategory));

            boxes.expect(question, c.button);
            way.close(form);
            ASSERT_TRUE(returned(call));
            EXPECT_EQ(call->response, c.response);
            const Snapshot after = stored(KitEqu);
            if (c.saved) {
                ASSERT_EQ(after.size(), before.size() + 1);
                const rec::Record item = after.rbegin()->second;
                EXPECT_EQ(KIT_MODEL.get(item), "Planar 50");
                EXPECT_EQ(KIT_VENDORID.get(item), "   1");
                EXPECT_EQ(KIT_TOTAL.get(item), rt::Decimal::fromUnits(3750, 2));
                EXPECT_EQ(call->buffer, item); // the browse finds the new record in the buffer
            } else {
                EXPECT_EQ(after, before);
            }
        }
    }
}

// Enter on a focused push button presses it, as Space does: OK saves.
TEST_F(Engine, EnterOnTheFocusedOkButtonSaves) {
    auto call = callForm(ProcedureId::Cat_Form, RequestInsert, KitCat, [] { KitCat.clear(); });
    Driver form(window(CatWindow));
    type(form, LookupFormEntry, "Macro");
    form.key(LookupFormOk, Qt::Key_Return);
    ASSERT_TRUE(returned(call));
    EXPECT_EQ(call->response, ResponseCompleted);
    std::set<std::string> names;
    for (const auto& [number, record] : stored(KitCat))
        names.insert(CAT_CATALOG.get(record));
    EXPECT_TRUE(names.contains("Macro"));
    EXPECT_TRUE(boxes.shown().empty());
}

// A lookup that completes fills the field but does not complete the form: closing without saving
// still asks, and still removes the reserved record.
TEST_F(Engine, ACompletedLookupDoesNotCompleteTheForm) {
    const Snapshot before = stored(KitEqu);
    auto call = callForm(ProcedureId::Equip_Form, RequestInsert, KitEqu);
    Driver form(window(EquipWindow));
    type(form, EquipCategory, "Optics"); // not on file: the lookup opens, primed with it
    Driver lookup(window(TestLookupWindow));
    EXPECT_EQ(catLup.request, procedure::RequestSelect);
    EXPECT_EQ(catLup.primed, "Optics");
    type(lookup, LookupKeyEntry, "Tripod");
    press(lookup, LookupSelect);
    ASSERT_TRUE(support::runUntil([&] { return form.window().text(EquipCategory) == "Tripod"; }));
    boxes.expect("Update Cancelled", Eq(SaveChangesText), rt::ButtonNo);
    press(form, EquipCancel);
    ASSERT_TRUE(returned(call));
    EXPECT_EQ(call->response, ResponseCancelled);
    EXPECT_EQ(stored(KitEqu), before);
    EXPECT_EQ(catLup.calls, 1);
}

// A form called with no request, or with RequestSelect: an empty status line, OK does nothing,
// Cancel and the close box return cancelled without a question, nothing is written.
TEST_F(Engine, AFormCalledWithNoRequestWritesNothing) {
    for (const std::int32_t request : {procedure::RequestNone, procedure::RequestSelect}) {
        for (const bool closeBox : {false, true}) {
            SCOPED_TRACE(::testing::Message()
                         << "request " << request << (closeBox ? ", close box" : ", Cancel"));
            const Snapshot before = stored(KitCat);
            auto call = callForm(ProcedureId::Cat_Form, request, KitCat, [] {
                KitCat.clear();
                (void)CAT_CATALOG.set("Lens");
                KitCat.getByKey(CAT_CATALOGKEY);
            });
            Driver form(window(CatWindow));
            EXPECT_EQ(form.window().text(LookupFormStatus), "");
            type(form, LookupFormEntry, "Lenses");
            press(form, LookupFormOk);
            support::settle();
            EXPECT_FALSE(call->done);
            if (closeBox)
                form.window().widget()->close();
            else
                press(form, LookupFormCancel);
            ASSERT_TRUE(returned(call));
            EXPECT_EQ(call->response, ResponseCancelled);
            EXPECT_EQ(stored(KitCat), before);
        }
    }
    EXPECT_TRUE(boxes.shown().empty());
}

// Change with nothing modified: OK still runs the guarded update, which rewrites and completes.
TEST_F(Engine, AChangeWithNothingModifiedCompletes) {
    const Snapshot before = stored(KitEqu);
    auto call =
        callForm(ProcedureId::Equip_Form, RequestChange, KitEqu, [] { KitEqu.getByNumber(2); });
    Driver form(window(EquipWindow));
    EXPECT_EQ(form.window().text(EquipStatus), "Record will be Changed");
    EXPECT_EQ(form.window().text(EquipModel), "Model 2");
    EXPECT_EQ(form.window().text(EquipVendorName), "Photo Depot");
    press(form, EquipOk);
    ASSERT_TRUE(returned(call));
    EXPECT_EQ(call->response, ResponseCompleted);
    EXPECT_EQ(stored(KitEqu), before);
    EXPECT_EQ(catLup.calls + makeLup.calls + vendBrw.calls, 0); // every value was on file
}

// Another station changed the record (only its notes) or deleted it while the form was open: the
// save writes nothing; Yes on "Record Update Error" repeats the same failure; Cancel returns to
// the form, which now shows what is stored.
TEST_F(Engine, AChangeAfterAnotherStationsChangeOrDeleteWritesNothing) {
    const struct {
        const char* what;
        std::int32_t item;
        const char* field;
        std::string reported;
        bool buffered; // the buffer then holds what the other station stored
    } cases[] = {
        {"notes changed", 1, "notes", ChangedByAnotherText, true},
        {"record changed", 2, "KIT:MODEL", ChangedByAnotherText, true},
        {"record deleted", 3, "delete",
         updateErrorText("Record not found (7)", "Record Changed/Deleted by Another Station"),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto call = callForm(ProcedureId::Equip_Form, RequestChange, KitEqu,
                             [&c] { KitEqu.getByNumber(c.item); });
        Driver form(window(EquipWindow));
        type(form, EquipDescription, "typed here");
        changeAsAnotherStation(KitEqu, c.item, c.field, "theirs");
        const Snapshot theirs = stored(KitEqu);
        for (int round = 0; round < 2; ++round) {
            boxes.expect("Update Operation Error", Eq(c.reported), rt::ButtonOk);
            boxes.expect("Record Update Error", Eq(ChangingErrorText),
                         round == 0 ? rt::ButtonYes : rt::ButtonCancel);
        }
        press(form, EquipOk);
        ASSERT_TRUE(support::runUntil([&] { return boxes.allShown(); }));
        support::settle();
        ASSERT_FALSE(call->done);
        EXPECT_EQ(stored(KitEqu), theirs);
        // The form shows what is stored now, the other station's version.
        if (c.buffered) {
            EXPECT_EQ(bufferOf(form.window(), KitEqu), theirs.at(c.item));
            EXPECT_EQ(form.window().text(EquipDescription), "");
        } else {
            EXPECT_EQ(form.window().text(EquipDescription), "typed here");
        }
        boxes.expect("Update Cancelled", Eq(SaveChangesText), rt::ButtonNo);
        press(form, EquipCancel);
        returnedUnsaved(call, theirs);
    }
}

// After a conflict the buffer holds the other station's record, unlike the copy the form
// started from; No on "Record Update Error" has answered for it: the form closes unsaved without
// asking "Update Cancelled" as well.
TEST_F(Engine, NoAfterAConflictClosesWithoutAskingAgain) {
    for (const char* field : {"KIT:MODEL", "delete"}) {
        SCOPED_TRACE(field);
        auto call =
            callForm(ProcedureId::Equip_Form, RequestChange, KitEqu, [] { KitEqu.getByNumber(2); });
        Driver form(window(EquipWindow));
        type(form, EquipDescription, "typed here");
        changeAsAnotherStation(KitEqu, 2, field, "theirs");
        const Snapshot theirs = stored(KitEqu);
        boxes.expect("Update Operation Error", ::testing::_, rt::ButtonOk);
        boxes.expect("Record Update Error", Eq(ChangingErrorText), rt::ButtonNo);
        press(form, EquipOk);
        returnedUnsaved(call, theirs);
    }
}

// A delete request never shows the window: "Confirm Delete" (question, OK/Cancel, Cancel the
// default) and, on failure, the routine's message and "Record Update Error" whose Yes retries.
TEST_F(Engine, ADeleteAsksAndNeverShowsTheWindow) {
    const rt::MessageDef confirm("Confirm Delete", ConfirmDeleteText, rt::Icon::Question,
                                 rt::ButtonOk | rt::ButtonCancel, rt::ButtonCancel);
    const auto readCategory = [](const char* name) {
        return [name] {
            (void)CAT_CATALOG.set(name);
            KitCat.getByKey(CAT_CATALOGKEY);
        };
    };
    const Snapshot before = stored(KitCat);

    boxes.expect(confirm, rt::ButtonCancel);
    auto kept = callForm(ProcedureId::Cat_Form, RequestDelete, KitCat, readCategory("Tripod"));
    ASSERT_TRUE(returned(kept));
    EXPECT_EQ(kept->response, ResponseCancelled);
    EXPECT_EQ(stored(KitCat), before);

    // In use: refused, asked again on Yes, given up on No.
    const std::string referenced = "This record is referenced from the file KitEqu.  This record "
                                   "cannot be deleted while these references exist.";
    boxes.expect(confirm, rt::ButtonOk);
    for (const rt::Button answer : {rt::ButtonYes, rt::ButtonNo}) {
        boxes.expect("Referential Integrity Delete Error", Eq(referenced), rt::ButtonOk);
        boxes.expect("Record Update Error", Eq(DeletingErrorText), answer);
    }
    auto refused = callForm(ProcedureId::Cat_Form, RequestDelete, KitCat, readCategory("Lens"));
    ASSERT_TRUE(returned(refused));
    EXPECT_EQ(refused->response, ResponseCancelled);
    EXPECT_EQ(stored(KitCat), before);

    boxes.expect(confirm, rt::ButtonOk);
    auto deleted = callForm(ProcedureId::Cat_Form, RequestDelete, KitCat, readCategory("Tripod"));
    ASSERT_TRUE(returned(deleted));
    EXPECT_EQ(deleted->response, ResponseCompleted);
    EXPECT_EQ(stored(KitCat).size(), before.size() - 1);
    EXPECT_FALSE(displayed.contains(CatWindow));
}

// The insert write of a form that adds its record when it is saved: a duplicate of the unique key
// names the key; another failure quotes the error. The form stays open, the focus on its field.
TEST_F(Engine, AFailedInsertKeepsTheFormOpen) {
    auto call = callForm(ProcedureId::Cat_Form, RequestInsert, KitCat);
    Driver form(window(CatWindow));
    EXPECT_EQ(form.window().title(), "Update Category");
    boxes.expect("Duplicate Key Error", Eq(duplicateKeyText("Cat:CatalogKey")), rt::ButtonOk);
    type(form, LookupFormEntry, "lens"); // the key folds letter case
    press(form, LookupFormOk);
    ASSERT_TRUE(support::runUntil([&] { return boxes.allShown(); }));

    // Another station holds the file's write lock, and this one does not wait.
    station().driver().setDefaultLockWait(0);
    rec::Station other{data::makeCatalogueDriver()};
    ASSERT_TRUE(other.open(KitCat.decl()));
    ASSERT_TRUE(other.begin({&KitCat.decl()}, 0));
    boxes.expect("Record Insert Error", Eq(insertErrorText(support::lockedCause())), rt::ButtonOk);
    type(form, LookupFormEntry, "Macro");
    press(form, LookupFormOk);
    ASSERT_TRUE(support::runUntil([&] { return boxes.allShown(); }));
    support::settle();
    EXPECT_FALSE(call->done);
    EXPECT_TRUE(focusedOn(form.window(), LookupFormEntry));
    EXPECT_EQ(form.window().text(LookupFormEntry), "Macro");

    ASSERT_TRUE(other.rollback());
    press(form, LookupFormOk);
    ASSERT_TRUE(returned(call));
    EXPECT_EQ(call->response, ResponseCompleted);
    EXPECT_EQ(CAT_CATALOG.get(stored(KitCat).rbegin()->second), "Macro");
}

// Renaming a category to a name on file fails in the guarded update; No on "Record Update Error"
// closes the form unsaved at once: its typing differs from what it read, but the user has
// answered, so "Update Cancelled" does not ask again.
TEST_F(Engine, ARenameToAnExistingNameFailsAndCloses) {
    const Snapshot categories = stored(KitCat);
    const Snapshot items = stored(KitEqu);
    auto call = callForm(ProcedureId::Cat_Form, RequestChange, KitCat, [] {
        (void)CAT_CATALOG.set("Lens");
        KitCat.getByKey(CAT_CATALOGKEY);
    });
    Driver form(window(CatWindow));
    boxes.expect("Update Operation Error",
                 Eq(updateErrorText("Creates duplicate key (5)", "KitCat")), rt::ButtonOk);
    boxes.expect("Record Update Error", Eq(ChangingErrorText), rt::ButtonNo);
    type(form, LookupFormEntry, "Flash");
    press(form, LookupFormOk);
    ASSERT_TRUE(returned(call));
    EXPECT_EQ(call->response, ResponseCancelled);
    EXPECT_EQ(stored(KitCat), categories);
    EXPECT_EQ(stored(KitEqu), items);
}

} // namespace
} // namespace forms::testing
