// Re&build Files: the progress it shows, and which files it rebuilds.
#include "app/shell/launch_table.h"
#include "app/shell/main_windows.h"
#include "app/shell/procedures.h"
#include "core/dictionary/dictionary.h"
#include "tests/support/driver.h"
#include "tests/support/message_boxes.h"
#include "tests/support/run.h"
#include "tests/support/work_folder.h"
#include "toolkit/ini/ini.h"
#include "toolkit/procedures/scheduler.h"

#include <QFile>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

using namespace windows;
using support::runUntil;

// Gives -1 when the file cannot be opened or the query fails, so that neither is mistaken for 0, a
// readable file without indexes. Opened read-only, a missing file is not created by being looked
// at.
int indexCount(const std::string& file) {
    sqlite3* db = nullptr;
    int count = -1;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* query = nullptr;
        sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master WHERE type = 'index'", -1,
                           &query, nullptr);
        if (query && sqlite3_step(query) == SQLITE_ROW)
            count = sqlite3_column_int(query, 0);
        sqlite3_finalize(query);
    }
    // Also run when the open failed: SQLite normally hands back a handle even then, and it has to
    // be closed.
    sqlite3_close(db);
    return count;
}

// Void, as a helper that uses ASSERT_ must be; a failed ASSERT_ leaves this function only, and the
// calling test goes on.
void dropIndexes(const std::string& file) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // The names are gathered first and the query finalized before the first DROP: SQLite refuses
    // to drop an index while a SELECT on the same connection is still under way.
    std::vector<std::string> names;
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'index'", -1, &query,
                       nullptr);
    while (sqlite3_step(query) == SQLITE_ROW)
        names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(query, 0)));
    sqlite3_finalize(query);
    for (const std::string& name : names) {
        // Index names come from the file itself; quoted as identifiers.
        const std::string drop = "DROP INDEX \"" + name + "\"";
        ASSERT_EQ(sqlite3_exec(db, drop.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    }
    sqlite3_close(db);
}

// Runs one or more statements, separated by semicolons, on a connection of its own; sqlite3_exec
// stops at the first that fails.
void runSql(const std::string& file, const std::string& text) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, text.c_str(), nullptr, nullptr, &error);
    // The message is null on success, which a std::string cannot be made from. It is copied here
    // so that SQLite's text can be freed and the file closed before the ASSERT_ may return.
    const std::string why = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << why;
}

// Makes the table of a file unreadable: its root page no longer names a kind of page.
void breakTable(const std::string& file, const std::string& table) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* query = nullptr;
    const std::string sql = "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM "
                            "sqlite_master WHERE name = '" +
                            table + "'";
    sqlite3_prepare_v2(db, sql.c_str(), -1, &query, nullptr);
    ASSERT_EQ(sqlite3_step(query), SQLITE_ROW);
    // Pages are numbered from 1, so a root page 3 with pages of 4096 bytes starts at (3 - 1) *
    // 4096 = 8192.
    const std::int64_t at = (sqlite3_column_int64(query, 0) - 1) * sqlite3_column_int64(query, 1);
    sqlite3_finalize(query);
    // Closed before the bytes are changed underneath, so that this connection has no lock or
    // cached page of the file left.
    sqlite3_close(db);
    // Both in and out: out alone would empty the file on opening it.
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(at);
    // A b-tree page begins with the byte that tells its kind, and 0xFF is none of them. The schema
    // sits on page 1, which is never a user table's root, so the file still opens and lists its
    // tables; only reading this one fails.
    f.write(std::string(100, '\xFF').data(), 100);
}

