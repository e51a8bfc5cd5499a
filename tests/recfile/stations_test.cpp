// Other stations: a second station object in this process, and a second process.
#include "process.h"
#include "support.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sqlite3.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace rec;
using namespace rectest;
using Clock = std::chrono::steady_clock;

// Two stations in one process work on the same two files. `dir` is declared before the stations,
// so the fresh folder is current before they are built, and it is removed only after they have
// been destroyed.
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
    Station a;
    Station b;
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
    Helper helper("hold");
    // The helper reports "ready" once it holds the files. Starting the clock earlier could let `a`
    // win the lock.
    ASSERT_EQ(helper.line(), "ready");
    auto start = Clock::now();
    EXPECT_FALSE(a.begin({&categories(), &items()}, 1));
    double waited = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_EQ(a.lastError().kind, ErrorKind::Storage);
    EXPECT_GE(waited, 0.9);
    // The end of its input tells the helper to finish. Waiting for its exit makes sure its locks
    // are gone before `a` tries again.
    helper.closeInput();
    EXPECT_EQ(helper.wait(), 0);
    EXPECT_FALSE(hasCategory(a, "held")) << "the helper rolled back";
    EXPECT_TRUE(a.begin({&categories(), &items()}, 1));
    EXPECT_TRUE(a.rollback());
}

TEST_F(Stations, ProcessKilledInsideATransactionLeavesNeitherChange) {
    // With both stations closed, the helper is alone on the files, and `after` is the first to
    // open them once it has died.
    ASSERT_TRUE(a.close(categories()));
    ASSERT_TRUE(a.close(items()));
    ASSERT_TRUE(b.close(categories()));
    ASSERT_TRUE(b.close(items()));
    {
        Helper helper("spill");
        ASSERT_EQ(helper.line(), "ready");
        helper.kill();
        // Waiting for the killed process ensures that the system has released its locks before the
        // files are opened again.
        helper.wait();
    }
    Station after;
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
        Helper helper("loop");
        ASSERT_EQ(helper.line(), "ready");
        // The delay grows by round, 50, 87, 124, 161 and 198 ms, so that the kills fall at
        // different points of the helper's work.
        std::this_thread::sleep_for(std::chrono::milliseconds(50 + 37 * round));
        helper.kill();
        helper.wait();
        Station after;
        ASSERT_TRUE(after.open(categories())) << after.lastError().detail;
        ASSERT_TRUE(after.open(items())) << after.lastError().detail;
        std::int64_t cats = count(after, categories());
        // Without at least one committed pair, the comparison below could pass as zero against
        // zero.
        EXPECT_GT(cats, 0);
        EXPECT_EQ(cats, count(after, items())) << "round " << round;
        Cursor c(categories());
        Record r(categories());
        // The helper numbers its categories from 1, so with a count of N, finding c1 to cN proves
        // that no committed one was lost and nothing else slipped in.
        for (std::int64_t i = 1; i <= cats; ++i)
            EXPECT_TRUE(hasCategory(after, "c" + std::to_string(i)));
        // Start the next round from empty files.
        Cursor itm(items());
        ASSERT_TRUE(after.begin({&categories(), &items()}, 5));
        // Each pass goes back to the start and removes the first record, so the loop does not
        // depend on reading on from a deleted one. It ends when no record is left.
        while (after.setStart(c, 0) && after.next(c, r, false))
            ASSERT_TRUE(after.remove(c));
        // `r` was made for the category layout, so it is replaced by an item buffer before each
        // read.
        while (after.setStart(itm, 0) && after.next(itm, r = Record(items()), false))
            ASSERT_TRUE(after.remove(itm));
        ASSERT_TRUE(after.commit());
    }
}

