// Key order and the positioning rules, read forward and backward, through real files.
#include "core/postgres/postgres_driver.h"
#include "core/sqlite/sqlite_driver.h"
#include "core/values/text.h"
#include "support.h"
#include "tests/support/storage.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

using namespace rec;
using namespace rec::testing;

// The plain overload serves suites whose parameter is the storage itself. With the template below
// it lets the one fixture ask any parameter for its storage without knowing its shape.
support::Storage storageOf(support::Storage storage) {
    return storage;
}
// Chosen when the parameter is a pair of storage and case. Another shape of parameter needs an
// overload of its own here, or the fixture will not compile for it.
template <class Case> support::Storage storageOf(const std::tuple<support::Storage, Case>& param) {
    return std::get<0>(param);
}

// Every case on the files and on the server alike.
template <class Param> class OrderOn : public ::testing::TestWithParam<Param> {
protected:
    void SetUp() override {
        // Skipping here ends SetUp at once and the test body does not run, so nothing below may be
        // relied on to have opened the files. The members are already built by now, which is why
        // the schema member repeats this check.
        if (server() && support::testServer().empty())
            GTEST_SKIP() << support::kNoServer;
        // Only these two files are opened. The categories file is left closed on purpose, as one
        // case below checks how a closed file answers.
        createAndOpen(station, vendors());
        createAndOpen(station, items());
    }

    // The cursor is a fresh one, so adding records never moves a cursor that a test is reading
    // with. A failed assertion leaves only this helper, and the calling test runs on.
    void add(const FileDecl& decl, const Record& r) {
        Cursor c(decl);
        ASSERT_TRUE(station.append(c, r)) << station.lastError().text;
    }

    // Key field values of every record read from the current position in one direction.
    std::vector<std::string> run(Cursor& c, Direction dir, std::size_t max = 100) {
        // The size is tested before the read, so after max records no further read is tried and
        // the last error stays None. With fewer records the loop ends on a failed read, which must
        // be EndOfFile and not some other failure.
        std::vector<std::string> out;
        Record r(c.decl());
        // A negative key means record order, which has no key field, so the first field of the
        // record stands in for it.
        const FieldDecl& f = c.key() < 0 ? c.decl().fields[0] : c.decl().keyField(c.key());
        while (out.size() < max &&
               (dir == Direction::Forward ? station.next(c, r) : station.previous(c, r)))
            out.push_back(f.type == FieldType::String ? getText(f, r.bytes)
                                                      : std::to_string(getLong(f, r.bytes)));
        EXPECT_EQ(station.lastError().kind,
                  out.size() == max ? ErrorKind::None : ErrorKind::EndOfFile);
        return out;
    }

    // Items in category order, each as catalog:number.
    std::vector<std::string> itemRun(Cursor& c, Direction dir) {
        // There is no limit and no check of the last error here: a read that fails midway shows up
        // as a list that is too short.
        std::vector<std::string> out;
        Record r(items());
        while (dir == Direction::Forward ? station.next(c, r) : station.previous(c, r))
            out.push_back(getText(items(), r, "ITM:CATALOG") + ":" +
                          std::to_string(getLong(items(), r, "ITM:RECORDNO")));
        return out;
    }

    // The explicit this is needed because GetParam comes from a base class that depends on the
    // template parameter.
    bool server() const { return storageOf(this->GetParam()) == support::Storage::Server; }

    // PAY and RECORDNO of the record as stored, read on a cursor of its own.
    std::string stored(std::int64_t recordNumber) {
        // A cursor of its own leaves the tested cursor's position and current record alone. When
        // the read fails, the error text is returned in place of the value, so the comparison in
        // the test prints the reason.
        Cursor other(items());
        Record r(items());
        if (!station.getByNumber(other, recordNumber, r))
            return station.lastError().text;
        return getText(items(), r, "ITM:PAY") + std::to_string(getLong(items(), r, "ITM:RECORDNO"));
    }

    // The order of these members matters. They are built from the top down and destroyed from the
    // bottom up, so the station, whose driver is given the schema's pointer, goes away before the
    // schema and the directory do.
    WorkDir dir;
    // Members are built before SetUp can skip the test, so without a server configured no schema
    // may be created here. On files the pointer stays null and is handed to makeDriver like that.
    std::unique_ptr<support::ServerSchema> schema = server() && !support::testServer().empty()
                                                        ? std::make_unique<support::ServerSchema>()
                                                        : nullptr;
    Station station{support::makeDriver(storageOf(this->GetParam()), schema.get())};
};

using Order = OrderOn<support::Storage>;

INSTANTIATE_TEST_SUITE_P(Storages, Order, ::testing::ValuesIn(support::AllStorages),
                         support::storageName);

