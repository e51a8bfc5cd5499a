// The single-instance rule between real processes: instance_probe claims as the program does.
#include "shell/instance/single_instance.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr int kWaitMs = 10000; // an upper bound only; every wait ends on the awaited output

// One probe process, its output read line by line.
class Probe {
public:
    // The child gets a copy of this process's environment with only XDG_RUNTIME_DIR replaced. The
    // constructor does not wait for the process, so a test can have several probes starting at
    // once.
    Probe(const QString& runtimeDir, const QStringList& args) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QStringLiteral(INSTANCE_PROBE), args);
    }
    // A probe still lingering when its test ends is killed here, before the fixture removes the
    // runtime directory it uses.
    ~Probe() {
        if (process_.state() != QProcess::NotRunning)
            kill();
    }

    // Waits until `line` has been printed `times` times; false on timeout or an early end.
    bool waitFor(const QString& line, int times = 1) {
        // One deadline spans the whole loop, so output that does not match cannot renew the time
        // limit.
        const QDeadlineTimer deadline(kWaitMs);
        while (count(line) < times) {
            // A false return means either a timeout or that the process has ended. Lines that
            // arrived just before are still buffered, so they are read once more before the answer
            // is given.
            if (!process_.waitForReadyRead(int(deadline.remainingTime()))) {
                readLines();
                return count(line) >= times;
            }
            readLines();
        }
        return true;
    }
    // The first line says what the claim decided.
    QString outcome() {
        // The empty string counts every line, so this waits for any first line. If none comes,
        // value(0) gives an empty string and the caller's comparison fails instead of reading out
        // of range.
        waitFor(QString());
        return lines_.value(0);
    }
    // Counts only what waitFor has already read; it does not fetch new output itself.
    int count(const QString& line) const {
        if (line.isEmpty())
            return int(lines_.size());
        return int(lines_.count(line));
    }
    bool endsWithinWait() { return process_.waitForFinished(kWaitMs); }
    int exitCode() const { return process_.exitCode(); }
    bool isRunning() const { return process_.state() == QProcess::Running; }
    void kill() {
        process_.kill(); // SIGKILL: nothing is cleaned up, as in a crash
        process_.waitForFinished(kWaitMs);
    }

private:
    void readLines() {
        // Only whole lines are taken. A partly received line stays in the process buffer until its
        // newline arrives, so it cannot be counted as a different text.
        while (process_.canReadLine())
            lines_ << QString::fromUtf8(process_.readLine()).trimmed();
    }

    QProcess process_;
    QStringList lines_;
};

class InstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(runtime_.isValid());
        // The library and the probes find the same private directory.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
        // Each test claims under its own name, built from the test's name, as well as in its own
        // temporary directory.
        name_ = QStringLiteral("brindle-test-%1")
                    .arg(QString::fromLatin1(
                        ::testing::UnitTest::GetInstance()->current_test_info()->name()));
    }

    // An empty name stands for the fixture's own. The probe is held by pointer because a QProcess
    // can be neither copied nor moved.
    std::unique_ptr<Probe> start(QStringList extra = {}, const QString& name = {}) {
        QStringList args{QStringLiteral("claim"), name.isEmpty() ? name_ : name};
        return std::make_unique<Probe>(runtime_.path(), args + extra);
    }
    // The probe prints "running" only once it is listening, so a start made after this returns
    // meets a copy that can already be reached.
    std::unique_ptr<Probe> startRunning() {
        auto first = start();
        EXPECT_EQ(first->outcome(), QStringLiteral("running"));
        return first;
    }
    // The temporary SingleInstance is only asked for its path; it never claims the name.
    QString socketPath(const QString& name = {}) const {
        return shell::SingleInstance(name.isEmpty() ? name_ : name).serverPath();
    }

    QTemporaryDir runtime_;
    QString name_;
};

