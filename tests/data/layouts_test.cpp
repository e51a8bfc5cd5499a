// Catalogues written by earlier layouts open, upgraded in place with a copy of each file kept as
// it was; a file of a newer layout is refused and left alone. The files under layouts/ were
// written by the sample generator of the program at each layout version.
#include "data/access/open.h"
#include "runtime/recfile/sqlite_driver.h"
#include "tests/support/halt.h"
#include "tests/support/message_boxes.h"
#include "tests/support/run.h"
#include "tests/support/work_folder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <sqlite3.h>
#include <string>

namespace data {
namespace {

namespace fs = std::filesystem;
using support::finish;
using support::Halted;

// Binary mode keeps the comparison byte for byte. A file that is not there reads as an empty
// string, so a test that expects a copy fails on the comparison with the original.
std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every row of a query on a file, as text, one line a row.
std::string rowsOf(const std::string& file, const std::string& sql) {
    sqlite3* db = nullptr;
    std::string out;
    // Read-write without the create flag: a name that is not there gives no rows instead of a new
    // empty file.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        // A statement that does not prepare leaves s null, so the loop is passed over and the
        // error text is the result, which then shows up in the test's comparison.
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
            out = std::string("error: ") + sqlite3_errmsg(db);
        while (s && sqlite3_step(s) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(s); ++c) {
                // NULL reads back as a null pointer and is written as empty text: a row of 7, NULL
                // and Lens becomes 7||Lens.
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

// Runs one or more statements. The error text is copied and the connection closed before the
// result is asserted, because a failed ASSERT returns at once and would leave both behind.
void exec(const std::string& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    const std::string why = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << why;
}

// The label is the table's name and the disk name the file's, KitEqu in KITEQU. The order by RECNO
// makes the text comparable before and after an upgrade.
std::string allRows(File file) {
    return rowsOf(std::string(file.diskName()),
                  "SELECT * FROM " + std::string(file.label()) + " ORDER BY RECNO");
}

class Layouts : public support::InWorkFolder {
protected:
    // The halt text, or nothing when OpenDataFile returned.
    std::optional<std::string> open(File file) {
        // A halt becomes a value here, so a test can compare its text and go on to look at the
        // file left behind.
        try {
            finish(OpenDataFile(file));
            return std::nullopt;
        } catch (const Halted& h) {
            return h.text;
        }
    }

    // Needs the fresh folder: copy_file throws when the target is already there, so this comes
    // before anything opens a file.
    void copyCatalogue(int version) {
        const fs::path from = fs::path(BRINDLE_LAYOUTS) / ("version" + std::to_string(version));
        for (File f : AllFiles)
            fs::copy_file(from / f.diskName(), dir() / f.diskName());
    }

    support::HaltCatcher halts;
    support::MessageBoxes boxes;
};

class OlderLayout : public Layouts, public ::testing::WithParamInterface<int> {};

TEST_P(OlderLayout, OpensUpgradedInPlaceWithEveryRecordAndACopyOfTheFileAsItWas) {
    const int version = GetParam();
    copyCatalogue(version);
    for (File f : AllFiles) {
        const std::string name(f.diskName());
        SCOPED_TRACE(name);
        ASSERT_EQ(rowsOf(name, "PRAGMA user_version"), std::to_string(version) + "\n");
        // Taken before the first open, which changes the file in place.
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
        // A journal left behind would mean a transaction not finished, which SQLite would roll
        // back at the next open.
        EXPECT_FALSE(fs::exists(name + "-journal"));

        // Opened again, it is today's file: no second copy.
        fs::remove(copy);
        ASSERT_EQ(open(f), std::nullopt);
        ASSERT_TRUE(f.close());
        EXPECT_FALSE(fs::exists(copy));
    }
    // The upgraded equipment file no longer gives a deleted last record's number again.
    const std::string last = rowsOf("KITEQU", "SELECT max(RECNO) FROM KitEqu");
    // last still ends in the newline that rowsOf adds: SQL reads it as white space and stoll stops
    // at it. With a highest number of 40, record 40 is deleted and the new one must get 41, not 40
    // again.
    exec("KITEQU", "DELETE FROM KitEqu WHERE RECNO = " + last +
                       "; INSERT INTO KitEqu (RECORDNO) "
                       "VALUES (999)");
    EXPECT_EQ(rowsOf("KITEQU", "SELECT RECNO FROM KitEqu WHERE RECORDNO = 999"),
              std::to_string(std::stoll(last) + 1) + "\n");
}

// Each number needs its folder versionN under BRINDLE_LAYOUTS.
INSTANTIATE_TEST_SUITE_P(Versions, OlderLayout, ::testing::Values(1, 2),
                         [](const auto& info) { return "version" + std::to_string(info.param); });

// A file of an older layout holding what today's declaration does not allow: the upgrade is
// undone, the file left exactly as it was, and the message says why.
TEST_F(Layouts, AnOlderFileThatCannotBeUpgradedIsLeftAsItWasNamingWhy) {
    copyCatalogue(1);
    // 500 characters in NOTES: the version 1 table takes them, as exec asserts, and the CHECK of
    // today's declaration does not.
    exec("KITEQU", "UPDATE KitEqu SET NOTES = printf('%.500c', 'x') WHERE RECNO = 3");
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
    // Only the number changes, so the refusal can come from nothing but the version.
    exec("KITCAT", "PRAGMA user_version=" + std::to_string(rec::kLayoutVersion + 1));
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
    // A copy or a journal beside the file would show that an upgrade had been started.
    for (const auto& entry : fs::directory_iterator(dir()))
        EXPECT_TRUE(entry.path().filename() == "KITCAT" || entry.path().filename() == "BRD.STN" ||
                    entry.path().filename() == "BRD.INI")
            << entry.path();
}

} // namespace
} // namespace data
