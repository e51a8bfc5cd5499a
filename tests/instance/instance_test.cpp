// The single-instance rule between real processes: instance_probe claims as the program does.
#include "toolkit/instance/single_instance.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kWaitMs = 10000; // an upper bound only; every wait ends on the awaited output

// One probe process, its output read line by line.
class Probe {
public:
    // Starts the probe without waiting for it, so several can be under way at once. A probe that
    // cannot be started shows up later as a wait that returns false.
    Probe(const QString& runtimeDir, const QStringList& args) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
        process_.setProcessEnvironment(env);
        // Error messages go straight to the test's own error output, so the lines read here are
        // purely the probe's answers.
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QStringLiteral(INSTANCE_PROBE), args);
    }
    // A probe that became the running copy would otherwise go on for its linger time, 30 seconds
    // by default.
    ~Probe() {
        if (process_.state() != QProcess::NotRunning)
            kill();
    }

    // Waits until `line` has been printed `times` times; false on timeout or an early end.
    bool waitFor(const QString& line, int times = 1) {
        // One deadline covers the whole wait; a probe that keeps printing other lines cannot
        // extend it.
        const QDeadlineTimer deadline(kWaitMs);
        while (count(line) < times) {
            // A false result can also mean that the process has ended. Output that came just
            // before is therefore read once more, and the count decides.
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
        // The empty string stands for any line, so this waits for the first one whatever it says.
        // If none comes, value(0) is an empty string, which equals none of the expected outcomes.
        waitFor(QString());
        return lines_.value(0);
    }
    // Counts the lines read so far and does not wait, so a check for an exact number belongs after
    // a waitFor() that has taken in the output.
    int count(const QString& line) const {
        if (line.isEmpty())
            return int(lines_.size());
        return int(lines_.count(line));
    }
    bool endsWithinWait() { return process_.waitForFinished(kWaitMs); }
    // Meaningful only once endsWithinWait() has returned true.
    int exitCode() const { return process_.exitCode(); }
    bool isRunning() const { return process_.state() == QProcess::Running; }
    void kill() {
        process_.kill(); // SIGKILL: nothing is cleaned up, as in a crash
        process_.waitForFinished(kWaitMs);
    }

private:
    void readLines() {
        // canReadLine() is true only for a complete line, so a half-arrived one stays in the
        // process's buffer until its end has come.
        while (process_.canReadLine())
            lines_ << QString::fromUtf8(process_.readLine()).trimmed();
    }

    QProcess process_;
    QStringList lines_;
};

// Each test has its own temporary runtime folder and an instance name made from the test's name,
// so copies started by different tests cannot meet.
class InstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(runtime_.isValid());
        // The library and the probes find the same private directory.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
        name_ = QStringLiteral("brindle-test-%1")
                    .arg(QString::fromLatin1(
                        ::testing::UnitTest::GetInstance()->current_test_info()->name()));
    }

    // Builds the command line claim, name, extra options. An empty name means the fixture's own.
    std::unique_ptr<Probe> start(QStringList extra = {}, const QString& name = {}) {
        QStringList args{QStringLiteral("claim"), name.isEmpty() ? name_ : name};
        return std::make_unique<Probe>(runtime_.path(), args + extra);
    }
    // Waits for the outcome before returning, so the first copy is already listening when a test
    // starts the next one.
    std::unique_ptr<Probe> startRunning() {
        auto first = start();
        EXPECT_EQ(first->outcome(), QStringLiteral("running"));
        return first;
    }
    // The object is made only to ask for the path; it claims nothing. The answer agrees with the
    // probes because SetUp() gave this process the same runtime folder.
    QString socketPath(const QString& name = {}) const {
        return shell::SingleInstance(name.isEmpty() ? name_ : name).serverPath();
    }

    QTemporaryDir runtime_;
    QString name_;
};

// The word struct is needed because the function stat() hides the type of the same name. If the
// call fails, the test fails and the zeroed structure is returned.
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