// The struct keyword is needed because stat also names the function. A failed call is recorded as
// a test failure and the zeroed structure is returned.
struct stat statOf(const QString& path) {
    struct stat info {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info;
}

TEST_F(InstanceTest, SecondStartActivatesTheRunningCopyAndEndsAtOnce) {
    auto first = startRunning();
    auto second = start();
    EXPECT_EQ(second->outcome(), QStringLiteral("second"));
    ASSERT_TRUE(second->endsWithinWait());
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_TRUE(first->waitFor(QStringLiteral("activated")));
    EXPECT_TRUE(first->isRunning());
}

TEST_F(InstanceTest, SocketIsPrivateToTheUserAndTheLockIsGone) {
    auto first = startRunning();
    ASSERT_TRUE(socketPath().startsWith(runtime_.path() + u'/'));
    const struct stat info = statOf(socketPath());
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    // The mask 077 covers all group and other permissions: 0600 leaves 0 and passes, 0755 leaves
    // 055 and fails.
    EXPECT_EQ(info.st_mode & 077, 0u) << std::oct << info.st_mode;
    // Checked while the first copy still runs: the lock covers the claim, not the lifetime of the
    // running copy.
    EXPECT_FALSE(QFile::exists(shell::SingleInstance(name_).lockPath()));
}

TEST_F(InstanceTest, RunningCopyKeepsItsSocketThroughManyLaterStarts) {
    constexpr int kLaterStarts = 4;
    auto first = startRunning();
    // A socket removed and created again would have the same path, so the inode number is compared
    // instead.
    const ino_t inode = statOf(socketPath()).st_ino;
    for (int i = 0; i < kLaterStarts; ++i) {
        auto later = start();
        EXPECT_EQ(later->outcome(), QStringLiteral("second")) << "start " << i;
        EXPECT_TRUE(later->endsWithinWait());
        EXPECT_EQ(statOf(socketPath()).st_ino, inode) << "socket replaced by start " << i;
    }
    EXPECT_TRUE(first->waitFor(QStringLiteral("activated"), kLaterStarts));
}

TEST_F(InstanceTest, StaleSocketOfAKilledCopyDoesNotBlockTheNextStart) {
    auto crashed = startRunning();
    crashed->kill();
    ASSERT_TRUE(QFile::exists(socketPath())) << "a killed copy leaves its socket behind";

    auto next = start();
    EXPECT_EQ(next->outcome(), QStringLiteral("running"));
    // A third start shows that the new copy really listens at the reused path, and does not merely
    // report that it runs.
    auto later = start();
    EXPECT_EQ(later->outcome(), QStringLiteral("second"));
    EXPECT_TRUE(next->waitFor(QStringLiteral("activated")));
}

TEST_F(InstanceTest, LockLeftByAStartKilledWhileHoldingItIsTakenOver) {
    Probe holder(runtime_.path(), {QStringLiteral("hold-lock"), name_});
    ASSERT_TRUE(holder.waitFor(QStringLiteral("locked")));
    holder.kill();
    ASSERT_TRUE(QFile::exists(shell::SingleInstance(name_).lockPath()));

    auto next = start();
    EXPECT_EQ(next->outcome(), QStringLiteral("running"));
}

// Starts released at the same instant: the lock lets exactly one listen.
TEST_F(InstanceTest, OfSimultaneousStartsExactlyOneRuns) {
    constexpr int kRounds = 5;
    constexpr int kReleaseAfterMs = 300; // time for every process to reach the barrier
    for (const int starts : {2, 5}) {
        for (int round = 0; round < kRounds; ++round) {
            // The name carries the number of starts and the round, such as "-5-3" at its end, so
            // no round meets a socket or lock left by an earlier one.
            const QString name = QStringLiteral("%1-%2-%3").arg(name_).arg(starts).arg(round);
            // A wall-clock time is used because separate processes can share it. Each probe sleeps
            // until then, and one that arrives late claims at once.
            const QString at =
                QString::number(QDateTime::currentMSecsSinceEpoch() + kReleaseAfterMs);
            std::vector<std::unique_ptr<Probe>> probes;
            for (int i = 0; i < starts; ++i)
                probes.push_back(start({QStringLiteral("--start-at"), at}, name));

            Probe* running = nullptr;
            int seconds = 0;
            for (auto& probe : probes) {
                const QString outcome = probe->outcome();
                // Only the first "running" is accepted. Another one, a "running-unlistened" or an
                // empty outcome falls to the else branch and fails there. With 5 starts, 1 must
                // run, 4 must print "second", and the running one must print "activated" 4 times.
                if (outcome == QLatin1String("running") && !running)
                    running = probe.get();
                else
                    EXPECT_EQ(outcome, QStringLiteral("second"))
                        << starts << " starts, round " << round;
                seconds += outcome == QLatin1String("second");
            }
            ASSERT_NE(running, nullptr) << starts << " starts, round " << round;
            EXPECT_EQ(seconds, starts - 1);
            EXPECT_TRUE(running->waitFor(QStringLiteral("activated"), starts - 1));
        }
    }
}

// A connection that does not send exactly the activation request is dropped unanswered.
TEST_F(InstanceTest, ForeignConnectionsAreClosedWithoutActivating) {
    // The second row begins with the complete request, so matching the beginning is not enough.
    // The last row sends nothing and keeps the connection open, so the running copy has to end it.
    const struct {
        const char* what;
        QByteArray sent;
    } cases[] = {
        {"other text", QByteArrayLiteral("hello\n")},
        {"request with more after it", QByteArrayLiteral("brindle:activate\nmore")},
        {"nothing at all", QByteArray()},
    };
    auto first = startRunning();
    for (const auto& c : cases) {
        QLocalSocket socket;
        socket.connectToServer(socketPath());
        ASSERT_TRUE(socket.waitForConnected(kWaitMs)) << c.what;
        socket.write(c.sent);
        socket.waitForBytesWritten(kWaitMs);
        // The state is tested first because waitForDisconnected returns false for a socket that is
        // already disconnected.
        EXPECT_TRUE(socket.state() == QLocalSocket::UnconnectedState ||
                    socket.waitForDisconnected(kWaitMs))
            << c.what;
        EXPECT_TRUE(socket.readAll().isEmpty()) << c.what;
    }
    auto second = start();
    EXPECT_EQ(second->outcome(), QStringLiteral("second"));
    ASSERT_TRUE(first->waitFor(QStringLiteral("activated")));
    // The single activation belongs to the second start; the three connections before it must add
    // none.
    EXPECT_EQ(first->count(QStringLiteral("activated")), 1);
}

// A copy that is just ending accepts the connection and drops it: the start tries again and runs.
TEST_F(InstanceTest, StartDuringTheRunningCopysExitBecomesTheRunningCopy) {
    // This server plays the ending copy, so it must be listening before the probe starts.
    QLocalServer ending;
    ending.setSocketOptions(QLocalServer::UserAccessOption);
    ASSERT_TRUE(ending.listen(socketPath()));

    auto next = start();
    ASSERT_TRUE(ending.waitForNewConnection(kWaitMs));
    QLocalSocket* connection = ending.nextPendingConnection();
    // The order matters: the listener goes before the connection is dropped. Otherwise the start
    // could try again while this server still accepted connections, and would not find the name
    // free.
    ending.close(); // removes the socket file, as an ending copy does
    connection->abort();

    EXPECT_EQ(next->outcome(), QStringLiteral("running"));
}

TEST(InstanceName, IsTheUserAndTheDisplayMadeSafeForAFileName) {
    // Colons and slashes become underscores, hyphens stay, and a screen number after the display
    // is dropped, so ":0" and ":0.1" share one name. An empty display gives "none".
    const struct {
        const char* display;
        const char* expected;
    } cases[] = {
        {":0", "brindle-1000-_0"},
        {":0.1", "brindle-1000-_0"}, // the screen does not make another desktop
        {"localhost:10.0", "brindle-1000-localhost_10"},
        {"wayland-0", "brindle-1000-wayland-0"},
        {"/run/user/1000/wayland-1", "brindle-1000-_run_user_1000_wayland-1"},
        {"", "brindle-1000-none"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shell::SingleInstance::nameFor(1000, QString::fromUtf8(c.display)),
                  QString::fromUtf8(c.expected))
            << c.display;
}

TEST(InstanceName, LongDisplaysStayShortAndDistinct) {
    // The two displays differ only in their 201st character, so plain cutting to length would make
    // them equal. The last check matters because separate processes must arrive at the same name.
    const QString base(200, u'x');
    const QString a = shell::SingleInstance::nameFor(1, base + u'a');
    const QString b = shell::SingleInstance::nameFor(1, base + u'b');
    EXPECT_NE(a, b);
    EXPECT_LE(a.size(), 60);
    EXPECT_EQ(a, shell::SingleInstance::nameFor(1, base + u'a'));
}

TEST(InstanceName, DefaultPrefersTheX11DisplayThenWayland) {
    const struct {
        const char* x11;
        const char* wayland;
        const char* display;
    } cases[] = {
        {":1", "wayland-0", ":1"},
        {"", "wayland-0", "wayland-0"},
        {"", "", ""},
    };
    // The environment belongs to the whole process, so the values are kept and put back after the
    // loop.
    const QByteArray savedX11 = qgetenv("DISPLAY");
    const QByteArray savedWayland = qgetenv("WAYLAND_DISPLAY");
    for (const auto& c : cases) {
        qputenv("DISPLAY", c.x11);
        qputenv("WAYLAND_DISPLAY", c.wayland);
        // The expected name comes from nameFor itself, so this checks only which display is
        // chosen.
        EXPECT_EQ(shell::SingleInstance::defaultName(),
                  shell::SingleInstance::nameFor(uint(::getuid()), QString::fromUtf8(c.display)))
            << c.x11 << " / " << c.wayland;
    }
    qputenv("DISPLAY", savedX11);
    qputenv("WAYLAND_DISPLAY", savedWayland);
}

} // namespace

int main(int argc, char** argv) {
    // Created before any test runs, as the tests use QProcess and local sockets in this process
    // too.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
