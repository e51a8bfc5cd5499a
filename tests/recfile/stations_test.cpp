// Other stations: a second station object in this process, and a second process.
#include "core/sqlite/sqlite_driver.h"
#include "core/sqlite/sqlite_vfs.h"
#include "support.h"
#include "tests/support/other_process.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sqlite3.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace rec;
using namespace rec::testing;
using support::canUnshare;
using support::OtherProcess;
using Clock = std::chrono::steady_clock;

class Stations : public ::testing::Test {
protected:
    void SetUp() override {
        // Station `a` finds each file missing and creates it; `b` then takes the plain open path
        // on the file `a` made.
        createAndOpen(a, categories());
        createAndOpen(a, items());
        createAndOpen(b, categories());
        createAndOpen(b, items());
    }
    std::int64_t count(Station& s, const FileDecl& decl) {
        // The start value of -1 is no possible record count, so a count that fails without setting
        // `n` cannot pass for an empty file.
        std::int64_t n = -1;
        EXPECT_TRUE(s.count(decl, n)) << s.lastError().driverText;
        return n;
    }
    // Looks the name up through key 0, the unique catalogue key, with a cursor of its own so that
    // the caller's cursors keep their places. False covers a failed read as well as a missing
    // record.
    bool hasCategory(Station& s, const std::string& name) {
        Cursor c(categories());
        Record r = category(name);
        return s.getByKey(c, 0, r);
    }

    WorkDir dir;
    Station a{rec::makeSqliteDriver()};
    Station b{rec::makeSqliteDriver()};
};

TEST_F(Stations, AChangeIsSeenByTheOtherStationsNextRead) {
    Cursor cb(categories());
    // With a batch of one record, `b` has nothing read in advance when "c" is appended, so its
    // next read has to go to the file.
    cb.setReadAhead(1);
    Record r(categories());
    Cursor ca(categories());
    ASSERT_TRUE(a.append(ca, category("b")));
    ASSERT_TRUE(b.setStart(cb, 0));
    ASSERT_TRUE(b.next(cb, r));
    ASSERT_TRUE(a.append(ca, category("c")));
    ASSERT_TRUE(b.next(cb, r)) << "appended after b began reading";
    EXPECT_EQ(getText(categories(), r, "CAT:CATALOG"), "c");
    // A rewrite and a delete are seen by the next positioning and read.
    ASSERT_TRUE(setText(categories(), r, "CAT:CATALOG", "a"));
    // `cb` still stands on "c", so this turns "c" into "a". The file now holds "a" and "b", and
    // the first record `a` reads must be the rewritten one.
    ASSERT_TRUE(b.rewrite(cb, r));
    ASSERT_TRUE(a.setStart(ca, 0));
    ASSERT_TRUE(a.next(ca, r));
    EXPECT_EQ(getText(categories(), r, "CAT:CATALOG"), "a");
    // The position is taken while the record still exists. `b` then tries to go back to it after
    // the delete and must get NoRecord, not a storage error or a neighbouring record.
    std::string pos = a.position(ca);
    ASSERT_TRUE(a.remove(ca));
    EXPECT_FALSE(b.reget(cb, pos, r));
    EXPECT_EQ(b.lastError().kind, ErrorKind::NoRecord);
}

TEST_F(Stations, ReadAheadBatchEndsAtTheNextPositioning) {
    Cursor ca(categories()), cb(categories());
    for (const char* n : {"a", "c", "e"})
        ASSERT_TRUE(a.append(ca, category(n)));
    Record r(categories());
    ASSERT_TRUE(b.setStart(cb, 0));
    ASSERT_TRUE(b.next(cb, r)); // "a"; the batch holds "c" and "e"
    ASSERT_TRUE(a.append(ca, category("d")));
    // Going back to its own position drops the batch of "c" and "e". The read after it returns the
    // record at that position again, which is why `seen` starts with a second "a" and includes
    // "d".
    ASSERT_TRUE(b.setAtPosition(cb, b.position(cb)));
    std::vector<std::string> seen;
    while (b.next(cb, r))
        seen.push_back(getText(categories(), r, "CAT:CATALOG"));
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "c", "d", "e"}));
}