// The folder travels whole, whatever its name holds: blanks, a line break, letters beyond ASCII,
// percent signs.
TEST_F(InstanceTest, SecondStartNamingAFolderAsksTheRunningCopyToOfferIt) {
    auto first = startRunning();
    // The last name is split after \x9c because the following letters b and e are hexadecimal
    // digits and would be read as part of the escape.
    const QString folders[] = {
        QStringLiteral("/home/someone/Brindle sample"),
        QStringLiteral("/tmp/line\nbreak/%41 100%"),
        QString::fromUtf8("/srv/Kameras/Objektive \xc3\x9c"
                          "bersicht"),
    };
    for (const QString& folder : folders) {
        auto second = start({QStringLiteral("--folder"), folder});
        EXPECT_EQ(second->outcome(), QStringLiteral("second"));
        ASSERT_TRUE(second->endsWithinWait());
        EXPECT_EQ(second->exitCode(), 0);
    }
    auto plain = start();
    EXPECT_EQ(plain->outcome(), QStringLiteral("second"));
    ASSERT_TRUE(first->waitFor(QStringLiteral("activated")));
    // The probe prints one line per request; a line break inside a name splits its line.
    EXPECT_TRUE(first->waitFor(QStringLiteral("open ") + folders[0]));
    EXPECT_TRUE(first->waitFor(QStringLiteral("open /tmp/line")));
    // The %41 is part of the folder's name and must arrive as it stands, not decoded into the
    // letter A.
    EXPECT_TRUE(first->waitFor(QStringLiteral("break/%41 100%")));
    EXPECT_TRUE(first->waitFor(QStringLiteral("open ") + folders[2]));
    // The one activation belongs to the plain start; a start that names a folder must produce an
    // open request and no activation besides.
    EXPECT_EQ(first->count(QStringLiteral("activated")), 1);
}

TEST_F(InstanceTest, SocketIsPrivateToTheUserAndTheLockIsGone) {
    auto first = startRunning();
    ASSERT_TRUE(socketPath().startsWith(runtime_.path() + u'/'));
    const struct stat info = statOf(socketPath());
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    // The mask 077 keeps the permission bits of group and others: mode 0700 gives 0, while 0755
    // would give 055 and fail.
    EXPECT_EQ(info.st_mode & 077, 0u) << std::oct << info.st_mode;
    // The lock covers the start-up only. A running copy that kept it would hold up later starts,
    // which have to get as far as the socket.
    EXPECT_FALSE(QFile::exists(shell::SingleInstance(name_).lockPath()));
}

TEST_F(InstanceTest, RunningCopyKeepsItsSocketThroughManyLaterStarts) {
    constexpr int kLaterStarts = 4;
    auto first = startRunning();
    // The inode identifies the file itself, so a socket removed and made anew at the same path is
    // noticed even though the path has not changed.
    const ino_t inode = statOf(socketPath()).st_ino;
    for (int i = 0; i < kLaterStarts; ++i) {
        auto later = start();
        EXPECT_EQ(later->outcome(), QStringLiteral("second")) << "start " << i;
        EXPECT_TRUE(later->endsWithinWait());
        EXPECT_EQ(statOf(socketPath()).st_ino, inode) << "socket replaced by start " << i;
    }
    // Every later start must get through: four starts, four lines.
    EXPECT_TRUE(first->waitFor(QStringLiteral("activated"), kLaterStarts));
}

TEST_F(InstanceTest, StaleSocketOfAKilledCopyDoesNotBlockTheNextStart) {
    auto crashed = startRunning();
    crashed->kill();
    // This is the precondition of the test: without the leftover socket, the next start would be
    // an ordinary first one.
    ASSERT_TRUE(QFile::exists(socketPath())) << "a killed copy leaves its socket behind";

    auto next = start();
    EXPECT_EQ(next->outcome(), QStringLiteral("running"));
    // A third start proves that the second really listens on a new socket, not merely that it
    // reported so.
    auto later = start();
    EXPECT_EQ(later->outcome(), QStringLiteral("second"));
    EXPECT_TRUE(next->waitFor(QStringLiteral("activated")));
}

