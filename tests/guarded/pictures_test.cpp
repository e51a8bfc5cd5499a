// The items' pictures in KitPic: kept byte for byte, removed with their item in one transaction,
// and written with the item's save only while no other station changed them meanwhile.
#include "app/guarded/guarded.h"
#include "app/guarded/pictures.h"
#include "core/dictionary/storage.h"
#include "tests/guarded/fixture.h"

#include <gtest/gtest.h>
#include <random>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace data::testing {
namespace {

// Bytes no text function would keep: every byte value, NULs among them.
std::string randomBytes(std::size_t size, unsigned seed) {
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& b : bytes)
        b = static_cast<char>(random() & 0xFF);
    return bytes;
}

// Another station's pictures.
struct OtherPictures {
    std::int64_t add(std::int32_t item, const std::string& original) {
        return support::addPicture(item, original);
    }
    // Works on a station of its own, so neither the buffer nor the position of this station's
    // KitPic moves. The record has to be read first, since the removal acts on the cursor.
    void remove(std::int64_t number) {
        rec::Station station{data::makeCatalogueDriver()};
        rec::Cursor cursor(KitPic.decl());
        rec::Record record(KitPic.decl());
        EXPECT_TRUE(station.open(KitPic.decl()));
        EXPECT_TRUE(station.getByNumber(cursor, number, record));
        EXPECT_TRUE(station.remove(cursor));
    }
};

class Pictures : public GuardedTest {
protected:
    void SetUp() override {
        GuardedTest::SetUp();
        addCatalogue();
    }

    // Pictures of the item as another station reads them: their originals, in order.
    static std::vector<std::string> storedOriginals(std::int32_t item) {
        std::vector<std::string> out;
        for (const support::StoredPicture& p : support::storedPictures(item))
            out.push_back(p.original);
        return out;
    }

    static Picture newPicture(std::string original) {
        return {0, "image/png", "a.png", "caption", std::move(original), "thumbnail"};
    }

    // Goes to the database file directly, past the stations, to plant or drop a trigger. The file
    // name is relative, so it is looked up in the current folder. On success error stays null,
    // which sqlite3_free accepts.
    static void runSql(const char* file, const std::string& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file, &db), SQLITE_OK);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << error;
        sqlite3_free(error);
        sqlite3_close(db);
    }
};

TEST_F(Pictures, TheOriginalAndTheThumbnailComeBackByteForByteAlsoAfterARebuild) {
    // An empty picture, a single NUL byte and 3 << 20, that is 3,145,728, random bytes. The NUL
    // needs the counted constructor, because a literal would end at it and give an empty string.
    const std::string sizes[] = {std::string(), std::string(1, '\0'), randomBytes(3 << 20, 7)};
    PictureEdits edits;
    // The added "t" keeps each thumbnail different from its original, even for the empty one, so
    // two fields mixed up would show.
    for (const std::string& bytes : sizes)
        edits.added.push_back({0, "image/jpeg", "IMG_0001.JPG", "Front", bytes, bytes + "t"});
    readItemAsForm(5);
    StepFailure failure;
    // WritePictureEdits() is called here without a guarded routine around it, so the test itself
    // opens the transaction over both files and commits it.
    ASSERT_TRUE(beginTransaction({KitEqu, KitPic}, 2));
    ASSERT_EQ(WritePictureEdits(5, edits, failure), 0) << failure.error.text;
    ASSERT_TRUE(commitTransaction());

    std::vector<Picture> listed;
    ASSERT_TRUE(ListPictures(5, listed));
    ASSERT_EQ(listed.size(), std::size(sizes));
    // The position in the list is matched with the position in sizes, so the pictures also have to
    // come back in the order they were added.
    for (std::size_t i = 0; i < listed.size(); ++i) {
        std::string original, thumbnail;
        ASSERT_TRUE(PIC_ORIGINAL.read(listed[i].recordNumber, original));
        ASSERT_TRUE(PIC_THUMBNAIL.read(listed[i].recordNumber, thumbnail));
        EXPECT_EQ(original, sizes[i]) << "picture " << i;
        EXPECT_EQ(thumbnail, sizes[i] + "t");
        EXPECT_EQ(listed[i].name, "IMG_0001.JPG");
        EXPECT_EQ(listed[i].caption, "Front");
        EXPECT_EQ(listed[i].kind, "image/jpeg");
    }
    // Another station reads the same bytes, and so does everyone after the keys are rebuilt.
    EXPECT_EQ(storedOriginals(5), std::vector<std::string>(std::begin(sizes), std::end(sizes)));
    // KitPic is closed for the rebuild and opened again after it, so the last comparison runs
    // against the new keys.
    ASSERT_TRUE(KitPic.close());
    ASSERT_TRUE(KitPic.rebuildKeys()) << lastError().text << " " << lastError().detail;
    ASSERT_TRUE(KitPic.open());
    EXPECT_EQ(storedOriginals(5), std::vector<std::string>(std::begin(sizes), std::end(sizes)));
}

