// Reading a file narrowed to the records that contain a text: which records, in which order,
// paged by positions inside the matches, kept in step with every station's writes, a rebuild and
// a file that was written without the index; the same rows on the files and on the server.
#include "core/sqlite/sqlite_driver.h"
#include "core/sqlite/sqlite_find.h"
#include "support.h"
#include "tests/support/storage.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

using namespace rec;
using namespace rec::testing;

// Items found by model, notes and category, and by their vendor's name.
const FileDecl& findable() {
    static const FileDecl decl = [] {
        FileDecl d{"TstFnd",
                   "TSTFND",
                   43,
                   {longField("FND:RECORDNO", 0), stringField("FND:CATALOG", 4, 15),
                    stringField("FND:MODEL", 19, 20), stringField("FND:VENDORID", 39, 4)},
                   MemoDecl{"FND:NOTES", 400},
                   {{"FND:RECORDNOKEY", "Fnd:RecordNoKey", "FND:RECORDNO", true},
                    {"FND:CATKEY", "Fnd:CatKey", "FND:CATALOG", false}}};
        d.find = FindDecl{{"FND:MODEL", "FND:NOTES", "FND:CATALOG"},
                          {{"FND:VENDORID", "TstVen", "VEN:VENDORID", "VEN:NAME"}}};
        return d;
    }();
    return decl;
}

constexpr int RecordOrder = Cursor::kRecordOrder;
constexpr int ByNumber = 0;
constexpr int ByCategory = 1;

Record thing(int number, const std::string& category, const std::string& model,
             const std::string& vendor = "", const std::string& notes = "") {
    const FileDecl& d = findable();
    Record r(d);
    must(setLong(d, r, "FND:RECORDNO", number));
    must(setText(d, r, "FND:CATALOG", category));
    must(setText(d, r, "FND:MODEL", model));
    must(setText(d, r, "FND:VENDORID", vendor));
    must(setMemo(d, r, notes));
    return r;
}

int numberOf(const Record& r) {
    return getLong(findable(), r, "FND:RECORDNO");
}

class Find : public ::testing::TestWithParam<support::Storage> {
protected:
    void SetUp() override {
        if (server() && support::testServer().empty())
            GTEST_SKIP() << support::kNoServer;
        createAndOpen(station, vendors());
        createAndOpen(station, findable());
        add(vendors(), vendor("V1", "Camera World"));
        add(vendors(), vendor("V2", "Lens Palace"));
        for (const Record& r : {
                 thing(1, "Lenses", "Café Macro", "V1"),
                 thing(2, "Bodies", "F2 Classic", "V2", "Bought in Zürich"),
                 thing(3, "Lenses", "Wide Zoom", "V2"),
                 thing(4, "Bodies", "Rangefinder", "V1", "ÆRO case, \"mint\" (boxed) OR NOT"),
                 thing(5, "Filters", "ND Cafe set", ""),
                 thing(6, "Lenses", "CAFÉ portrait", "V1"),
             })
            add(findable(), r);
    }

    void add(const FileDecl& decl, const Record& r) {
        Cursor c(decl);
        ASSERT_TRUE(station.append(c, r)) << station.lastError().text;
    }

    // The numbers of the records a narrowed cursor reads from the start (or the end) of a key.
    std::vector<int> found(const std::string& text, int key = ByCategory,
                           Direction direction = Direction::Forward, Station* at = nullptr,
                           std::size_t batch = 2) {
        Station& s = at ? *at : station;
        Cursor c(findable());
        c.setContains(text);
        c.setReadAhead(batch); // several batches
        std::vector<int> numbers;
        Record r(findable());
        EXPECT_TRUE(direction == Direction::Forward ? s.setStart(c, key) : s.setEnd(c, key));
        while (direction == Direction::Forward ? s.next(c, r) : s.previous(c, r))
            numbers.push_back(numberOf(r));
        EXPECT_EQ(s.lastError().kind, ErrorKind::EndOfFile) << s.lastError().text;
        return numbers;
    }