TEST_F(InstanceTest, LockLeftByAStartKilledWhileHoldingItIsTakenOver) {
    Probe holder(runtime_.path(), {QStringLiteral("hold-lock"), name_});
    ASSERT_TRUE(holder.waitFor(QStringLiteral("locked")));
    // kill() also waits for the process to end, so the lock file left behind names an owner that
    // no longer exists.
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
            // The probes of a round are killed at its end and may leave sockets behind. A name of
            // its own, such as one ending in -5-3, lets each round begin without leftovers.
            const QString name = QStringLiteral("%1-%2-%3").arg(name_).arg(starts).arg(round);
            // The release time is an absolute clock time, which means the same in every process
            // however long each took to start.
            const QString at =
                QString::number(QDateTime::currentMSecsSinceEpoch() + kReleaseAfterMs);
            std::vector<std::unique_ptr<Probe>> probes;
            for (int i = 0; i < starts; ++i)
                probes.push_back(start({QStringLiteral("--start-at"), at}, name));

            Probe* running = nullptr;
            int seconds = 0;
            // Any of the probes may win, whatever the order they were started in. A second one
            // that reports running falls into the else branch and fails there.
            for (auto& probe : probes) {
                const QString outcome = probe->outcome();
                if (outcome == QLatin1String("running") && !running)
                    running = probe.get();
                else
                    EXPECT_EQ(outcome, QStringLiteral("second"))
                        << starts << " starts, round " << round;
                seconds += outcome == QLatin1String("second");
            }
            ASSERT_NE(running, nullptr) << starts << " starts, round " << round;
            EXPECT_EQ(seconds, starts - 1);
            // With five starts, the four that lost must each have reached the winner, so none of
            // them ended without being noticed.
            EXPECT_TRUE(running->waitFor(QStringLiteral("activated"), starts - 1));
        }
    }
}

// A connection that does not send exactly the activation request is dropped unanswered.
TEST_F(InstanceTest, ForeignConnectionsAreClosedWithoutActivating) {
    // The names are sent percent-encoded: %2F is a slash, %00 a NUL and %FF a byte that cannot
    // occur in UTF-8. These lines therefore fail only after decoding, while the others are wrong
    // as they stand.
    const struct {
        const char* what;
        QByteArray sent;
    } cases[] = {
        {"other text", QByteArrayLiteral("hello\n")},
        {"request with more after it", QByteArrayLiteral("brindle:activate\nmore")},
        {"nothing at all", QByteArray()},
        {"a folder that is not absolute", QByteArrayLiteral("brindle:open Brindle\n")},
        {"an empty folder", QByteArrayLiteral("brindle:open \n")},
        {"a folder with a NUL in it", QByteArrayLiteral("brindle:open %2Ftmp%00x\n")},
        {"a folder that is not UTF-8", QByteArrayLiteral("brindle:open %2Ftmp%FF\n")},
        {"an open request without a folder", QByteArrayLiteral("brindle:open\n")},
        {"a line longer than any folder", "brindle:open /" + QByteArray(16000, 'a') + '\n'},
    };
    auto first = startRunning();
    for (const auto& c : cases) {
        QLocalSocket socket;
        socket.connectToServer(socketPath());
        ASSERT_TRUE(socket.waitForConnected(kWaitMs)) << c.what;
        socket.write(c.sent);
        socket.waitForBytesWritten(kWaitMs);
        // The probe may hang up while the bytes are still being written. waitForDisconnected()
        // returns false on a socket that is already unconnected, so the state is looked at first.
        EXPECT_TRUE(socket.state() == QLocalSocket::UnconnectedState ||
                    socket.waitForDisconnected(kWaitMs))
            << c.what;
        EXPECT_TRUE(socket.readAll().isEmpty()) << c.what;
    }
    // A proper start afterwards shows that the listener still works. Exactly one activation in
    // total means that none of the connections above caused one.
    auto second = start();
    EXPECT_EQ(second->outcome(), QStringLiteral("second"));
    ASSERT_TRUE(first->waitFor(QStringLiteral("activated")));
    EXPECT_EQ(first->count(QStringLiteral("activated")), 1);
}