TEST_P(Order, TextKeysFoldCaseAndSortAsText) {
    // Text order puts "10" before "9", because '1' sorts before '9'. Folding places "A" before
    // "a2" and "b" before "B1": each shorter value is a prefix of the longer one once case is
    // ignored.
    for (const char* id : {"9", "10", "b", "A", "a2", "B1"})
        add(vendors(), vendor(id, "v"));
    Cursor c(vendors());
    ASSERT_TRUE(station.setStart(c, 0));
    EXPECT_EQ(run(c, Direction::Forward),
              (std::vector<std::string>{"10", "9", "A", "a2", "b", "B1"}));
    ASSERT_TRUE(station.setEnd(c, 0));
    EXPECT_EQ(run(c, Direction::Backward),
              (std::vector<std::string>{"B1", "b", "a2", "A", "9", "10"}));
}

TEST_P(Order, UniqueKeyRefusesEqualValueInAnyCase) {
    add(vendors(), vendor("ab", "first"));
    Cursor c(vendors());
    // "AB" folds to the same key value as "ab", so the unique key already holds it.
    EXPECT_FALSE(station.append(c, vendor("AB", "second")));
    EXPECT_EQ(station.lastError().kind, ErrorKind::DuplicateKey);
    EXPECT_EQ(station.lastError().key, "Ven:VendorIDKey");
    // The count shows that the refused record was not stored in part or in full.
    std::int64_t n = 0;
    ASSERT_TRUE(station.count(vendors(), n));
    EXPECT_EQ(n, 1);
}

TEST_P(Order, DuplicateCheckExcludesTheCurrentRecord) {
    add(vendors(), vendor("1", "one"));
    add(vendors(), vendor("2", "two"));
    Cursor c(vendors());
    Record r(vendors());
    ASSERT_TRUE(station.setStart(c, 0));
    ASSERT_TRUE(station.next(c, r)); // "1" is current
    EXPECT_FALSE(station.duplicates(c, r)) << "its own value is no duplicate";
    EXPECT_EQ(station.lastError().kind, ErrorKind::None);
    // Only the buffer changes here. The cursor's current record is still "1", so "2" now collides
    // with a different record and counts as a duplicate.
    ASSERT_TRUE(setText(vendors(), r, "VEN:VENDORID", "2"));
    EXPECT_TRUE(station.duplicates(c, r));
    EXPECT_EQ(station.lastError().key, "Ven:VendorIDKey");
    // The rewrite makes the same check itself and names the same key, so a caller that skips
    // duplicates() is still stopped.
    EXPECT_FALSE(station.rewrite(c, r));
    EXPECT_EQ(station.lastError().kind, ErrorKind::DuplicateKey);
    EXPECT_EQ(station.lastError().key, "Ven:VendorIDKey");
    // The old buffer holds the refused "2", so what is stored has to be read into a fresh record.
    Record again(vendors());
    ASSERT_TRUE(station.setStart(c, 0));
    ASSERT_TRUE(station.next(c, again));
    EXPECT_EQ(getText(vendors(), again, "VEN:VENDORID"), "1") << "refused rewrite changed nothing";
}

// Records with equal folded values follow each other by record number, whatever their letter case:
// "a:2" comes before "A:4". Backward is the exact mirror, so the numbers inside one value then
// descend.
TEST_P(Order, DuplicatesKeepRecordNumberOrder) {
    // Items 1..6: categories b, a, b, A, b, c.
    const char* cats[] = {"b", "a", "b", "A", "b", "c"};
    for (int i = 0; i < 6; ++i)
        add(items(), item(i + 1, cats[i]));
    Cursor c(items());
    ASSERT_TRUE(station.setStart(c, 1));
    EXPECT_EQ(itemRun(c, Direction::Forward),
              (std::vector<std::string>{"a:2", "A:4", "b:1", "b:3", "b:5", "c:6"}));
    ASSERT_TRUE(station.setEnd(c, 1));
    EXPECT_EQ(itemRun(c, Direction::Backward),
              (std::vector<std::string>{"c:6", "b:5", "b:3", "b:1", "A:4", "a:2"}));
}

// One value to position at, with the records expected when reading forward from it and when
// reading backward from it.
struct ValueCase {
    const char* value;
    std::vector<std::string> forward;
    std::vector<std::string> backward;
};

// The base is a concrete type here, so GetParam can be called without naming this.
class AtValue : public OrderOn<std::tuple<support::Storage, ValueCase>> {
protected:
    const ValueCase& GetCase() const { return std::get<1>(GetParam()); }
};

