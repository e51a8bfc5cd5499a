/*
 * Sets up the catalogue the guarded tests work on and drives the guarded routines the way a form
 * would. SetUp() replaces message boxes and halts with handlers and acquires the five files; tests
 * then fill them, read a record into a file's buffer and pass a routine to call(). The buffers are
 * shared state: readAsForm() and readItemAsForm() leave the record there for the routine to work
 * on, and return a copy for comparison. stored() goes round those buffers and reads the file
 * through a second station.
 */
#include "tests/guarded/fixture.h"

#include "app/access/open.h"
#include "app/guarded/guarded.h"
#include "core/dictionary/storage.h"
#include "tests/support/halt.h"

#include <utility>

namespace data::testing {

using support::finish;

rt::MessageDef box(std::string caption, std::string text) {
    return rt::MessageDef(std::move(caption), std::move(text), rt::Icon::Exclamation, rt::ButtonOk,
                          rt::ButtonOk);
}

void GuardedTest::SetUp() {
    InWorkFolder::SetUp();
    // A box shown while this station is in a transaction fails the test, unless the test has
    // declared its own through outerTransaction. Each box is recorded and answered OK, so a
    // routine never waits for a user.
    rt::setMessageAnswerer([this](const rt::MessageDef& shownBox) {
        EXPECT_TRUE(outerTransaction || !station().inTransaction())
            << "no lock may be held while the user reads";
        shown.push_back(shownBox);
        return rt::ButtonOk;
    });
    // A halt becomes an exception carrying its text, so a test can catch it and look at the
    // message.
    rt::setHaltHandler([](const std::string& text) { throw support::Halted{text}; });
    for (File f : {KitCat, KitMod, KitVen, KitEqu, KitPic})
        finish(acquireFile(f));
}

void GuardedTest::TearDown() {
    // The answerer holds a pointer to this fixture, so it has to go before the fixture does.
    rt::setMessageAnswerer({});
    rt::setHaltHandler({});
    InWorkFolder::TearDown();
}

// Numbers run 1, 2, 3 in a file that starts empty, so the seventh item is found as 7. Count plus
// one is free only as long as no item has been removed. The count is taken before the buffer is
// cleared and filled.
std::int64_t GuardedTest::addItem(const Item& item) {
    std::int64_t count = 0;
    EXPECT_TRUE(KitEqu.count(count));
    KitEqu.clear();
    EXPECT_TRUE(KIT_RECORDNO.set(static_cast<std::int32_t>(count + 1)));
    EXPECT_TRUE(KIT_CATALOG.set(item.category));
    EXPECT_TRUE(KIT_MAKE.set(item.make));
    EXPECT_TRUE(KIT_VENDORID.set(item.vendor));
    EXPECT_TRUE(KIT_MODEL.set(item.model));
    EXPECT_TRUE(KIT_DESCRIPTION.set("item " + std::to_string(count + 1)));
    EXPECT_TRUE(KIT_NOTES.set(item.notes));
    return support::appendRecord(KitEqu);
}

void GuardedTest::addCatalogue() {
    ASSERT_TRUE(beginTransaction({KitCat, KitMod, KitVen, KitEqu}, 5));
    for (const char* name : {"Flash", "Filter", "Lens", "Tripod"})
        addCategory(name);
    for (const char* name : {"Canon", "Nikon", "Zeiss"})
        addMake(name);
    addVendor("1", "Camera Shop");
    addVendor("2", "Photo Depot");
    addVendor("3", "Unused Supplies");
    // Multiples of 9 give 10 "LENS" and the other multiples of 3 give 20 "Lens", together the 30
    // of LensItems. Numbers ending in 5 give 9 "nikon" and the other odd ones 36 "Nikon", together
    // the 45 of NikonItems. The mixed case makes a comparison that minds letter case come out
    // short.
    for (int i = 1; i <= 90; ++i) {
        const std::string category = i % 9 == 0   ? "LENS"
                                     : i % 3 == 0 ? "Lens"
                                     : i % 3 == 1 ? "Flash"
                                                  : "Filter";
        const std::string make = i % 10 == 5 ? "nikon" : i % 2 ? "Nikon" : "Canon";
        // The last character takes two bytes in UTF-8, so these notes have 400 characters but 401
        // bytes. A limit counted in bytes would cut it in half.
        const std::string notes =
            i % 4 == 0 ? std::string(399, 'n') + "\xC3\xA9" : "notes of item " + std::to_string(i);
        addItem({category, make, i % 2 ? "1" : "2", "M" + std::to_string(i), notes});
    }
    ASSERT_TRUE(commitTransaction());
}

// The lookup uses the file's first key, so field must be the one that key is built on.
rec::Record GuardedTest::readAsForm(TextField field, const std::string& value) {
    const File file = field.file();
    file.clear();
    EXPECT_TRUE(field.set(value));
    EXPECT_TRUE(file.getByKey(Key(file, 0))) << value << ": " << lastError().text;
    return file.buffer();
}

rec::Record GuardedTest::readItemAsForm(std::int64_t recordNumber) {
    KitEqu.clear();
    EXPECT_TRUE(KIT_RECORDNO.set(static_cast<std::int32_t>(recordNumber)));
    EXPECT_TRUE(KitEqu.getByKey(KIT_RECORDNOKEY)) << recordNumber << ": " << lastError().text;
    return KitEqu.buffer();
}

std::int32_t GuardedTest::call(rt::Task<std::int32_t> routine) {
    const int uses = KitEqu.useCount();
    const bool open = KitEqu.isOpen();
    // Cleared for each call, so shown holds only the boxes of the latest routine.
    shown.clear();
    const std::int32_t result = finish(std::move(routine));
    EXPECT_EQ(KitEqu.useCount(), uses);
    EXPECT_EQ(KitEqu.isOpen(), open);
    EXPECT_EQ(station().inTransaction(), outerTransaction);
    return result;
}

std::int32_t GuardedTest::save(const Save& s) {
    using Update = rt::Task<std::int32_t> (*)(rec::Record);
    using Delete = rt::Task<std::int32_t> (*)();
    const FileId file = s.key.file().id();
    const Update update = file == FileId::KitCat   ? GuardedUpdate_KitCat
                          : file == FileId::KitMod ? GuardedUpdate_KitMod
                                                   : GuardedUpdate_KitVen;
    const Delete remove = file == FileId::KitCat   ? GuardedDelete_KitCat
                          : file == FileId::KitMod ? GuardedDelete_KitMod
                                                   : GuardedDelete_KitVen;
    // The copy is taken before anything is typed, so it holds the record as read while the buffer
    // goes on to hold the change.
    rec::Record saved = readAsForm(s.key, s.value);
    if (!s.typed)
        return call(remove());
    EXPECT_TRUE(s.key.set(*s.typed));
    if (s.stale) {
        // Putting the typed value into the form's copy makes it differ from the stored record, as
        // if another station had written in between.
        EXPECT_TRUE(s.key.set(saved, *s.typed));
    }
    return call(update(saved));
}

Snapshot GuardedTest::stored(File file) {
    Snapshot out;
    rec::Station other{data::makeCatalogueDriver()};
    const rec::FileDecl& decl = file.decl();
    EXPECT_TRUE(other.open(decl)) << other.lastError().text << " " << other.lastError().detail;
    rec::Cursor cursor(decl);
    rec::Record record(decl);
    EXPECT_TRUE(other.setStart(cursor, rec::Cursor::kRecordOrder));
    while (other.next(cursor, record))
        out[cursor.recordNumber()] = record;
    // The loop stops on a failed read as well as at the end, so only EndOfFile shows that the
    // snapshot is complete.
    EXPECT_EQ(other.lastError().kind, rec::ErrorKind::EndOfFile);
    return out;
}

} // namespace data::testing