// A copy that is just ending accepts the connection and drops it: the start tries again and runs.
TEST_F(InstanceTest, StartDuringTheRunningCopysExitBecomesTheRunningCopy) {
    QLocalServer ending;
    // The option takes effect only if it is set before listen() creates the socket.
    ending.setSocketOptions(QLocalServer::UserAccessOption);
    ASSERT_TRUE(ending.listen(socketPath()));

    auto next = start();
    ASSERT_TRUE(ending.waitForNewConnection(kWaitMs));
    QLocalSocket* connection = ending.nextPendingConnection();
    // The server closes before the connection is dropped. In the other order, the start could try
    // again while this server was still listening and be accepted a second time.
    ending.close(); // removes the socket file, as an ending copy does
    connection->abort();

    EXPECT_EQ(next->outcome(), QStringLiteral("running"));
}

// Another user's folders and listeners, made as root: the user "nobody" owns them.
constexpr uid_t kOtherUser = 65534;

// Environment values put back at the end of a test.
class SavedEnv {
public:
    // Only the pointers to the names are kept, so they must outlive this object, as string
    // literals do. Whether a variable was set is stored beside its value, since qgetenv() returns
    // an empty value in both cases.
    explicit SavedEnv(std::vector<const char*> names) {
        for (const char* name : names)
            saved_.push_back({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
    }
    ~SavedEnv() {
        // A variable that did not exist before is removed, not set to an empty value.
        for (const auto& [name, set, value] : saved_)
            set ? qputenv(name, value) : qunsetenv(name);
    }

private:
    struct Value {
        const char* name;
        bool set;
        QByteArray value;
    };
    std::vector<Value> saved_;
};

QString folderOf(const QString& path) {
    return QString::fromStdString(std::filesystem::path(path.toStdString()).parent_path());
}

// The socket's folder, wherever the runtime folders point, is one nobody but the user can write
// into; when there is none, the copy runs on its own rather than share a folder others can take.
TEST(InstanceFolder, IsOnlyEverAFolderOfTheUsersOwn) {
    // Giving a folder to another user with chown() takes root, so the test is skipped for an
    // ordinary user.
    if (::geteuid() != 0)
        GTEST_SKIP() << "making another user's folders needs root";
    const SavedEnv env({"XDG_RUNTIME_DIR", "TMPDIR"});
    const QString user = qEnvironmentVariable("USER", QStringLiteral("root"));
    struct Case {
        const char* what;
        std::function<void(const QString& tmp)> make; // inside the temporary folder `tmp`
        bool withXdg;                                 // XDG_RUNTIME_DIR = tmp + "/xdg"
        QString expected; // relative to tmp; "*": any private one; empty: none
    };
    // An assertion that fails in here leaves only this lambda, not the test around it.
    const auto folder = [](const QString& path, mode_t mode, uid_t owner) {
        ASSERT_EQ(::mkdir(QFile::encodeName(path).constData(), mode), 0);
        // mkdir() reduces the mode by the umask: with 022, a wish for 0777 would give 0755. The
        // chmod() sets the exact bits that the case is about.
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), owner, owner), 0);
    };
    // Without XDG_RUNTIME_DIR, Qt takes a folder in the temporary directory named runtime- and the
    // user name, for example /runtime-root.
    const QString qtRuntime = QStringLiteral("/runtime-") + user;
    const QString own = QStringLiteral("/brindle-%1").arg(::geteuid());
    const std::vector<Case> cases = {
        {"a private runtime folder", [&](const QString& t) { folder(t + "/xdg", 0700, 0); }, true,
         QStringLiteral("/xdg")},
        {"the runtime folder another user's",
         [&](const QString& t) { folder(t + "/xdg", 0700, kOtherUser); }, true,
         QStringLiteral("*")},
        {"the runtime folder writable by all",
         [&](const QString& t) { folder(t + "/xdg", 0777, 0); }, true, QStringLiteral("*")},
        {"no runtime folder, Qt's fallback another user's",
         [&](const QString& t) { folder(t + qtRuntime, 0700, kOtherUser); }, false, own},
        {"no runtime folder, Qt's fallback the user's",
         [&](const QString& t) { folder(t + qtRuntime, 0700, 0); }, false, qtRuntime},
        {"every folder another user's",
         [&](const QString& t) {
             // With both fallback folders taken by another user, no place for the socket is left.
             folder(t + qtRuntime, 0700, kOtherUser);
             folder(t + own, 0700, kOtherUser);
         },
         false, QString()},
        {"the own folder a link to a folder elsewhere",
         [&](const QString& t) {
             // The link points to a private folder of the user's own, so the link itself is the
             // only thing that can rule the place out.
             folder(t + qtRuntime, 0700, kOtherUser);
             folder(t + "/elsewhere", 0700, 0);
             ASSERT_EQ(::symlink(QFile::encodeName(t + "/elsewhere").constData(),
                                 QFile::encodeName(t + own).constData()),
                       0);
         },
         false, QString()},
    };
    // Read once before the loop, because the cases change TMPDIR; read later, it would name the
    // folder of the case before, which has been deleted by then.
    const QString base = QDir::tempPath();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir tmp(base + QStringLiteral("/instance-folder-XXXXXX"));
        ASSERT_TRUE(tmp.isValid());
        ASSERT_EQ(::chmod(QFile::encodeName(tmp.path()).constData(), 0777), 0); // as /tmp is
        c.make(tmp.path());
        qputenv("TMPDIR", QFile::encodeName(tmp.path()));
        if (c.withXdg)
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(tmp.path() + "/xdg"));
        else
            qunsetenv("XDG_RUNTIME_DIR");

        // Made after the folders and variables are in place, since its socket path is worked out
        // from them.
        shell::SingleInstance instance(QStringLiteral("brindle-folder-test"));
        if (c.expected.isEmpty()) {
            // Without a folder the claim still succeeds, so the program can start, but it does not
            // listen, and the error text says why.
            EXPECT_TRUE(instance.serverPath().isEmpty()) << instance.serverPath().toStdString();
            EXPECT_TRUE(instance.claim()) << "the copy runs";
            EXPECT_FALSE(instance.isListening());
            EXPECT_TRUE(instance.errorString().contains(QStringLiteral("No private folder")))
                << instance.errorString().toStdString();
            continue;
        }
        // For "*" the place is left open, and the checks on owner and mode below are what the
        // folder has to meet.
        if (c.expected != QStringLiteral("*")) {
            EXPECT_EQ(folderOf(instance.serverPath()).toStdString(),
                      (tmp.path() + c.expected).toStdString());
        }
        ASSERT_TRUE(instance.claim());
        EXPECT_TRUE(instance.isListening()) << instance.errorString().toStdString();
        const struct stat info = statOf(folderOf(instance.serverPath()));
        EXPECT_EQ(info.st_uid, ::geteuid());
        EXPECT_EQ(info.st_mode & 077, 0u);
    }
}

