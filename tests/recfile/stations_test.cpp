// Other stations: a second station object in this process, and a second process.
#include "support.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace rec;
using namespace rectest;
using Clock = std::chrono::steady_clock;

// A helper process with its stdin and stdout on pipes.
class Helper {
public:
    explicit Helper(const char* command) {
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            ::close(in[1]);
            ::close(out[0]);
            ::execl(RECFILE_HELPER, RECFILE_HELPER, command, static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        toChild_ = in[1];
        fromChild_ = ::fdopen(out[0], "r");
    }
    ~Helper() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            wait();
        }
        if (fromChild_)
            std::fclose(fromChild_);
        if (toChild_ >= 0)
            ::close(toChild_);
    }
    std::string line() {
        char buf[256] = {};
        if (!fromChild_ || !std::fgets(buf, sizeof buf, fromChild_))
            return {};
        std::string s(buf);
        while (!s.empty() && s.back() == '\n')
            s.pop_back();
        return s;
    }
    void closeInput() {
        ::close(toChild_);
        toChild_ = -1;
    }
    void kill() { ::kill(pid_, SIGKILL); }
    int wait() {
        int status = 0;
        if (pid_ > 0)
            ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }

private:
    pid_t pid_ = -1;
    int toChild_ = -1;
    FILE* fromChild_ = nullptr;
};

class Stations : public ::testing::Test {
protected:
    void SetUp() override {
        createAndOpen(a, categories());
        createAndOpen(a, items());
        createAndOpen(b, categories());
        createAndOpen(b, items());
    }
    std::int64_t count(Station& s, const FileDecl& decl) {
        std::int64_t n = -1;
        EXPECT_TRUE(s.count(decl, n)) << s.lastError().driverText;
        return n;
    }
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
    ASSERT_TRUE(b.rewrite(cb, r));
    ASSERT_TRUE(a.setStart(ca, 0));
    ASSERT_TRUE(a.next(ca, r));
    EXPECT_EQ(getText(categories(), r, "CAT:CATALOG"), "a");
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
    ASSERT_TRUE(a.append(writer, category("b")));
    ASSERT_TRUE(a.next(reader, r));
    EXPECT_EQ(getText(categories(), r, "CAT:CATALOG"), "b");
}

TEST_F(Stations, TransactionAcrossTwoFilesIsAllOrNothing) {
    ASSERT_TRUE(a.begin({&categories(), &items()}, 2));
    Cursor cat(categories()), itm(items());
    ASSERT_TRUE(a.append(cat, category("one")));
    ASSERT_TRUE(a.append(itm, item(1, "one")));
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
    for (int wait : {1, 2}) {
        auto start = Clock::now();
        EXPECT_FALSE(b.begin({&categories()}, wait));
        double waited = std::chrono::duration<double>(Clock::now() - start).count();
        EXPECT_EQ(b.lastError().kind, ErrorKind::Storage);
        EXPECT_EQ(b.lastError().driverCode, "5");
        EXPECT_EQ(b.lastError().driverText, "database is locked");
        EXPECT_GE(waited, 0.9 * wait);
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
        Helper helper("spill");
        ASSERT_EQ(helper.line(), "ready");
        helper.kill();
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
        std::this_thread::sleep_for(std::chrono::milliseconds(50 + 37 * round));
        helper.kill();
        helper.wait();
        Station after;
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

} // namespace
