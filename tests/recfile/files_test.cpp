// Opening, creating and rebuilding files, and the crafted files that open must recognise.
#include "runtime/recfile/sqlite_driver.h"
#include "support.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sqlite3.h>

namespace {

using namespace rec;
using namespace rectest;
namespace fs = std::filesystem;

// Runs SQL on the file directly, as another tool would.
void sql(const std::string& file, const std::string& text) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    int rc = sqlite3_exec(db, text.c_str(), nullptr, nullptr, &err);
    std::string why = err ? err : "";
    sqlite3_free(err);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << why << "\n" << text;
}

std::int64_t sqlInt(const std::string& file, const std::string& text) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, text.c_str(), -1, &s, nullptr);
    std::int64_t v = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
    sqlite3_finalize(s);
    sqlite3_close(db);
    return v;
}

void overwrite(const std::string& file, std::streamoff at, std::size_t bytes, unsigned seed) {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(at);
    std::mt19937 gen(seed);
    for (std::size_t i = 0; i < bytes; ++i)
        f.put(static_cast<char>(gen()));
}

class Files : public ::testing::Test {
protected:
    // An item file of `rows` records, closed again.
    void makeItems(int rows) {
        Station s;
        createAndOpen(s, items());
        ASSERT_TRUE(s.begin({&items()}, 2));
        Cursor c(items());
        for (int i = 1; i <= rows; ++i)
            ASSERT_TRUE(s.append(c, item(i, "cat" + std::to_string(i % 23), "notes")));
        ASSERT_TRUE(s.commit());
        ASSERT_TRUE(s.close(items()));
    }

    ErrorKind openKind() {
        Station s;
        s.open(items());
        return s.lastError().kind;
    }

    WorkDir dir;
};

TEST_F(Files, MissingFileIsNotFoundThenCreatedOpenedAndAlreadyOpen) {
    Station s;
    EXPECT_FALSE(s.open(items()));
    EXPECT_EQ(s.lastError().kind, ErrorKind::NotFound);
    EXPECT_EQ(s.lastError().number, 1);
    EXPECT_EQ(s.lastError().text, "File not found");
    ASSERT_TRUE(s.create(items())) << s.lastError().driverText;
    EXPECT_TRUE(fs::exists("TSTITM"));
    ASSERT_TRUE(s.open(items())) << s.lastError().detail;
    EXPECT_EQ(s.lastError().kind, ErrorKind::None);
    EXPECT_FALSE(s.open(items()));
    EXPECT_EQ(s.lastError().kind, ErrorKind::AlreadyOpen);
    EXPECT_TRUE(s.isOpen(items())) << "a second open leaves the file open";
    EXPECT_EQ(s.diskName(items()), "TSTITM");
}

TEST_F(Files, StorageIsTheDeclaredTableMarkedAsOurs) {
    makeItems(3);
    EXPECT_EQ(sqlInt("TSTITM", "PRAGMA application_id"), kApplicationId);
    EXPECT_EQ(sqlInt("TSTITM", "PRAGMA user_version"), kLayoutVersion);
    EXPECT_EQ(sqlInt("TSTITM", "SELECT count(*) FROM TstItm WHERE CATALOG = 'CAT1'"), 1)
        << "key columns compare without case";
    EXPECT_EQ(sqlInt("TSTITM", "SELECT COSTPER + length(PAY) FROM TstItm WHERE RECNO = 1"), 0)
        << "text stored without trailing blanks";
    EXPECT_EQ(sqlInt("TSTITM", "SELECT count(*) FROM TstItm WHERE NOTES = 'notes'"), 3);
}

TEST_F(Files, CreateNeverOverwritesAFileOfOtherContent) {
    sql("TSTITM", "CREATE TABLE precious (x); INSERT INTO precious VALUES (1)");
    Station s;
    EXPECT_FALSE(s.create(items()));
    EXPECT_EQ(s.lastError().kind, ErrorKind::Other);
    EXPECT_EQ(sqlInt("TSTITM", "SELECT count(*) FROM precious"), 1);
}

struct Crafted {
    const char* name;
    std::function<void()> craft;
    ErrorKind expected;
};

void PrintTo(const Crafted& c, std::ostream* os) {
    *os << c.name;
}

class CraftedFiles : public Files, public ::testing::WithParamInterface<Crafted> {};