    bool server() const { return GetParam() == support::Storage::Server; }
    std::unique_ptr<Driver> driver() const { return support::makeDriver(GetParam(), schema.get()); }

    WorkDir dir;
    std::unique_ptr<support::ServerSchema> schema = server() && !support::testServer().empty()
                                                        ? std::make_unique<support::ServerSchema>()
                                                        : nullptr;
    Station station{driver()};
};

INSTANTIATE_TEST_SUITE_P(Storages, Find, ::testing::ValuesIn(support::AllStorages),
                         support::storageName);

using Numbers = std::vector<int>;

TEST_P(Find, FindsTheRecordsThatContainTheTextInAnyFieldWithoutRegardToCaseOrAccents) {
    struct Case {
        const char* text;
        Numbers inCategoryOrder;
    };
    for (const Case& c : std::vector<Case>{
             {"cafe", {5, 1, 6}},              // accents and case on both sides, key order kept
             {"CAFÉ", {5, 1, 6}},              //
             {"zurich", {2}},                  // the notes
             {"aero case", {4}},               // a ligature spelled out, words in a row
             {"lenses", {1, 3, 6}},            // the category
             {"palace", {2, 3}},               // the vendor's name
             {"world", {4, 1, 6}},             // and in its order
             {"f2", {2}},                      // fewer than three characters
             {"t", {2, 4, 5, 6}},              // one, not in 1 or 3
             {"\"mint\" (boxed) or not", {4}}, // no query syntax in what is typed
             {"*", {}},                        //
             {"%", {}},                        // nor a wildcard
             {"_", {}},                        //
             {"e_s", {}},                      //
             {"\\", {}},                       //
             {"ü", {2}},                       // one letter, its accent folded
             {"Æ", {4}},                       // one, spelled out
             {"ür", {2}},                      // two, in the notes
             {"al", {2, 3}},                   // two, the vendor's name
             {"nothing like it", {}},          //
         })
        EXPECT_EQ(found(c.text), c.inCategoryOrder) << c.text;
    EXPECT_EQ(found("cafe", ByCategory, Direction::Backward), (Numbers{6, 1, 5}));
    EXPECT_EQ(found("cafe", ByNumber), (Numbers{1, 5, 6}));
    EXPECT_EQ(found("cafe", RecordOrder, Direction::Backward), (Numbers{6, 5, 1}));
    EXPECT_EQ(found(""), (Numbers{2, 4, 5, 1, 3, 6})) << "empty: every record";
}

TEST_P(Find, PagesByPositionsAndValuesInsideTheMatches) {
    Cursor c(findable());
    c.setContains("lenses");
    Record r(findable());
    ASSERT_TRUE(station.setStart(c, ByCategory));
    ASSERT_TRUE(station.next(c, r));
    ASSERT_TRUE(station.next(c, r));
    ASSERT_EQ(numberOf(r), 3);
    const std::string position = station.position(c);

    ASSERT_TRUE(station.setAtPosition(c, position));
    ASSERT_TRUE(station.next(c, r));
    EXPECT_EQ(numberOf(r), 3) << "the record of the position itself";
    ASSERT_TRUE(station.next(c, r));
    EXPECT_EQ(numberOf(r), 6);
    ASSERT_TRUE(station.setPastPosition(c, position));
    ASSERT_TRUE(station.previous(c, r));
    EXPECT_EQ(numberOf(r), 1);

    // A value between the matches' keys: the first match at or after it.
    c.setContains("cafe");
    Record at(findable());
    must(setText(findable(), at, "FND:CATALOG", "G"));
    ASSERT_TRUE(station.setAtValue(c, ByCategory, at));
    ASSERT_TRUE(station.next(c, r));
    EXPECT_EQ(numberOf(r), 1);
    ASSERT_TRUE(station.setAtValue(c, ByCategory, at));
    ASSERT_TRUE(station.previous(c, r));
    EXPECT_EQ(numberOf(r), 5);
}