TEST_P(AtValue, ForwardFromFirstEqualOrFollowingBackwardFromLastEqualOrPreceding) {
    // In key order these five records stand as a:2, b:1, b:3, b:5, d:4.
    const char* cats[] = {"b", "a", "b", "d", "b"};
    for (int i = 0; i < 5; ++i)
        add(items(), item(i + 1, cats[i]));
    Cursor c(items());
    // The "B" case expects the same lists as "b" but fetches one record at a time, so neither
    // letter case nor batch size may change the result.
    c.setReadAhead(GetCase().value[0] == 'B' ? 1 : Cursor::kDefaultReadAhead);
    Record probe = item(0, GetCase().value);
    // The position is set on key 1, the category, so the probe's number 0 plays no part. For "c",
    // which no record holds, forward begins at d:4 and backward at b:5.
    ASSERT_TRUE(station.setAtValue(c, 1, probe));
    EXPECT_EQ(itemRun(c, Direction::Forward), GetCase().forward);
    // The first run has read to the end of the file, so the cursor must be positioned again before
    // reading the other way.
    ASSERT_TRUE(station.setAtValue(c, 1, probe));
    EXPECT_EQ(itemRun(c, Direction::Backward), GetCase().backward);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AtValue,
    ::testing::Combine(
        ::testing::ValuesIn(support::AllStorages),
        ::testing::Values(
            ValueCase{"b", {"b:1", "b:3", "b:5", "d:4"}, {"b:5", "b:3", "b:1", "a:2"}},
            ValueCase{"B", {"b:1", "b:3", "b:5", "d:4"}, {"b:5", "b:3", "b:1", "a:2"}},
            ValueCase{"c", {"d:4"}, {"b:5", "b:3", "b:1", "a:2"}},
            ValueCase{"", {"a:2", "b:1", "b:3", "b:5", "d:4"}, {}},
            ValueCase{"z", {}, {"d:4", "b:5", "b:3", "b:1", "a:2"}})),
    [](const auto& info) {
        // Test names must be unique and may hold only letters, digits and underscores, so the
        // index is used and not the sought value, which differs from another only by case in "b"
        // and "B".
        return (std::get<0>(info.param) == support::Storage::Files ? "Files" : "Server") +
               std::to_string(info.index);
    });

TEST_P(Order, SavedPositionReturnsThatRecordForwardAndBackward) {
    const char* cats[] = {"b", "a", "b", "d", "b"};
    for (int i = 0; i < 5; ++i)
        add(items(), item(i + 1, cats[i]));
    Cursor c(items());
    Record r(items());
    ASSERT_TRUE(station.setStart(c, 1));
    ASSERT_TRUE(station.next(c, r));
    ASSERT_TRUE(station.next(c, r)); // b:1
    ASSERT_TRUE(station.next(c, r)); // b:3
    // The position is taken while b:3 is current. Reading on afterwards moves the cursor but not
    // this saved string, which is why it can be used four times.
    std::string pos = station.position(c);
    ASSERT_FALSE(pos.empty());
    EXPECT_LE(pos.size(), 255u);
    // Setting at a position counts the saved record in for both directions: b:3 is the first
    // record of either run.
    ASSERT_TRUE(station.setAtPosition(c, pos));
    EXPECT_EQ(itemRun(c, Direction::Forward), (std::vector<std::string>{"b:3", "b:5", "d:4"}));
    ASSERT_TRUE(station.setAtPosition(c, pos));
    EXPECT_EQ(itemRun(c, Direction::Backward), (std::vector<std::string>{"b:3", "b:1", "a:2"}));
    // Past it: the records after it, or before it, without itself.
    ASSERT_TRUE(station.setPastPosition(c, pos));
    EXPECT_EQ(itemRun(c, Direction::Forward), (std::vector<std::string>{"b:5", "d:4"}));
    ASSERT_TRUE(station.setPastPosition(c, pos));
    EXPECT_EQ(itemRun(c, Direction::Backward), (std::vector<std::string>{"b:1", "a:2"}));
    // Text that is not a position is refused, and is not taken as the start or end of the file.
    EXPECT_FALSE(station.setPastPosition(c, "not a position"));
}