TEST_F(Pictures, DeletingAnItemRemovesItsPicturesAndNoOthersInOneTransaction) {
    OtherPictures other;
    for (int i = 0; i < 3; ++i)
        other.add(7, "of 7, " + std::to_string(i));
    // The picture of item 8 is the control: a removal reaching beyond the item's own pictures
    // would take it too.
    other.add(8, "of 8");
    readItemAsForm(7);
    EXPECT_EQ(call(GuardedDelete_KitEqu()), 0);
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(storedOriginals(7).empty());
    EXPECT_EQ(storedOriginals(8), std::vector<std::string>{"of 8"});
    EXPECT_EQ(stored(KitEqu).count(7), 0u);
}

TEST_F(Pictures, ADeletionThatFailsLeavesTheItemAndEveryPicture) {
    SKIP_ON_SERVER("the refusal is an SQLite trigger");
    // A step refused by the file itself: the item's removal, or a picture's.
    struct Case {
        const char* what;
        const char* file;
        const char* trigger;
        const char* label;
    } const cases[] = {
        {"the item's removal fails", "KITEQU",
         "CREATE TRIGGER NO BEFORE DELETE ON KitEqu BEGIN SELECT RAISE(ABORT, 'refused'); END",
         "KitEqu"},
        {"a picture's removal fails", "KITPIC",
         "CREATE TRIGGER NO BEFORE DELETE ON KitPic WHEN old.RECNO = 2 BEGIN SELECT "
         "RAISE(ABORT, 'refused'); END",
         "KitPic"},
    };
    OtherPictures other;
    for (int i = 0; i < 3; ++i)
        other.add(7, "of 7, " + std::to_string(i));
    // Taken once before both cases, so the second also shows that the first left nothing behind.
    const std::vector<std::string> pictures = storedOriginals(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        readItemAsForm(7);
        // The trigger goes in after the item is read and comes out right after the call, so it is
        // there for the deletion alone.
        runSql(c.file, c.trigger);
        EXPECT_EQ(call(GuardedDelete_KitEqu()), 1);
        runSql(c.file, "DROP TRIGGER NO"); // before another station may open the file
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].caption, "Delete Operation Error");
        // The box has to name the file that refused, which tells the two cases apart: KitEqu for
        // the item, KitPic for the picture.
        EXPECT_NE(shown[0].text.find(c.label), std::string::npos) << shown[0].text;
        EXPECT_EQ(storedOriginals(7), pictures) << "nothing of the deletion stays";
        EXPECT_EQ(stored(KitEqu).count(7), 1u);
    }
}

TEST_F(Pictures, TheSaveWritesTheFormsPictureChangesWithTheRecord) {
    OtherPictures other;
    const std::int64_t first = other.add(9, "first");
    other.add(9, "second");
    const rec::Record saved = readItemAsForm(9);
    PictureEdits edits;
    std::vector<Picture> listed;
    ASSERT_TRUE(ListPictures(9, listed));
    // readAs holds the record numbers of the pictures the form saw, here both of item 9.
    for (const Picture& p : listed)
        edits.readAs.push_back(p.recordNumber);
    edits.removed.push_back(first);
    edits.added.push_back(newPicture("third"));
    ASSERT_TRUE(KIT_MODEL.set("Changed"));
    EXPECT_EQ(call(GuardedUpdate_KitEqu(saved)), 0);
    EXPECT_TRUE(shown.empty());
    // "first" is gone, "second" keeps its place and "third" comes after it, so the order is
    // checked along with the contents.
    EXPECT_EQ(storedOriginals(9), (std::vector<std::string>{"second", "third"}));
    EXPECT_FALSE(edits.changed()) << "written once";
}

TEST_F(Pictures, AnotherStationsPictureChangeMeanwhileRefusesTheSaveAndWritesNothing) {
    struct Case {
        const char* what;
        bool otherAdds; // otherwise it removes one
    } const cases[] = {{"another station adds a picture", true},
                       {"another station removes a picture", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OtherPictures other;
        const std::int64_t kept = other.add(11, "kept");
        // The record is read before the other station acts, so the form's view is the older one in
        // both cases.
        const rec::Record saved = readItemAsForm(11);
        PictureEdits edits;
        edits.readAs = {kept};
        edits.added.push_back(newPicture("mine"));
        std::vector<std::string> expected;
        // When the other station removes the only picture, expected stays empty, so "kept" must
        // not come back either.
        if (c.otherAdds) {
            other.add(11, "theirs");
            expected = {"kept", "theirs"};
        } else {
            other.remove(kept);
        }
        // The model is changed as well, so a save that refused the pictures but still wrote the
        // record would be caught by the last check.
        ASSERT_TRUE(KIT_MODEL.set("Mine"));
        EXPECT_EQ(call(GuardedUpdate_KitEqu(saved)), 1);
        // The whole list of boxes is compared, so a second message would fail the test as much as
        // a wrong text.
        EXPECT_EQ(shown, std::vector{box("Update Operation Error",
                                         "This record was changed by another station.")});
        EXPECT_EQ(storedOriginals(11), expected) << "the form's picture is not written";
        EXPECT_EQ(KIT_MODEL.get(stored(KitEqu).at(11)), KIT_MODEL.get(saved)) << "nor the record";
        // The next case starts from no pictures.
        for (const support::StoredPicture& p : support::storedPictures(11))
            other.remove(p.recordNumber);
    }
}

} // namespace
} // namespace data::testing
