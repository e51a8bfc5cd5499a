/*
 * Drives OpenDataFile against real files that are missing, damaged, foreign or of another layout,
 * and checks the message shown, the text the program halts with and the file left behind. The
 * fixtures build on each other: OpenDataFileTest turns a halt into a return value and makes a
 * sound KITCAT, InvalidKeyTest damages that file's key, and Layouts brings in files written
 * earlier. Where a box is due, the test prepares the file, says which box to expect and with which
 * answer, and only then opens. Two tests follow the count of a file's users through HeldFiles.
 */
#include "app/access/messages.h"
#include "app/access/open.h"
#include "core/sqlite/sqlite_driver.h"
#include "core/values/text.h"
#include "tests/support/halt.h"
#include "tests/support/message_boxes.h"
#include "tests/support/run.h"
#include "tests/support/work_folder.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <random>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

using namespace data;

namespace fs = std::filesystem;
using rt::ButtonNo, rt::ButtonOk, rt::ButtonYes;
using support::finish;
using support::Halted;
using ::testing::AllOf;
using ::testing::EndsWith;
using ::testing::StartsWith;

// Raw access to a data file, to damage it the way disks and other programs do.
class RawDatabase {
public:
    // sqlite3_open creates a missing file, which the case of a table made by another tool relies
    // on. The connection lasts as long as the object; used as a temporary it is closed at the end
    // of the statement, before the program opens the file.
    explicit RawDatabase(const char* path) { sqlite3_open(path, &db_); }
    ~RawDatabase() { sqlite3_close(db_); }
    // Takes several statements in one string. The text after << is evaluated only when the check
    // fails.
    void exec(const char* sql) {
        char* error = nullptr;
        ASSERT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, &error), SQLITE_OK) << error;
    }
    // The first column of the first row, or -1 when there is no row or the statement does not
    // prepare; page numbers start at 1, so -1 cannot be taken for one.
    int integer(const char* sql) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db_, sql, -1, &st, nullptr);
        const int value = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
        sqlite3_finalize(st);
        return value;
    }

private:
    sqlite3* db_ = nullptr;
};

class OpenDataFileTest : public support::InWorkFolder {
protected:
    // The halt text, or nothing when OpenDataFile returned.
    std::optional<std::string> open(File file) {
        // finish lets a halt out as Halted; caught here, it becomes a value that a test can
        // compare before it goes on to look at the file.
        try {
            finish(OpenDataFile(file));
            return std::nullopt;
        } catch (const Halted& h) {
            return h.text;
        }
    }

    // A sound KITCAT with `count` categories, closed again, the station gone.
    void makeCategories(int count) {
        ASSERT_EQ(open(KitCat), std::nullopt);
        // One transaction for all the appends, so that 2000 categories are not 2000 commits to
        // disk.
        ASSERT_TRUE(beginTransaction({KitCat}, 2));
        for (int i = 0; i < count; ++i) {
            KitCat.clear();
            // Numbered from 0 in a new file, so Category 17 becomes record 18.
            ASSERT_TRUE(CAT_CATALOG.set("Category " + std::to_string(i)));
            ASSERT_TRUE(KitCat.append()) << lastError().text;
        }
        ASSERT_TRUE(commitTransaction());
        ASSERT_TRUE(KitCat.close());
        resetStation();
    }

    // Walks the key from its start. Each name must be strictly greater than the one before once
    // folded, so the walk checks order and uniqueness at once, and the count shows whether the key
    // reaches every record. As text, Category 10 comes before Category 2.
    std::int64_t categoriesInKeyOrder() {
        std::int64_t n = 0;
        std::string last;
        EXPECT_TRUE(KitCat.setStart(CAT_CATALOGKEY));
        while (KitCat.next()) {
            EXPECT_LT(rt::fold(last), rt::fold(CAT_CATALOG.get()));
            last = CAT_CATALOG.get();
            ++n;
        }
        return n;
    }