TEST_P(Order, DeletedRecordsPositionReadsOnFromWhereItStood) {
    const char* cats[] = {"b", "a", "b", "d", "b"};
    for (int i = 0; i < 5; ++i)
        add(items(), item(i + 1, cats[i]));
    Cursor c(items());
    Record r(items());
    ASSERT_TRUE(station.setStart(c, 1));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(station.next(c, r)); // b:3
    std::string pos = station.position(c);
    // The delete goes through another cursor, as another user of the file would do it. The read by
    // number makes the record current there, which the remove then acts on.
    Cursor other(items());
    ASSERT_TRUE(station.getByNumber(other, c.recordNumber(), r));
    ASSERT_TRUE(station.remove(other));
    // Reading the very record again fails, yet the saved position can still be used to read on,
    // since it carries the key value and record number of the place.
    EXPECT_FALSE(station.reget(c, pos, r));
    EXPECT_EQ(station.lastError().kind, ErrorKind::NoRecord);
    // With b:3 gone there is nothing to count in, so setting at the position and setting past it
    // give the same lists.
    ASSERT_TRUE(station.setAtPosition(c, pos));
    EXPECT_EQ(itemRun(c, Direction::Forward), (std::vector<std::string>{"b:5", "d:4"}));
    ASSERT_TRUE(station.setAtPosition(c, pos));
    EXPECT_EQ(itemRun(c, Direction::Backward), (std::vector<std::string>{"b:1", "a:2"}));
    ASSERT_TRUE(station.setPastPosition(c, pos));
    EXPECT_EQ(itemRun(c, Direction::Forward), (std::vector<std::string>{"b:5", "d:4"}));
    ASSERT_TRUE(station.setPastPosition(c, pos));
    EXPECT_EQ(itemRun(c, Direction::Backward), (std::vector<std::string>{"b:1", "a:2"}));
}

// The last record deleted and another added: the newcomer must not take the deleted record's
// number, or a key position kept by another window would re-read (and a delete remove) it.
TEST_P(Order, ADeletedLastRecordsNumberIsNeverGivenAgain) {
    for (int i = 1; i <= 3; ++i)
        add(items(), item(i, "k"));
    Cursor c(items());
    Record r(items());
    // All three records share one key value, so the last of them in the key is the one with the
    // highest record number.
    ASSERT_TRUE(station.setEnd(c, 1));
    ASSERT_TRUE(station.previous(c, r));
    const std::int64_t last = c.recordNumber();
    const std::string kept = station.position(c);
    ASSERT_TRUE(station.remove(c));
    Cursor adding(items());
    // The new record has the same category on purpose. Had it also been given the deleted number,
    // the kept position would match it exactly and the reget below would succeed.
    ASSERT_TRUE(station.append(adding, item(4, "k")));
    EXPECT_GT(adding.recordNumber(), last);
    EXPECT_FALSE(station.reget(c, kept, r)) << "the kept position names the deleted record";
    EXPECT_EQ(station.lastError().kind, ErrorKind::NoRecord);
}

TEST_P(Order, ReadingAfterDeleteGoesOnFromTheDeletedRecord) {
    for (int i = 1; i <= 4; ++i)
        add(items(), item(i, "k"));
    Cursor c(items());
    Record r(items());
    ASSERT_TRUE(station.setStart(c, 0));
    ASSERT_TRUE(station.next(c, r));
    ASSERT_TRUE(station.next(c, r)); // 2
    ASSERT_TRUE(station.remove(c));
    // Removing leaves the cursor without a current record, so there is nothing to rewrite, but it
    // still remembers the place. Next therefore yields 3, and previous from there skips the gap
    // and yields 1.
    EXPECT_FALSE(c.hasCurrent());
    EXPECT_EQ(station.position(c), "");
    EXPECT_FALSE(station.rewrite(c, r));
    EXPECT_EQ(station.lastError().kind, ErrorKind::NoRecord);
    ASSERT_TRUE(station.next(c, r));
    EXPECT_EQ(getLong(items(), r, "ITM:RECORDNO"), 3);
    ASSERT_TRUE(station.previous(c, r));
    EXPECT_EQ(getLong(items(), r, "ITM:RECORDNO"), 1);
}

TEST_P(Order, NextThenPreviousTurnsAroundAtTheCurrentRecord) {
    for (int i = 1; i <= 5; ++i)
        add(items(), item(i, "k"));
    Cursor c(items());
    Record r(items());
    ASSERT_TRUE(station.setStart(c, 0));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(station.next(c, r));
    // The cursor stands on a record and not between two: after reading 3, previous gives 2 and
    // does not return 3 again.
    ASSERT_TRUE(station.previous(c, r));
    EXPECT_EQ(getLong(items(), r, "ITM:RECORDNO"), 2);
    ASSERT_TRUE(station.next(c, r));
    EXPECT_EQ(getLong(items(), r, "ITM:RECORDNO"), 3);
    ASSERT_TRUE(station.setStart(c, 0));
    // Running off the front is reported with the same EndOfFile as running off the back.
    EXPECT_FALSE(station.previous(c, r));
    EXPECT_EQ(station.lastError().kind, ErrorKind::EndOfFile);
}