TEST_F(Stations, OwnWritesEndEveryReadAheadBatch) {
    Cursor writer(categories()), reader(categories());
    for (const char* n : {"a", "c", "e"})
        ASSERT_TRUE(a.append(writer, category(n)));
    Record r(categories());
    ASSERT_TRUE(a.setStart(reader, 0));
    ASSERT_TRUE(a.next(reader, r));
    // The write goes through another cursor of the same station. `reader` is not repositioned, yet
    // its batch of "c" and "e" must be dropped, or the next read would skip "b".
    ASSERT_TRUE(a.append(writer, category("b")));
    ASSERT_TRUE(a.next(reader, r));
    EXPECT_EQ(getText(categories(), r, "CAT:CATALOG"), "b");
}

TEST_F(Stations, TransactionAcrossTwoFilesIsAllOrNothing) {
    ASSERT_TRUE(a.begin({&categories(), &items()}, 2));
    Cursor cat(categories()), itm(items());
    ASSERT_TRUE(a.append(cat, category("one")));
    ASSERT_TRUE(a.append(itm, item(1, "one")));
    // One rollback has to undo the appends in both files. The counts are taken by `b`, which sees
    // committed work only.
    ASSERT_TRUE(a.rollback());
    EXPECT_EQ(count(b, categories()), 0);
    EXPECT_EQ(count(b, items()), 0);
    ASSERT_TRUE(a.begin({&categories(), &items()}, 2));
    ASSERT_TRUE(a.append(cat, category("two")));
    ASSERT_TRUE(a.append(itm, item(2, "two")));
    EXPECT_EQ(count(b, items()), 0) << "uncommitted work is not seen";
    ASSERT_TRUE(a.commit());
    EXPECT_EQ(count(b, categories()), 1);
    EXPECT_EQ(count(b, items()), 1);
}

TEST_F(Stations, LockWaitIsHonouredThenBusy) {
    ASSERT_TRUE(a.begin({&categories()}, 2));
    // Two different waits show that the argument, in seconds, governs each call. The lower bound
    // leaves a tenth of slack (0.9 s and 1.8 s), and there is no upper bound, so a slow machine
    // does not fail the test.
    for (int wait : {1, 2}) {
        auto start = Clock::now();
        EXPECT_FALSE(b.begin({&categories()}, wait));
        double waited = std::chrono::duration<double>(Clock::now() - start).count();
        EXPECT_EQ(b.lastError().kind, ErrorKind::Storage);
        // 5 is SQLite's result code SQLITE_BUSY, and the text below is the engine's own message
        // for it.
        EXPECT_EQ(b.lastError().driverCode, "5");
        EXPECT_EQ(b.lastError().driverText, "database is locked");
        EXPECT_GE(waited, 0.9 * wait);
        // A refused begin must leave no transaction half open, since the same station begins
        // another one just below.
        EXPECT_FALSE(b.inTransaction());
    }
    // Other files stay free, and reads of the locked one go on.
    EXPECT_TRUE(b.begin({&items()}, 1));
    EXPECT_TRUE(b.rollback());
    EXPECT_EQ(count(b, categories()), 0);
    ASSERT_TRUE(a.rollback());
    EXPECT_TRUE(b.begin({&categories()}, 1));
    EXPECT_TRUE(b.rollback());
}

TEST_F(Stations, AnotherProcessHoldingTheLockMakesUsWaitThenFail) {
    OtherProcess helper(recfileHelper("hold"));
    ASSERT_EQ(helper.line(), "ready");
    auto start = Clock::now();
    EXPECT_FALSE(a.begin({&categories(), &items()}, 1));
    double waited = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_EQ(a.lastError().kind, ErrorKind::Storage);
    EXPECT_GE(waited, 0.9);
    helper.closeInput();
    EXPECT_EQ(helper.wait(), 0);
    EXPECT_FALSE(hasCategory(a, "held")) << "the helper rolled back";
    EXPECT_TRUE(a.begin({&categories(), &items()}, 1));
    EXPECT_TRUE(a.rollback());
}

