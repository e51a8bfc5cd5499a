// Reading and loading in bulk, through both drivers from the same cases: a load is read back
// whole and in record-number order, numbers on from where it says, and a load that fails or is
// never committed leaves no file behind.
#include "support.h"
#include "tests/support/storage.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using namespace rec;
using namespace rec::testing;

// Runs one set of bulk-load cases against each storage the suite is instantiated with. A load goes
// beginLoad with the files it will make, load once for each file filled, then commit or rollback;
// the rows come from a feed that pushes them into the driver's sink. Results are checked through
// the loading driver and through fresh ones, which stand for other stations and see only what was
// kept. The server cases need a test server and are skipped without one.
class Bulk : public ::testing::TestWithParam<support::Storage> {
protected:
    void SetUp() override {
        if (server() && support::testServer().empty())
            GTEST_SKIP() << support::kNoServer;
    }
    bool server() const { return GetParam() == support::Storage::Server; }
    // Each call gives a separate driver on the same storage, which is what lets a test look at the
    // files as another station.
    std::unique_ptr<Driver> makeDriver() const {
        return support::makeDriver(GetParam(), schema.get());
    }

    static WholeRow whole(const FileDecl& decl, const Record& record, std::int64_t number) {
        // The record does not carry its number, so it is set here; that lets a case give numbers
        // out of order or twice.
        WholeRow out;
        EXPECT_TRUE(toRow(decl, record, true, out.row).ok());
        out.row.recordNumber = number;
        return out;
    }
    // Feeds the rows to a load.
    static Driver::RowFeed feeding(std::vector<WholeRow> rows) {
        // The closure owns its rows. It stops at the first row the sink refuses and hands that
        // error back, so the load can report it; an empty list succeeds at once.
        return [rows = std::move(rows)](const RowSink& put) {
            for (const WholeRow& row : rows)
                if (Error e = put(row); !e.ok())
                    return e;
            return Error{};
        };
    }
    // Record numbers and memos of a file, read in bulk.
    static std::vector<std::string> readBack(Driver& d, const FileDecl& decl) {
        std::vector<std::string> out;
        EXPECT_TRUE(d.readAll(decl, [&](const WholeRow& row) {
                         // A missing memo shows as "-" and an empty one as nothing, so "7:" and
                         // "7:-" tell the two apart. Rows are kept in the order delivered, which
                         // lets callers check the order as well.
                         out.push_back(std::to_string(row.row.recordNumber) + ":" +
                                       row.row.memo.value_or("-"));
                         return Error{};
                     }).ok());
        return out;
    }
    // Whether a file is there to open, on a driver of its own.
    bool there(const FileDecl& decl) const {
        auto d = makeDriver();
        const Error e = d->open(decl);
        // Only NotFound counts as absent. Any other failure to open fails the test instead of
        // passing for a file that is gone.
        EXPECT_TRUE(e.ok() || e.kind == ErrorKind::NotFound) << e.text << e.driverText;
        return e.ok();
    }

    WorkDir dir;
    // Built with the fixture, before SetUp can skip, so it has to check for the server itself. It
    // stays null for the other storage and when no server is set.
    std::unique_ptr<support::ServerSchema> schema = server() && !support::testServer().empty()
                                                        ? std::make_unique<support::ServerSchema>()
                                                        : nullptr;
};

INSTANTIATE_TEST_SUITE_P(Storages, Bulk, ::testing::ValuesIn(support::AllStorages),
                         support::storageName);

TEST_P(Bulk, ALoadIsReadBackWholeInRecordOrderAndNumbersOnFromWhereItSays) {
    auto d = makeDriver();
    ASSERT_TRUE(d->beginLoad({&items(), &vendors()}).ok());
    EXPECT_TRUE(d->inTransaction());
    // Fed as 10, 3, 7 and expected back as 3, 7, 10. The next number is given as 20, so the insert
    // further down must get 20 and not 11, one past the highest loaded.
    ASSERT_TRUE(d->load(items(), 20,
                        feeding({whole(items(), item(1, "Lenses", "ten"), 10),
                                 whole(items(), item(2, "Bodies", "three"), 3),
                                 whole(items(), item(3, "Lenses", ""), 7)}))
                    .ok());
    // A load without rows still makes the file: the other station opens it below and finds its
    // next number at 5.
    ASSERT_TRUE(d->load(vendors(), 5, feeding({})).ok());
    // Inside the load, as the check of a copy reads it.
    EXPECT_EQ(readBack(*d, items()), (std::vector<std::string>{"3:three", "7:", "10:ten"}));
    EXPECT_EQ(d->option(items(), "NEXTNUMBER"), "NEXTNUMBER=20");
    ASSERT_TRUE(d->commit().ok());
    EXPECT_FALSE(d->inTransaction());
    // Kept, and another station numbers on from there.
    auto other = makeDriver();
    ASSERT_TRUE(other->open(items()).ok() && other->open(vendors()).ok());
    EXPECT_EQ(readBack(*other, items()), (std::vector<std::string>{"3:three", "7:", "10:ten"}));
    Row row;
    ASSERT_TRUE(toRow(items(), item(4, "Flash"), true, row).ok());
    std::int64_t given = 0;
    ASSERT_TRUE(other->insert(items(), row, given).ok());
    EXPECT_EQ(given, 20);
    EXPECT_EQ(other->option(vendors(), "NEXTNUMBER"), "NEXTNUMBER=5");
}