TEST_P(Order, MemoIsReadOnlyWhenAskedAndTravelsWithRewrite) {
    add(items(), item(1, "k", "first notes"));
    Cursor c(items());
    Record r(items());
    // A marker text in the buffer shows whether a read without the memo touches it.
    r.memo = "left alone";
    ASSERT_TRUE(station.setStart(c, 0));
    ASSERT_TRUE(station.next(c, r, false));
    EXPECT_EQ(r.memo, "left alone");
    ASSERT_TRUE(station.setStart(c, 0));
    ASSERT_TRUE(station.next(c, r, true));
    EXPECT_EQ(r.memo, "first notes");
    ASSERT_TRUE(setMemo(items(), r, std::string(400, 'n')));
    ASSERT_TRUE(station.rewrite(c, r));
    // A fresh record holds nothing of the old buffer, so its equality with the rewritten one shows
    // that fields and memo both came from storage.
    Record again(items());
    ASSERT_TRUE(station.reget(c, station.position(c), again));
    EXPECT_EQ(again.memo, std::string(400, 'n'));
    EXPECT_EQ(again, r);
}

// An item with a price and a payment method beside its number and category.
Record pricedItem(int number, const std::string& catalog, const char* cost, const char* pay) {
    // The cost must be text that parses as a decimal, because the result is dereferenced directly.
    Record r = item(number, catalog, "notes");
    must(setDecimal(items(), r, "ITM:COSTPER", *rt::Decimal::parse(cost)));
    must(setText(items(), r, "ITM:PAY", pay));
    return r;
}

TEST_P(Order, AReadOfSomeFieldsFillsThemAndTheKeyAndLeavesTheRestOfTheBuffer) {
    add(items(), pricedItem(1, "lens", "12.50", "card"));
    add(items(), pricedItem(2, "body", "99.00", "cash"));
    add(items(), pricedItem(3, "flash", "7.25", "cheq"));
    Cursor c(items());
    // The buffer is filled with values found in no stored record, so each field shows afterwards
    // whether the read wrote to it.
    Record r = pricedItem(77, "before", "1.00", "keep");
    r.memo = "kept";
    ASSERT_TRUE(station.setStart(c, 1)); // category order: body, flash, lens
    c.setFieldsRead(fieldBit(2));        // the price alone
    ASSERT_TRUE(station.next(c, r, true));
    EXPECT_EQ(getText(items(), r, "ITM:CATALOG"), "body"); // the key's field always comes
    EXPECT_EQ(getDecimal(items(), r, "ITM:COSTPER"), *rt::Decimal::parse("99.00"));
    EXPECT_EQ(getText(items(), r, "ITM:PAY"), "keep");
    EXPECT_EQ(getLong(items(), r, "ITM:RECORDNO"), 77);
    EXPECT_EQ(r.memo, "notes"); // asked for, it comes
    // A key position is the key's number, the record number and the key value after a T. The
    // record number is 2 and not the buffer's 77, because it comes from the cursor.
    EXPECT_EQ(station.position(c), "1|2|Tbody");

    // The rest of that batch holds the price alone: a whole read fetches its record again.
    c.setFieldsRead(kAllFields);
    ASSERT_TRUE(station.next(c, r, false));
    EXPECT_EQ(r.bytes, pricedItem(3, "flash", "7.25", "cheq").bytes);

    // Backward in part from the end, then a buffer of the wrong length is cleared, not kept.
    ASSERT_TRUE(station.setEnd(c, 1));
    c.setFieldsRead(fieldBit(6));
    // This record is made without a declaration, so its buffer does not have the length of an
    // item.
    Record empty;
    ASSERT_TRUE(station.previous(c, empty, false));
    // Only the key field and the requested one are filled in. The item's own number stays blank,
    // although the record read holds 1.
    Record expected(items());
    must(setText(items(), expected, "ITM:CATALOG", "lens"));
    must(setText(items(), expected, "ITM:PAY", "card"));
    EXPECT_EQ(empty.bytes, expected.bytes);
}

TEST_P(Order, ARecordReadInPartIsRewrittenOnlyOnceReadWhole) {
    add(items(), pricedItem(1, "lens", "12.50", "card"));
    Cursor c(items());
    Record r(items());
    ASSERT_TRUE(station.setStart(c, 1));
    c.setFieldsRead(fieldBit(2));
    ASSERT_TRUE(station.next(c, r, false));
    c.setFieldsRead(kAllFields); // the current record stays one read in part
    // The buffer now has the price and category from storage but blanks elsewhere, such as the
    // item's number. Writing it back would wipe those stored values, so the rewrite must refuse.
    must(setText(items(), r, "ITM:PAY", "cash"));
    EXPECT_FALSE(station.rewrite(c, r));
    EXPECT_EQ(station.lastError().kind, ErrorKind::Other);
    EXPECT_NE(station.lastError().text.find("read in part"), std::string::npos);
    // Payment method and item number run together, so "card1" means that both are still as first
    // stored.
    EXPECT_EQ(stored(c.recordNumber()), "card1");

    // Reading the record again with all fields selected makes it one that may be rewritten. It
    // also overwrites the buffer, so the payment method has to be set once more.
    ASSERT_TRUE(station.reget(c, station.position(c), r));
    must(setText(items(), r, "ITM:PAY", "cash"));
    ASSERT_TRUE(station.rewrite(c, r)) << station.lastError().text;
    EXPECT_EQ(stored(c.recordNumber()), "cash1");
}

