// Opening, creating and rebuilding files, and the crafted files: which check finds each (at open,
// at a later read, in the rebuild) and what the rebuild leaves.
#include "core/sqlite/sqlite_driver.h"
#include "support.h"
#include "tests/support/other_process.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace rec;
using namespace rec::testing;
using support::canUnshare;
using support::OtherProcess;
namespace fs = std::filesystem;

// Runs SQL on the file directly, as another tool would.
void sql(const std::string& file, const std::string& text) {
    // A failed ASSERT leaves only this helper. The calling test is marked as failed but goes on
    // with its next line.
    std::string why;
    ASSERT_EQ(runSql(file, text, &why), SQLITE_OK) << why << "\n" << text;
}

// Opening for both reading and writing keeps the rest of the file but needs the file to exist. The
// same seed writes the same bytes on each run.
void overwrite(const std::string& file, std::streamoff at, std::size_t bytes, unsigned seed) {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(at);
    std::mt19937 gen(seed);
    for (std::size_t i = 0; i < bytes; ++i)
        f.put(static_cast<char>(gen()));
}

// Makes one page of a tree unreadable: its header no longer names a kind of page.
void breakPage(const std::string& file, std::int64_t page) {
    // SQLite numbers pages from 1, so with pages of 4096 bytes page 3 starts at byte 8192. The
    // size is read from the file because nothing here fixes it.
    const std::int64_t pageSize = sqlInt(file, "PRAGMA page_size");
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp((page - 1) * pageSize);
    // The kind of a tree page is its first byte, and 0xFF is none of the kinds SQLite knows. The
    // rest of the page keeps its old content.
    f.write(std::string(100, '\xFF').data(), 100);
}

// Works for tables and indexes alike, as both have a row in sqlite_schema. The name goes into the
// SQL as it is, so it must not contain a quote.
std::int64_t rootPage(const std::string& file, const std::string& object) {
    return sqlInt(file, "SELECT rootpage FROM sqlite_schema WHERE name = '" + object + "'");
}

// A leaf of the tree in the middle of it: neither the first nor the last, so reading the ends of
// every tree at open does not meet it.
std::int64_t middleLeaf(const std::string& file, const std::string& object) {
    // The dbstat table lists the pages of each tree; the filter leaves out its inner pages. The
    // middle is taken by page number, so of 9 leaves the one at offset 4 is chosen, the fifth.
    // With one or two leaves the result would be an end of the list, so the tree must be large
    // enough.
    const std::string leaves = "FROM dbstat WHERE name = '" + object + "' AND pagetype = 'leaf'";
    const std::int64_t count = sqlInt(file, "SELECT count(*) " + leaves);
    return sqlInt(file, "SELECT pageno " + leaves + " ORDER BY pageno LIMIT 1 OFFSET " +
                            std::to_string(count / 2));
}

// Rewrites the text of the item table as another tool's ALTER would have left it.
void editTable(const std::string& from, const std::string& to) {
    std::string text = sqlText("TSTITM", "SELECT sql FROM sqlite_schema WHERE name = 'TstItm'");
    // Replaces the first occurrence only, and fails the test if the declaration no longer contains
    // the text, so a changed declaration cannot turn the case into an unedited file.
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at, from.size(), to);
    // The declaration goes back as an SQL string literal, so each quote in it is doubled: DEFAULT
    // '' is sent as DEFAULT ''''.
    std::string quoted;
    for (char c : text)
        quoted += c == '\'' ? std::string("''") : std::string(1, c);
    // SQLite refuses updates of sqlite_schema unless writable_schema is on. Just the text of the
    // declaration changes; the stored rows and the indexes stay as they were.
    sql("TSTITM", "PRAGMA writable_schema=ON; UPDATE sqlite_schema SET sql = '" + quoted +
                      "' WHERE name = 'TstItm'");
}

void makeItemsFile(int rows) {
    Station s{rec::makeSqliteDriver()};
    createAndOpen(s, items());
    s.begin({&items()}, 2);
    Cursor c(items());
    for (int i = 1; i <= rows; ++i)
        s.append(c, item(i, "cat" + std::to_string(i % 23), std::string(50, 'n')));
    s.commit();
    s.close(items());
}

// Crafted item files: made by this program, then changed as another tool or a damaged disk would.
std::function<void()> itemsThen(int rows, std::string statements) {
    // The arguments are captured by value because the returned function runs much later, inside
    // the test body, when the caller's strings are gone.
    return [=] {
        makeItemsFile(rows);
        sql("TSTITM", statements);
    };
}
// One record is enough here, since these cases differ in the declaration and not in the data.
std::function<void()> itemsEdited(std::string from, std::string to) {
    return [=] {
        makeItemsFile(1);
        editTable(from, to);
    };
}
// A page of a tree broken: its root, or a leaf in the middle.
std::function<void()> itemsBroken(std::string object, bool middle) {
    // The 2000 records spread the trees over many pages, so that a middle leaf exists and can be
    // damaged apart from the root.
    return [=] {
        makeItemsFile(2000);
        breakPage("TSTITM", middle ? middleLeaf("TSTITM", object) : rootPage("TSTITM", object));
    };
}

constexpr const char* MissingIndex = "DROP INDEX CATKEY";
// Another tool's trigger: the next change of one item would delete them all.
constexpr const char* WipingTrigger =
    "CREATE TRIGGER WIPE AFTER UPDATE ON TstItm BEGIN DELETE FROM TstItm; END";
// The new index has the same name and column as the declared one, so a check of names alone would
// accept it.
constexpr const char* IndexNotUnique =
    "DROP INDEX RECORDNOKEY; CREATE INDEX RECORDNOKEY ON TstItm (RECORDNO)";