TEST_F(Stations, OppositeLockOrdersInTwoProcessesNeverRunOutTheirLockWait) {
    // Each names the two files in the other's order; both lock them in one order, so neither
    // waits for the other longer than one transaction.
    Helper first("order-cat-first", {"40"});
    Helper second("order-items-first", {"40"});
    ASSERT_EQ(first.line(), "ready");
    ASSERT_EQ(second.line(), "ready");
    EXPECT_EQ(first.line(), "done");
    EXPECT_EQ(second.line(), "done");
    // Each helper was given 40, and together they must leave 80 records in each file. A
    // transaction given up for want of the lock would show as a lower count.
    EXPECT_EQ(count(a, categories()), 80);
    EXPECT_EQ(count(a, items()), 80);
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
    // This committed pair is the state that recovery has to return to, while the helper's own
    // record "killed" must vanish.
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
        // `unshare -rm` gives the writer a private mount namespace, so the bind mount needs no
        // real root rights and ends with the process. The second "sh" is $0 of the script. `exec`
        // replaces the shell with the helper, so the status is the helper's own signal; a shell in
        // between would exit with 137 instead.
        Helper writer({"unshare", "-rm", "sh", "-c",
                       "mount --bind \"$1\" \"$2\" && cd \"$2\" && exec \"$3\" die-mid-commit",
                       "sh", folder.string(), mountPoint.string(), Helper::path()},
                      false);
        status = writer.wait();
    } else {
        Helper writer("die-mid-commit");
        status = writer.wait();
    }
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    // Deleting the super-journal is the moment an SQLite commit over several files takes effect.
    // While it and both file journals exist, both files have to roll back.
    ASSERT_EQ(superJournals(folder).size(), 1u) << "killed inside the commit";
    ASSERT_TRUE(fs::exists(folder / "TSTCAT-journal") && fs::exists(folder / "TSTITM-journal"));

    fs::path recoverIn = folder;
    if (!GetParam().bindMount) {
        // A journal refers to its super-journal by path, and SQLite ignores a journal whose
        // super-journal is gone. After the rename the writer's path leads nowhere, and recovery
        // must still undo both files.
        recoverIn = folder.string() + "-moved";
        fs::rename(folder, recoverIn);
        fs::current_path(recoverIn);
    }
    {
        // The inner scope closes this station before the files are checked directly and the folder
        // is moved back.
        Station after;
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
        // WorkDir removes the folder under its first name, so the name has to be restored.
        fs::rename(recoverIn, folder);
        fs::current_path(folder);
    } else {
        // `remove` deletes only an empty directory. The mount was visible to the writer alone, so
        // here the mount point is empty.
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
        Helper writer("die-unnamed");
        const int status = writer.wait();
        ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    }
    ASSERT_EQ(superJournals(dir.path()).size(), 1u);
    Station next;
    ASSERT_TRUE(next.open(categories())) << next.lastError().text;
    // Opening the first file is enough to clear the super-journal; the item file has not been
    // opened yet.
    EXPECT_TRUE(superJournals(dir.path()).empty());
    ASSERT_TRUE(next.open(items())) << next.lastError().text;
    EXPECT_EQ(count(next, categories()), 0);
    EXPECT_EQ(count(next, items()), 0);
}

TEST_F(Stations, ASuperJournalIsLeftAloneWhileAStationIsInsideATransactionOverSeveralFiles) {
    // It may be one that station's commit is about to name.
    const fs::path orphan = dir.path() / "BRD.STN-mj0A1B2C9D3";
    // The explicit length of 15 keeps the zero byte that ends the 14-character name, as SQLite
    // ends each journal name in a super-journal. The temporary stream is closed at the end of the
    // statement, so the content is on file before any station looks.
    std::ofstream(orphan, std::ios::binary) << std::string("TSTCAT-journal\0", 15);
    ASSERT_TRUE(a.begin({&categories(), &items()}, 2));
    {
        Station during;
        ASSERT_TRUE(during.open(categories()));
        EXPECT_TRUE(fs::exists(orphan));
    }
    ASSERT_TRUE(a.rollback());
    Station after;
    // `a` still has both files open but is no longer in a transaction, and that is enough for the
    // next open to remove the file.
    ASSERT_TRUE(after.open(categories()));
    EXPECT_FALSE(fs::exists(orphan));
}

} // namespace