TEST_P(Find, KeepsInStepWithThisAndOtherStationsWrites) {
    EXPECT_EQ(found("zoom"), (Numbers{3}));
    Cursor c(findable());
    Record r(findable());
    add(findable(), thing(7, "Lenses", "Tele Zoom"));
    ASSERT_TRUE(station.getByNumber(c, 3, r));
    must(setText(findable(), r, "FND:MODEL", "Wide Prime"));
    ASSERT_TRUE(station.rewrite(c, r));
    EXPECT_EQ(found("zoom"), (Numbers{7})) << "the change and the new record";
    EXPECT_EQ(found("prime"), (Numbers{3}));

    Station other{driver()};
    ASSERT_TRUE(other.open(vendors()));
    ASSERT_TRUE(other.open(findable()));
    EXPECT_EQ(found("zoom", ByCategory, Direction::Forward, &other), (Numbers{7}));
    Cursor theirs(findable());
    ASSERT_TRUE(other.getByNumber(theirs, 7, r));
    ASSERT_TRUE(other.remove(theirs));
    Cursor theirVendor(vendors());
    Record v(vendors());
    ASSERT_TRUE(other.getByNumber(theirVendor, 1, v));
    must(setText(vendors(), v, "VEN:NAME", "Zoom Shop"));
    ASSERT_TRUE(other.rewrite(theirVendor, v));
    EXPECT_EQ(found("zoom"), (Numbers{4, 1, 6})) << "their delete and their vendor's new name";
    EXPECT_EQ(found("world"), Numbers{});
}

TEST_P(Find, AFileWrittenWithoutTheIndexAndARebuiltOneAreFoundAsWell) {
    if (server())
        GTEST_SKIP() << "the SQLite file's own index";
    ASSERT_TRUE(station.close(findable()));
    // Another tool's writes bypass the index; the next open reads the file into it afresh.
    ASSERT_EQ(runSql("TSTFND", "DROP TABLE TstFnd_FIND"), SQLITE_OK);
    ASSERT_EQ(runSql("TSTFND", "UPDATE TstFnd SET MODEL = 'Pancake' WHERE RECNO = 3"), SQLITE_OK);
    ASSERT_TRUE(station.open(findable())) << station.lastError().text;
    EXPECT_EQ(found("pancake"), (Numbers{3}));

    ASSERT_TRUE(station.rebuildKeys(findable())) << station.lastError().text;
    EXPECT_EQ(found("cafe"), (Numbers{5, 1, 6}));
    add(findable(), thing(8, "Lenses", "Pancake II"));
    EXPECT_EQ(found("pancake"), (Numbers{3, 8})) << "writes after the rebuild reach the index";
    ASSERT_TRUE(station.close(findable()));
    ASSERT_TRUE(station.open(findable())) << "the index passes the open checks";
    EXPECT_EQ(sqlText("TSTFND", "PRAGMA quick_check"), "ok");
}

