// Which catalogue the program opens, and switching catalogues from the frame: the folder chosen
// from the command line, the working folder and the settings; File > New Catalogue..., Open
// Catalogue... and the recent list; a later start that names another folder, through the real
// socket and the real program.
#include "app/procedures/browses/browse_window.h"
#include "app/procedures/forms/equip_form.h"
#include "app/procedures/forms/equip_view.h"
#include "app/procedures/forms/lookup_forms.h"
#include "app/procedures/forms/pers_form.h"
#include "app/procedures/forms/vend_form.h"
#include "app/shell/catalogue/catalogue.h"
#include "app/shell/catalogue/command_line.h"
#include "app/shell/catalogue_switch.h"
#include "app/shell/launch_table.h"
#include "app/shell/main_windows.h"
#include "app/shell/procedures.h"
#include "app/shell/startup.h"
#include "tests/shell/frame_steps.h"
#include "tests/support/driver.h"
#include "tests/support/message_boxes.h"
#include "tests/support/run.h"
#include "tests/support/work_folder.h"
#include "toolkit/ini/ini.h"
#include "toolkit/instance/single_instance.h"
#include "toolkit/procedures/scheduler.h"
#include "toolkit/windows/file_dialog.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using namespace windows;
using support::openWindow;
using support::runUntil;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Opening for writing creates the file, or empties one already there, and the destructor closes it
// at once, so zero bytes are left. The ASSERT returns from this helper alone: the test is marked
// failed but its caller goes on.
void touch(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

// Sorted by name, so two listings of an unchanged folder compare equal as lists. Hidden names are
// left out, and a folder that is not there gives an empty list.
QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries, QDir::Name);
}

// --- the rules, as a table

