// The real program started twice on one desktop: the second start ends at once and opens nothing;
// a copy killed without cleaning up does not block the next start; options on the command line
// change nothing.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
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
        auto* home = new QTemporaryDir;
        dirs_.emplace_back(config);
        dirs_.emplace_back(folder);
        dirs_.emplace_back(home);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("DISPLAY",
                   ":brindle-test-" + QString::number(QCoreApplication::applicationPid()));
        env.insert("XDG_RUNTIME_DIR", runtime_.path());
        env.insert("XDG_CONFIG_HOME", config->path());
        env.insert("HOME", home->path()); // where ~/Brindle is made
        copy->setProcessEnvironment(env);
        copy->setWorkingDirectory(folder->path());
        copy->setProperty("config", config->path());
        copy->setProperty("folder", folder->path());
        copy->setProperty("home", home->path());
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

// Only --help, --version and one folder are taken; everything else, the toolkit's own options
// among them, is refused before anything opens.
TEST_F(TwoCopies, TheCommandLineTakesHelpVersionAndOneFolderAndRefusesTheRest) {
    const struct {
        QStringList arguments;
        int exitCode;
        const char* out; // what standard output starts with
        const char* err; // what standard error starts with
    } cases[] = {
        {{"--help"}, 0, "Usage: brindle [FOLDER]", ""},
        {{"--version"}, 0, "brindle " BRINDLE_VERSION "\n", ""},
        {{"--version", "/no/such/folder"}, 0, "brindle ", ""},
        {{"-platform", "no-such-platform"}, 2, "", "brindle: unknown option -platform"},
        {{"-reverse"}, 2, "", "brindle: unknown option -reverse"},
        {{"--style=fusion"}, 2, "", "brindle: unknown option --style=fusion"},
        {{"--help", "--bogus"}, 2, "", "brindle: unknown option --bogus"},
        {{"one", "two"}, 2, "", "brindle: one catalogue folder at most"},
        {{"/no/such/folder"}, 2, "", "brindle: /no/such/folder: no such folder"},
        {{""}, 2, "", "brindle: the catalogue folder's name is empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        QProcess* copy = start("refused", c.arguments);
        ASSERT_TRUE(copy->waitForFinished(5000));
        EXPECT_EQ(copy->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(copy->exitCode(), c.exitCode);
        EXPECT_TRUE(copy->readAllStandardOutput().startsWith(c.out));
        EXPECT_TRUE(copy->readAllStandardError().startsWith(c.err));
        EXPECT_TRUE(emptyFolder(copy->property("config").toString()));
        EXPECT_TRUE(emptyFolder(copy->property("home").toString()));
    }
}

// Started outside a catalogue (a desktop menu starts it in the home folder), the program makes
// ~/Brindle and works there; nothing goes into the folder it was started in.
TEST_F(TwoCopies, StartedOutsideACatalogueItOpensBrindleInTheHomeFolder) {
    QProcess* copy = start("menu");
    ASSERT_TRUE(copy->waitForStarted());
    EXPECT_FALSE(copy->waitForFinished(1500));
    EXPECT_TRUE(QFileInfo(copy->property("home").toString() + "/Brindle").isDir());
    EXPECT_TRUE(emptyFolder(copy->property("folder").toString()));
}

} // namespace