TEST_F(Stations, ProcessKilledInsideATransactionLeavesNeitherChange) {
    ASSERT_TRUE(a.close(categories()));
    ASSERT_TRUE(a.close(items()));
    ASSERT_TRUE(b.close(categories()));
    ASSERT_TRUE(b.close(items()));
    {
        OtherProcess helper(recfileHelper("spill"));
        ASSERT_EQ(helper.line(), "ready");
        helper.kill();
        helper.wait();
    }
    Station after{rec::makeSqliteDriver()};
    ASSERT_TRUE(after.open(categories())) << after.lastError().detail;
    ASSERT_TRUE(after.open(items())) << after.lastError().detail;
    EXPECT_EQ(count(after, categories()), 0);
    EXPECT_EQ(count(after, items()), 0);
}

TEST_F(Stations, ProcessKilledAtAnyMomentKeepsBothFilesInStep) {
    ASSERT_TRUE(a.close(categories()));
    ASSERT_TRUE(a.close(items()));
    ASSERT_TRUE(b.close(categories()));
    ASSERT_TRUE(b.close(items()));
    for (int round = 0; round < 5; ++round) {
        OtherProcess helper(recfileHelper("loop"));
        ASSERT_EQ(helper.line(), "ready");
        std::this_thread::sleep_for(std::chrono::milliseconds(50 + 37 * round));
        helper.kill();
        helper.wait();
        Station after{rec::makeSqliteDriver()};
        ASSERT_TRUE(after.open(categories())) << after.lastError().detail;
        ASSERT_TRUE(after.open(items())) << after.lastError().detail;
        std::int64_t cats = count(after, categories());
        EXPECT_GT(cats, 0);
        EXPECT_EQ(cats, count(after, items())) << "round " << round;
        Cursor c(categories());
        Record r(categories());
        for (std::int64_t i = 1; i <= cats; ++i)
            EXPECT_TRUE(hasCategory(after, "c" + std::to_string(i)));
        // Start the next round from empty files.
        Cursor itm(items());
        ASSERT_TRUE(after.begin({&categories(), &items()}, 5));
        while (after.setStart(c, 0) && after.next(c, r, false))
            ASSERT_TRUE(after.remove(c));
        while (after.setStart(itm, 0) && after.next(itm, r = Record(items()), false))
            ASSERT_TRUE(after.remove(itm));
        ASSERT_TRUE(after.commit());
    }
}

TEST_F(Stations, OppositeLockOrdersInTwoProcessesNeverRunOutTheirLockWait) {
    // Each names the two files in the other's order; both lock them in one order, so neither
    // waits for the other longer than one transaction.
    OtherProcess first(recfileHelper("order-cat-first", {"40"}));
    OtherProcess second(recfileHelper("order-items-first", {"40"}));
    ASSERT_EQ(first.line(), "ready");
    ASSERT_EQ(second.line(), "ready");
    EXPECT_EQ(first.line(), "done");
    EXPECT_EQ(second.line(), "done");
    EXPECT_EQ(count(a, categories()), 80);
    EXPECT_EQ(count(a, items()), 80);
}

// Eight stations, half of them naming the files in one order and half in the other, each holding
// every write lock a while: all of them wait for the same locks all the time. Each is served in
// its turn within the lock wait of the guarded routines; none of them runs out of it.
TEST_F(Stations, ManyStationsWaitingForTheSameFilesAreEachServedWithinTheirLockWait) {
    constexpr int kStations = 8, kRounds = 20;
    std::vector<std::unique_ptr<OtherProcess>> stations;
    for (int i = 0; i < kStations; ++i)
        stations.push_back(std::make_unique<OtherProcess>(
            recfileHelper(i % 2 ? "order-items-first" : "order-cat-first",
                          {std::to_string(kRounds), "2", std::to_string(i)})));
    for (auto& station : stations)
        ASSERT_EQ(station->line(), "ready");
    for (auto& station : stations)
        EXPECT_EQ(station->line(), "done");
    EXPECT_EQ(count(a, categories()), kStations * kRounds);
}

