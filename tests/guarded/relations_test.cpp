// The guarded routines on this station: cascades, restricts, the equipment's own changes, what a
// form further up keeps, the use count, transactions that cannot begin and failed scans.
#include "app/access/open.h"
#include "app/guarded/guarded.h"
#include "core/dictionary/storage.h"
#include "core/values/text.h"
#include "tests/guarded/fixture.h"
#include "tests/support/other_station.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <sqlite3.h>

namespace data::testing {
namespace {

using support::finish;
using Update = rt::Task<std::int32_t> (*)(rec::Record);

// Defined ahead of the two messages because they append to it while being initialised, and objects
// in one source file are initialised in order of definition. The two trailing spaces separate it
// from the sentence that follows.
const std::string Referenced = "This record is referenced from the file KitEqu.  ";
const rt::MessageDef RefusedChange =
    box("Referential Integrity Update Error",
        Referenced + "Linking field(s) have been restricted from change and have been reset to "
                     "original values.");
const rt::MessageDef RefusedDelete =
    box("Referential Integrity Delete Error",
        Referenced + "This record cannot be deleted while these references exist.");

// The update text does not name the file after "from the file"; the only file name the user sees
// is the one passed as `cause`. The delete text below is the other way round and names the file in
// the sentence itself.
rt::MessageDef updateError(const std::string& description, const std::string& cause) {
    return box("Update Operation Error", "An error (" + description +
                                             ") was experienced when attempting to update a "
                                             "record from the file.  Probable Cause: " +
                                             cause + ".");
}
rt::MessageDef deleteError(const std::string& description, const std::string& label) {
    return box("Delete Operation Error",
               "An error (" + description +
                   ") was experienced when attempting to delete a record from the file " + label +
                   ".");
}

// Equality after rt::fold, so "LENS" and "Lens" count as the same value. The tests use it to work
// out for themselves which items a rename should reach.
bool sameFold(const std::string& a, const std::string& b) {
    return rt::fold(a) == rt::fold(b);
}

class Relations : public GuardedTest {
protected:
    void SetUp() override {
        GuardedTest::SetUp();
        addCatalogue();
    }
};

// ---- cascades ----

struct RenameCase {
    // Becomes part of the generated test name, so it may hold only letters and digits and must
    // differ within the suite.
    const char* name;
    // The two ends of one link: `parentField` is the value being renamed, `itemField` the field of
    // KitEqu that repeats it. The parent file is not given separately but taken from
    // `parentField`.
    TextField parentField;
    TextField itemField;
    Update update;
    // `from` must be on file as a parent and `to` must not clash with another parent; the clash
    // has its own suite below.
    std::string from, to;
    int carried; // items of `from`, whatever their letter case
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failures
// instead of a dump of the struct's bytes.
void PrintTo(const RenameCase& c, std::ostream* out) {
    *out << c.name;
}

class Rename : public Relations, public ::testing::WithParamInterface<RenameCase> {};

TEST_P(Rename, CarriesEveryItemOfTheOldValueAndTouchesNothingElse) {
    const RenameCase& c = GetParam();
    const File parent = c.parentField.file();
    // Both snapshots are taken before the form reads anything, so the expected state is built from
    // the old contents and not from what the routine wrote.
    const Snapshot items = stored(KitEqu);
    Snapshot parents = stored(parent);

    // The update compares two copies: `saved` is the record as the form read it, while the edited
    // one stays in the file's buffer. That is why only `saved` is passed.
    const rec::Record saved = readAsForm(c.parentField, c.from);
    // Noted before the rename, because afterwards the record can no longer be looked up by its old
    // value.
    const std::int64_t number = parent.here().recordNumber();
    ASSERT_TRUE(c.parentField.set(c.to));
    const rec::Record edited = parent.buffer();
    EXPECT_EQ(call(c.update(saved)), 0);
    EXPECT_TRUE(shown.empty());

    // The expected items are the old ones with just the linking field replaced, so comparing whole
    // snapshots also catches a change to another field or to an unrelated item.
    Snapshot expected = items;
    int carried = 0;
    for (auto& [n, record] : expected)
        if (sameFold(c.itemField.get(record), c.from)) {
            // The new value is written exactly as typed: with "Lens" renamed to "lens", an item
            // that had "LENS" is expected to end up as "lens" too.
            ASSERT_TRUE(c.itemField.set(record, c.to));
            ++carried;
        }
    // Guards the test itself: if no item matched `from`, the comparison below would hold even for
    // a routine that carries nothing.
    EXPECT_EQ(carried, c.carried);
    EXPECT_EQ(stored(KitEqu), expected);
    // The parent must keep its record number and hold exactly what was in the buffer when the
    // routine was called.
    parents[number] = edited;
    EXPECT_EQ(stored(parent), parents);
    EXPECT_EQ(parent.buffer(), edited);
}

// "Aperture" sorts before "Lens" and "Zoom Lens" after it, so the items move in both directions
// within their key. A loop that walks a key while changing it can skip an entry or meet it twice,
// which one direction alone might not show.
INSTANTIATE_TEST_SUITE_P(
    Cascades, Rename,
    ::testing::Values(RenameCase{"CategoryToANameBefore", CAT_CATALOG, KIT_CATALOG,
                                 GuardedUpdate_KitCat, "Lens", "Aperture", GuardedTest::LensItems},
                      RenameCase{"CategoryToANameAfter", CAT_CATALOG, KIT_CATALOG,
                                 GuardedUpdate_KitCat, "Lens", "Zoom Lens", GuardedTest::LensItems},
                      RenameCase{"CategoryInLetterCaseOnly", CAT_CATALOG, KIT_CATALOG,
                                 GuardedUpdate_KitCat, "Lens", "lens", GuardedTest::LensItems},
                      RenameCase{"MakeToANameBefore", MOD_MAKE, KIT_MAKE, GuardedUpdate_KitMod,
                                 "Nikon", "Agfa", GuardedTest::NikonItems},
                      RenameCase{"MakeToANameAfter", MOD_MAKE, KIT_MAKE, GuardedUpdate_KitMod,
                                 "Nikon", "Voigtlander", GuardedTest::NikonItems}),
    [](const auto& info) { return std::string(info.param.name); });

struct DuplicateCase {
    const char* name;
    TextField parentField;
    Update update;
    // `from` is the parent being edited and `existing` the name of a different parent, so the
    // rename collides in the parent's unique key.
    std::string from, existing;
};

void PrintTo(const DuplicateCase& c, std::ostream* out) {
    *out << c.name;
}

class RenameToAnExistingName : public Relations,
                               public ::testing::WithParamInterface<DuplicateCase> {};

// The parent's rewrite is the step that fails, and no item may be left with the new name, whether
// or not the cascade had reached it by then.
TEST_P(RenameToAnExistingName, FailsOnTheParentsRewriteAndChangesNoItem) {
    const DuplicateCase& c = GetParam();
    const File parent = c.parentField.file();
    const Snapshot items = stored(KitEqu);
    const Snapshot parents = stored(parent);

    const rec::Record saved = readAsForm(c.parentField, c.from);
    ASSERT_TRUE(c.parentField.set(c.existing));
    const rec::Record edited = parent.buffer();
    EXPECT_EQ(call(c.update(saved)), 1);
    // Exactly one message is expected, with the parent's own label as the probable cause rather
    // than KitEqu.
    EXPECT_EQ(shown,
              std::vector{updateError("Creates duplicate key (5)", std::string(parent.label()))});
    EXPECT_EQ(stored(KitEqu), items);
    EXPECT_EQ(stored(parent), parents);
    EXPECT_EQ(parent.buffer(), edited) << "the user's typing is kept";
}

// "FLASH" differs from the category on file in letter case only and still counts as a duplicate,
// because the key ignores case.
INSTANTIATE_TEST_SUITE_P(
    Cascades, RenameToAnExistingName,
    ::testing::Values(DuplicateCase{"Category", CAT_CATALOG, GuardedUpdate_KitCat, "Lens", "Flash"},
                      DuplicateCase{"CategoryInAnotherLetterCase", CAT_CATALOG,
                                    GuardedUpdate_KitCat, "Lens", "FLASH"},
                      DuplicateCase{"Make", MOD_MAKE, GuardedUpdate_KitMod, "Nikon", "Canon"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- restricts ----

TEST_F(Relations, DeletingAParentInUseIsRefusedAnUnusedOneIsDeleted) {
    // The fourth value is what the user types; std::nullopt there makes the step a delete instead
    // of an update. The last value is the result expected from the routine, 0 for done and 1 for
    // failed.
    const Save cases[] = {
        {"category in use", CAT_CATALOG, "Lens", std::nullopt, 1},
        {"category in use in another letter case", CAT_CATALOG, "FILTER", std::nullopt, 1},
        {"unused category", CAT_CATALOG, "Tripod", std::nullopt, 0},
        {"make in use", MOD_MAKE, "Canon", std::nullopt, 1},
        {"unused make", MOD_MAKE, "Zeiss", std::nullopt, 0},
        {"vendor in use", VEN_VENDORID, "2", std::nullopt, 1},
        {"unused vendor", VEN_VENDORID, "3", std::nullopt, 0},
    };
    // The category's items write it "Filter": the keys find them all the same.
    readAsForm(CAT_CATALOG, "Filter");
    // This rewrite goes straight to KitCat instead of through the guarded update, so nothing is
    // cascaded and the items keep "Filter" while the category becomes "FILTER".
    ASSERT_TRUE(CAT_CATALOG.set("FILTER"));
    ASSERT_TRUE(KitCat.rewrite());
    const Snapshot items = stored(KitEqu);
    for (const Save& c : cases) {
        SCOPED_TRACE(c.what);
        const File parent = c.key.file();
        // Taken anew for each case, since the cases share one set of files and the earlier deletes
        // have already removed parents.
        Snapshot parents = stored(parent);
        EXPECT_EQ(save(c), c.result);
        if (c.result == 1) {
            EXPECT_EQ(shown, std::vector{RefusedDelete});
        } else {
            EXPECT_TRUE(shown.empty());
            // Only the parent named by the case may vanish. The exact comparison is enough here
            // because the deleted parents are given in the spelling they have on file.
            std::erase_if(parents, [&](const auto& r) { return c.key.get(r.second) == c.value; });
        }
        EXPECT_EQ(stored(parent), parents);
        EXPECT_EQ(stored(KitEqu), items);
    }
}

TEST_F(Relations, AVendorNumberInUseCannotChangeAndComesBack) {
    const Snapshot items = stored(KitEqu);
    Snapshot vendors = stored(KitVen);

    // In use: refused, the old number back in the buffer, the other typing kept.
    const rec::Record used = readAsForm(VEN_VENDORID, "1");
    // Two fields are edited on purpose: the refusal has to put back the linking number alone and
    // leave the name as typed.
    ASSERT_TRUE(VEN_VENDORID.set("7"));
    ASSERT_TRUE(VEN_NAME.set("Camera Shop Ltd"));
    EXPECT_EQ(call(GuardedUpdate_KitVen(used)), 1);
    EXPECT_EQ(shown, std::vector{RefusedChange});
    EXPECT_EQ(VEN_VENDORID.get(), "1");
    EXPECT_EQ(VEN_NAME.get(), "Camera Shop Ltd");
    // Nothing of the refused save may reach the file, not even the new name, which on its own
    // would have been allowed.
    EXPECT_EQ(stored(KitVen), vendors);

    // The same vendor's other fields change freely.
    EXPECT_EQ(call(GuardedUpdate_KitVen(used)), 0);
    // `used` still serves as the saved copy because the refused call wrote nothing. With the
    // number back at "1", the buffer now differs from it in the name only, so the save goes
    // through.
    vendors[KitVen.here().recordNumber()] = KitVen.buffer();

    // Unused: the number changes.
    const rec::Record unused = readAsForm(VEN_VENDORID, "3");
    // No item uses vendor 3, so there is nothing to restrict and even the linking field may
    // change.
    ASSERT_TRUE(VEN_VENDORID.set("8"));
    EXPECT_EQ(call(GuardedUpdate_KitVen(unused)), 0);
    EXPECT_TRUE(shown.empty());
    vendors[KitVen.here().recordNumber()] = KitVen.buffer();
    EXPECT_EQ(stored(KitVen), vendors);
    EXPECT_EQ(stored(KitEqu), items);
}

// ---- the equipment's own changes ----

TEST_F(Relations, AnItemsChangeWritesItAndItsNotesAndNothingElse) {
    Snapshot items = stored(KitEqu);
    const Snapshot categories = stored(KitCat);
    const rec::Record saved = readItemAsForm(12);
    ASSERT_TRUE(KIT_DESCRIPTION.set("a new description"));
    ASSERT_TRUE(KIT_NOTES.set(std::string(400, 'x')));
    ASSERT_TRUE(KIT_CATALOG.set("Tripod")); // another category on file
    EXPECT_EQ(call(GuardedUpdate_KitEqu(saved)), 0);
    EXPECT_TRUE(shown.empty());
    // The snapshot holds whole records, so this one comparison covers the description, the
    // 400-character notes and the new category together.
    items[12] = KitEqu.buffer();
    EXPECT_EQ(stored(KitEqu), items);
    EXPECT_EQ(stored(KitCat), categories);

    // Saving with nothing modified still rewrites and succeeds.
    const rec::Record again = readItemAsForm(12);
    // Here the saved copy and the buffer are equal. The routine must report success and not take
    // the absence of changes for a failure.
    EXPECT_EQ(call(GuardedUpdate_KitEqu(again)), 0);
    EXPECT_EQ(stored(KitEqu), items);
}

// An item is written only while its category, make and vendor are on file, checked inside the
// write's transaction (which then holds the parent files, so no station can rename or delete the
// parent between the check and the write). The buffer keeps the user's edits.
TEST_F(Relations, AnItemReferringToAParentNotOnFileIsNotWritten) {
    const Snapshot items = stored(KitEqu);
    const struct {
        const char* what;
        TextField field;
        const char* value;
        const char* description;
        const char* cause;
    } cases[] = {
        {"a category not on file", KIT_CATALOG, "Optic", "The category Optic is not on file (7)",
         "KitCat"},
        {"no category", KIT_CATALOG, "", "No category is given (7)", "KitCat"},
        {"a make not on file", KIT_MAKE, "Leica", "The make Leica is not on file (7)", "KitMod"},
        {"a vendor not on file", KIT_VENDORID, "9", "The vendor number 9 is not on file (7)",
         "KitVen"},
    };
    // Item 20 is read afresh in each round, which throws away the rejected edits of the round
    // before; otherwise a second bad parent would still be in the buffer.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const rec::Record saved = readItemAsForm(20);
        // An edit that has nothing to do with the missing parent, made so that the buffer
        // comparison below shows ordinary typing surviving the failure.
        ASSERT_TRUE(KIT_MODEL.set("edited"));
        ASSERT_TRUE(c.field.set(c.value));
        const rec::Record edited = KitEqu.buffer();
        EXPECT_EQ(call(GuardedUpdate_KitEqu(saved)), 1);
        // The probable cause is the parent file that lacks the value, not KitEqu, the file being
        // written.
        EXPECT_EQ(shown, std::vector{updateError(c.description, c.cause)});
        EXPECT_EQ(KitEqu.buffer(), edited);
        EXPECT_EQ(stored(KitEqu), items);
    }
}

// The same rule for a new item, written by its form: appended, or over the record reserved for it.
TEST_F(Relations, ANewItemIsWrittenOnlyWithItsParentsOnFile) {
    Snapshot items = stored(KitEqu);
    KitEqu.clear();
    ASSERT_TRUE(KIT_RECORDNO.set(500));
    ASSERT_TRUE(KIT_CATALOG.set("Tripod") && KIT_MAKE.set("Zeiss") && KIT_VENDORID.set("3"));
    // All three parents were valid a line earlier, so the make is the only possible reason for the
    // failure.
    ASSERT_TRUE(KIT_MAKE.set("Leica"));
    // The argument chooses the way of writing: false appends a new record, true writes over the
    // one already reserved at the current position.
    const rec::Error missing = SaveNewEquipment(false);
    EXPECT_EQ(describeError(missing), "The make Leica is not on file (7)");
    // The parents are checked inside the transaction, so the early failure must end it too; left
    // open, it would make the next save fail at its start.
    EXPECT_FALSE(station().inTransaction());
    EXPECT_EQ(stored(KitEqu), items);

    ASSERT_TRUE(KIT_MAKE.set("zeiss")); // as the key compares it
    ASSERT_TRUE(SaveNewEquipment(false).ok());
    // The record number is given when the record is added, so it is read from the position
    // afterwards.
    const std::int64_t added = KitEqu.here().recordNumber();
    items[added] = KitEqu.buffer();
    EXPECT_EQ(stored(KitEqu), items);

    // The second save reuses the number in `added`. If it appended instead, the snapshot would
    // hold one record too many and the comparison would fail.
    ASSERT_TRUE(KIT_MODEL.set("over the reserved"));
    ASSERT_TRUE(SaveNewEquipment(true).ok());
    items[added] = KitEqu.buffer();
    EXPECT_EQ(stored(KitEqu), items);
}

// The delete takes no saved copy, unlike the updates, so it cannot notice that the record differs
// from what the form read. Another station's edit therefore does not stop it.
TEST_F(Relations, DeletingAnItemRemovesItAloneEvenAfterAnotherStationsChange) {
    Snapshot items = stored(KitEqu);
    const Snapshot categories = stored(KitCat);
    const Snapshot makes = stored(KitMod);
    const Snapshot vendors = stored(KitVen);
    readItemAsForm(30);
    support::OtherStation other;
    // An empty string means that the other station made its change; otherwise the text is shown in
    // the failure.
    ASSERT_EQ(other.change({KitEqu, 30, "KIT:MODEL", "changed meanwhile"}), "");
    EXPECT_EQ(call(GuardedDelete_KitEqu()), 0);
    EXPECT_TRUE(shown.empty());
    items.erase(30);
    EXPECT_EQ(stored(KitEqu), items);
    EXPECT_EQ(stored(KitCat), categories);
    EXPECT_EQ(stored(KitMod), makes);
    EXPECT_EQ(stored(KitVen), vendors);
}

TEST_F(Relations, DeletingARecordGoneMeanwhileFailsAndRemovesNothing) {
    // A category and an item that another station deleted after the forms read them.
    readAsForm(CAT_CATALOG, "Tripod");
    readItemAsForm(90);
    support::OtherStation other;
    for (File f : {KitCat, KitEqu})
        ASSERT_EQ(other.change({f, f.here().recordNumber(), support::Delete, ""}), "");
    // Taken after the other station's deletes, so equality below means that the two failed
    // routines removed nothing further, such as a neighbouring record.
    const Snapshot categories = stored(KitCat);
    const Snapshot items = stored(KitEqu);

    EXPECT_EQ(call(GuardedDelete_KitCat()), 1);
    EXPECT_EQ(shown, std::vector{deleteError("Record not found (7)", "KitCat")});
    EXPECT_EQ(call(GuardedDelete_KitEqu()), 1);
    EXPECT_EQ(shown, std::vector{deleteError("Record not found (7)", "KitEqu")});
    EXPECT_EQ(stored(KitCat), categories);
    EXPECT_EQ(stored(KitEqu), items);
}

// ---- what a form further up the call chain holds ----

TEST_F(Relations, TheItemAFormIsEditingAndItsPositionStayAsTheyWere) {
    // A form on item 9 (a "LENS" item), reached through the category key, with unsaved typing.
    KitEqu.clear();
    ASSERT_TRUE(KIT_CATALOG.set("Lens"));
    // Starts at the "Lens" entries of the category key. The assertion inside the loop ends the
    // test if the entries run out before item 9, so the loop cannot run for ever.
    ASSERT_TRUE(KitEqu.setAtValue(KIT_EQUCATKEY));
    do {
        ASSERT_TRUE(KitEqu.next());
    } while (KIT_RECORDNO.get() != 9);
    ASSERT_TRUE(KIT_DESCRIPTION.set("typed, not saved"));
    ASSERT_TRUE(KIT_NOTES.set("notes typed, not saved"));
    const rec::Record editing = KitEqu.buffer();
    // The position is kept as well as the buffer: the routines work on KitEqu themselves, and a
    // form browsing by category would otherwise carry on from the wrong place.
    const std::string position = KitEqu.position();

    // The steps run in order on the same files and cover a cascade, two refusals and a delete,
    // that is, both successful and failing ways out of the routines.
    const Save steps[] = {
        {"renaming its category", CAT_CATALOG, "Lens", "Lenses", 0},
        {"refused delete of its make", MOD_MAKE, "Nikon", std::nullopt, 1},
        {"refused change of its vendor number", VEN_VENDORID, "1", "9", 1},
        {"deleting an unused category", CAT_CATALOG, "Tripod", std::nullopt, 0},
    };
    for (const Save& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(save(step), step.result);
        // After the first step the file's item 9 has the new category while this buffer still has
        // the old one. The routine must not refresh the form's copy behind its back.
        EXPECT_EQ(KitEqu.buffer(), editing);
        EXPECT_EQ(KitEqu.position(), position);
        EXPECT_EQ(KitEqu.here().recordNumber(), 9);
    }
    EXPECT_EQ(KIT_CATALOG.get(stored(KitEqu).at(9)), "Lenses") << "the file's item was carried";
}

TEST_F(Relations, AnEquipmentFileNobodyHeldIsClosedAgainOnEveryPath) {
    // With the fixture's hold on KitEqu released, each routine has to open the file for itself and
    // give it up again.
    releaseFile(KitEqu);
    ASSERT_FALSE(KitEqu.isOpen());
    // Ordered so that each case still finds its parent: "Lens" is renamed only once, "Nikon"
    // survives its two failed renames, and vendor "2" is refused both times.
    const Save cases[] = {
        {"cascade", CAT_CATALOG, "Lens", "Lenses", 0},
        {"rename to an existing name", MOD_MAKE, "Nikon", "Canon", 1},
        {"conflict", MOD_MAKE, "Nikon", "Nikkor", 1, true},
        {"refused vendor number change", VEN_VENDORID, "2", "5", 1},
        {"refused delete", VEN_VENDORID, "2", std::nullopt, 1},
        {"delete", MOD_MAKE, "Zeiss", std::nullopt, 0},
    };
    for (const Save& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(save(c), c.result);
        // Checked after failures as well as successes, because a way out that skips the release
        // would leave the file open and its use count above zero.
        EXPECT_FALSE(KitEqu.isOpen());
        EXPECT_EQ(KitEqu.useCount(), 0);
    }
}

// ---- failures of the transaction and of the scans ----

TEST_F(Relations, ATransactionThatCannotBeginFailsWithTheOperationsMessage) {
    const Snapshot items = stored(KitEqu);
    const Save cases[] = {
        {"category update", CAT_CATALOG, "Lens", "Lenses", 1},
        {"make update", MOD_MAKE, "Nikon", "Nikkor", 1},
        {"vendor update", VEN_VENDORID, "3", "3", 1},
        {"category delete", CAT_CATALOG, "Tripod", std::nullopt, 1},
        {"make delete", MOD_MAKE, "Zeiss", std::nullopt, 1},
        {"vendor delete", VEN_VENDORID, "3", std::nullopt, 1},
    };
    // Builds the message from the kind of operation: with a typed value it is an update, without
    // one a delete. Either way the label is that of the parent file in the case.
    const auto expected = [](const Save& c, const std::string& description) {
        const std::string label(c.key.file().label());
        return c.typed ? updateError(description, label) : deleteError(description, label);
    };
    // This station is inside another transaction already (its reads work there).
    const std::string running = "a transaction is already running (9)";
    // Set for as long as this test keeps a transaction of its own open around the calls, and
    // cleared again after the last rollback.
    outerTransaction = true;
    for (const Save& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(beginTransaction({KitCat}, 2));
        EXPECT_EQ(save(c), c.result);
        EXPECT_EQ(shown, std::vector{expected(c, running)});
        // The routine that failed to begin must leave the outer transaction alone, so it is still
        // the test's to end. Ending it in each round gives the next case a fresh one.
        ASSERT_TRUE(rollbackTransaction());
    }
    ASSERT_TRUE(beginTransaction({KitCat}, 2));
    EXPECT_EQ(call(GuardedUpdate_KitEqu(readItemAsForm(3))), 1);
    EXPECT_EQ(shown, std::vector{updateError(running, "KitEqu")});
    readItemAsForm(4);
    EXPECT_EQ(call(GuardedDelete_KitEqu()), 1);
    EXPECT_EQ(shown, std::vector{deleteError(running, "KitEqu")});
    ASSERT_TRUE(rollbackTransaction());
    outerTransaction = false;

    // Another station holds the write lock of a file the transaction needs: it waits 2 seconds.
    // An update names the file that was held as the probable cause; a delete names the file it
    // deletes from.
    rec::Station other{data::makeCatalogueDriver()};
    // Read once and used for both files, so the expected text does not depend on which of them is
    // locked.
    const std::string lockedCause = support::lockedCause();
    for (File locked : {KitCat, KitEqu}) {
        ASSERT_TRUE(other.open(locked.decl()));
        ASSERT_TRUE(other.begin({&locked.decl()}, 2));
        rec::Cursor cursor(locked.decl());
        rec::Record record(locked.decl());
        ASSERT_TRUE(other.setStart(cursor, rec::Cursor::kRecordOrder));
        ASSERT_TRUE(other.next(cursor, record));
        // Writes the first record back unchanged, which makes the other station a writer of the
        // file without altering its data; the rollback below drops even that.
        ASSERT_TRUE(other.rewrite(cursor, record));
        // The rename of "Lens" and the delete of "Tripod", both on KitCat and both needing KitEqu
        // as well. With KitEqu locked, the update's message names KitEqu while the delete's still
        // names KitCat.
        for (const Save& c : {cases[0], cases[3]}) {
            SCOPED_TRACE(std::string(c.what) + " while another station holds " +
                         std::string(locked.label()));
            EXPECT_EQ(save(c), 1);
            EXPECT_EQ(shown,
                      std::vector{c.typed ? updateError(lockedCause, std::string(locked.label()))
                                          : expected(c, lockedCause)});
        }
        ASSERT_TRUE(other.rollback());
    }
    EXPECT_EQ(stored(KitEqu), items);
    // The same rename that failed under both locks now succeeds, so the failures left no lock or
    // transaction behind on this station.
    EXPECT_EQ(save({"free again", CAT_CATALOG, "Lens", "Lenses", 0}), 0);
}

TEST_F(Relations, ACommitThatCannotBeMadeFailsTheRoutineAndLeavesNothing) {
    SKIP_ON_SERVER("another program's read lock on a file");
    const Snapshot items = stored(KitEqu);
    const Snapshot categories = stored(KitCat);
    // Another station in the middle of reading the categories: a commit must wait for it.
    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open_v2("KITCAT", &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    // A plain BEGIN takes no lock in SQLite. The SELECT takes the shared lock, and the open
    // transaction keeps it until COMMIT, so a writer can prepare its changes but cannot finish its
    // commit.
    ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM KitCat", nullptr, nullptr, nullptr),
              SQLITE_OK);
    EXPECT_EQ(save({"rename", CAT_CATALOG, "Lens", "Lenses", 1}), 1);
    // Though the rename touches KitEqu as well, the message names KitCat, the file the reader is
    // holding.
    EXPECT_EQ(shown, std::vector{updateError(support::lockedCause(), "KitCat")});
    EXPECT_EQ(save({"delete", CAT_CATALOG, "Tripod", std::nullopt, 1}), 1);
    EXPECT_EQ(shown, std::vector{deleteError(support::lockedCause(), "KitCat")});
    sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(reader);
    // By the time the commit fails, the routines' writes have been made inside the transaction, so
    // unchanged files show that these were rolled back.
    EXPECT_EQ(stored(KitEqu), items);
    EXPECT_EQ(stored(KitCat), categories);
}

// Overwrites the first page of every index of KITEQU and tells other connections the file changed,
// so that the next read through a key fails while reads by record number still work.
void damageEquipmentKeys() {
    sqlite3* db = nullptr;
    // A failed ASSERT leaves only this helper, not the test that called it; the test goes on with
    // the failure recorded.
    ASSERT_EQ(sqlite3_open_v2("KITEQU", &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_schema WHERE type = 'index'", -1, &s,
                       nullptr);
    std::vector<int> pages;
    while (sqlite3_step(s) == SQLITE_ROW)
        pages.push_back(sqlite3_column_int(s, 0));
    sqlite3_finalize(s);
    sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &s, nullptr);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    const int pageSize = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
    sqlite3_close(db);
    // The number of indexes expected in KITEQU. With none found, nothing would be damaged and the
    // scans under test would simply succeed.
    ASSERT_EQ(pages.size(), 4u);

    std::fstream f("KITEQU", std::ios::binary | std::ios::in | std::ios::out);
    const std::string garbage(static_cast<std::size_t>(pageSize), '\x5A');
    for (int page : pages) {
        // SQLite numbers pages from 1, so page 3 of a file with 4096-byte pages starts at byte
        // 8192.
        f.seekp(static_cast<std::streamoff>(page - 1) * pageSize);
        f.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    }
    // The file change counter (bytes 24..27 of the header, big-endian).
    unsigned char counter[4];
    f.seekg(24);
    f.read(reinterpret_cast<char*>(counter), 4);
    // Only the lowest byte is raised. At 255 it wraps to 0 without a carry, which still makes the
    // counter differ, and a difference is what tells a connection to drop its cached pages.
    ++counter[3];
    // A file stream needs a seek between reading and writing, and the four bytes must go back
    // where they came from.
    f.seekp(24);
    f.write(reinterpret_cast<const char*>(counter), 4);
    ASSERT_TRUE(f.good());
}

// Every item's category, make and vendor read by record number, without the keys.
std::map<std::int64_t, std::string> itemLinks() {
    std::map<std::int64_t, std::string> out;
    // A cursor and record of its own, so walking the file leaves the buffer and position of KitEqu
    // as they are.
    rec::Cursor cursor(KitEqu.decl());
    rec::Record record(KitEqu.decl());
    const View view(KitEqu.decl(), record, cursor);
    EXPECT_TRUE(view.setStart(rec::Cursor::kRecordOrder));
    while (view.next())
        out[view.recordNumber()] =
            KIT_CATALOG.get(record) + "/" + KIT_MAKE.get(record) + "/" + KIT_VENDORID.get(record);
    // next() returns false at the end of the file and on a read error alike. This tells them
    // apart, so a walk cut short is not taken for the whole list.
    EXPECT_EQ(lastError().kind, rec::ErrorKind::EndOfFile);
    return out;
}

// Damage a relation scan meets is put to the user as the damaged key it is, with the offer to
// rebuild it, instead of the routine's own error; the routine fails and changes nothing, and the
// rebuilt key reads again.
TEST_F(Relations, AScanThatCannotReadFailsTheRoutineInsteadOfPassing) {
    SKIP_ON_SERVER("a damaged page of an index file");
    // Answers Yes to the offer to rebuild and OK to other boxes. Each box is recorded, so the test
    // can check that the offer was the only message.
    rt::setMessageAnswerer([this](const rt::MessageDef& box) {
        EXPECT_FALSE(station().inTransaction()) << "no lock may be held while the user reads";
        shown.push_back(box);
        return box.caption == "Invalid Key" ? rt::ButtonYes : rt::ButtonOk;
    });
    // Compared by record number, because the item file is checked while its keys may still be
    // unreadable.
    const auto links = itemLinks();
    const Snapshot categories = stored(KitCat);
    const Snapshot vendors = stored(KitVen);
    const struct {
        const char* what;
        std::function<std::int32_t()> routine;
    } cases[] = {
        {"a category renamed",
         [this] {
             rec::Record saved = readAsForm(CAT_CATALOG, "Lens");
             EXPECT_TRUE(CAT_CATALOG.set("Lenses"));
             return call(GuardedUpdate_KitCat(saved));
         }},
        {"a category deleted",
         [this] {
             readAsForm(CAT_CATALOG, "Lens");
             return call(GuardedDelete_KitCat());
         }},
        {"a vendor renumbered",
         [this] {
             rec::Record saved = readAsForm(VEN_VENDORID, "1");
             EXPECT_TRUE(VEN_VENDORID.set("6"));
             return call(GuardedUpdate_KitVen(saved));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Repeated in each round because the routine of the round before ended with the key
        // rebuilt.
        damageEquipmentKeys();
        EXPECT_EQ(c.routine(), 1);
        // Stops here if no message came, since the next lines read shown[0].
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].caption, "Invalid Key");
        EXPECT_EQ(shown[0].text, "KITEQU key file is invalid.  Do you want to rebuild the key?");
        EXPECT_EQ(stored(KitCat), categories);
        EXPECT_EQ(stored(KitVen), vendors);
        EXPECT_EQ(itemLinks(), links);
        KitEqu.clear();
        // Goes through the category key, which was overwritten in this round, so reading an entry
        // shows that the answer Yes led to a usable key.
        EXPECT_TRUE(KitEqu.setStart(KIT_EQUCATKEY) && KitEqu.next()) << "the key was rebuilt";
    }
}

} // namespace
} // namespace data::testing