// An import's transaction: the index is brought into step once, before the commit, with what
// the transaction added, changed and removed; a rollback forgets it, and the next writes are
// indexed as they are made again.
TEST_P(Find, WritesOfATransactionWhoseWordsComeLaterAreFoundOnceItCommits) {
    if (server())
        GTEST_SKIP() << "the SQLite file's one pass over its indexes";
    EXPECT_EQ(station.sendOption(findable(), "FINDWORDS=later"), "not now") << "no transaction";
    ASSERT_TRUE(station.begin({&findable(), &vendors()}, 5));
    EXPECT_EQ(station.sendOption(findable(), "findwords = later"), "FINDWORDS=later");
    add(findable(), thing(7, "Lenses", "Tele Zoom"));
    Cursor c(findable());
    Record r(findable());
    ASSERT_TRUE(station.getByNumber(c, 3, r));
    must(setText(findable(), r, "FND:MODEL", "Wide Prime"));
    ASSERT_TRUE(station.rewrite(c, r));
    ASSERT_TRUE(station.getByNumber(c, 1, r));
    ASSERT_TRUE(station.remove(c));
    ASSERT_TRUE(station.commit()) << station.lastError().text;
    EXPECT_EQ(found("zoom"), (Numbers{7}));
    EXPECT_EQ(found("prime"), (Numbers{3}));
    EXPECT_EQ(found("cafe"), (Numbers{5, 6}));
    // The short texts' index, read straight: a page of few records tests them one by one.
    const auto shortHits = [&](const std::string& token) {
        return sqlText("TSTFND", "SELECT group_concat(rowid) FROM (SELECT rowid FROM "
                                 "TstFnd_FINDSHORT WHERE TstFnd_FINDSHORT MATCH '" +
                                     token + "' ORDER BY rowid)");
    };
    EXPECT_EQ(shortHits("g7a6f"), "7") << "\"zo\": the changed record's old texts are gone";
    EXPECT_EQ(shortHits("g7072"), "3") << "\"pr\": its new ones are there";
    EXPECT_EQ(sqlText("TSTFND", "SELECT count(*) FROM TstFnd_FIND_config WHERE k = 'hashsize'"),
              "0")
        << "the file keeps its own setting";

    ASSERT_TRUE(station.begin({&findable(), &vendors()}, 5));
    EXPECT_EQ(station.sendOption(findable(), "FINDWORDS=later"), "FINDWORDS=later");
    add(findable(), thing(8, "Lenses", "Zoom Zoom"));
    ASSERT_TRUE(station.rollback());
    add(findable(), thing(9, "Bodies", "Zoom body"));
    EXPECT_EQ(found("zoom"), (Numbers{9, 7}));
    EXPECT_EQ(sqlText("TSTFND", "PRAGMA integrity_check"), "ok");
}

// A storage that sets a field in every record of a key's value at once (a cascade rename) keeps
// their words in step as a write of each would.
TEST_P(Find, RecordsSetAtOnceByTheirKeyAreFoundByTheirNewText) {
    if (!station.setsWhere())
        GTEST_SKIP() << "records set one by one here, each kept in step as it is written";
    std::vector<std::int64_t> changed;
    ASSERT_TRUE(station.begin({&findable()}, 5));
    ASSERT_TRUE(station.setWhere(findable(), ByCategory, std::string("LENSES"), 1,
                                 std::string("Glass"), changed))
        << station.lastError().text;
    ASSERT_TRUE(station.commit());
    EXPECT_EQ(changed, (std::vector<std::int64_t>{1, 3, 6}));
    EXPECT_EQ(found("glass"), (Numbers{1, 3, 6}));
    EXPECT_EQ(found("lenses"), Numbers{});
    EXPECT_EQ(found("café"), (Numbers{5, 1, 6})) << "the other words as they were";
}