// Every record in the category key's order, as record numbers; the read's error at the end.
std::vector<std::int64_t> readInKeyOrder(Station& s, ErrorKind& end) {
    // The list ends at the first read that fails, and the caller tells a full walk from damage by
    // the error: EndOfFile means that the key was read to its end. If setStart fails, the list is
    // empty and the error is the one setStart left.
    Cursor c(items());
    Record r(items());
    std::vector<std::int64_t> out;
    // Key 1 is the category key; key 0, used by other tests below, is the record number key. The
    // limit of 100000 ends the walk even if a damaged index leads round in a circle.
    if (s.setStart(c, 1))
        while (s.next(c, r, false) && out.size() < 100000)
            out.push_back(c.recordNumber());
    end = s.lastError().kind;
    return out;
}

class Files : public ::testing::Test {
protected:
    // An item file of `rows` records, closed again.
    void makeItems(int rows) {
        Station s{rec::makeSqliteDriver()};
        createAndOpen(s, items());
        ASSERT_TRUE(s.begin({&items()}, 2));
        Cursor c(items());
        for (int i = 1; i <= rows; ++i)
            ASSERT_TRUE(s.append(c, item(i, "cat" + std::to_string(i % 23), "notes")));
        ASSERT_TRUE(s.commit());
        ASSERT_TRUE(s.close(items()));
    }

    Error openError() {
        Station s{rec::makeSqliteDriver()};
        s.open(items());
        return s.lastError();
    }
    ErrorKind openKind() { return openError().kind; }

    WorkDir dir;
};