TEST_P(Order, StoredValuesRoundTripAtTheirLimits) {
    // Fourteen characters but fifteen bytes in UTF-8, as the last letter takes two.
    Record r = item(7, std::string(13, 'x') + "\xC3\xA9");
    ASSERT_TRUE(setDecimal(items(), r, "ITM:COSTPER", *rt::Decimal::parse("99999.99")));
    ASSERT_TRUE(setDecimal(items(), r, "ITM:TOTAL", *rt::Decimal::parse("-99999999999.99")));
    ASSERT_TRUE(setDate(items(), r, "ITM:BOUGHT", 2994990));
    ASSERT_TRUE(setShort(items(), r, "ITM:COUNT", -32768));
    add(items(), r);
    Cursor c(items());
    // Key 0 is looked up by the item's number, so 7 is what the search needs. The read then fills
    // in the rest.
    Record back = item(7, "");
    ASSERT_TRUE(station.getByKey(c, 0, back, true));
    EXPECT_EQ(back, r);
    Record byNumber(items());
    // This is the number the store gave the record, which is separate from the 7 in its own field.
    ASSERT_TRUE(station.getByNumber(c, c.recordNumber(), byNumber));
    EXPECT_EQ(byNumber, r);
    EXPECT_EQ(getDecimal(items(), back, "ITM:COSTPER"), *rt::Decimal::parse("99999.99"));
    EXPECT_EQ(getShort(items(), back, "ITM:COUNT"), -32768);
}

TEST_P(Order, ReadByKeyValueFindsFirstEqualAndReadsOnInThatKey) {
    add(items(), item(1, "b"));
    add(items(), item(2, "a"));
    add(items(), item(3, "B"));
    Cursor c(items());
    // "b" and "B" are equal in the key, so the lookup must pick record 1, the lower number, and
    // the next read in that key must reach record 3.
    Record r = item(0, "b");
    ASSERT_TRUE(station.getByKey(c, 1, r));
    EXPECT_EQ(getLong(items(), r, "ITM:RECORDNO"), 1);
    ASSERT_TRUE(station.next(c, r));
    EXPECT_EQ(getLong(items(), r, "ITM:RECORDNO"), 3);
    // Unlike positioning at a value, a lookup does not settle for the following record.
    Record missing = item(0, "zz");
    EXPECT_FALSE(station.getByKey(c, 1, missing));
    EXPECT_EQ(station.lastError().kind, ErrorKind::NoRecord);
}

TEST_P(Order, AppendAssignsRecordNumbersAndRecordOrderReads) {
    Cursor c(items());
    ASSERT_TRUE(station.append(c, item(10, "x")));
    // The first number is taken as given and only the step of one to the next is checked.
    std::int64_t first = c.recordNumber();
    ASSERT_TRUE(station.append(c, item(11, "y")));
    EXPECT_EQ(c.recordNumber(), first + 1);
    Record r(items());
    ASSERT_TRUE(station.setStart(c, Cursor::kRecordOrder));
    ASSERT_TRUE(station.next(c, r));
    EXPECT_EQ(c.recordNumber(), first);
    std::string pos = station.position(c);
    // In record order the position has an R where a key position has the key's number, and nothing
    // after the last bar.
    EXPECT_EQ(pos, "R|" + std::to_string(first) + "|");
    ASSERT_TRUE(station.setEnd(c, Cursor::kRecordOrder));
    ASSERT_TRUE(station.previous(c, r));
    EXPECT_EQ(getLong(items(), r, "ITM:RECORDNO"), 11);
    ASSERT_TRUE(station.reget(c, pos, r));
    EXPECT_EQ(getLong(items(), r, "ITM:RECORDNO"), 10);
}