    void writeFile(const std::string& bytes) {
        std::ofstream("KITCAT", std::ios::binary | std::ios::trunc) << bytes;
    }

    support::HaltCatcher halts;
    support::MessageBoxes boxes;
};

TEST_F(OpenDataFileTest, MissingFileIsCreatedWithoutAMessage) {
    writeFile(""); // what a create that did not finish leaves: a file to create as well
    for (File f : AllFiles) {
        SCOPED_TRACE(std::string(f.diskName()));
        EXPECT_EQ(open(f), std::nullopt);
        EXPECT_TRUE(f.isOpen());
        EXPECT_TRUE(std::filesystem::exists(dir() / f.diskName()));
    }
}

TEST_F(OpenDataFileTest, AnOpenFileIsLeftAsItIs) {
    ASSERT_EQ(open(KitVen), std::nullopt);
    EXPECT_EQ(open(KitVen), std::nullopt);
}

TEST_F(OpenDataFileTest, FilesThatAreNotOursEndTheApplication) {
    // The fixed seed gives the same bytes on each run; they are made once, before the case that
    // refers to them.
    const auto randomBytes = [] {
        std::mt19937 random(7);
        std::string bytes(8192, '\0');
        for (char& c : bytes)
            c = static_cast<char>(random());
        return bytes;
    }();
    // The message says what is wrong with the file.
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* description;
    };
    const Case cases[] = {
        {"random bytes", [&] { writeFile(randomBytes); },
         "Invalid file: file is not a database (3)"},
        {"truncated file",
         [&] {
             // 700 bytes keep the 100-byte SQLite header and lose nearly everything else of the
             // 500 categories, so the file still counts as a database, but a malformed one.
             makeCategories(500);
             std::filesystem::resize_file("KITCAT", 700);
         },
         "Invalid file: database disk image is malformed (3)"},
        // An older layout is upgraded (layouts_test.cpp); a newer one is not this program's.
        {"the layout of a newer version",
         [&] {
             makeCategories(5);
             RawDatabase("KITCAT").exec("PRAGMA user_version = 4");
         },
         "Invalid file: layout version 4, newer than this program knows (3) (3)"},
        {"a column changed by another tool",
         [&] {
             RawDatabase db("KITCAT");
             db.exec("PRAGMA application_id = 1112690244; PRAGMA user_version = 3;"
                     "CREATE TABLE KitCat (RECNO INTEGER PRIMARY KEY, CATALOG TEXT COLLATE "
                     "NOCASE) STRICT");
         },
         "Invalid file: CATALOG: NOT NULL missing (3)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetStation();
        std::filesystem::remove("KITCAT");
        c.make();
        boxes.expect("Invalid File",
                     std::string("Error: (") + c.description +
                         ") accessing KITCAT.  Press OK to end this application.",
                     ButtonOk);
        EXPECT_EQ(open(KitCat), "Invalid File!");
        boxes.verify();
        EXPECT_FALSE(KitCat.isOpen());
    }
}