TEST(CatalogueChoice, FollowsTheNamedFolderTheWorkingFolderTheLastOneThenBrindleAtHome) {
    // Each row describes a small folder tree and what must be chosen in it. A refusal is an empty
    // `chosen` together with a text in `error`. That text is only the end of the message, because
    // the path in front of it differs from run to run.
    const struct {
        const char* what;
        QStringList folders;  // made under the root first
        QStringList files;    // and these files
        const char* named;    // as typed, relative to "work"
        const char* lastUsed; // "<root>" stands for the root
        const char* chosen;   // relative to the root; empty: refused
        bool make;
        const char* error;
    } cases[] = {
        {"a named folder, relative to the working one",
         {"work/cat"},
         {},
         "cat",
         "",
         "work/cat",
         false,
         ""},
        {"a named empty folder is the user's choice",
         {"work", "empty"},
         {},
         "<root>/empty",
         "<root>/last",
         "empty",
         false,
         ""},
        {"a named folder through ..", {"work", "other"}, {}, "../other", "", "other", false, ""},
        {"a named folder that is not there",
         {"work"},
         {},
         "missing",
         "",
         "",
         false,
         "missing: no such folder"},
        {"a named file",
         {"work"},
         {"work/KITEQU"},
         "KITEQU",
         "",
         "",
         false,
         "KITEQU: not a folder"},
        {"the working folder holding one data file",
         {"work", "last"},
         {"work/KITVEN"},
         "",
         "<root>/last",
         "work",
         false,
         ""},
        {"the working folder holding other files only",
         {"work", "last"},
         {"work/BRD.INI", "work/kitequ", "work/KITEQU.v1"},
         "",
         "<root>/last",
         "last",
         false,
         ""},
        {"the working folder with KITEQU as a folder",
         {"work/KITEQU", "last"},
         {},
         "",
         "<root>/last",
         "last",
         false,
         ""},
        {"the last one used", {"work", "last"}, {}, "", "<root>/last", "last", false, ""},
        {"the last one gone: Brindle at home, made",
         {"work"},
         {},
         "",
         "<root>/last",
         "home/Brindle",
         true,
         ""},
        {"the last one written relative by hand",
         {"work", "work/last"},
         {},
         "",
         "last",
         "home/Brindle",
         true,
         ""},
        {"the first time, Brindle at home there already",
         {"work", "home/Brindle"},
         {},
         "",
         "",
         "home/Brindle",
         false,
         ""},
        {"Brindle at home is a file",
         {"work", "home"},
         {"home/Brindle"},
         "",
         "",
         "",
         false,
         "/Brindle: not a folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new root for each row, so that folders made for one row cannot change the choice in
        // the next. It is removed at the end of the turn.
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        // Symbolic links in the temporary path are resolved first, so the expected folder and the
        // chosen one compare equal as text whether or not the choice resolves links itself.
        const QString base = QDir(root.path()).canonicalPath();
        // The text is taken by value because replace() changes it in place. A text without the
        // mark passes unchanged: "last" in the row written by hand stays relative, and although
        // work/last exists it is not taken, so that row ends at home/Brindle.
        const auto expand = [&](QString text) { return text.replace("<root>", base); };
        for (const QString& folder : c.folders)
            ASSERT_TRUE(QDir(base).mkpath(folder));
        // Home is there in every row, even where the row does not list it, so "Brindle at home,
        // made" means that only the last folder is missing. mkpath also succeeds on a folder that
        // exists.
        QDir(base).mkpath("home");
        for (const QString& file : c.files)
            touch(base + "/" + file);
        // Taken after the tree is complete and just before the choice, so that any difference
        // afterwards comes from the choice itself.
        const QStringList before = entries(base + "/home") + entries(base + "/work");

        // The arguments stand in the order in which they are tried: the named folder, the working
        // folder, the last one used, then home.
        const shell::CatalogueChoice choice = shell::chooseCatalogue(
            expand(c.named), base + "/work", expand(c.lastUsed), base + "/home");
        // An empty `chosen` is tested by its first character. Without that test a refusal would be
        // expected to give the root with a slash after it instead of no folder at all.
        EXPECT_EQ(choice.folder, *c.chosen ? base + "/" + c.chosen : QString());
        EXPECT_EQ(choice.make, c.make);
        EXPECT_THAT(choice.error.toStdString(), ::testing::EndsWith(c.error));
        // Any text ends with the empty string, so the check above cannot fail on an unexpected
        // message. This one can: there is an error exactly when the row names one.
        EXPECT_EQ(choice.error.isEmpty(), !*c.error);
        // Choosing makes nothing: the caller makes ~/Brindle, and only that.
        EXPECT_EQ(entries(base + "/home") + entries(base + "/work"), before);
    }
}

// After "--" everything is a folder, even "--help", and a single "-" is one too. Without it
// "-photos" is taken for an unknown option and refused, as are two folders. An option is still
// obeyed after a folder: "cat --version" asks for the version.
TEST(CatalogueCommandLine, TwoDashesEndTheOptionsSoAFolderMayStartWithADash) {
    const struct {
        QStringList arguments;
        shell::CommandLine::Action action;
        const char* folder;
    } cases[] = {
        {{}, shell::CommandLine::Action::Run, ""},
        {{"--", "-photos"}, shell::CommandLine::Action::Run, "-photos"},
        {{"--", "--help"}, shell::CommandLine::Action::Run, "--help"},
        {{"-"}, shell::CommandLine::Action::Run, "-"},
        {{"-photos"}, shell::CommandLine::Action::Refuse, ""},
        {{"--", "a", "b"}, shell::CommandLine::Action::Refuse, ""},
        {{"cat", "--version"}, shell::CommandLine::Action::Version, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const shell::CommandLine line = shell::parseCommandLine(c.arguments);
        EXPECT_EQ(line.action, c.action);
        // When the program is not to run, the folder stays empty even if one was typed, as "cat"
        // was in the last row.
        EXPECT_EQ(line.folder, QString(c.folder));
    }
}

// Home is matched by whole folder names, not by letters: "/home/anna/Brindle" begins with the text
// "/home/ann" but is written in full. A home of "/" shortens nothing, or every path would start
// with a tilde.
TEST(CatalogueNames, TheHomeFolderIsWrittenAsATilde) {
    EXPECT_EQ(shell::catalogueTitle("/home/ann/Brindle", "/home/ann"), "Brindle - ~/Brindle");
    EXPECT_EQ(shell::shownFolder("/home/ann", "/home/ann"), "~");
    EXPECT_EQ(shell::shownFolder("/home/anna/Brindle", "/home/ann"), "/home/anna/Brindle");
    EXPECT_EQ(shell::shownFolder("/srv/Brindle", "/"), "/srv/Brindle");
}

// Ten folders are added in turn, so /c1 and /c2 fall off the end and /c10 down to /c3 remain.
// Adding /c6 again moves it from fifth place to the front; the list keeps its length and /c3 is
// not pushed out.
TEST(CatalogueNames, TheRecentListPutsTheNewestFirstOnceAndKeepsEight) {
    QStringList recent;
    for (int i = 1; i <= 10; ++i)
        recent = shell::withRecent(recent, QString("/c%1").arg(i));
    EXPECT_EQ(recent, QStringList({"/c10", "/c9", "/c8", "/c7", "/c6", "/c5", "/c4", "/c3"}));
    EXPECT_EQ(shell::withRecent(recent, "/c6"),
              QStringList({"/c6", "/c10", "/c9", "/c8", "/c7", "/c5", "/c4", "/c3"}));
}

// --- switching in the running program

class Catalogues : public support::InWorkFolder {
protected:
    // The base comes first because dir() names the folder it makes. second_ lies outside that
    // folder and starts empty, so it holds no catalogue until a test puts a data file there or the
    // program makes one.
    void SetUp() override {
        InWorkFolder::SetUp();
        shell::wireProcedures();
        // The scale is shared by all windows of the process, not kept by this fixture, which is
        // why TearDown sets it back to 1.0.
        rt::Window::setTimerScale(0.05);
        ASSERT_TRUE(others_.isValid());
        first_ = QDir(QString::fromStdString(dir().string())).canonicalPath();
        second_ = QDir(others_.path()).canonicalPath() + "/Second catalogue";
        ASSERT_TRUE(QDir().mkpath(second_));
        shell::noteCatalogueOpened(first_); // as the start-up does
    }
    // The order matters. The folder answerer goes first, as the tests' answerers point into this
    // fixture. The frame is closed only if the main procedure still runs, and the remaining chains
    // are waited for before the base takes the work folder away.
    void TearDown() override {
        rt::setFolderAnswerer({});
        if (rt::Window::frame() && !mainEnded_)
            closeMain();
        rt::Window::setTimerScale(1.0);
        runUntil([] { return rt::liveChains() == 0; });
        QDir::setCurrent(first_); // the work folder goes back to where it was
        InWorkFolder::TearDown();
    }
    // Two waits, for the frame to be shown and for the splash window to be gone, because the tests
    // go on to count open windows and running chains. An ASSERT that fails here leaves this
    // helper, not the test.
    void startMain() {
        shell::testing::startMain(mainEnded_);
        ASSERT_TRUE(
            runUntil([] { return rt::Window::frame() && !rt::Window::frame()->isHidden(); }));
        ASSERT_TRUE(runUntil([] { return openWindow("SPLASH$WINDOW") == nullptr; }));
    }
    // postClose only asks for the close; the event loop has to run until the main procedure has
    // returned. The frame must exist when this is called.
    void closeMain() {
        rt::Window::frame()->postClose();
        ASSERT_TRUE(runUntil([this] { return mainEnded_; }));
    }
    void choose(int item) { support::Driver(*rt::Window::frame()).press(item); }
    rt::Window* openVendorForm() {
        return shell::testing::vendorFormWithTyping(*rt::Window::frame());
    }
    static std::string title() { return rt::Window::frame()->title(); }
    // A message box that has been answered does not mean that the command which showed it is
    // finished. The tests wait for the idle frame as well before they look at the outcome or
    // choose the next item.
    static bool frameIdle() { return rt::Window::frame()->isIdle(); }

    QTemporaryDir others_;
    QString first_;
    QString second_;
    // Handed to the start of the main procedure and watched by closeMain; TearDown reads it so as
    // not to close a program that has ended already.
    bool mainEnded_ = false;
};

// A refused close (the form's question answered Cancel) calls the switch off and keeps
// everything; answered No, the form and its browse close, the new catalogue opens with its five
// files, and nothing opens again by itself.
TEST_F(Catalogues, SwitchingAsksTheUnsavedFormAndARefusedCloseCancelsIt) {
    startMain();
    EXPECT_EQ(title(), "Brindle - " + shell::shownFolder(first_, QDir::homePath()).toStdString());
    // Counted with only the frame up. The same number must come back once the vendor form and its
    // browse are gone.
    const int chainsBefore = rt::liveChains();
    ASSERT_NE(openVendorForm(), nullptr);
    // Stays in place for both rounds below, so each Open Catalogue... gets the same folder.
    rt::setFolderAnswerer([this](const rt::FolderRequest& asked) {
        EXPECT_FALSE(asked.mayBeNew) << "Open makes no folder";
        return second_.toStdString();
    });
    {
        // The boxes are expected in this order: first whether to make a catalogue in the empty
        // folder, then the form's own question about its typing. The block ends the expectations
        // of this round before the next begins.
        support::MessageBoxes boxes;
        boxes.expect("Brindle", HasSubstr("holds no catalogue. Make a new catalogue there?"),
                     rt::ButtonYes);
        boxes.expect("Update Cancelled", ::testing::_, rt::ButtonCancel);
        choose(MainOpenCatalogue);
        ASSERT_TRUE(runUntil([&] { return boxes.allShown() && frameIdle(); }));
    }
    EXPECT_EQ(shell::currentCatalogue(), first_);
    ASSERT_NE(openWindow("VEND_FORM$FORMWINDOW"), nullptr);
    EXPECT_EQ(qobject_cast<QLineEdit*>(openWindow("VEND_FORM$FORMWINDOW")->controlWidget(VendName))
                  ->text(),
              "Lantern Row Studio");
    EXPECT_NE(openWindow("VEND_BRW$BROWSEWINDOW"), nullptr);
    // The user said Yes to a new catalogue, yet the folder is still empty: its files are made only
    // once the open windows have agreed to close.
    EXPECT_TRUE(entries(second_).isEmpty());

    {
        support::MessageBoxes boxes;
        // Asked again, because the round that was called off left no data file behind.
        boxes.expect("Brindle", HasSubstr("holds no catalogue"), rt::ButtonYes);
        // No gives up the typing and lets the form close, which is what the switch was waiting
        // for.
        boxes.expect("Update Cancelled", ::testing::_, rt::ButtonNo);
        choose(MainOpenCatalogue);
        ASSERT_TRUE(runUntil([&] { return boxes.allShown() && frameIdle(); }));
    }
    // The last box is answered before the switch is complete, so the new folder is waited for on
    // its own.
    ASSERT_TRUE(runUntil([this] { return shell::currentCatalogue() == second_; }));
    EXPECT_EQ(openWindow("VEND_FORM$FORMWINDOW"), nullptr);
    EXPECT_EQ(openWindow("VEND_BRW$BROWSEWINDOW"), nullptr);
    ASSERT_TRUE(runUntil([&] { return rt::liveChains() == chainsBefore; }));
    // No condition can signal that nothing happens, so the loop runs for a fixed time in which a
    // window opening late would show itself in the counts below.
    support::runFor(std::chrono::milliseconds(200));
    EXPECT_EQ(rt::liveChains(), chainsBefore) << "nothing opens again by itself";
    EXPECT_EQ(rt::Window::openWindows().size(), 2u) << "the frame and its progress window";
    EXPECT_TRUE(shell::holdsCatalogue(second_));
    for (const char* name : {"KITCAT", "KITEQU", "KITMOD", "KITPER", "KITVEN"})
        EXPECT_TRUE(QFileInfo(second_ + "/" + name).isFile()) << name;
    EXPECT_THAT(title(), ::testing::EndsWith("/Second catalogue"));
    // first_ is in the list from SetUp; the switch put second_ in front of it.
    EXPECT_EQ(shell::recentCatalogues(), QStringList({second_, first_}));
    EXPECT_EQ(shell::lastCatalogue(), second_);
    // The vendor not saved went nowhere; the new catalogue's files work.
    choose(MainVendors);
    ASSERT_NE(support::waitForWindow("VEND_BRW$BROWSEWINDOW"), nullptr);
}

// The recent list in the File menu: newest first, the open one among them; choosing one opens
// it; one whose folder went is taken off with a message.
TEST_F(Catalogues, TheRecentListReopensACatalogueAndDropsOneThatWent) {
    const QString gone = QDir(others_.path()).canonicalPath() + "/gone";
    ASSERT_TRUE(QDir().mkpath(gone));
    // Noted from the oldest to the newest, because each call puts its folder in front. With first_
    // noted last the list reads first_, second_, gone; first_ was there from SetUp and is moved,
    // not doubled.
    shell::noteCatalogueOpened(gone);
    shell::noteCatalogueOpened(second_);
    touch(second_ + "/KITEQU"); // an empty file: one the first open makes
    ASSERT_TRUE(QDir(gone).removeRecursively());
    shell::noteCatalogueOpened(first_);
    // A fourth entry that is not a full path. The menu must not offer it, so the fourth item is
    // expected to be hidden below.
    rt::iniWrite("BRD.INI", "Catalogues", "Recent4", "relative/by/hand");
    startMain();
    // The same frame lasts through the switches, so this reference stays good for the whole test;
    // only the texts of its items change.
    rt::Window& frame = *rt::Window::frame();
    ASSERT_NE(frame.menuItem(MainRecentCatalogue1), nullptr);
    // The digit after the ampersand is the item's key. The status tip carries the whole folder,
    // which makes it the text to compare.
    EXPECT_THAT(frame.menuItem(MainRecentCatalogue1)->text().toStdString(), StartsWith("&1 "));
    EXPECT_EQ(frame.menuItem(MainRecentCatalogue1)->statusTip(), first_);
    EXPECT_EQ(frame.menuItem(MainRecentCatalogue1 + 1)->statusTip(), second_);
    // The folder that went is still offered. That it is missing comes out when it is chosen, not
    // when the menu is filled.
    EXPECT_TRUE(frame.menuItem(MainRecentCatalogue1 + 2)->isVisible());
    EXPECT_FALSE(frame.menuItem(MainRecentCatalogue1 + 3)->isVisible());

    // The recent items are numbered one after another, so adding 1 gives the second entry,
    // second_. It holds a data file, and no question is expected before it opens.
    choose(MainRecentCatalogue1 + 1);
    ASSERT_TRUE(runUntil([this] { return shell::currentCatalogue() == second_; }));
    // The two have changed places: the folder just opened leads and the former one follows. The
    // missing folder is still third, which the next step relies on.
    EXPECT_EQ(frame.menuItem(MainRecentCatalogue1)->statusTip(), second_);
    EXPECT_EQ(frame.menuItem(MainRecentCatalogue1 + 1)->statusTip(), first_);
    {
        support::MessageBoxes boxes;
        boxes.expect("Brindle", HasSubstr("is not there any more"), rt::ButtonOk);
        choose(MainRecentCatalogue1 + 2);
        ASSERT_TRUE(runUntil([&] { return boxes.allShown() && frameIdle(); }));
    }
    EXPECT_EQ(shell::currentCatalogue(), second_);
    // Neither the missing folder nor the relative entry is left, and the refused choice did not
    // change the order of the other two.
    EXPECT_EQ(shell::recentCatalogues(), QStringList({second_, first_}));
    EXPECT_FALSE(frame.menuItem(MainRecentCatalogue1 + 2)->isVisible());
}

// New Catalogue on a folder that holds one already asks before opening it, and makes nothing.
TEST_F(Catalogues, NewCatalogueOnACatalogueAsksToOpenIt) {
    // One data file is enough for the folder to count as a catalogue, so the question is whether
    // to open it, not whether to make one.
    touch(second_ + "/KITMOD");
    startMain();
    rt::setFolderAnswerer([this](const rt::FolderRequest& asked) {
        EXPECT_EQ(asked.caption, "New Catalogue");
        EXPECT_TRUE(asked.mayBeNew) << "a typed name of no folder yet is made";
        return second_.toStdString();
    });
    // No comes first: it leaves first_ open, so the second round meets the same question again,
    // and Yes then makes the switch.
    for (const rt::Button answer : {rt::ButtonNo, rt::ButtonYes}) {
        support::MessageBoxes boxes;
        boxes.expect("Brindle", HasSubstr("holds a catalogue already. Open it?"), answer);
        choose(MainNewCatalogue);
        ASSERT_TRUE(runUntil([&] { return boxes.allShown() && frameIdle(); }));
    }
    ASSERT_TRUE(runUntil([this] { return shell::currentCatalogue() == second_; }));
    // The other four data files are not made on the way, unlike in an empty folder where all five
    // appear.
    EXPECT_EQ(entries(second_), QStringList{"KITMOD"});
}

// A folder that cannot be written is refused before anything closes.
TEST_F(Catalogues, AFolderThatCannotBeWrittenIsRefusedBeforeAnythingCloses) {
    // File permissions do not hold root back, so the refusal this test waits for would not come.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into any folder";
    // Read and execute without write: the folder can be entered and listed, but no file can be
    // made in it.
    ASSERT_TRUE(QFile::setPermissions(second_, QFile::ReadOwner | QFile::ExeOwner));
    startMain();
    // The browse is opened as a witness. If windows were closed before the folder was tried, it
    // would be gone at the end.
    choose(MainVendors);
    ASSERT_NE(support::waitForWindow("VEND_BRW$BROWSEWINDOW"), nullptr);
    rt::setFolderAnswerer([this](const rt::FolderRequest&) { return second_.toStdString(); });
    {
        support::MessageBoxes boxes;
        boxes.expect("Brindle", HasSubstr("cannot be written"), rt::ButtonOk);
        choose(MainNewCatalogue);
        ASSERT_TRUE(runUntil([&] { return boxes.allShown() && frameIdle(); }));
    }
    EXPECT_EQ(shell::currentCatalogue(), first_);
    EXPECT_NE(openWindow("VEND_BRW$BROWSEWINDOW"), nullptr);
    QFile::setPermissions(second_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A later start names another folder: the real program, through the real socket of this running
// copy. With nothing open the copy asks and switches; with a window open it says why not and
// keeps the folder in the recent list.
class LaterStart : public Catalogues {
protected:
    // Both variables are set before the instance makes its claim, since the second copy inherits
    // them and must arrive at the same socket. The instance has to be claimed and listening before
    // it can answer later starts.
    void SetUp() override {
        Catalogues::SetUp();
        ASSERT_TRUE(runtime_.isValid());
        ASSERT_TRUE(home_.isValid());
        // The process number gives each test run a display name of its own, and the runtime folder
        // is temporary, so a copy that runs on the user's desktop is neither found nor disturbed.
        display_ = ":brindle-catalogue-test-" + QString::number(QCoreApplication::applicationPid());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
        qputenv("DISPLAY", display_.toUtf8());
        instance_ = std::make_unique<shell::SingleInstance>();
        ASSERT_TRUE(instance_->claim());
        ASSERT_TRUE(instance_->isListening()) << instance_->errorString().toStdString();
        shell::answerLaterStarts(*instance_);
    }
    // The instance goes first, so that no later start is answered while the frame is closing.
    void TearDown() override {
        instance_.reset();
        Catalogues::TearDown();
    }
    // The program started on `folder` as a second copy; its exit code.
    int startSecondCopy(const QString& folder) {
        QProcess copy;
        // Starts from this process's environment, which brings along the runtime folder and
        // display set in SetUp. HOME and the settings folder are then replaced, so that whatever
        // the copy might open would land in home_.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("HOME", home_.path());
        env.insert("XDG_CONFIG_HOME", home_.path() + "/.config");
        copy.setProcessEnvironment(env);
        // A relative name is resolved against the copy's own working folder: from here "Second
        // catalogue" means second_, though this process works elsewhere.
        copy.setWorkingDirectory(others_.path());
        copy.start(QStringLiteral(BRINDLE_EXECUTABLE),
                   folder.isEmpty() ? QStringList() : QStringList{folder});
        // This copy answers on its own event loop meanwhile.
        EXPECT_TRUE(runUntil([&] { return copy.state() == QProcess::NotRunning; },
                             std::chrono::milliseconds(10000)));
        // An exit code means something only after a normal exit, so a crash is told apart here.
        EXPECT_EQ(copy.exitStatus(), QProcess::NormalExit);
        // A copy that ran by itself with no folder named would make Brindle under this home.
        // Hidden names such as .config do not count, as entries() leaves them out.
        EXPECT_TRUE(entries(home_.path()).isEmpty()) << "the second copy opened nothing";
        return copy.exitCode();
    }

    QTemporaryDir runtime_;
    QTemporaryDir home_;
    QString display_;
    std::unique_ptr<shell::SingleInstance> instance_;
};

// Four stages on one running program: refused while a browse is open, offered and declined,
// offered and accepted, then named again when it is open already. The copy exits with 0 in each,
// so what happened has to be read from the running program.
TEST_F(LaterStart, NamingAnotherFolderOffersItAndASwitchNeedsNoWindowOpen) {
    startMain();
    // Makes second_ a catalogue, so the only question on the way in is whether to open it.
    touch(second_ + "/KITCAT");
    choose(MainVendors);
    ASSERT_NE(support::waitForWindow("VEND_BRW$BROWSEWINDOW"), nullptr);
    {
        support::MessageBoxes boxes;
        boxes.expect("Brindle", HasSubstr("cannot be opened while windows are open"), rt::ButtonOk);
        EXPECT_EQ(startSecondCopy("Second catalogue"), 0); // relative to its own working folder
        ASSERT_TRUE(runUntil([&] { return boxes.allShown() && frameIdle(); }));
    }
    EXPECT_EQ(shell::currentCatalogue(), first_);
    EXPECT_NE(openWindow("VEND_BRW$BROWSEWINDOW"), nullptr);
    // The folder leads the recent list although it was not opened, so the user can choose it there
    // once the windows are closed.
    EXPECT_EQ(shell::recentCatalogues().value(0), second_);

    // A switch asked for from outside needs every window closed, and postClose only requests that,
    // so the browse is waited for before the copy starts again.
    openWindow("VEND_BRW$BROWSEWINDOW")->postClose();
    ASSERT_TRUE(runUntil([] { return openWindow("VEND_BRW$BROWSEWINDOW") == nullptr; }));
    {
        support::MessageBoxes boxes;
        boxes.expect("Brindle", HasSubstr("Second catalogue?"), rt::ButtonNo);
        EXPECT_EQ(startSecondCopy(second_), 0);
        ASSERT_TRUE(runUntil([&] { return boxes.allShown() && frameIdle(); }));
    }
    EXPECT_EQ(shell::currentCatalogue(), first_);
    {
        support::MessageBoxes boxes;
        boxes.expect("Brindle", StartsWith("Open the catalogue in "), rt::ButtonYes);
        EXPECT_EQ(startSecondCopy(second_), 0);
        // The folder changes only after the box was answered Yes, so this one wait covers both.
        ASSERT_TRUE(runUntil([this] { return shell::currentCatalogue() == second_; }));
    }
    EXPECT_THAT(title(), ::testing::EndsWith("/Second catalogue"));
    // The same folder again, or none: the copy only comes to the front.
    support::MessageBoxes none;
    EXPECT_EQ(startSecondCopy(second_), 0);
    EXPECT_EQ(startSecondCopy({}), 0);
    // Gives a box that comes late the time to appear before the list of shown boxes is checked to
    // be empty.
    support::runFor(std::chrono::milliseconds(200));
    EXPECT_TRUE(none.shown().empty());
}

} // namespace