// The lock queue's levels as another station sees them: a station waiting at a level is seen at
// that level and every lower one, never above it, and once it says it waits no more, nowhere.
TEST(LockQueue, AWaitingStationIsSeenAtItsLevelAndBelowOnly) {
    WorkDir dir;
    const std::string path = (dir.path() / "BRD.STN").string();
    const int waiting = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    const int other = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(waiting, 0);
    ASSERT_GE(other, 0);
    for (const int said : {2, 3, 1, 0, 3, 0}) {
        SCOPED_TRACE("waits at level " + std::to_string(said));
        rec::sqlite::sayWaiting(waiting, said);
        for (int level = 1; level <= rec::sqlite::kWaitLevels; ++level)
            EXPECT_EQ(rec::sqlite::othersWaiting(other, level), level <= said) << level;
        EXPECT_FALSE(rec::sqlite::othersWaiting(waiting, 1)) << "its own wait is no other's";
    }
    ::close(other);
    ::close(waiting);
}

TEST_F(Stations, AFileOutsideTheTransactionIsReadWithoutHoldingItAndNotWritten) {
    Cursor itm(items());
    ASSERT_TRUE(a.append(itm, item(1, "one")));
    ASSERT_TRUE(a.begin({&categories()}, 2));
    Record r(items());
    ASSERT_TRUE(a.setStart(itm, 0));
    ASSERT_TRUE(a.next(itm, r)) << a.lastError().text;
    EXPECT_EQ(count(a, items()), 1);
    // The read holds no lock until the transaction ends: another station commits to the file.
    Cursor other(items());
    ASSERT_TRUE(b.begin({&items()}, 1)) << b.lastError().driverText;
    ASSERT_TRUE(b.append(other, item(2, "two")));
    // With rollback journals SQLite lets a writer begin beside a reader but not commit, so a read
    // lock still held by `a` would show here rather than at the begin.
    EXPECT_TRUE(b.commit()) << b.lastError().driverText;
    EXPECT_EQ(count(a, items()), 2) << "the other station's commit is seen";
    // Writing it would lock it out of order.
    EXPECT_FALSE(a.append(itm, item(3, "three")));
    // The kind is Other, not Storage: the station itself turns the write down instead of passing
    // on a lock error from the engine.
    EXPECT_EQ(a.lastError().kind, ErrorKind::Other);
    EXPECT_EQ(a.lastError().text, "TstItm is not in the running transaction");
    ASSERT_TRUE(a.rollback());
    EXPECT_TRUE(a.append(itm, item(3, "three"))) << "outside a transaction it is written";
}

// Opening a file reads that file alone: a station writing another file the opener holds (its
// commit under way, the file locked even for readers) neither delays nor refuses the open. Read
// under that file's lock, the open and the writer's commit wait on each other.
TEST_F(Stations, OpeningAFileWaitsForNoWriterOfAnotherFile) {
    // `b` keeps the item file open and closes only the categories, so the open below is made by a
    // station that also holds the locked file.
    ASSERT_TRUE(b.close(categories()));
    // An open that waited for the item file would use up this whole second and so break the
    // half-second limit below.
    b.driver().setDefaultLockWait(1);
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open(items().diskName.c_str(), &writer), SQLITE_OK);
    // A plain SQLite connection stands in for a writer in mid-commit: with a rollback journal, an
    // exclusive transaction shuts out readers too.
    ASSERT_EQ(sqlite3_exec(writer, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    const auto start = Clock::now();
    EXPECT_TRUE(b.open(categories())) << b.lastError().driverText;
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 0.5);
    sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(writer);
    EXPECT_EQ(count(b, categories()), 0);
}