// The pictures' file is checked as the five are: its blob columns too.
TEST_F(OpenDataFileTest, APictureFileNotAsDeclaredEndsTheApplicationLikeTheOthers) {
    const struct {
        const char* what;
        const char* change; // made with another tool to a file as the program creates it
        const char* description;
    } cases[] = {
        {"the originals' column dropped", "ALTER TABLE KitPic DROP COLUMN ORIGINAL",
         "Invalid file: ORIGINAL missing (3)"},
        {"a column added", "ALTER TABLE KitPic ADD COLUMN EXTRA BLOB",
         "Invalid file: EXTRA: not declared (3)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        resetStation();
        std::filesystem::remove("KITPIC");
        // Created by the program, so the one change made afterwards is all that can be found
        // wrong.
        ASSERT_TRUE(KitPic.create()) << lastError().text;
        (void)KitPic.close();
        RawDatabase("KITPIC").exec(c.change);
        resetStation();
        boxes.expect("Invalid File",
                     std::string("Error: (") + c.description +
                         ") accessing KITPIC.  Press OK to end this application.",
                     ButtonOk);
        EXPECT_EQ(open(KitPic), "Invalid File!");
        boxes.verify();
        EXPECT_FALSE(KitPic.isOpen());
    }
}

class InvalidKeyTest : public OpenDataFileTest {
protected:
    // Enough for the table to spread over several leaf pages; the damaged-table case below takes
    // the fourth.
    static constexpr int Records = 2000;
    void SetUp() override {
        OpenDataFileTest::SetUp();
        makeCategories(Records);
    }

public:
    // Public, as is the next one, because NoEndsTheApplication takes their addresses as
    // &InvalidKeyTest::name from a class derived from this one, which C++ does not allow for
    // protected members.
    void dropIndex() { RawDatabase("KITCAT").exec("DROP INDEX CATALOGKEY"); }
    // Overwrites the index's root page, leaving the table's pages alone.
    void damageIndexPage() {
        int page = 0, pageSize = 0;
        {
            // The connection is gone at the end of this block, before the file is written to
            // behind SQLite's back.
            RawDatabase db("KITCAT");
            page = db.integer("SELECT rootpage FROM sqlite_master WHERE type = 'index'");
            pageSize = db.integer("PRAGMA page_size");
        }
        // Page 1 holds the database header and the schema; overwriting it would make the file no
        // database at all. The -1 of a query without a row stops here too.
        ASSERT_GT(page, 1);
        // Opened for both reading and writing, since writing alone would empty the file first.
        std::fstream f("KITCAT", std::ios::binary | std::ios::in | std::ios::out);
        // Pages are counted from 1: page 4 of 4096 bytes starts at 12288.
        f.seekp(static_cast<std::streamoff>(page - 1) * pageSize);
        const std::string garbage(static_cast<std::size_t>(pageSize), '\x5A');
        f.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    }

protected:
    // Must be called before the open that brings up the question, as the answer is needed at that
    // moment.
    void expectInvalidKeyQuestion(rt::Button answer) {
        boxes.expect(rt::MessageDef{"Invalid Key",
                                    "KITCAT key file is invalid.  Do you want to rebuild the key?",
                                    rt::Icon::Question, ButtonYes | ButtonNo, ButtonYes},
                     answer);
    }
};

TEST_F(InvalidKeyTest, YesRebuildsAMissingIndexAndOpens) {
    dropIndex();
    expectInvalidKeyQuestion(ButtonYes);
    EXPECT_EQ(open(KitCat), std::nullopt);
    EXPECT_TRUE(KitCat.isOpen());
    EXPECT_EQ(categoriesInKeyOrder(), Records);
}

TEST_F(InvalidKeyTest, YesRebuildsADamagedIndexPageAndOpens) {
    damageIndexPage();
    expectInvalidKeyQuestion(ButtonYes);
    EXPECT_EQ(open(KitCat), std::nullopt);
    EXPECT_EQ(categoriesInKeyOrder(), Records);
    KitCat.clear();
    // Category 17 is already there from SetUp, so a unique key must refuse it.
    ASSERT_TRUE(CAT_CATALOG.set("Category 17"));
    EXPECT_FALSE(KitCat.append()) << "the rebuilt key is unique again";
    EXPECT_EQ(lastError().key, "Cat:CatalogKey");
}

// The rebuild leaves such a file as it was and says why: a table it cannot read back is an
// invalid file; values a unique key cannot hold end with the key rebuild error naming them.
TEST_F(InvalidKeyTest, YesOnAKeyThatCannotBeRebuiltEndsNamingTheReasonAndLeavesTheFile) {
    struct Case {
        const char* what;
        std::function<void(RawDatabase&)> damage;
        const char* caption;
        const char* text;
        const char* halt;
    };
    const Case cases[] = {
        {"a value twice",
         [](RawDatabase& db) {
             // Only without its index does the table take the same name twice. The new row follows
             // the 2000 already there, hence records 18 and 2001 in the message: Category 17 is
             // the eighteenth, counted from Category 0.
             db.exec("DROP INDEX CATALOGKEY; INSERT INTO KitCat (CATALOG) VALUES ('Category 17')");
         },
         "Key Rebuild Error",
         "Error: (Creates duplicate key: Cat:CatalogKey holds \"Category 17\" in records 18 and "
         "2001 (5)) repairing key for KITCAT.  Press OK to end this application.",
         "Error Rebuilding Key!"},
        {"a damaged table",
         [](RawDatabase& db) {
             // Dropping the index brings up the key question; the damage to the table comes to
             // light only when the rebuild reads the rows.
             db.exec("DROP INDEX CATALOGKEY");
             // dbstat lists the pages of each table and index; offset 3 picks the table's fourth
             // leaf, away from the schema on page 1.
             const int page = db.integer("SELECT pageno FROM dbstat WHERE name = 'KitCat' AND "
                                         "pagetype = 'leaf' ORDER BY pageno LIMIT 1 OFFSET 3");
             const int pageSize = db.integer("PRAGMA page_size");
             std::fstream f("KITCAT", std::ios::binary | std::ios::in | std::ios::out);
             f.seekp(static_cast<std::streamoff>(page - 1) * pageSize);
             f.write(std::string(100, '\xFF').data(), 100);
         },
         "Invalid File",
         "Error: (Invalid file: the table is damaged: database disk image is malformed (3)) "
         "accessing KITCAT.  Press OK to end this application.",
         "Invalid File!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetStation();
        std::filesystem::remove("KITCAT");
        makeCategories(Records);
        {
            RawDatabase db("KITCAT");
            c.damage(db);
        }
        // Read after the damage, so the comparison at the end is with the file as the open found
        // it.
        std::ifstream in("KITCAT", std::ios::binary);
        const std::string before{std::istreambuf_iterator<char>(in), {}};
        in.close();
        expectInvalidKeyQuestion(ButtonYes);
        boxes.expect(c.caption, c.text, ButtonOk);
        EXPECT_EQ(open(KitCat), c.halt);
        boxes.verify();
        std::ifstream again("KITCAT", std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), {}), before);
    }
}