TEST_P(CraftedFiles, OpenNamesTheRightErrorKind) {
    GetParam().craft();
    EXPECT_EQ(openKind(), GetParam().expected) << GetParam().name;
}

void randomBytes() {
    std::ofstream("TSTITM", std::ios::binary) << "";
    overwrite("TSTITM", 0, 10000, 7);
}

void sqliteNotOurs() {
    sql("TSTITM", "CREATE TABLE TstItm (RECNO INTEGER PRIMARY KEY)");
}

void makeItemsFile(int rows) {
    Station s;
    createAndOpen(s, items());
    s.begin({&items()}, 2);
    Cursor c(items());
    for (int i = 1; i <= rows; ++i)
        s.append(c, item(i, "cat" + std::to_string(i % 23), std::string(50, 'n')));
    s.commit();
    s.close(items());
}

void truncated() {
    makeItemsFile(2000);
    fs::resize_file("TSTITM", fs::file_size("TSTITM") / 2);
}

void otherColumns() {
    makeItemsFile(1);
    sql("TSTITM", "ALTER TABLE TstItm ADD COLUMN EXTRA TEXT");
}

void wrongType() {
    sql("TSTITM", "PRAGMA application_id=" + std::to_string(kApplicationId) +
                      "; PRAGMA user_version=" + std::to_string(kLayoutVersion) +
                      "; CREATE TABLE TstItm (RECNO INTEGER PRIMARY KEY, "
                      "RECORDNO TEXT NOT NULL, CATALOG TEXT NOT NULL COLLATE NOCASE, COSTPER "
                      "INTEGER NOT NULL, TOTAL INTEGER NOT NULL, BOUGHT INTEGER NOT NULL, COUNT "
                      "INTEGER NOT NULL, PAY TEXT NOT NULL, NOTES TEXT NOT NULL)");
}

void missingIndex() {
    makeItemsFile(10);
    sql("TSTITM", "DROP INDEX CATKEY");
}

void indexNotUnique() {
    makeItemsFile(10);
    sql("TSTITM", "DROP INDEX RECORDNOKEY; CREATE INDEX RECORDNOKEY ON TstItm (RECORDNO)");
}

void indexOtherCollation() {
    makeItemsFile(10);
    sql("TSTITM", "DROP INDEX CATKEY; CREATE INDEX CATKEY ON TstItm (CATALOG COLLATE BINARY)");
}

void extraIndex() {
    makeItemsFile(10);
    sql("TSTITM", "CREATE INDEX PAYKEY ON TstItm (PAY)");
}

void damagedIndexPage() {
    makeItemsFile(2000);
    std::int64_t root = sqlInt("TSTITM", "SELECT rootpage FROM sqlite_schema WHERE name='CATKEY'");
    std::int64_t pageSize = sqlInt("TSTITM", "PRAGMA page_size");
    overwrite("TSTITM", (root - 1) * pageSize + 8, 200, 11);
}

void damagedTablePage() {
    makeItemsFile(2000);
    std::int64_t root = sqlInt("TSTITM", "SELECT rootpage FROM sqlite_schema WHERE name='TstItm'");
    std::int64_t pageSize = sqlInt("TSTITM", "PRAGMA page_size");
    overwrite("TSTITM", (root - 1) * pageSize, 400, 13);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CraftedFiles,
    ::testing::Values(Crafted{"random bytes", randomBytes, ErrorKind::InvalidFile},
                      Crafted{"a database not ours", sqliteNotOurs, ErrorKind::InvalidFile},
                      Crafted{"truncated", truncated, ErrorKind::InvalidFile},
                      Crafted{"other columns", otherColumns, ErrorKind::InvalidFile},
                      Crafted{"wrong column type", wrongType, ErrorKind::InvalidFile},
                      Crafted{"damaged table page", damagedTablePage, ErrorKind::InvalidFile},
                      Crafted{"missing index", missingIndex, ErrorKind::InvalidKeyFile},
                      Crafted{"index not unique", indexNotUnique, ErrorKind::InvalidKeyFile},
                      Crafted{"index other collation", indexOtherCollation,
                              ErrorKind::InvalidKeyFile},
                      Crafted{"index not declared", extraIndex, ErrorKind::InvalidKeyFile},
                      Crafted{"damaged index page", damagedIndexPage, ErrorKind::InvalidKeyFile}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& c : n)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return n;
    });