TEST_F(Files, MissingFileIsNotFoundThenCreatedOpenedAndAlreadyOpen) {
    Station s{rec::makeSqliteDriver()};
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

TEST_F(Files, StorageIsTheDeclaredStrictTableMarkedAsOurs) {
    makeItems(3);
    EXPECT_EQ(sqlInt("TSTITM", "PRAGMA application_id"), kApplicationId);
    EXPECT_EQ(sqlInt("TSTITM", "PRAGMA user_version"), kLayoutVersion);
    EXPECT_EQ(sqlInt("TSTITM", "SELECT strict FROM pragma_table_list WHERE name = 'TstItm'"), 1);
    // The records were stored with cat1, cat2 and cat3, so the upper-case CAT1 finds its one
    // record through the collation declared on the column.
    EXPECT_EQ(sqlInt("TSTITM", "SELECT count(*) FROM TstItm WHERE CATALOG = 'CAT1'"), 1)
        << "key columns compare without case";
    // Both parts are expected to be 0 for record 1: no cost was set, and an empty PAY must have
    // length 0 instead of the width of its field.
    EXPECT_EQ(sqlInt("TSTITM", "SELECT COSTPER + length(PAY) FROM TstItm WHERE RECNO = 1"), 0)
        << "text stored without trailing blanks";
    EXPECT_EQ(sqlInt("TSTITM", "SELECT count(*) FROM TstItm WHERE NOTES = 'notes'"), 3);
}

// What another tool tries to store that the program could not read back is refused by the file.
TEST_F(Files, AnotherToolCannotStoreAValueItsColumnDoesNotHold) {
    // Each statement runs on its own against a file that already holds three valid records, so the
    // UPDATE has rows to change. A refused statement must leave nothing behind, which is why the
    // bytes of the whole file are compared after the loop.
    makeItems(3);
    const std::string before = fileBytes("TSTITM");
    const char* refused[] = {
        "UPDATE TstItm SET CATALOG = x'4c656e73'",        // a BLOB in a text key
        "UPDATE TstItm SET CATALOG = '0123456789abcdef'", // 16 bytes in STRING(15)
        "UPDATE TstItm SET CATALOG = "
        "'\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9'", // 8 characters, 16
                                                                              // bytes
        "UPDATE TstItm SET CATALOG = NULL",                                   // no value
        "UPDATE TstItm SET COSTPER = 10000000",            // 8 digits in DECIMAL(4,2)
        "UPDATE TstItm SET TOTAL = -10000000000000",       // 14 digits in DECIMAL(7,2)
        "UPDATE TstItm SET COSTPER = 1.5",                 // not a whole number of units
        "UPDATE TstItm SET COUNT = 32768",                 // beyond SHORT
        "UPDATE TstItm SET RECORDNO = 2147483648",         // beyond LONG
        "UPDATE TstItm SET BOUGHT = -1",                   // a negative day number
        "UPDATE TstItm SET RECORDNO = 'seven'",            // text in a number
        "UPDATE TstItm SET NOTES = printf('%.401c', 'n')", // 401 characters of notes
    };
    for (const char* statement : refused) {
        std::string why;
        EXPECT_NE(runSql("TSTITM", statement, &why), SQLITE_OK) << statement;
    }
    // One comparison covers the whole list: had any statement changed the file for good, its bytes
    // would differ.
    EXPECT_EQ(fileBytes("TSTITM"), before);
    EXPECT_EQ(openKind(), ErrorKind::None);
}

TEST_F(Files, CreateNeverOverwritesAFileOfOtherContent) {
    sql("TSTITM", "CREATE TABLE precious (x); INSERT INTO precious VALUES (1)");
    Station s{rec::makeSqliteDriver()};
    EXPECT_FALSE(s.create(items()));
    EXPECT_EQ(s.lastError().kind, ErrorKind::Other);
    EXPECT_EQ(sqlInt("TSTITM", "SELECT count(*) FROM precious"), 1);
}

TEST_F(Files, AnEmptyFileIsAFileToCreateAndAFolderIsRefused) {
    std::ofstream("TSTITM"); // what a create that did not finish leaves
    Station s{rec::makeSqliteDriver()};
    EXPECT_FALSE(s.open(items()));
    EXPECT_EQ(s.lastError().kind, ErrorKind::NotFound);
    ASSERT_TRUE(s.create(items())) << s.lastError().text;
    ASSERT_TRUE(s.open(items())) << s.lastError().text;
    Cursor c(items());
    EXPECT_TRUE(s.append(c, item(1, "one")));

    fs::create_directory("TSTCAT");
    EXPECT_FALSE(s.open(categories()));
    EXPECT_EQ(s.lastError().kind, ErrorKind::Storage);
    EXPECT_EQ(s.lastError().driverText, "TSTCAT is a folder, not a data file");
    EXPECT_FALSE(s.create(categories()));
    EXPECT_FALSE(s.rebuildKeys(categories()));
    EXPECT_TRUE(fs::is_directory("TSTCAT"));
}

// ---- crafted files found at open ----

struct Crafted {
    // Also becomes part of the test name, so names within one suite must still differ once
    // caseName has replaced their blanks.
    const char* name;
    // Runs at the start of the test body, not when the table of cases is built, so its relative
    // file names belong to that test.
    std::function<void()> craft;
    ErrorKind expected;
    // Compared by FoundAtOpen alone; the other two suites leave it empty and do not look at it.
    const char* detail; // what the error says is wrong (a part of its text)
};

void PrintTo(const Crafted& c, std::ostream* os) {
    *os << c.name;
}

// GoogleTest accepts only letters, digits and underscores in the names of parameterized tests, so
// "a table not strict" becomes "a_table_not_strict". The cast is needed because isalnum is
// undefined for negative char values.
std::string caseName(const ::testing::TestParamInfo<Crafted>& info) {
    std::string n = info.param.name;
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return n;
}

// Instantiated twice below: Cases holds faults that make the file itself invalid, Keys those that
// leave the table usable and can be met by a rebuild of the keys.
class FoundAtOpen : public Files, public ::testing::WithParamInterface<Crafted> {};

TEST_P(FoundAtOpen, OpenNamesTheErrorKindAndWhatIsWrong) {
    GetParam().craft();
    const Error e = openError();
    EXPECT_EQ(e.kind, GetParam().expected) << e.text;
    EXPECT_NE(e.text.find(GetParam().detail), std::string::npos) << e.text;
}

// The empty file is created first because overwrite opens an existing file and does not create
// one.
void randomBytes() {
    std::ofstream("TSTITM", std::ios::binary) << "";
    overwrite("TSTITM", 0, 10000, 7);
}

// Today's layout is version 2; version 1 had the same columns in a table that is not STRICT.
void olderLayout(const std::string& version) {
    // The columns have no CHECK and the table is not STRICT, so SQLite accepts the last UPDATE,
    // which puts a BLOB into a text column. Given "1", the file is refused for its version; given
    // the current version it passes that check and is refused because its table is not STRICT.
    sql("TSTITM", "PRAGMA application_id=" + std::to_string(kApplicationId) +
                      "; PRAGMA user_version=" + version +
                      "; CREATE TABLE TstItm (RECNO INTEGER PRIMARY KEY, RECORDNO INTEGER NOT NULL "
                      "COLLATE NOCASE, "
                      "CATALOG TEXT NOT NULL COLLATE NOCASE, COSTPER INTEGER NOT NULL, TOTAL "
                      "INTEGER NOT NULL, BOUGHT INTEGER NOT NULL, COUNT INTEGER NOT NULL, PAY "
                      "TEXT NOT NULL, NOTES TEXT NOT NULL); CREATE UNIQUE INDEX RECORDNOKEY ON "
                      "TstItm (RECORDNO COLLATE NOCASE); CREATE INDEX CATKEY ON TstItm (CATALOG "
                      "COLLATE NOCASE); INSERT INTO TstItm VALUES (1, 1, 'Lens', 0, 0, 0, 0, '', "
                      "''); UPDATE TstItm SET CATALOG = x'4c656e73'");
}

// Random bytes over the index root's cells, as the crafted files of earlier reviews had it.
void damageIndexRootBytes() {
    // The writing starts 8 bytes into the page, so the byte naming its kind survives, unlike in
    // breakPage. A root on page 4 with pages of 4096 bytes is damaged from byte 12296 on. The page
    // still looks like part of an index, and the fault lies in what follows.
    makeItemsFile(2000);
    const std::int64_t pageSize = sqlInt("TSTITM", "PRAGMA page_size");
    overwrite("TSTITM", (rootPage("TSTITM", "CATKEY") - 1) * pageSize + 8, 200, 11);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FoundAtOpen,
    ::testing::Values(
        Crafted{"random bytes", randomBytes, ErrorKind::InvalidFile, "file is not a database"},
        Crafted{"a database not ours",
                [] { sql("TSTITM", "CREATE TABLE TstItm (RECNO INTEGER PRIMARY KEY)"); },
                ErrorKind::InvalidFile, "not a file of this program"},
        Crafted{"truncated",
                [] {
                    makeItemsFile(2000);
                    fs::resize_file("TSTITM", fs::file_size("TSTITM") / 2);
                },
                ErrorKind::InvalidFile, "malformed"},
        Crafted{"bytes appended",
                [] {
                    makeItemsFile(20);
                    fs::resize_file("TSTITM", fs::file_size("TSTITM") + 4096);
                },
                ErrorKind::InvalidFile, "its header says"},
        Crafted{"a foreign value in the older layout", [] { olderLayout("1"); },
                ErrorKind::InvalidFile, "layout version 1 could not be upgraded"},
        Crafted{"a table not strict", [] { olderLayout(std::to_string(kLayoutVersion)); },
                ErrorKind::InvalidFile, "TstItm: not STRICT"},
        Crafted{"a column added", itemsThen(1, "ALTER TABLE TstItm ADD COLUMN EXTRA TEXT"),
                ErrorKind::InvalidFile, "EXTRA: not declared"},
        Crafted{"a column of another type",
                itemsEdited("\"RECORDNO\" INTEGER", "\"RECORDNO\" TEXT"), ErrorKind::InvalidFile,
                "RECORDNO: type TEXT, declared INTEGER"},
        Crafted{"NOT NULL missing", itemsEdited("\"CATALOG\" TEXT NOT NULL", "\"CATALOG\" TEXT"),
                ErrorKind::InvalidFile, "CATALOG: NOT NULL missing"},
        Crafted{"a key column without its collation",
                itemsEdited("\"CATALOG\" TEXT NOT NULL DEFAULT '' COLLATE NOCASE",
                            "\"CATALOG\" TEXT NOT NULL DEFAULT ''"),
                ErrorKind::InvalidFile, "CATALOG: collation BINARY, declared NOCASE"},
        Crafted{"a CHECK dropped",
                itemsEdited(" CHECK (\"COSTPER\" BETWEEN -9999999 AND 9999999)", ""),
                ErrorKind::InvalidFile, "CHECK constraints or defaults are not the declared"},
        Crafted{"damaged table root", itemsBroken("TstItm", false), ErrorKind::InvalidFile,
                "malformed"},
        // What another tool added is no part of the declared file.
        Crafted{"a trigger added", itemsThen(1, WipingTrigger), ErrorKind::InvalidFile,
                "trigger WIPE is not declared"},
        Crafted{"a view added", itemsThen(1, "CREATE VIEW CHEAP AS SELECT * FROM TstItm"),
                ErrorKind::InvalidFile, "view CHEAP is not declared"},
        Crafted{"an index not declared", itemsThen(10, "CREATE INDEX PAYKEY ON TstItm (PAY)"),
                ErrorKind::InvalidFile, "index PAYKEY is not declared"},
        Crafted{"an index on another table",
                itemsThen(1, "CREATE TABLE OTHER (X); CREATE INDEX OTHERX ON OTHER (X)"),
                ErrorKind::InvalidFile, "index OTHERX is not declared"}),
    caseName);

INSTANTIATE_TEST_SUITE_P(
    Keys, FoundAtOpen,
    ::testing::Values(
        Crafted{"missing index", itemsThen(10, MissingIndex), ErrorKind::InvalidKeyFile,
                "index ITM:CATKEY missing"},
        Crafted{"index not unique", itemsThen(10, IndexNotUnique), ErrorKind::InvalidKeyFile,
                "differs in uniqueness"},
        Crafted{
            "index other collation",
            itemsThen(10,
                      "DROP INDEX CATKEY; CREATE INDEX CATKEY ON TstItm (CATALOG COLLATE BINARY)"),
            ErrorKind::InvalidKeyFile, "does not match its declaration"},
        Crafted{"damaged index root", itemsBroken("CATKEY", false), ErrorKind::InvalidKeyFile,
                "malformed"},
        Crafted{"damaged index root bytes", damageIndexRootBytes, ErrorKind::InvalidKeyFile,
                "malformed"}),
    caseName);

// ---- crafted files found at a later read, and what the rebuild makes of them ----

class FoundAtARead : public Files, public ::testing::WithParamInterface<Crafted> {};

TEST_P(FoundAtARead, OpensThenAReadReportsItAndTheRebuildRepairsTheKeysOrLeavesTheFile) {
    GetParam().craft();
    Station s{rec::makeSqliteDriver()};
    ASSERT_TRUE(s.open(items())) << "the cheap checks at open do not meet it: "
                                 << s.lastError().text;
    ErrorKind end = ErrorKind::None;
    const std::vector<std::int64_t> read = readInKeyOrder(s, end);
    EXPECT_EQ(end, GetParam().expected) << s.lastError().text;
    EXPECT_EQ(std::set<std::int64_t>(read.begin(), read.end()).size(), read.size())
        << "no record is read twice";
    ASSERT_TRUE(s.close(items()));

    const std::string before = fileBytes("TSTITM");
    const bool repaired = s.rebuildKeys(items());
    if (GetParam().expected == ErrorKind::InvalidFile) {
        EXPECT_FALSE(repaired);
        EXPECT_EQ(s.lastError().kind, ErrorKind::InvalidFile);
        EXPECT_NE(s.lastError().text.find("the table is damaged"), std::string::npos);
        EXPECT_EQ(fileBytes("TSTITM"), before) << "a rebuild never makes a file worse";
        return;
    }
    ASSERT_TRUE(repaired) << s.lastError().text;
    EXPECT_EQ(sqlText("TSTITM", "PRAGMA integrity_check"), "ok");
    ASSERT_TRUE(s.open(items())) << s.lastError().text;
    const std::vector<std::int64_t> again = readInKeyOrder(s, end);
    EXPECT_EQ(end, ErrorKind::EndOfFile);
    EXPECT_EQ(static_cast<std::int64_t>(again.size()),
              sqlInt("TSTITM", "SELECT count(*) FROM TstItm"));
}

// Items whose categories differ in letter case, their index built in byte order while its
// declaration says case folded: the index is out of the order the key reads it in.
void indexOutOfOrder() {
    Station s{rec::makeSqliteDriver()};
    createAndOpen(s, items());
    Cursor c(items());
    const char* names[] = {"b", "A", "a", "B", "c", "C", "d", "D"};
    for (int i = 0; i < 8; ++i)
        s.append(c, item(i + 1, names[i]));
    s.close(items());
    sql("TSTITM", "DROP INDEX CATKEY; CREATE INDEX CATKEY ON TstItm (CATALOG COLLATE BINARY); "
                  "PRAGMA writable_schema=ON; UPDATE sqlite_schema SET sql = replace(sql, "
                  "'BINARY', 'NOCASE') WHERE name = 'CATKEY'");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FoundAtARead,
    ::testing::Values(
        Crafted{"damaged table leaf", itemsBroken("TstItm", true), ErrorKind::InvalidFile, ""},
        Crafted{"damaged index leaf", itemsBroken("CATKEY", true), ErrorKind::InvalidKeyFile, ""},
        Crafted{"index out of its order", indexOutOfOrder, ErrorKind::InvalidKeyFile, ""}),
    caseName);

// ---- the rebuild ----

class Rebuild : public Files, public ::testing::WithParamInterface<Crafted> {};

TEST_P(Rebuild, RepairsTheKeysAndKeepsEveryRecord) {
    GetParam().craft();
    ASSERT_EQ(openKind(), ErrorKind::InvalidKeyFile);
    std::int64_t rows = sqlInt("TSTITM", "SELECT count(*) FROM TstItm NOT INDEXED");
    Station s{rec::makeSqliteDriver()};
    ASSERT_TRUE(s.rebuildKeys(items())) << s.lastError().driverText << s.lastError().detail;
    EXPECT_EQ(sqlText("TSTITM", "PRAGMA integrity_check"), "ok") << "no page left unused";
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

// The names carry no blanks because they are used as test names unchanged, without caseName.
INSTANTIATE_TEST_SUITE_P(Cases, Rebuild,
                         ::testing::Values(Crafted{"missing", itemsThen(10, MissingIndex),
                                                   ErrorKind::InvalidKeyFile, ""},
                                           Crafted{"notUnique", itemsThen(10, IndexNotUnique),
                                                   ErrorKind::InvalidKeyFile, ""},
                                           Crafted{"damaged", itemsBroken("CATKEY", false),
                                                   ErrorKind::InvalidKeyFile, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Files, ARebuildThatCannotBeDoneLeavesTheFileExactlyAsItWasAndSaysWhy) {
    // Two records hold one value of the unique key, as another tool could have left them.
    makeItemsFile(50);
    sql("TSTITM", "DROP INDEX RECORDNOKEY; UPDATE TstItm SET RECORDNO = 5 WHERE RECNO = 7");
    ASSERT_EQ(openKind(), ErrorKind::InvalidKeyFile);
    const std::string before = fileBytes("TSTITM");
    Station s{rec::makeSqliteDriver()};
    EXPECT_FALSE(s.rebuildKeys(items()));
    EXPECT_EQ(s.lastError().kind, ErrorKind::DuplicateKey);
    EXPECT_EQ(s.lastError().key, "itm:RecordNoKey");
    EXPECT_EQ(s.lastError().text,
              "Creates duplicate key: itm:RecordNoKey holds 5 in records 5 and 7");
    EXPECT_EQ(fileBytes("TSTITM"), before);
    EXPECT_FALSE(fs::exists("TSTITM-journal"));
}

// Values stored past their declaration by a tool that bypassed the CHECKs: the cheap checks of
// open do not read them; every read that meets one, and the rebuild, name the record and field.
TEST_F(Files, AValuePastItsDeclarationIsAnInvalidFileNamingTheRecordAndTheField) {
    struct Case {
        const char* what;
        const char* set;
        const char* breach;
    };
    const Case cases[] = {
        {"a long note", "NOTES = printf('%.3000c', 'x')",
         "record 5: ITM:NOTES is 3000 characters, declared at most 400"},
        {"a large cost", "COSTPER = 99999999999",
         "record 5: ITM:COSTPER holds 99999999999, declared from -9999999 to 9999999"},
        {"a negative date", "BOUGHT = -1", "record 5: ITM:BOUGHT holds -1, declared from 0 to "},
        {"a long key text", "CATALOG = 'abcdefghijklmnopqrst'",
         "record 5: ITM:CATALOG is 20 bytes, declared at most 15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove("TSTITM");
        makeItemsFile(9);
        sql("TSTITM", std::string("PRAGMA ignore_check_constraints=1; UPDATE TstItm SET ") + c.set +
                          " WHERE RECNO = 5");
        Station s{rec::makeSqliteDriver()};
        ASSERT_TRUE(s.open(items())) << s.lastError().text;
        Cursor cursor(items());
        Record r(items());
        ASSERT_TRUE(s.setStart(cursor, 1));
        while (s.next(cursor, r)) {
        }
        EXPECT_EQ(s.lastError().kind, ErrorKind::InvalidFile);
        EXPECT_NE(s.lastError().text.find(c.breach), std::string::npos) << s.lastError().text;
        EXPECT_FALSE(s.getByNumber(cursor, 5, r));
        EXPECT_EQ(s.lastError().kind, ErrorKind::InvalidFile);
        EXPECT_NE(s.lastError().text.find(c.breach), std::string::npos) << s.lastError().text;
        EXPECT_TRUE(s.getByNumber(cursor, 4, r)) << "the other records read as before";
        ASSERT_TRUE(s.close(items()));

        const std::string before = fileBytes("TSTITM");
        EXPECT_FALSE(s.rebuildKeys(items()));
        EXPECT_EQ(s.lastError().kind, ErrorKind::InvalidFile);
        EXPECT_NE(s.lastError().text.find(c.breach), std::string::npos) << s.lastError().text;
        EXPECT_EQ(fileBytes("TSTITM"), before);
        EXPECT_FALSE(fs::exists(std::string("TSTITM") + kRebuiltSuffix));
    }
}

// A rebuild keeps only what the program declared: another tool's trigger, view and indexes go,
// every record stays, and the file opens.
TEST_F(Files, RebuildRemovesWhatWasNotDeclaredAndKeepsEveryRecord) {
    makeItemsFile(300);
    sql("TSTITM", std::string(WipingTrigger) + "; CREATE VIEW CHEAP AS SELECT * FROM TstItm; " +
                      "CREATE INDEX PAYKEY ON TstItm (PAY); DROP INDEX CATKEY; DELETE FROM TstItm "
                      "WHERE RECNO = 300");
    const std::string rows = sqlText("TSTITM", "SELECT group_concat(RECNO || RECORDNO || CATALOG "
                                               "|| NOTES) FROM TstItm");
    Station s{rec::makeSqliteDriver()};
    ASSERT_FALSE(s.open(items()));
    ASSERT_TRUE(s.rebuildKeys(items())) << s.lastError().text;
    EXPECT_EQ(sqlText("TSTITM", "SELECT group_concat(type || ' ' || name, ', ') FROM (SELECT * "
                                "FROM sqlite_schema ORDER BY type, name)"),
              "index CATKEY, index RECORDNOKEY, table TstItm, table sqlite_sequence");
    EXPECT_EQ(sqlText("TSTITM", "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(sqlText("TSTITM", "SELECT group_concat(RECNO || RECORDNO || CATALOG || NOTES) FROM "
                                "TstItm"),
              rows);
    EXPECT_FALSE(fs::exists(std::string("TSTITM") + kRebuiltSuffix));
    ASSERT_TRUE(s.open(items())) << s.lastError().text;
    Cursor c(items());
    Record r(items());
    ASSERT_TRUE(s.getByNumber(c, 7, r));
    ASSERT_TRUE(s.rewrite(c, r));
    std::int64_t n = 0;
    ASSERT_TRUE(s.count(items(), n));
    EXPECT_EQ(n, 299) << "no trigger deletes the items any more";
    ASSERT_TRUE(s.append(c, item(1000, "new")));
    EXPECT_EQ(c.recordNumber(), 301) << "a deleted last record's number is not given again";
}

// ---- a rebuild killed, or in a folder that fills up, at every point of it ----

// An item file whose keys need a rebuild, and what it holds besides.
struct Sample {
    std::string rows;   // every record, every value
    std::string schema; // the objects of the file
};

std::string rowsOf(const std::string& file) {
    return sqlText(file, "SELECT group_concat(RECNO || '|' || RECORDNO || '|' || CATALOG || '|' || "
                         "COSTPER || '|' || NOTES, ';') FROM (SELECT * FROM TstItm ORDER BY "
                         "RECNO)");
}
std::string schemaOf(const std::string& file) {
    return sqlText(file, "SELECT group_concat(type || ' ' || name, ', ') FROM (SELECT * FROM "
                         "sqlite_schema ORDER BY type, name)");
}
constexpr const char* Rebuilt = "index CATKEY, index RECORDNOKEY, table TstItm, table "
                                "sqlite_sequence";

Sample makeFileToRebuild() {
    for (const char* leftover : {"TSTITM", "TSTITM-journal", "TSTITM.rebuilt"})
        fs::remove(leftover);
    makeItemsFile(600);
    sql("TSTITM", std::string(WipingTrigger) + "; DROP INDEX CATKEY");
    return {rowsOf("TSTITM"), schemaOf("TSTITM")};
}

// Another tool opening the file after the station went: a hot journal is rolled back; the file
// must be whole and hold every record, either as it was or as the rebuild made it.
void expectWholeOldOrNew(const Sample& before) {
    EXPECT_EQ(sqlText("TSTITM", "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(rowsOf("TSTITM"), before.rows);
    const std::string schema = schemaOf("TSTITM");
    EXPECT_TRUE(schema == before.schema || schema == Rebuilt) << schema;
}

TEST_F(Files, ARebuildKilledAtAnyPointLeavesTheOldFileOrTheNewOneBothWhole) {
    bool sawOld = false, sawNew = false;
    for (int point = 1;; ++point) {
        SCOPED_TRACE("killed at change " + std::to_string(point));
        const Sample before = makeFileToRebuild();
        OtherProcess helper(recfileHelper("rebuild-die", {std::to_string(point)}));
        const std::string said = helper.line();
        const int status = helper.wait();
        const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        expectWholeOldOrNew(before);
        if (HasFailure())
            return;
        (schemaOf("TSTITM") == Rebuilt ? sawNew : sawOld) = true;
        {
            // The next station to open the file takes away what the killed rebuild left, also
            // when the file is the old one, which the open refuses.
            Station opener{rec::makeSqliteDriver()};
            EXPECT_EQ(opener.open(items()), schemaOf("TSTITM") == Rebuilt)
                << opener.lastError().text;
            EXPECT_FALSE(fs::exists("TSTITM.rebuilt"));
            EXPECT_EQ(rowsOf("TSTITM"), before.rows);
        }
        // The next rebuild finishes what the killed one began.
        Station s{rec::makeSqliteDriver()};
        ASSERT_TRUE(s.rebuildKeys(items())) << s.lastError().text;
        EXPECT_EQ(schemaOf("TSTITM"), Rebuilt);
        EXPECT_EQ(rowsOf("TSTITM"), before.rows);
        EXPECT_FALSE(fs::exists("TSTITM.rebuilt"));
        if (!killed) {
            EXPECT_EQ(said, "rebuilt");
            break;
        }
    }
    EXPECT_TRUE(sawOld && sawNew) << "kills before and after the copy was committed";
}

// Rebuilds in a folder that fills up, one run a step from 1 on, until one finds room enough:
// `run` makes the file to rebuild, runs a rebuild at its step and gives what it said and the
// folder it left the file in. Each run leaves the file whole with every record and nothing beside
// it; rebuilt when it said so, otherwise exactly as it was, the reason the full disk.
void rebuildUntilThereIsRoom(const std::function<std::pair<std::string, std::string>(int)>& run) {
    bool failed = false;
    for (int step = 1;; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        const Sample before = makeFileToRebuild();
        const std::string bytes = fileBytes("TSTITM");
        const auto [said, folder] = run(step);
        const std::string file = folder + "TSTITM";
        EXPECT_EQ(sqlText(file, "PRAGMA integrity_check"), "ok");
        EXPECT_EQ(rowsOf(file), before.rows);
        EXPECT_FALSE(fs::exists(file + ".rebuilt"));
        EXPECT_FALSE(fs::exists(file + "-journal"));
        if (said == "rebuilt") {
            EXPECT_EQ(schemaOf(file), Rebuilt);
            break;
        }
        failed = true;
        EXPECT_NE(said.find("database or disk is full"), std::string::npos) << said;
        EXPECT_TRUE(fileBytes(file) == bytes) << "a failed rebuild left the file as it was";
        if (::testing::Test::HasFailure())
            return;
    }
    EXPECT_TRUE(failed);
}

// Every write that would make a file longer fails from the step's on.
TEST_F(Files, ARebuildInAFolderThatFillsUpLeavesTheFileAsItWasWhenItSaysSo) {
    rebuildUntilThereIsRoom([](int step) {
        OtherProcess helper(recfileHelper("rebuild-full", {std::to_string(step)}));
        std::string said = helper.line();
        EXPECT_EQ(helper.wait(), 0);
        return std::make_pair(said, std::string());
    });
}

// The same in a real folder that is full: a small file system of its own (in a mount namespace),
// with room for the file and `step` pages besides.
TEST_F(Files, ARebuildInAFullFileSystemLeavesTheFileAsItWasWhenItSaysSo) {
    if (!canUnshare())
        GTEST_SKIP() << "no mount namespace here";
    rebuildUntilThereIsRoom([](int step) {
        for (const char* folder : {"small", "after"}) {
            fs::remove_all(folder);
            fs::create_directory(folder);
        }
        const std::uintmax_t room = fs::file_size("TSTITM") + 4096 * static_cast<unsigned>(step);
        OtherProcess helper(
            {"unshare", "-rm", "sh", "-c",
             "mount -t tmpfs -o size=$1 tmpfs small && cp TSTITM small/ && cd small && "
             "\"$2\" rebuild; cp -a . ../after/",
             "sh", std::to_string(room), helperPath()},
            false);
        std::string said = helper.line();
        EXPECT_EQ(helper.wait(), 0);
        return std::make_pair(said, std::string("after/"));
    });
}

// Between building the new file (the old one's write lock held) and copying it over (the lock
// taken again), another station may write: its change stays, and the rebuild says it gave up.
TEST_F(Files, AStationWritingWhileTheRebuildChangesLocksKeepsItsChangeAndTheRebuildSaysSo) {
    const Sample before = makeFileToRebuild();
    OtherProcess helper(recfileHelper("rebuild-gap"));
    ASSERT_EQ(helper.line(), "ready");
    EXPECT_TRUE(fs::exists("TSTITM.rebuilt")) << "the new file is built by now";
    sql("TSTITM", "INSERT INTO TstItm (RECORDNO, CATALOG) VALUES (5000, 'meanwhile')");
    helper.closeInput();
    const std::string said = helper.line();
    EXPECT_EQ(helper.wait(), 0);
    EXPECT_NE(said.find("failed TSTITM was changed by another station during the rebuild"),
              std::string::npos)
        << said;
    EXPECT_EQ(sqlText("TSTITM", "SELECT CATALOG FROM TstItm WHERE RECORDNO = 5000"), "meanwhile");
    EXPECT_EQ(sqlInt("TSTITM", "SELECT count(*) FROM TstItm"), 601);
    EXPECT_EQ(schemaOf("TSTITM"), before.schema);
    EXPECT_EQ(sqlText("TSTITM", "PRAGMA integrity_check"), "ok");
    EXPECT_FALSE(fs::exists("TSTITM.rebuilt"));
}

// A station opening the file while a live rebuild is between its two locks leaves the rebuild's
// new file where it is, and the rebuild ends as it would have.
TEST_F(Files, AStationOpeningTheFileDuringARebuildLeavesItsNewFile) {
    const Sample before = makeFileToRebuild();
    OtherProcess helper(recfileHelper("rebuild-gap"));
    ASSERT_EQ(helper.line(), "ready");
    {
        Station opener{rec::makeSqliteDriver()};
        EXPECT_FALSE(opener.open(items())) << "the old file has what was not declared";
        EXPECT_TRUE(fs::exists("TSTITM.rebuilt"));
    }
    helper.closeInput();
    EXPECT_EQ(helper.line(), "rebuilt");
    EXPECT_EQ(helper.wait(), 0);
    EXPECT_EQ(schemaOf("TSTITM"), Rebuilt);
    EXPECT_EQ(rowsOf("TSTITM"), before.rows);
    EXPECT_EQ(sqlText("TSTITM", "PRAGMA integrity_check"), "ok");
    EXPECT_FALSE(fs::exists("TSTITM.rebuilt"));
}

// An upgrade killed at each change it makes, or in a folder full from each write on, leaves the
// older file as it was (its copy, when there is one, whole) or the upgraded one, every record in
// it; one that fails says the disk is full and keeps no copy.
TEST_F(Files, AnUpgradeKilledOrInAFullFolderLeavesTheOlderFileOrTheUpgradedOne) {
    for (const char* command : {"upgrade-die", "upgrade-full"}) {
        for (int point = 1;; ++point) {
            SCOPED_TRACE(std::string(command) + " at " + std::to_string(point));
            for (const char* leftover : {"TSTITM", "TSTITM-journal", "TSTITM.v1"})
                fs::remove(leftover);
            // Version 1 of the item file: its table neither STRICT nor with CHECKs.
            sql("TSTITM",
                "PRAGMA application_id=" + std::to_string(kApplicationId) +
                    "; PRAGMA user_version=1; CREATE TABLE TstItm (RECNO INTEGER PRIMARY KEY, "
                    "RECORDNO INTEGER NOT NULL DEFAULT 0 COLLATE NOCASE, CATALOG TEXT NOT NULL "
                    "DEFAULT '' COLLATE NOCASE, COSTPER INTEGER NOT NULL DEFAULT 0, TOTAL INTEGER "
                    "NOT NULL DEFAULT 0, BOUGHT INTEGER NOT NULL DEFAULT 0, COUNT INTEGER NOT NULL "
                    "DEFAULT 0, PAY TEXT NOT NULL DEFAULT '', NOTES TEXT NOT NULL DEFAULT ''); "
                    "CREATE UNIQUE INDEX RECORDNOKEY ON TstItm (RECORDNO COLLATE NOCASE); CREATE "
                    "INDEX CATKEY ON TstItm (CATALOG COLLATE NOCASE); WITH RECURSIVE n(i) AS "
                    "(SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) INSERT INTO TstItm "
                    "(RECORDNO, CATALOG, NOTES) SELECT i, 'cat' || (i % 7), 'notes' FROM n");
            const std::string rows = rowsOf("TSTITM"), original = fileBytes("TSTITM");
            OtherProcess helper(recfileHelper(command, {std::to_string(point)}));
            const std::string said = helper.line();
            helper.wait();
            EXPECT_EQ(sqlText("TSTITM", "PRAGMA integrity_check"), "ok");
            EXPECT_EQ(rowsOf("TSTITM"), rows);
            const std::int64_t version = sqlInt("TSTITM", "PRAGMA user_version");
            if (version == 1)
                EXPECT_TRUE(fileBytes("TSTITM") == original);
            else
                EXPECT_EQ(version, kLayoutVersion);
            if (fs::exists("TSTITM.v1"))
                EXPECT_TRUE(fileBytes("TSTITM.v1") == original)
                    << "the copy is whole when it is there";
            else
                EXPECT_EQ(version, 1) << "no upgrade without its copy";
            if (said.starts_with("failed")) {
                EXPECT_EQ(version, 1);
                EXPECT_FALSE(fs::exists("TSTITM.v1")) << "a failed upgrade keeps no copy";
                EXPECT_NE(said.find("database or disk is full"), std::string::npos) << said;
                EXPECT_EQ(said.find("Invalid file"), std::string::npos) << said;
            }
            if (HasFailure())
                return;
            if (said == "opened")
                break;
        }
    }
}

TEST_F(Files, RebuildOfAMissingFileFailsQuietlyWithNotFound) {
    Station s{rec::makeSqliteDriver()};
    EXPECT_FALSE(s.rebuildKeys(items()));
    EXPECT_EQ(s.lastError().kind, ErrorKind::NotFound);
    EXPECT_FALSE(fs::exists("TSTITM"));
}

TEST_F(Files, RebuildWorksWhileThisStationHasTheFileOpen) {
    makeItems(50);
    Station s{rec::makeSqliteDriver()};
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
    Station s{rec::makeSqliteDriver()};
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

TEST_F(Files, DamageDoneWhileTheFileWasClosedIsFoundWhenItOpensAgain) {
    makeItemsFile(2000);
    Station s{rec::makeSqliteDriver()};
    ASSERT_TRUE(s.open(items())) << s.lastError().detail;
    ASSERT_TRUE(s.close(items()));
    breakPage("TSTITM", rootPage("TSTITM", "CATKEY"));
    EXPECT_FALSE(s.open(items()));
    EXPECT_EQ(s.lastError().kind, ErrorKind::InvalidKeyFile);
}

// ---- files this station may not write ----

struct ReadOnly {
    const char* name;
    bool share;            // the folder is a read-only mount; otherwise the file is read-only
    bool stationFileThere; // a station has opened the folder before (BRD.STN is there)
    // Compared as text with the second word the helper prints, the driverCode of its error.
    const char* code;
    const char* text; // how the error ends
};

void PrintTo(const ReadOnly& c, std::ostream* os) {
    *os << c.name;
}

class ReadOnlyFiles : public Files, public ::testing::WithParamInterface<ReadOnly> {};

// Opened in a process of its own: as the user nobody for a read-only file when this process may
// write any file, in a mount namespace for a read-only share.
TEST_P(ReadOnlyFiles, AreRefusedAtOpenNamingTheCause) {
    const ReadOnly& c = GetParam();
    {
        Station s{rec::makeSqliteDriver()};
        createAndOpen(s, categories());
        Cursor cur(categories());
        ASSERT_TRUE(s.append(cur, category("one")));
    }
    if (!c.stationFileThere)
        fs::remove(dir.path() / kStationFileName);
    std::string reply;
    if (c.share) {
        if (!canUnshare())
            GTEST_SKIP() << "no mount namespace here";
        OtherProcess opener(
            {"unshare", "-rm", "sh", "-c",
             "mount --bind \"$1\" \"$1\" && mount -o remount,bind,ro \"$1\" && cd \"$1\" "
             "&& exec \"$2\" open",
             "sh", dir.path().string(), helperPath()},
            false);
        reply = opener.line();
    } else {
        fs::permissions("TSTCAT",
                        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        const bool asNobody = ::geteuid() == 0;
        if (asNobody)
            fs::permissions(dir.path(), fs::perms::all);
        OtherProcess opener({helperPath(), "open"}, asNobody);
        reply = opener.line();
    }
    const std::string expected =
        std::to_string(static_cast<int>(ErrorKind::Storage)) + " " + c.code + " ";
    EXPECT_TRUE(reply.starts_with(expected)) << reply;
    EXPECT_TRUE(reply.ends_with(c.text)) << reply;
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadOnlyFiles,
                         ::testing::Values(ReadOnly{"file", false, true, "8",
                                                    "TSTCAT cannot be written: Permission denied"},
                                           ReadOnly{
                                               "share", true, true, "8",
                                               "TSTCAT cannot be written: Read-only file system"},
                                           ReadOnly{"shareNoStationYet", true, false, "14",
                                                    "cannot be written: Read-only file system"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