TEST_F(InvalidKeyTest, NoEndsTheApplication) {
    // Both kinds of damage lead to the same question and the same end. Each round makes its own
    // file, the first one in place of that from SetUp.
    for (auto damage : {&InvalidKeyTest::dropIndex, &InvalidKeyTest::damageIndexPage}) {
        resetStation();
        std::filesystem::remove("KITCAT");
        makeCategories(Records);
        (this->*damage)();
        expectInvalidKeyQuestion(ButtonNo);
        EXPECT_EQ(open(KitCat), "Invalid Key!");
        boxes.verify();
        EXPECT_FALSE(KitCat.isOpen());
    }
}

TEST_F(OpenDataFileTest, AnyOtherFailureShowsFileAccessErrorThenDiskError) {
    // A folder where the file should be: neither missing nor a file of any kind.
    std::filesystem::create_directory("KITMOD");
    boxes.expect("File Access Error", StartsWith("File (KITMOD) could not be opened.  Error: "),
                 ButtonOk);
    EXPECT_EQ(open(KitMod), "Disk Error");
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text,
              "File (KITMOD) could not be opened.  Error: KITMOD is a folder, "
              "not a data file (14).")
        << "the message names the cause";
}

// The folder's station file in a state no station leaves it in. Alone in the folder, the station
// makes it again and opens the file asked for without a message; what it cannot make again is
// named in the message, not the data file asked for.
TEST_F(OpenDataFileTest, AStationFileInTheWayIsMadeAgainOrNamed) {
    namespace fs = std::filesystem;
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* error; // the message's error, none when it is made again
    };
    // The second case gives the length 16 because its text ends in a zero byte, where a plain C
    // string would stop one short.
    const Case cases[] = {
        {"damaged", [] { std::ofstream("BRD.STN", std::ios::binary) << std::string(3000, '\x5a'); },
         nullptr},
        {"a database header cut short",
         [] { std::ofstream("BRD.STN", std::ios::binary) << std::string("SQLite format 3\0", 16); },
         nullptr},
        {"an empty folder", [] { fs::create_directory("BRD.STN"); }, nullptr},
        {"a folder holding a file",
         [] {
             fs::create_directory("BRD.STN");
             std::ofstream("BRD.STN/kept") << "kept";
         },
         "BRD.STN is a folder, not the station file: Directory not empty (14)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetStation();
        // remove_all takes a file as well as a folder with something in it, whichever the round
        // before left.
        fs::remove_all("BRD.STN");
        c.make();
        // No error named: the station file is made anew and must be a regular file afterwards,
        // even where a folder stood.
        if (!c.error) {
            EXPECT_EQ(open(KitCat), std::nullopt);
            EXPECT_TRUE(KitCat.isOpen());
            EXPECT_TRUE(fs::is_regular_file("BRD.STN"));
            EXPECT_TRUE(boxes.shown().empty());
            continue;
        }
        boxes.expect("File Access Error",
                     std::string("File (BRD.STN) could not be opened.  Error: ") + c.error + ".",
                     ButtonOk);
        EXPECT_EQ(open(KitCat), "Disk Error");
        boxes.verify();
        std::string kept;
        std::ifstream("BRD.STN/kept") >> kept;
        EXPECT_EQ(kept, "kept") << "what is in the folder stays";
    }
}