// The station file holds nothing but the folder's locks: damaged, it is made again by a station
// that finds no other one at work in the folder; while another one is, it is named and left.
TEST_F(Stations, ADamagedStationFileIsMadeAgainOnlyWhileNoOtherStationIsAtWork) {
    const std::string damage(4096, '\x5a');
    OtherProcess other(recfileHelper("hold"));
    ASSERT_EQ(other.line(), "ready");
    std::ofstream(dir.path() / "BRD.STN", std::ios::binary | std::ios::trunc) << damage;
    {
        Station during{rec::makeSqliteDriver()};
        EXPECT_FALSE(during.open(categories()));
        EXPECT_EQ(during.lastError().kind, ErrorKind::Storage);
        EXPECT_EQ(during.lastError().fileName, "BRD.STN");
        EXPECT_EQ(during.lastError().driverText,
                  "BRD.STN is damaged (file is not a database) and another station is at work in "
                  "the folder");
    }
    EXPECT_EQ(fileBytes(dir.path() / "BRD.STN"), damage) << "left as it was";
    other.closeInput();
    EXPECT_EQ(other.wait(), 0);
    Station after{rec::makeSqliteDriver()};
    ASSERT_TRUE(after.open(categories())) << after.lastError().driverText;
    EXPECT_NE(fileBytes(dir.path() / "BRD.STN"), damage);
    EXPECT_EQ(sqlText((dir.path() / "BRD.STN").string(), "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(count(after, categories()), 0);
}

// A station file this station may not read is named, with the cause.
TEST_F(Stations, AStationFileThatCannotBeReadIsNamed) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs to run the opener as another user";
    namespace fs = std::filesystem;
    fs::permissions(dir.path(), fs::perms::all);
    fs::permissions(dir.path() / "BRD.STN", fs::perms::none);
    OtherProcess opener({helperPath(), "open-named"}, true);
    EXPECT_EQ(opener.line(), "BRD.STN: BRD.STN cannot be opened: Permission denied");
}

// The catalogue folder seen under another path by the station that recovers it.
namespace fs = std::filesystem;

// SQLite names the super-journal of a commit over several files after the main database, here
// BRD.STN, with "-mj" and a suffix. The folder is listed in no fixed order, so callers use only
// how many there are.
std::vector<std::string> superJournals(const fs::path& folder) {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().starts_with("BRD.STN-mj"))
            out.push_back(entry.path().filename().string());
    return out;
}

struct SecondPath {
    const char* name;
    bool bindMount; // the writer sees the folder through a bind mount; otherwise it is renamed
};

// GoogleTest finds this through the argument's namespace, so it must stay in the same one as
// SecondPath. It makes failures show the name instead of raw bytes.
void PrintTo(const SecondPath& p, std::ostream* os) {
    *os << p.name;
}

class Recovery : public Stations, public ::testing::WithParamInterface<SecondPath> {
protected:
    // The writer process and the recovering station must each find the files closed by this
    // process. ASSERT_TRUE needs a void function and leaves only this one on failure.
    void closeAll() {
        for (Station* s : {&a, &b}) {
            ASSERT_TRUE(s->close(categories()));
            ASSERT_TRUE(s->close(items()));
        }
    }
};

TEST_P(Recovery, AWriterKilledInsideACommitIsRolledBackFromAnotherPath) {
    Cursor cat(categories()), itm(items());
    ASSERT_TRUE(a.begin({&categories(), &items()}, 2));
    ASSERT_TRUE(a.append(cat, category("before")));
    ASSERT_TRUE(a.append(itm, item(1, "before", "kept")));
    ASSERT_TRUE(a.commit());
    closeAll();

    const fs::path folder = dir.path();
    fs::path mountPoint;
    int status = 0;
    if (GetParam().bindMount) {
        if (!canUnshare())
            GTEST_SKIP() << "no mount namespace here";
        mountPoint =
            fs::temp_directory_path() / ("recfile-elsewhere-" + std::to_string(::getpid()) + "-" +
                                         std::to_string(std::random_device{}()));
        fs::create_directories(mountPoint);
        OtherProcess writer(
            {"unshare", "-rm", "sh", "-c",
             "mount --bind \"$1\" \"$2\" && cd \"$2\" && exec \"$3\" die-mid-commit", "sh",
             folder.string(), mountPoint.string(), helperPath()},
            false);
        status = writer.wait();
    } else {
        OtherProcess writer(recfileHelper("die-mid-commit"));
        status = writer.wait();
    }
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    ASSERT_EQ(superJournals(folder).size(), 1u) << "killed inside the commit";
    ASSERT_TRUE(fs::exists(folder / "TSTCAT-journal") && fs::exists(folder / "TSTITM-journal"));

    fs::path recoverIn = folder;
    if (!GetParam().bindMount) {
        recoverIn = folder.string() + "-moved";
        fs::rename(folder, recoverIn);
        fs::current_path(recoverIn);
    }
    {
        Station after{rec::makeSqliteDriver()};
        ASSERT_TRUE(after.open(categories())) << after.lastError().text;
        ASSERT_TRUE(after.open(items())) << after.lastError().text;
        EXPECT_EQ(count(after, categories()), 1);
        EXPECT_EQ(count(after, items()), 1);
        EXPECT_TRUE(hasCategory(after, "before"));
        EXPECT_FALSE(hasCategory(after, "killed"));
    }
    for (const char* file : {"TSTCAT", "TSTITM"})
        EXPECT_EQ(sqlText((recoverIn / file).string(), "PRAGMA integrity_check"), "ok") << file;
    EXPECT_TRUE(superJournals(recoverIn).empty());
    EXPECT_FALSE(fs::exists(recoverIn / "TSTITM-journal"));
    if (!GetParam().bindMount) {
        fs::rename(recoverIn, folder);
        fs::current_path(folder);
    } else {
        fs::remove(mountPoint);
    }
}

