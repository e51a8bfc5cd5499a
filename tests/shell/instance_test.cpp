// The real program started twice on one desktop: the second start ends at once and opens nothing;
// a copy killed without cleaning up does not block the next start; options on the command line
// change nothing.
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

namespace {

class TwoCopies : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(runtime_.isValid()); }
    QProcess* start(const QString& name, const QStringList& arguments = {}) {
        auto* copy = new QProcess;
        auto* config = new QTemporaryDir;
        auto* folder = new QTemporaryDir;
        dirs_.emplace_back(config);
        dirs_.emplace_back(folder);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("DISPLAY",
                   ":brindle-test-" + QString::number(QCoreApplication::applicationPid()));
        env.insert("XDG_RUNTIME_DIR", runtime_.path());
        env.insert("XDG_CONFIG_HOME", config->path());
        copy->setProcessEnvironment(env);
        copy->setWorkingDirectory(folder->path());
        copy->setProperty("config", config->path());
        copy->setProperty("folder", folder->path());
        copy->setObjectName(name);
        copy->start(QStringLiteral(BRINDLE_EXECUTABLE), arguments);
        copies_.emplace_back(copy);
        return copy;
    }
    static bool emptyFolder(const QString& path) {
        return QDir(path).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty();
    }
    void TearDown() override {
        for (auto& copy : copies_) {
            if (copy->state() != QProcess::NotRunning) {
                copy->kill();
                copy->waitForFinished(3000);
            }
        }
    }
    QTemporaryDir runtime_;
    std::vector<std::unique_ptr<QTemporaryDir>> dirs_;
    std::vector<std::unique_ptr<QProcess>> copies_;
};

TEST_F(TwoCopies, SecondStartEndsAtOnceWithoutOpeningAnything) {
    QProcess* first = start("first");
    ASSERT_TRUE(first->waitForStarted());
    // Give the first copy time to claim the desktop; it keeps running.
    EXPECT_FALSE(first->waitForFinished(1500));

    QProcess* second = start("second");
    ASSERT_TRUE(second->waitForFinished(5000));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_TRUE(emptyFolder(second->property("config").toString())); // no BRD.INI
    EXPECT_TRUE(emptyFolder(second->property("folder").toString())); // no data file
    EXPECT_EQ(first->state(), QProcess::Running);
}

TEST_F(TwoCopies, ACrashedCopyDoesNotBlockTheNextStart) {
    QProcess* crashed = start("crashed");
    ASSERT_TRUE(crashed->waitForStarted());
    EXPECT_FALSE(crashed->waitForFinished(1500));
    ::kill(pid_t(crashed->processId()), SIGKILL);
    ASSERT_TRUE(crashed->waitForFinished(3000));

    QProcess* next = start("next");
    ASSERT_TRUE(next->waitForStarted());
    EXPECT_FALSE(next->waitForFinished(1500)) << "the next start ended instead of running";
    QProcess* later = start("later");
    ASSERT_TRUE(later->waitForFinished(5000));
    EXPECT_EQ(later->exitCode(), 0);
    EXPECT_EQ(next->state(), QProcess::Running);
}

TEST_F(TwoCopies, ToolkitOptionsOnTheCommandLineChangeNothing) {
    // A toolkit that took its options would fail to find this platform and end at once.
    QProcess* first =
        start("options", {"-platform", "no-such-platform", "-reverse", "-style", "no-such-style"});
    ASSERT_TRUE(first->waitForStarted());
    EXPECT_FALSE(first->waitForFinished(1500)) << first->readAllStandardError().toStdString();

    QProcess* second = start("second");
    ASSERT_TRUE(second->waitForFinished(5000)); // the first one runs and holds the desktop
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(first->state(), QProcess::Running);
}

} // namespace