TEST_F(OpenDataFileTest, AFileThatCannotBeCreatedEndsTheApplication) {
    // A dangling link: nothing is there to open, and creating through it fails.
    std::filesystem::create_symlink(dir() / "no-such-folder" / "KITPER", "KITPER");
    boxes.expect("File Creation Error",
                 AllOf(StartsWith("Error: ("),
                       EndsWith(") creating KITPER.  Press OK to end this application.")),
                 ButtonOk);
    EXPECT_EQ(open(KitPer), "File Creation Error!");
}

TEST_F(OpenDataFileTest, UseCountsOpenOnceAndCloseWithTheLastUser) {
    {
        // Opens KitEqu and KitCat, one user each. The second holder raises KitEqu to 2, its
        // release brings it back to 1, and neither the second release nor the end of its block
        // takes another off. browse is not released by hand: the end of its block does it, and
        // both files reach 0 and close.
        HeldFiles browse;
        finish(browse.open({KitEqu, KitCat}));
        EXPECT_EQ(KitEqu.useCount(), 1);
        {
            HeldFiles form;
            finish(form.open({KitEqu}));
            EXPECT_EQ(KitEqu.useCount(), 2);
            form.release();
            form.release();
            EXPECT_EQ(KitEqu.useCount(), 1) << "the exit step releases once";
            EXPECT_TRUE(KitEqu.isOpen());
        }
        EXPECT_EQ(KitEqu.useCount(), 1);
    }
    EXPECT_EQ(KitEqu.useCount(), 0);
    EXPECT_EQ(KitCat.useCount(), 0);
    EXPECT_FALSE(KitEqu.isOpen()) << "closed with its last user";
    EXPECT_FALSE(KitCat.isOpen());
    releaseFile(KitCat);
    EXPECT_EQ(KitCat.useCount(), 0) << "a stray release does not go below zero";
}