class Rebuild : public Files, public ::testing::WithParamInterface<Crafted> {};

TEST_P(Rebuild, RepairsTheKeysAndKeepsEveryRecord) {
    GetParam().craft();
    ASSERT_EQ(openKind(), ErrorKind::InvalidKeyFile);
    std::int64_t rows = sqlInt("TSTITM", "SELECT count(*) FROM TstItm NOT INDEXED");
    Station s;
    ASSERT_TRUE(s.rebuildKeys(items())) << s.lastError().driverText << s.lastError().detail;
    ASSERT_TRUE(s.open(items())) << s.lastError().detail;
    std::int64_t n = 0;
    ASSERT_TRUE(s.count(items(), n));
    EXPECT_EQ(n, rows);
    // The category key reads every record in order again.
    Cursor c(items());
    Record r(items());
    ASSERT_TRUE(s.setStart(c, 1));
    std::int64_t read = 0;
    std::string last;
    while (s.next(c, r, false)) {
        std::string cat = getText(items(), r, "ITM:CATALOG");
        EXPECT_LE(last, cat);
        last = cat;
        ++read;
    }
    EXPECT_EQ(read, rows);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Rebuild,
    ::testing::Values(Crafted{"missing", missingIndex, ErrorKind::InvalidKeyFile},
                      Crafted{"notUnique", indexNotUnique, ErrorKind::InvalidKeyFile},
                      Crafted{"damaged", damagedIndexPage, ErrorKind::InvalidKeyFile}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Files, RebuildOfAMissingFileFailsQuietlyWithNotFound) {
    Station s;
    EXPECT_FALSE(s.rebuildKeys(items()));
    EXPECT_EQ(s.lastError().kind, ErrorKind::NotFound);
    EXPECT_FALSE(fs::exists("TSTITM"));
}

TEST_F(Files, RebuildWorksWhileThisStationHasTheFileOpen) {
    makeItems(50);
    Station s;
    ASSERT_TRUE(s.open(items()));
    ASSERT_TRUE(s.rebuildKeys(items())) << s.lastError().driverText;
    Cursor c(items());
    Record r(items());
    ASSERT_TRUE(s.setStart(c, 0));
    ASSERT_TRUE(s.next(c, r));
    EXPECT_EQ(getLong(items(), r, "ITM:RECORDNO"), 1);
}

TEST_F(Files, QuickScanOptionIsAnsweredAndReadsStayInOrder) {
    makeItems(500);
    Station s;
    ASSERT_TRUE(s.open(items()));
    EXPECT_EQ(s.sendOption(items(), "QUICKSCAN=on").rfind("QUICKSCAN=on", 0), 0u);
    Cursor c(items());
    Record r(items());
    ASSERT_TRUE(s.setStart(c, 0));
    int n = 0;
    while (s.next(c, r, false))
        EXPECT_EQ(getLong(items(), r, "ITM:RECORDNO"), ++n);
    EXPECT_EQ(n, 500);
    EXPECT_EQ(s.sendOption(items(), "QUICKSCAN=off"), "QUICKSCAN=off");
    EXPECT_EQ(s.sendOption(items(), "NOSUCH=1"), "unknown option");
}

} // namespace

// A station skips the damage check of a file unchanged since it last found it sound, but damage
// done to the file meanwhile is still found when the same station opens it again.
TEST_F(Files, DamageAfterASoundOpenIsFoundOnTheNextOpenOfTheSameStation) {
    makeItemsFile(2000);
    Station s;
    ASSERT_TRUE(s.open(items())) << s.lastError().detail;
    ASSERT_TRUE(s.close(items()));
    ASSERT_TRUE(s.open(items())) << "an unchanged file must open again";
    ASSERT_TRUE(s.close(items()));
    std::int64_t root = sqlInt("TSTITM", "SELECT rootpage FROM sqlite_schema WHERE name='CATKEY'");
    std::int64_t pageSize = sqlInt("TSTITM", "PRAGMA page_size");
    overwrite("TSTITM", (root - 1) * pageSize + 8, 200, 11);
    EXPECT_FALSE(s.open(items()));
    EXPECT_EQ(s.lastError().kind, ErrorKind::InvalidKeyFile);
}