// A copy of a catalogue keeps every record's number and where the numbering stands.
TEST_P(Order, ARecordOfItsOwnNumberKeepsItAndTheNumbersGoOnAfterIt) {
    // The row goes straight to the driver with its number already set, so the insert must keep
    // that number and not assign one.
    Row row;
    ASSERT_TRUE(toRow(items(), item(1, "lens"), true, row).ok());
    row.recordNumber = 40;
    std::int64_t number = 0;
    ASSERT_TRUE(station.driver().insert(items(), row, number).ok());
    EXPECT_EQ(number, 40);
    // The next number follows the highest one inserted: 40 gives 41. With a value after the equals
    // sign the option raises it, and the answer is the number now in force.
    EXPECT_EQ(station.sendOption(items(), "NEXTNUMBER"), "NEXTNUMBER=41");
    EXPECT_EQ(station.sendOption(items(), "NEXTNUMBER=70"), "NEXTNUMBER=70");
    EXPECT_EQ(station.sendOption(items(), "NEXTNUMBER=50"), "NEXTNUMBER=70"); // never back
    EXPECT_EQ(station.sendOption(items(), "NEXTNUMBER=x"), "not a record number");
    Cursor c(items());
    ASSERT_TRUE(station.append(c, item(2, "flash")));
    EXPECT_EQ(c.recordNumber(), 70);
    row.recordNumber = 40; // a number held already is refused
    EXPECT_FALSE(station.driver().insert(items(), row, number).ok());
    std::int64_t n = 0;
    ASSERT_TRUE(station.count(items(), n));
    EXPECT_EQ(n, 2);
    // Each file counts for itself: the vendors are still at 1 after all that was done to the
    // items.
    EXPECT_EQ(station.sendOption(vendors(), "NEXTNUMBER"), "NEXTNUMBER=1");
}

TEST_P(Order, OperationsOnAFileNotOpenFail) {
    Cursor c(categories());
    Record r(categories());
    EXPECT_FALSE(station.setStart(c, 0));
    EXPECT_EQ(station.lastError().kind, ErrorKind::Other);
    EXPECT_FALSE(station.append(c, r));
    EXPECT_FALSE(station.next(c, r));
}

// Reading on from a saved position, or past it, at every depth inside key values of many equal
// values (in several letter cases), with batches that end anywhere, meets the records in key order.
TEST_P(Order, ReadingOnFromAnyPositionFollowsTheKeyOrderForwardAndBackward) {
    // Folded, these are three values: lens three times, body and flash twice each.
    const char* names[] = {"lens", "Body", "LENS", "flash", "Lens", "body", "FLASH"};
    std::vector<std::pair<std::string, int>> expected; // folded category, record number
    for (int i = 1; i <= 84; ++i) {
        // Five and seven share no factor, so each run of seven records uses every name once in a
        // mixed order. Over 84 records that makes 36 lens, 24 body and 24 flash.
        const std::string name = names[(i * 5) % 7];
        add(items(), item(i, name));
        expected.emplace_back(rt::fold(name), i);
    }
    // Sorting pairs by folded name and then by number gives the order the key should have. It
    // relies on the empty file numbering its records from 1 in the order they were added.
    std::sort(expected.begin(), expected.end());
    auto numberAt = [&](std::size_t at) { return static_cast<std::int64_t>(expected[at].second); };
    // Batches of one, of three and of the default size make the batch boundaries fall at different
    // places inside the equal values.
    for (std::size_t readAhead : {std::size_t{1}, std::size_t{3}, Cursor::kDefaultReadAhead}) {
        Cursor c(items());
        c.setReadAhead(readAhead);
        Record r(items());
        for (std::size_t at = 0; at < expected.size(); ++at) {
            // The record's position in the category key.
            Cursor keyed(items());
            // Setting the start chooses the category key for this cursor. The read by number then
            // moves to the record, and the position taken from it is one in that key.
            ASSERT_TRUE(station.setStart(keyed, 1));
            ASSERT_TRUE(station.getByNumber(keyed, numberAt(at), r, false));
            const std::string position = station.position(keyed);
            SCOPED_TRACE("read-ahead " + std::to_string(readAhead) + ", at " + position);
            for (const auto& [direction, past] :
                 {std::pair{Direction::Forward, false}, std::pair{Direction::Backward, false},
                  std::pair{Direction::Forward, true}, std::pair{Direction::Backward, true}}) {
                ASSERT_TRUE(past ? station.setPastPosition(c, position)
                                 : station.setAtPosition(c, position));
                const bool forward = direction == Direction::Forward;
                // Step 0 is the saved record itself, so reading past the position starts at step
                // 1.
                for (std::size_t step = past ? 1 : 0; step < 7; ++step) {
                    // Backward compares step with at before anything is subtracted, as the indexes
                    // are unsigned. From at = 2, steps 0 to 2 give entries 2, 1 and 0, and step 3
                    // must fail to read.
                    const bool inside = forward ? at + step < expected.size() : step <= at;
                    const bool read =
                        forward ? station.next(c, r, false) : station.previous(c, r, false);
                    ASSERT_EQ(read, inside) << station.lastError().text;
                    if (!inside)
                        break;
                    EXPECT_EQ(c.recordNumber(), numberAt(forward ? at + step : at - step));
                }
            }
        }
    }
}