TEST_F(OpenDataFileTest, AFileThatFailsToOpenIsNotCounted) {
    writeFile("not a database at all, just text that is long enough to look like a file");
    boxes.expect("Invalid File", StartsWith("Error: (Invalid file"), ButtonOk);
    HeldFiles held;
    // finish is called directly here, as the halt has to come out of HeldFiles::open. KitVen comes
    // first in the list and opens, so it stays counted at 1 until release; KitCat fails and stays
    // at 0.
    EXPECT_THROW(finish(held.open({KitVen, KitCat})), Halted);
    EXPECT_EQ(KitVen.useCount(), 1);
    EXPECT_EQ(KitCat.useCount(), 0);
    held.release();
    EXPECT_EQ(KitVen.useCount(), 0);
}

// ---- older and newer layouts ----

std::string bytesOf(const fs::path& file) {
    // A missing file reads as empty, which cannot equal the original it is compared with.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every row of a query on a file, as text, one line a row.
std::string rowsOf(const std::string& file, const std::string& sql) {
    sqlite3* db = nullptr;
    std::string out;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        // On a failed prepare s stays null: no rows are stepped, finalize does nothing, and the
        // error text is returned for the comparison to show.
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
            out = std::string("error: ") + sqlite3_errmsg(db);
        while (s && sqlite3_step(s) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(s); ++c) {
                // A NULL column turns into empty text, so 7, NULL, Lens reads 7||Lens, the same as
                // with an empty string.
                const auto* text = sqlite3_column_text(s, c);
                out +=
                    (c ? "|" : "") + std::string(text ? reinterpret_cast<const char*>(text) : "");
            }
            out += "\n";
        }
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return out;
}

// SELECT * takes the columns as the table has them, and the order by RECNO keeps the rows
// comparable before and after the upgrade.
std::string allRows(File file) {
    return rowsOf(std::string(file.diskName()),
                  "SELECT * FROM " + std::string(file.label()) + " ORDER BY RECNO");
}

// Catalogues written by earlier layouts, by the sample generator of the program at each layout
// version (layouts/versionN): they open upgraded in place, a copy of each file kept as it was; a
// file of a newer layout is refused and left alone.
class Layouts : public OpenDataFileTest {
protected:
    // The files the earlier layouts had (KitPic came later, at today's layout).
    static constexpr std::array<File, 5> Older{KitCat, KitEqu, KitMod, KitPer, KitVen};

    // copy_file throws when a target exists, so this has to run in the new folder before any open.
    void copyCatalogue(int version) {
        const fs::path from = fs::path(BRINDLE_LAYOUTS) / ("version" + std::to_string(version));
        for (File f : Older)
            fs::copy_file(from / f.diskName(), dir() / f.diskName());
    }
};

class OlderLayout : public Layouts, public ::testing::WithParamInterface<int> {};

TEST_P(OlderLayout, OpensUpgradedInPlaceWithEveryRecordAndACopyOfTheFileAsItWas) {
    const int version = GetParam();
    copyCatalogue(version);
    for (File f : Older) {
        const std::string name(f.diskName());
        SCOPED_TRACE(name);
        ASSERT_EQ(rowsOf(name, "PRAGMA user_version"), std::to_string(version) + "\n");
        // The old bytes and rows have to be taken now; the open below changes the file in place.
        const std::string original = bytesOf(name);
        const std::string rows = allRows(f);
        ASSERT_FALSE(rows.empty());

        ASSERT_EQ(open(f), std::nullopt) << "opens without a message";
        EXPECT_TRUE(f.isOpen());
        ASSERT_TRUE(f.close());
        EXPECT_EQ(rowsOf(name, "PRAGMA user_version"), std::to_string(rec::kLayoutVersion) + "\n");
        EXPECT_EQ(rowsOf(name, "PRAGMA integrity_check"), "ok\n");
        EXPECT_EQ(allRows(f), rows) << "every record, every value, every record number";
        const fs::path copy = name + ".v" + std::to_string(version);
        EXPECT_EQ(bytesOf(copy), original);
        EXPECT_FALSE(fs::exists(name + "-journal"));

        // Opened again, it is today's file: no second copy.
        fs::remove(copy);
        ASSERT_EQ(open(f), std::nullopt);
        ASSERT_TRUE(f.close());
        EXPECT_FALSE(fs::exists(copy));
    }
    // The upgraded equipment file no longer gives a deleted last record's number again.
    const std::string last = rowsOf("KITEQU", "SELECT max(RECNO) FROM KitEqu");
    // rowsOf leaves a newline at the end of last, harmless in the SQL and to stoll. If the highest
    // number is 40, record 40 goes and record 999's row must become 41; a table that reuses
    // numbers would give 40.
    RawDatabase("KITEQU").exec(("DELETE FROM KitEqu WHERE RECNO = " + last +
                                "; INSERT INTO KitEqu (RECORDNO) VALUES (999)")
                                   .c_str());
    EXPECT_EQ(rowsOf("KITEQU", "SELECT RECNO FROM KitEqu WHERE RECORDNO = 999"),
              std::to_string(std::stoll(last) + 1) + "\n");
}