TEST_P(Bulk, ALoadThatFailsLeavesNoFileBehind) {
    struct Case {
        const char* what;
        std::vector<WholeRow> vendorRows;
        ErrorKind kind;
    };
    // In the second case the record numbers differ, so only the key can collide, and "ab" equals
    // "AB" only when letter case is ignored.
    const Case cases[] = {
        {"a record number twice",
         {whole(vendors(), vendor("V1", "One"), 1), whole(vendors(), vendor("V2", "Two"), 1)},
         ErrorKind::DuplicateKey},
        {"a unique key's value twice, in another letter case",
         {whole(vendors(), vendor("ab", "One"), 1), whole(vendors(), vendor("AB", "Two"), 2)},
         ErrorKind::DuplicateKey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            auto d = makeDriver();
            ASSERT_TRUE(d->beginLoad({&items(), &vendors()}).ok());
            // This load succeeds, so the rollback has to remove a filled file as well as the one
            // whose load failed.
            ASSERT_TRUE(d->load(items(), 1, feeding({whole(items(), item(1, "Lenses"), 1)})).ok());
            const Error e = d->load(vendors(), 1, feeding(c.vendorRows));
            EXPECT_EQ(e.kind, c.kind) << e.text << " " << e.driverText;
            EXPECT_TRUE(d->rollback().ok());
            EXPECT_FALSE(d->isOpen(items()));
        }
        EXPECT_FALSE(there(items()));
        EXPECT_FALSE(there(vendors()));
        // Only the file storage has files in the folder to look for.
        if (!server()) {
            EXPECT_FALSE(std::filesystem::exists(dir.path() / items().diskName));
            EXPECT_FALSE(std::filesystem::exists(dir.path() / vendors().diskName));
        }
    }
    // A source that fails part-way gives the load up with its own error.
    auto d = makeDriver();
    ASSERT_TRUE(d->beginLoad({&items()}).ok());
    // One row is accepted before the source fails, so there is something to undo.
    const Error e = d->load(items(), 1, [&](const RowSink& put) {
        if (Error e = put(whole(items(), item(1, "Lenses"), 1)); !e.ok())
            return e;
        return makeError(ErrorKind::InvalidFile, "the source broke");
    });
    EXPECT_EQ(e.text, makeError(ErrorKind::InvalidFile, "the source broke").text);
    EXPECT_TRUE(d->rollback().ok());
    EXPECT_FALSE(there(items()));
}

TEST_P(Bulk, ALoadNeverCommittedLeavesNothingWhenItsStationEnds) {
    {
        auto d = makeDriver();
        ASSERT_TRUE(d->beginLoad({&items(), &vendors()}).ok());
        // The block ends with neither commit nor rollback; destroying the driver has to undo the
        // load.
        ASSERT_TRUE(d->load(items(), 1, feeding({whole(items(), item(1, "Lenses"), 1)})).ok());
    }
    EXPECT_FALSE(there(items()));
    EXPECT_FALSE(there(vendors()));
}

TEST_P(Bulk, ALoadIntoAFileThatIsThereIsRefusedAndTheFileKept) {
    {
        Station s{makeDriver()};
        createAndOpen(s, vendors());
        Cursor c(vendors());
        ASSERT_TRUE(s.append(c, vendor("V1", "One")));
    }
    auto d = makeDriver();
    // The file already there is listed second, so the refusal must also leave nothing of the
    // first.
    const Error e = d->beginLoad({&items(), &vendors()});
    EXPECT_FALSE(e.ok());
    // The drivers may put the reason in different parts of the error, so all three are searched
    // together.
    EXPECT_NE((e.text + e.detail + e.driverText).find("exists already"), std::string::npos)
        << e.text;
    EXPECT_FALSE(d->inTransaction());
    EXPECT_FALSE(there(items()));
    auto other = makeDriver();
    ASSERT_TRUE(other->open(vendors()).ok());
    EXPECT_EQ(readBack(*other, vendors()).size(), 1u);
}

} // namespace