// More matches than a table of their keys is made for: the page walks the key's index instead,
// with the same order, positions and ends.
TEST_P(Find, ManyMatchesReadAsFewDo) {
    const int many = int(sqlite::kFewMatches) + 50;
    ASSERT_TRUE(station.begin({&findable()}, 5));
    for (int i = 0; i < many; ++i)
        add(findable(),
            thing(100 + i, std::string(1, char('A' + i % 5)), "Many " + std::to_string(i)));
    ASSERT_TRUE(station.commit());
    // One or two characters of few records among many: more records than the walk tests before
    // it reads them from the index of short texts, which every write keeps in step.
    static_assert(sqlite::kFewMatches + 50 > sqlite::kTestedRecords);
    add(findable(), thing(90000, "E", "Qz 1"));
    EXPECT_EQ(found("qz"), (Numbers{90000}));
    EXPECT_EQ(found("Q"), (Numbers{90000}));
    EXPECT_EQ(found("q", ByCategory, Direction::Backward), (Numbers{90000}));
    Station other{driver()};
    ASSERT_TRUE(other.open(vendors()));
    ASSERT_TRUE(other.open(findable()));
    // Another station changes the record, then removes it.
    const auto change = [&](bool remove) {
        Cursor c(findable());
        c.setContains("q");
        Record r(findable());
        ASSERT_TRUE(other.setStart(c, ByCategory));
        ASSERT_TRUE(other.next(c, r));
        ASSERT_EQ(numberOf(r), 90000);
        must(setText(findable(), r, "FND:MODEL", "Qx 1"));
        ASSERT_TRUE(remove ? other.remove(c) : other.rewrite(c, r));
    };
    change(false);
    EXPECT_EQ(found("qz"), Numbers{});
    EXPECT_EQ(found("qx"), (Numbers{90000}));
    change(true);
    EXPECT_EQ(found("q"), Numbers{});
    // In category order: A first (100, 105, ...), B, ...; the first items' categories come after.
    std::vector<int> expected;
    for (int category = 0; category < 5; ++category)
        for (int i = category; i < many; i += 5)
            expected.push_back(100 + i);
    // Batches of many rows, or the server's round trips would take minutes.
    EXPECT_EQ(found("many", ByCategory, Direction::Forward, nullptr, 500), expected);
    std::vector<int> backward(expected.rbegin(), expected.rend());
    EXPECT_EQ(found("many", ByCategory, Direction::Backward, nullptr, 500), backward);

    Cursor c(findable());
    c.setContains("MANY");
    Record r(findable());
    ASSERT_TRUE(station.setStart(c, ByCategory));
    for (int i = 0; i < 7; ++i)
        ASSERT_TRUE(station.next(c, r));
    const std::string position = station.position(c);
    ASSERT_TRUE(station.setAtPosition(c, position));
    ASSERT_TRUE(station.previous(c, r));
    EXPECT_EQ(numberOf(r), expected[6]);
    ASSERT_TRUE(station.previous(c, r));
    EXPECT_EQ(numberOf(r), expected[5]);
}

// A server catalogue made before its items were found by their words: the words are added at
// open from the rows as they stand; a rebuild makes the trigram index again.
TEST_P(Find, AServerFileMadeWithoutItsWordsIsFilledWhenOpened) {
    if (!server())
        GTEST_SKIP() << "the server's own columns";
    ASSERT_TRUE(station.close(findable()));
    EXPECT_EQ(schema->sql("SELECT indexname FROM pg_indexes WHERE schemaname = current_schema() "
                          "AND tablename = 'TstFnd' AND indexname LIKE '%FIND'"),
              "TstFnd_FIND");
    ASSERT_EQ(schema->sql("DROP INDEX \"TstFnd_FIND\"; ALTER TABLE \"TstFnd\" DROP COLUMN "
                          "\"FINDWORDS\", DROP COLUMN \"FINDMEMO\"; UPDATE \"BrindleFiles\" SET "
                          "indexes = (SELECT string_agg(c.relname || E'\\t' || "
                          "pg_get_indexdef(i.indexrelid), E'\\n' ORDER BY c.relname) || E'\\n' "
                          "FROM pg_index i JOIN pg_class c ON c.oid = i.indexrelid WHERE "
                          "i.indrelid = '\"TstFnd\"'::regclass AND NOT i.indisprimary) WHERE "
                          "label = 'TstFnd'; SELECT 'done'"),
              "done");
    ASSERT_TRUE(station.open(findable()))
        << station.lastError().text << " " << station.lastError().driverText;
    EXPECT_EQ(found("cafe"), (Numbers{5, 1, 6}));
    EXPECT_EQ(found("zurich"), (Numbers{2})) << "the notes too";
    ASSERT_TRUE(station.close(findable()));
    ASSERT_TRUE(station.open(findable())) << "the added index passes the open checks";
    ASSERT_TRUE(station.rebuildKeys(findable())) << station.lastError().driverText;
    ASSERT_TRUE(station.close(findable()));
    ASSERT_TRUE(station.open(findable())) << station.lastError().text;
    EXPECT_EQ(found("cafe"), (Numbers{5, 1, 6}));
}

} // namespace