INSTANTIATE_TEST_SUITE_P(Versions, OlderLayout, ::testing::Values(1, 2),
                         [](const auto& info) { return "version" + std::to_string(info.param); });

// A file of an older layout holding what today's declaration does not allow: the upgrade is
// undone, the file left exactly as it was, and the message says why.
TEST_F(Layouts, AnOlderFileThatCannotBeUpgradedIsLeftAsItWasNamingWhy) {
    copyCatalogue(1);
    // The precision in the format repeats the x 500 times. The old table takes the value; only
    // today's declaration refuses it.
    RawDatabase("KITEQU").exec("UPDATE KitEqu SET NOTES = printf('%.500c', 'x') WHERE RECNO = 3");
    const std::string original = bytesOf("KITEQU");
    boxes.expect("Invalid File",
                 ::testing::AllOf(::testing::HasSubstr("layout version 1 could not be upgraded"),
                                  ::testing::HasSubstr("CHECK constraint failed"),
                                  ::testing::EndsWith("accessing KITEQU.  Press OK to end this "
                                                      "application.")),
                 rt::ButtonOk);
    EXPECT_EQ(open(KitEqu), "Invalid File!");
    EXPECT_EQ(bytesOf("KITEQU"), original);
    EXPECT_FALSE(fs::exists("KITEQU.v1"));
    EXPECT_FALSE(fs::exists("KITEQU-journal"));
}

TEST_F(Layouts, AFileOfANewerLayoutIsRefusedSayingSoAndNeverTouched) {
    ASSERT_EQ(open(KitCat), std::nullopt);
    ASSERT_TRUE(KitCat.close());
    RawDatabase("KITCAT").exec(
        ("PRAGMA user_version=" + std::to_string(rec::kLayoutVersion + 1)).c_str());
    const std::string original = bytesOf("KITCAT");
    boxes.expect("Invalid File",
                 ::testing::HasSubstr("layout version " + std::to_string(rec::kLayoutVersion + 1) +
                                      ", newer than this program knows (" +
                                      std::to_string(rec::kLayoutVersion) + ")"),
                 rt::ButtonOk);
    EXPECT_EQ(open(KitCat), "Invalid File!");
    EXPECT_EQ(bytesOf("KITCAT"), original);
    EXPECT_FALSE(KitCat.rebuildKeys());
    EXPECT_EQ(bytesOf("KITCAT"), original) << "nor by a rebuild";
    // An upgrade begun on the file would leave its copy or a journal here.
    for (const auto& entry : fs::directory_iterator(dir()))
        EXPECT_TRUE(entry.path().filename() == "KITCAT" || entry.path().filename() == "BRD.STN" ||
                    entry.path().filename() == "BRD.INI")
            << entry.path();
}

} // namespace