// The whole file, for comparing before and after; a file that cannot be opened gives an empty
// string.
std::string bytesOf(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Records what the progress window shows while the real menu command runs, so that a test can
// compare the whole sequence of steps and then look into the files left in the work folder.
class Rebuild : public support::InWorkFolder {
protected:
    void SetUp() override {
        InWorkFolder::SetUp();
        shell::wireProcedures();
        // The observer is shared by all windows, hence the test on the name; one entry is added
        // per display of the progress window, with its title, percent text and bar width.
        rt::Window::setDisplayObserver([this](const rt::Window& window) {
            if (window.definition().name == "MAIN$PROGRESSWINDOW")
                shown_.push_back(window.title() + " | " + window.text(rt::ProgressPercent) + " | " +
                                 std::to_string(window.controlPlace(rt::ProgressBar).w));
        });
    }
    void TearDown() override {
        // The observer holds this fixture's address, so it is taken away before the fixture goes.
        rt::Window::setDisplayObserver({});
        InWorkFolder::TearDown();
    }
    // Runs Main, chooses Re&build Files `times` times, then closes the frame.
    void rebuildFromTheMenu(int times) {
        bool ended = false;
        rt::startMainChain([&]() -> rt::Task<> {
            co_await shell::Main();
            ended = true;
        });
        ASSERT_TRUE(runUntil([] { return rt::Window::frame() != nullptr; }));
        rt::Window* frame = rt::Window::frame();
        for (int i = 0; i < times; ++i) {
            // Entries add up over the runs: the second run starts with 5 and is waited for until
            // there are 10.
            const std::size_t before = shown_.size();
            support::Driver(*frame).press(MainRebuildFiles); // the menu item
            // The fifth display alone does not mean that the command is over; the frame must also
            // take input again before the next press or the close.
            ASSERT_TRUE(runUntil([&] { return shown_.size() >= before + 5 && !frame->isInert(); }));
        }
        frame->postClose();
        // The chain writes to the local `ended`, so this function waits for Main to return before
        // it leaves.
        ASSERT_TRUE(runUntil([&] { return ended; }));
    }
    std::vector<std::string> shown_;
};

// The last number is the bar's width, which equals the percentage at each step.
const std::vector<std::string> OneRun = {
    "Rebuilding Files | 0% Completed | 0",     "Rebuilding Files | 50% Completed | 50",
    "Rebuilding Files | 75% Completed | 75",   "Rebuilding Files | 85% Completed | 85",
    "Rebuilding Files | 100% Completed | 100",
};

TEST_F(Rebuild, ShowsEachStepAndCanRunAgain) {
    rebuildFromTheMenu(2);
    std::vector<std::string> twice = OneRun;
    twice.insert(twice.end(), OneRun.begin(), OneRun.end());
    EXPECT_EQ(shown_, twice);
}

TEST_F(Rebuild, RebuildsTheRelatedFilesAndLeavesPersonalDataAlone) {
    for (data::File file : data::AllFiles) {
        ASSERT_TRUE(file.create()) << file.label();
        file.close();
    }
    data::resetStation();
    for (const char* name : {"KITCAT", "KITEQU", "KITPER", "KITPIC"})
        dropIndexes(name);
    // Makes sure the indexes are really gone, or the count of 1 below could be the one made by
    // create().
    ASSERT_EQ(indexCount("KITCAT"), 0);
    rebuildFromTheMenu(1);
    EXPECT_EQ(shown_, OneRun) << "the pictures are rebuilt with the items, within their step";
    EXPECT_EQ(indexCount("KITCAT"), 1);
    EXPECT_EQ(indexCount("KITEQU"), 4);
    EXPECT_EQ(indexCount("KITPIC"), 1);
    // Its indexes were dropped too, and a rebuild would have brought them back: 0 shows the file
    // was not touched.
    EXPECT_EQ(indexCount("KITPER"), 0);
}

TEST_F(Rebuild, AMissingFileIsPassedOverSilently) {
    ASSERT_TRUE(data::KitMod.create());
    data::KitMod.close();
    data::resetStation();
    dropIndexes("KITMOD");
    rebuildFromTheMenu(1);
    EXPECT_EQ(shown_, OneRun);
    EXPECT_EQ(indexCount("KITMOD"), 1);
    // Passing over a missing file also means not creating it.
    EXPECT_FALSE(QFile::exists("KITEQU"));
}

TEST_F(Rebuild, AFileThatCannotBeRebuiltIsPassedOverLeftAsItWasAndNamedOnceAtTheEnd) {
    for (data::File file : data::AllFiles) {
        ASSERT_TRUE(file.create()) << file.label();
        file.close();
    }
    data::resetStation();
    // Two categories of one name, as another tool could have stored them once the key was gone;
    // and a make file whose table cannot be read.
    runSql("KITCAT",
           "DROP INDEX CATALOGKEY; INSERT INTO KitCat (CATALOG) VALUES ('Lens'), ('Lens')");
    breakTable("KITMOD", "KitMod");
    // Taken after the damage is done: the files must stay exactly as damaged, not return to an
    // earlier state.
    const std::string categories = bytesOf("KITCAT"), makes = bytesOf("KITMOD");
    support::MessageBoxes boxes;
    // Both failures are expected in a single box, parted by a blank line, in the order KITCAT,
    // KITMOD.
    boxes.expect(
        rt::MessageDef{"Key Rebuild Error",
                       "Error: (Creates duplicate key: Cat:CatalogKey holds \"Lens\" in "
                       "records 1 and 2 (5)) repairing key for KITCAT.  The file was left "
                       "as it was.\n\nError: (Invalid file: the table is damaged: database "
                       "disk image is malformed (3)) repairing key for KITMOD.  The file "
                       "was left as it was.",
                       rt::Icon::Exclamation, rt::ButtonOk, rt::ButtonOk},
        rt::ButtonOk);
    rebuildFromTheMenu(1);
    boxes.verify();
    EXPECT_EQ(shown_, OneRun) << "the rebuild went on past both files";
    EXPECT_EQ(bytesOf("KITCAT"), categories);
    EXPECT_EQ(bytesOf("KITMOD"), makes);
    EXPECT_EQ(indexCount("KITEQU"), 4);
}

// What another tool stored past the program's declaration: a trigger goes with the rebuild, a
// value the declaration does not allow leaves its file as it was, the message naming the value's
// record and field.
TEST_F(Rebuild, RemovesWhatWasNotDeclaredAndNamesAValuePastItsDeclaration) {
    for (data::File file : data::AllFiles) {
        ASSERT_TRUE(file.create()) << file.label();
        file.close();
    }
    data::resetStation();
    runSql("KITVEN", "INSERT INTO KitVen (VENDORID) VALUES ('1'); CREATE TRIGGER WIPE AFTER "
                     "UPDATE ON KitVen BEGIN DELETE FROM KitVen; END");
    runSql("KITEQU", "PRAGMA ignore_check_constraints=1; INSERT INTO KitEqu (RECORDNO) VALUES "
                     "(1), (2); UPDATE KitEqu SET COSTPER = 99999999999 WHERE RECNO = 2");
    const std::string items = bytesOf("KITEQU");
    support::MessageBoxes boxes;
    boxes.expect(rt::MessageDef{"Key Rebuild Error",
                                "Error: (Invalid file: record 2: KIT:COSTPER holds 99999999999, "
                                "declared from -9999999 to 9999999 (3)) repairing key for KITEQU. "
                                " The file was left as it was.",
                                rt::Icon::Exclamation, rt::ButtonOk, rt::ButtonOk},
                 rt::ButtonOk);
    rebuildFromTheMenu(1);
    boxes.verify();
    EXPECT_EQ(shown_, OneRun);
    EXPECT_EQ(bytesOf("KITEQU"), items);
    EXPECT_EQ(indexCount("KITVEN"), 1);
    // The trigger is not looked for by name: that the program opens the file is the sign taken
    // here.
    ASSERT_TRUE(data::KitVen.open()) << data::lastError().text;
    data::KitVen.close();
}

} // namespace