// A listener of another user, in a folder everyone can write into, answering "ok" to anything:
// it is never asked, and this copy runs.
TEST(InstanceFolder, AListenerOfAnotherUserIsNeverTrusted) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "a process of another user needs root";
    QTemporaryDir shared;
    ASSERT_TRUE(shared.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 0777), 0);
    const QString name = QStringLiteral("brindle-taken");
    // Encoded before the fork, so that the child needs no Qt call to get the path.
    const QByteArray path = QFile::encodeName(shared.path() + u'/' + name);

    // The child writes one byte into this pipe once it listens, so the claim below cannot run
    // before the foreign socket is there.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t other = ::fork();
    ASSERT_GE(other, 0);
    // The group is changed before the user, because a process that has given up root may no longer
    // change its group.
    if (other == 0) {
        // Only plain system calls here: this is a copy of a process with chains.
        if (::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0)
            ::_exit(2);
        const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The copy stops one byte short of the array, and the structure was zeroed, so the path is
        // always terminated.
        std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
        if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::chmod(path.constData(), 0777) != 0 || ::listen(listener, 8) != 0)
            ::_exit(3);
        (void)::write(ready[1], "r", 1);
        // The loop has no end of its own; the parent kills the child when the checks are done.
        for (;;) {
            const int peer = ::accept(listener, nullptr, nullptr);
            char buffer[64];
            (void)::read(peer, buffer, sizeof buffer);
            (void)::write(peer, "ok\n", 3);
            ::close(peer);
        }
    }
    ::close(ready[1]);
    char got = 0;
    // The parent has closed its own writing end, so if the child ends early the read returns 0 and
    // the test fails here instead of waiting for ever.
    ASSERT_EQ(::read(ready[0], &got, 1), 1) << "the other user's listener did not start";
    ::close(ready[0]);

    // The folder is passed in directly, so the choice of a folder from the environment plays no
    // part in this test.
    shell::SingleInstance instance(name, shared.path());
    EXPECT_TRUE(instance.claim()) << "an answer from another user does not end this copy";
    EXPECT_FALSE(instance.isListening());
    EXPECT_TRUE(instance.errorString().contains(QStringLiteral("another user")))
        << instance.errorString().toStdString();

    ::kill(other, SIGKILL);
    ::waitpid(other, nullptr, 0);
}