// GoogleTest accepts only letters, digits and underscores in these names, which holds for both
// values.
INSTANTIATE_TEST_SUITE_P(Paths, Recovery,
                         ::testing::Values(SecondPath{"renamed", false},
                                           SecondPath{"bindMount", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Stations, ASuperJournalAKilledStationLeftIsRemovedByTheNextStation) {
    for (Station* s : {&a, &b}) {
        ASSERT_TRUE(s->close(categories()));
        ASSERT_TRUE(s->close(items()));
    }
    {
        OtherProcess writer(recfileHelper("die-unnamed"));
        const int status = writer.wait();
        ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    }
    ASSERT_EQ(superJournals(dir.path()).size(), 1u);
    Station next{rec::makeSqliteDriver()};
    ASSERT_TRUE(next.open(categories())) << next.lastError().text;
    EXPECT_TRUE(superJournals(dir.path()).empty());
    ASSERT_TRUE(next.open(items())) << next.lastError().text;
    EXPECT_EQ(count(next, categories()), 0);
    EXPECT_EQ(count(next, items()), 0);
}

TEST_F(Stations, ASuperJournalIsLeftAloneWhileAStationIsInsideATransactionOverSeveralFiles) {
    // It may be one that station's commit is about to name.
    const fs::path orphan = dir.path() / "BRD.STN-mj0A1B2C9D3";
    std::ofstream(orphan, std::ios::binary) << std::string("TSTCAT-journal\0", 15);
    ASSERT_TRUE(a.begin({&categories(), &items()}, 2));
    {
        Station during{rec::makeSqliteDriver()};
        ASSERT_TRUE(during.open(categories()));
        EXPECT_TRUE(fs::exists(orphan));
    }
    ASSERT_TRUE(a.rollback());
    Station after{rec::makeSqliteDriver()};
    ASSERT_TRUE(after.open(categories()));
    EXPECT_FALSE(fs::exists(orphan));
}

// A station killed at every write of a commit over both files; then the files are recovered by
// another program: the plain sqlite3 tool started in another folder; a station in the folder
// after the killed one saw it through a bind mount (so the names its journals hold do not exist
// here); a station in the folder. Each leaves the whole transaction undone and both files whole.
enum class Recoverer { SqliteTool, StationElsewhere, StationHere };

void PrintTo(Recoverer r, std::ostream* os) {
    *os << (r == Recoverer::SqliteTool         ? "SqliteTool"
            : r == Recoverer::StationElsewhere ? "StationElsewhere"
                                               : "StationHere");
}

// The lines a program prints.
std::vector<std::string> output(OtherProcess& program) {
    std::vector<std::string> lines;
    for (std::string line = program.line(); !line.empty(); line = program.line())
        lines.push_back(line);
    program.wait();
    return lines;
}

class KilledCommit : public ::testing::TestWithParam<Recoverer> {
protected:
    void SetUp() override {
        {
            Station s{rec::makeSqliteDriver()};
            createAndOpen(s, categories());
            createAndOpen(s, items());
            Cursor cat(categories()), itm(items());
            ASSERT_TRUE(s.begin({&categories(), &items()}, 2));
            ASSERT_TRUE(s.append(cat, category("before")));
            for (int i = 1; i <= 300; ++i)
                ASSERT_TRUE(s.append(itm, item(i, "before", "kept")));
            ASSERT_TRUE(s.commit());
        }
        for (const char* file : {"TSTCAT", "TSTITM"})
            pristine_.emplace_back(file, fileBytes(dir_.path() / file));
    }
    // The folder as it was before the killed transaction: its files, no journal.
    void restore() {
        for (const auto& entry : fs::directory_iterator(dir_.path()))
            if (entry.path().filename().string().find("-journal") != std::string::npos ||
                entry.path().filename().string().starts_with("BRD.STN-mj"))
                fs::remove(entry.path());
        for (const auto& [file, bytes] : pristine_)
            std::ofstream(dir_.path() / file, std::ios::binary | std::ios::trunc) << bytes;
    }
    // The station killed at write `point` of its commit.
    std::unique_ptr<OtherProcess> writer(int point) const {
        if (GetParam() != Recoverer::StationElsewhere)
            return std::make_unique<OtherProcess>(
                recfileHelper("die-at-write", {std::to_string(point)}));
        return std::make_unique<OtherProcess>(
            std::vector<std::string>{"unshare", "-rm", "sh", "-c",
                                     "mount --bind \"$1\" \"$2\" && cd \"$2\" && "
                                     "exec \"$3\" die-at-write \"$4\"",
                                     "sh", dir_.path().string(), mountPoint_.string(), helperPath(),
                                     std::to_string(point)},
            false);
    }
    // What the recoverer finds: "killed <0|1> items <count> changed <count>" when both files
    // pass their integrity check.
    std::string recover(int point) {
        const fs::path folder = dir_.path();
        switch (GetParam()) {
        case Recoverer::SqliteTool: {
            // Either file first: the first one opened recovers the whole commit's super-journal.
            std::vector<std::string> found;
            std::vector<std::pair<std::string, std::string>> queries{
                {"TSTCAT", "PRAGMA integrity_check; "
                           "SELECT count(*) FROM TstCat WHERE CATALOG = 'killed';"},
                {"TSTITM", "PRAGMA integrity_check; SELECT count(*) || ' ' || "
                           "count(*) FILTER (WHERE NOTES = 'changed') FROM TstItm;"}};
            if (point % 2)
                std::swap(queries[0], queries[1]);
            std::map<std::string, std::vector<std::string>> lines;
            for (const auto& [file, sql] : queries) {
                OtherProcess tool({"sh", "-c", "cd / && exec sqlite3 -bail \"$1\" \"$2\" 2>&1",
                                   "sh", (folder / file).string(), sql},
                                  false);
                lines[file] = output(tool);
            }
            const std::vector<std::string>& cat = lines["TSTCAT"];
            const std::vector<std::string>& itm = lines["TSTITM"];
            if (cat.size() != 2 || itm.size() != 2 || cat[0] != "ok" || itm[0] != "ok")
                return "TSTCAT: " + ::testing::PrintToString(cat) +
                       " TSTITM: " + ::testing::PrintToString(itm);
            const std::size_t blank = itm[1].find(' ');
            return "killed " + cat[1] + " items " + itm[1].substr(0, blank) + " changed " +
                   itm[1].substr(blank + 1);
        }
        case Recoverer::StationElsewhere:
        case Recoverer::StationHere: {
            OtherProcess station(recfileHelper("report"));
            return checked(output(station));
        }
        }
        return {};
    }
    std::string checked(const std::vector<std::string>& lines) const {
        for (const char* file : {"TSTCAT", "TSTITM"})
            if (const std::string check =
                    sqlText((dir_.path() / file).string(), "PRAGMA integrity_check");
                check != "ok")
                return std::string(file) + ": " + check;
        return lines.size() == 1 ? lines[0] : ::testing::PrintToString(lines);
    }

    WorkDir dir_;
    fs::path mountPoint_ =
        fs::temp_directory_path() / ("recfile-mount-" + std::to_string(::getpid()) + "-" +
                                     std::to_string(std::random_device{}()));
    std::vector<std::pair<std::string, std::string>> pristine_;
};

TEST_P(KilledCommit, AStationKilledAtAnyWriteOfACommitIsUndoneByWhoeverOpensTheFilesNext) {
    if (GetParam() == Recoverer::StationElsewhere) {
        if (!canUnshare())
            GTEST_SKIP() << "no mount namespace here";
        fs::create_directories(mountPoint_);
    }
    const std::string undone = "killed 0 items 300 changed 0";
    int point = 0;
    for (;; ++point) {
        ASSERT_LT(point, 100000) << "the commit never ended";
        restore();
        const std::vector<std::string> said = output(*writer(point));
        if (said == std::vector<std::string>{"not killed"})
            break;
        ASSERT_TRUE(said.empty()) << point << ": " << ::testing::PrintToString(said);
        ASSERT_FALSE(superJournals(dir_.path()).empty())
            << point << ": the kill is inside the commit over both files";
        EXPECT_EQ(recover(point), undone) << "killed at write " << point;
    }
    EXPECT_GT(point, 20) << "a commit of this size writes many pages";
    EXPECT_EQ(recover(point), "killed 1 items 500 changed 150") << "the commit that ended";
    if (GetParam() == Recoverer::StationElsewhere)
        fs::remove(mountPoint_);
}

INSTANTIATE_TEST_SUITE_P(Recoverers, KilledCommit,
                         ::testing::Values(Recoverer::SqliteTool, Recoverer::StationElsewhere,
                                           Recoverer::StationHere),
                         [](const auto& info) { return ::testing::PrintToString(info.param); });

// A form's reserved record: a station killed at any write of its reservation, or ending with the
// form open, leaves nothing once the next station opens the file; the records two stations still
// at work are filling stay, and so does one its form saved.
class Reservations : public ::testing::Test {
protected:
    void SetUp() override {
        Station s{rec::makeSqliteDriver()};
        createAndOpen(s, categories());
        createAndOpen(s, items());
    }
    // The item numbers on file, through a station that has just opened the file.
    std::set<std::int64_t> itemsOnFile() {
        Station opener{rec::makeSqliteDriver()};
        EXPECT_TRUE(opener.open(items())) << opener.lastError().text;
        Cursor c(items());
        Record r(items());
        std::set<std::int64_t> numbers;
        opener.setStart(c, 0);
        while (opener.next(c, r))
            numbers.insert(getLong(items(), r, "ITM:RECORDNO"));
        return numbers;
    }
    WorkDir dir;
};

TEST_F(Reservations, WhatAGoneStationReservedIsTakenAwayOnceAndWhatLiveOnesFillStays) {
    OtherProcess first(recfileHelper("reserve-hold", {"1"})),
        second(recfileHelper("reserve-hold", {"2"}));
    ASSERT_TRUE(first.line().starts_with("ready "));
    ASSERT_TRUE(second.line().starts_with("ready "));
    {
        OtherProcess saved(recfileHelper("reserve-save", {"3"}));
        ASSERT_EQ(saved.wait(), 0);
    }
    const std::set<std::int64_t> kept{1, 2, 3};
    int point = 0;
    for (;; ++point) {
        ASSERT_LT(point, 100000) << "the reservation never ended";
        OtherProcess killed(recfileHelper("reserve-at-write", {std::to_string(point)}));
        const std::string said = killed.line();
        const int status = killed.wait();
        EXPECT_EQ(itemsOnFile(), kept) << "killed at write " << point;
        if (said == "not killed") {
            EXPECT_TRUE(WIFEXITED(status)) << status;
            break;
        }
        ASSERT_TRUE(WIFSIGNALED(status)) << point << ": " << said;
    }
    EXPECT_GT(point, 3) << "a reservation writes both files";
    EXPECT_EQ(itemsOnFile(), kept) << "opened again, nothing more goes";
    first.kill();
    first.wait();
    EXPECT_EQ(itemsOnFile(), (std::set<std::int64_t>{2, 3})) << "its station gone, its form's too";
    second.kill();
    second.wait();
    EXPECT_EQ(itemsOnFile(), (std::set<std::int64_t>{3}));
}

} // namespace