// Every query the driver reads with must seek its index, never scan it or sort.
TEST_P(Order, EveryReadQuerySearchesItsIndex) {
    // Enough rows that the planner has a real choice.
    for (int i = 1; i <= 300; ++i)
        add(items(), item(i, "c" + std::to_string(i % 17)));
    if (server()) {
        std::vector<std::string> queries = postgresReadQueries(items());
        // A floor on the number of queries keeps the loop from passing merely because the list
        // came back empty.
        ASSERT_GE(queries.size(), 10u);
        for (const std::string& q : queries) {
            // The highest $n in the query tells how many values EXECUTE needs. One digit is read,
            // so this holds for $1 to $9.
            int parameters = 0;
            for (std::size_t at = q.find('$'); at != std::string::npos; at = q.find('$', at + 1))
                parameters = std::max(parameters, q[at + 1] - '0');
            std::string values;
            // Quoted literals take on the type of each parameter, so '1' serves for text and
            // numbers alike. Two parameters give '1', '1'.
            for (int p = 0; p < parameters; ++p)
                values += std::string(p ? ", " : "") + "'1'";
            // The plan for any values, with a scan or a sort as dear as can be: one that still
            // shows either has no index to do without it. Only this case's table is analysed:
            // the whole database's would wait on other cases' locks.
            const std::string plan =
                schema->sql("ANALYZE \"TstItm\"; SET plan_cache_mode = force_generic_plan; SET "
                            "enable_seqscan = off; SET enable_sort = off; SET enable_bitmapscan = "
                            "off; PREPARE q AS " +
                            q + "; EXPLAIN EXECUTE q" + (parameters ? "(" + values + ")" : ""));
            EXPECT_NE(plan.find("Index"), std::string::npos) << q << "\n" << plan;
            EXPECT_EQ(plan.find("Seq Scan"), std::string::npos) << q << "\n" << plan;
            EXPECT_EQ(plan.find("Sort"), std::string::npos) << q << "\n" << plan;
            // After a position the seek takes the key value and the record number together, so a
            // page costs the same however deep inside a value it starts.
            if (q.find(", \"RECNO\") >") != std::string::npos ||
                q.find(", \"RECNO\") <") != std::string::npos) {
                // The row comparison has to appear as the index condition. As a mere filter it
                // would read and drop the earlier records of the same value.
                EXPECT_NE(plan.find("Index Cond: (ROW("), std::string::npos) << q << "\n" << plan;
            }
        }
        return;
    }
    // The main database is an empty one in memory. The items file is attached under the schema
    // name that the queries use, and its relative name is looked up in the current directory.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    std::string attach = "ATTACH DATABASE 'TSTITM' AS \"TstItm\"";
    ASSERT_EQ(sqlite3_exec(db, attach.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    std::vector<std::string> queries = sqliteReadQueries(items());
    ASSERT_GE(queries.size(), 10u);
    for (const std::string& q : queries) {
        sqlite3_stmt* s = nullptr;
        // The statement is only explained and not run, so its parameters can stay unbound.
        std::string eqp = "EXPLAIN QUERY PLAN " + q;
        ASSERT_EQ(sqlite3_prepare_v2(db, eqp.c_str(), -1, &s, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db) << "\n"
            << q;
        std::string plan;
        // Column 3 of each plan row holds the readable step. The steps are joined so that one
        // search covers the whole plan.
        while (sqlite3_step(s) == SQLITE_ROW)
            plan += std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 3))) + "; ";
        sqlite3_finalize(s);
        EXPECT_NE(plan.find("SEARCH"), std::string::npos) << q << "\n" << plan;
        // After a position inside a value of a key with duplicates, the seek takes the record
        // number too, so a page costs the same however deep in the value it starts.
        const bool afterPosition = q.find(" = ?1 AND RECNO > ") != std::string::npos ||
                                   q.find(" = ?1 AND RECNO < ") != std::string::npos;
        if (afterPosition && plan.find("CATKEY") != std::string::npos) {
            // The query says RECNO where the plan says rowid, SQLite's own name for an integer
            // primary key. Both conditions must stand in the same search step.
            const bool seeksBoth = plan.find("CATALOG=? AND rowid>?") != std::string::npos ||
                                   plan.find("CATALOG=? AND rowid<?") != std::string::npos;
            EXPECT_TRUE(seeksBoth) << q << "\n" << plan;
        }
        EXPECT_EQ(plan.find("SCAN"), std::string::npos) << q << "\n" << plan;
        // A temporary B-tree is how SQLite sorts when no index gives the order, so its absence
        // shows the index already does.
        EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << q << "\n" << plan;
    }
    sqlite3_close(db);
}

} // namespace