// The name joins brindle, the user id and the display, with colons and slashes turned into
// underscores so that it stays a single file name. For localhost:10.0 the screen number .0 is
// dropped, which leaves localhost_10; an empty display becomes none.
TEST(InstanceName, IsTheUserAndTheDisplayMadeSafeForAFileName) {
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

// The two displays differ only in their 201st character, so merely cutting them short would give
// both the same name. The name must also be repeatable, because separate processes find each other
// by computing it.
TEST(InstanceName, LongDisplaysStayShortAndDistinct) {
    const QString base(200, u'x');
    const QString a = shell::SingleInstance::nameFor(1, base + u'a');
    const QString b = shell::SingleInstance::nameFor(1, base + u'b');
    EXPECT_NE(a, b);
    EXPECT_LE(a.size(), 60);
    EXPECT_EQ(a, shell::SingleInstance::nameFor(1, base + u'a'));
}

// An empty variable counts as not set: the X11 display wins when it has a value, then the Wayland
// one, and with both empty the name is the one nameFor() gives for an empty display.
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
    const QByteArray savedX11 = qgetenv("DISPLAY");
    const QByteArray savedWayland = qgetenv("WAYLAND_DISPLAY");
    for (const auto& c : cases) {
        qputenv("DISPLAY", c.x11);
        qputenv("WAYLAND_DISPLAY", c.wayland);
        EXPECT_EQ(shell::SingleInstance::defaultName(),
                  shell::SingleInstance::nameFor(uint(::getuid()), QString::fromUtf8(c.display)))
            << c.x11 << " / " << c.wayland;
    }
    qputenv("DISPLAY", savedX11);
    qputenv("WAYLAND_DISPLAY", savedWayland);
}

} // namespace

int main(int argc, char** argv) {
    // The tests need a main of their own because QProcess and the local sockets work with an
    // application object, which has to exist for the whole run.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
