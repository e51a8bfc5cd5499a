// The help window driven as a user would: opened at contexts, contents, search and using-help,
// following links and going back; and the bundled topics checked for broken links.
#include "assets/art.h"
#include "toolkit/help/help.h"
#include "toolkit/help/help_index.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <gtest/gtest.h>
#include <vector>

namespace {

// The registered help file and the open window belong to rt::help, not to the fixture, so they
// outlive a single test. Registering BRD.HLP before and closing the window after keeps one test's
// state out of the next.
class HelpTest : public ::testing::Test {
protected:
    void SetUp() override { rt::help::registerHelpFile("BRD.HLP"); }
    void TearDown() override { closeHelp(); }

    static void closeHelp() {
        // There is no window when a test never opened one or has already closed it itself.
        if (QWidget* window = rt::help::helpWindow())
            window->close();
    }
    // Finds a child of the help window by its object name. A null name matches any child of type
    // T, which is how the tab widget is reached. The result is null when no window is open or
    // nothing fits, so pageText() may be called only while the window is open.
    template <class T> static T* part(const char* name) {
        QWidget* window = rt::help::helpWindow();
        return window ? window->findChild<T*>(name) : nullptr;
    }
    static QString pageText() { return part<QTextBrowser>("helpPage")->toPlainText(); }
    static QString title() { return rt::help::helpWindow()->windowTitle(); }
};

// The pictures and pages are compiled-in resources, so initArt() has to run before the load. A
// failed load is recorded as a test failure but does not stop the caller.
rt::help::HelpIndex bundledIndex() {
    brindle::initArt();
    rt::help::HelpIndex index;
    EXPECT_TRUE(index.load(":/help")) << index.error().toStdString();
    return index;
}

// A page that cannot be opened fails the test and yields an empty string, so the caller goes on
// and finds no links in it.
QString readPage(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(file.readAll());
}

// Collects the values in page order, repeats included. The match is on text, not on parsed HTML:
// for the attribute href, href = "a.html" gives a.html, and a value has to stand in double quotes
// to be found.
QStringList attributeValues(const QString& html, const QString& attribute) {
    QStringList values;
    // The raw string needs the delimiter re because the pattern itself contains a closing bracket
    // followed by a quote, which would end a plain raw string early.
    const QRegularExpression pattern(attribute + R"re(\s*=\s*"([^"]*)")re");
    for (auto it = pattern.globalMatch(html); it.hasNext();)
        values << it.next().captured(1);
    return values;
}

} // namespace

// The window stays open from case to case, so each request also has to replace the page, title and
// topic left by the one before.
TEST_F(HelpTest, EveryWindowContextOpensTheTopicOfThatWindow) {
    struct Case {
        const char* context;
        const char* topicTitle;  // the window title shows it
        const char* windowNamed; // the topic talks about this window
    };
    const Case cases[] = {
        {"~IDH_ABOUT", "About Brindle", "Brindle For Windows Ver 5.0"},
        {"~IDH_LOOKUPS", "Categories and Makes", "Catagery Records"},
        {"~IDH_ADDEQUIPRECS", "Adding and Finding Equipment Records", "Equipment by Make"},
        {"~IDH_ADDVENDORREC", "Vendors Records", "Update Vendor Record"},
        {"~IDH_USEVENDORXREF", "Vendor Equipment Cross Reference", "drop list"},
        {"~IDH_EQUIPFORM", "Update Equipment Record", "Number of Items"},
        {"~IDH_EQUIPVIEWFORM", "View Equipment Record", "read-only"},
        {"~IDH_VENDORFORM", "Update Vendor Record", "Account #"},
        {"~IDH_PERDATA", "Update Personal Information", "Zip Code"},
        {"~IDH_EQUIPREPSEL", "Equipment Report Options", "Filter Report"},
    };
    QSet<QString> topics;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.context);
        rt::help::showContext(c.context);
        ASSERT_NE(rt::help::helpWindow(), nullptr);
        // A context the index does not know falls back to the contents page, so this tells a real
        // match from the fallback.
        EXPECT_NE(rt::help::currentTopic(), "contents");
        EXPECT_EQ(title(), QString("Brindle Help - ") + c.topicTitle);
        EXPECT_TRUE(pageText().contains(c.windowNamed)) << pageText().left(200).toStdString();
        topics.insert(rt::help::currentTopic());
    }
    // The set drops duplicates: ten cases have to leave ten topics, and two contexts leading to
    // one page would leave nine.
    EXPECT_EQ(topics.size(), int(std::size(cases))) << "two contexts share one topic";
}

TEST_F(HelpTest, UnknownOrEmptyContextOpensTheContents) {
    for (const char* context : {"", "   ", "~IDH_NOSUCHWINDOW", "IDH"}) {
        SCOPED_TRACE(context);
        // Moving to a real topic first makes the fallback visible; otherwise the contents page
        // left by the previous case would satisfy the checks without any change.
        rt::help::showContext("~IDH_PERDATA");
        rt::help::showContext(context);
        EXPECT_EQ(rt::help::currentTopic(), "contents");
        EXPECT_EQ(title(), "Brindle Help - Brindle Help Contents");
    }
}

TEST_F(HelpTest, OneWindowServesEveryRequestUntilClosed) {
    rt::help::showContents();
    QWidget* first = rt::help::helpWindow();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(first->isWindow());
    rt::help::showContext("~IDH_VENDORFORM");
    rt::help::showUsingHelp();
    EXPECT_EQ(rt::help::helpWindow(), first);
    EXPECT_EQ(QApplication::topLevelWidgets().count(first), 1);

    closeHelp();
    // The window must count as gone as soon as close() returns, although Qt may destroy the widget
    // itself only later.
    EXPECT_EQ(rt::help::helpWindow(), nullptr);
    EXPECT_EQ(rt::help::currentTopic(), "");
    rt::help::showContext("~IDH_EQUIPFORM"); // at once, before any event is handled
    ASSERT_NE(rt::help::helpWindow(), nullptr);
    EXPECT_TRUE(rt::help::helpWindow()->isVisible());
    // Delivers the deletions queued by deleteLater() right now. If closing had queued one for a
    // window that the reopening then used again, that window would vanish here and the next check
    // would catch it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_NE(rt::help::helpWindow(), nullptr) << "the reopened window was deleted";
    EXPECT_EQ(rt::help::currentTopic(), "equipment_form");
}

TEST_F(HelpTest, TheWindowOpensInsideTheScreenCutToItsSize) {
    rt::help::showContents();
    QWidget* window = rt::help::helpWindow();
    ASSERT_NE(window, nullptr);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Both limits are preconditions of the test: the screen has to be too narrow for the window
    // but tall enough for it. On a screen of 800 by 800, for example, the width must be cut and
    // the height must stay.
    ASSERT_LT(screen.width(), 860) << "the test screen leaves room for the whole window";
    ASSERT_GT(screen.height(), 640);
    // The frame geometry includes the title bar and borders, so the whole window has to fit on the
    // screen. height() below leaves them out, hence the screen height asked for above is larger
    // than 580.
    const QRect outer = window->frameGeometry();
    EXPECT_TRUE(screen.contains(outer))
        << outer.x() << "," << outer.y() << " " << outer.width() << "x" << outer.height();
    EXPECT_EQ(window->height(), 580); // cut only where the screen is too small
}

TEST_F(HelpTest, UsingHelpOpensItsPage) {
    rt::help::showUsingHelp();
    EXPECT_EQ(rt::help::currentTopic(), "using_help");
    EXPECT_EQ(title(), "Brindle Help - How to Use Help");
    EXPECT_TRUE(pageText().contains("F1"));
    // The shared stylesheet is applied: the heading is in its size, in the palette's link colour.
    const QTextBlock heading = part<QTextBrowser>("helpPage")->document()->firstBlock();
    // This relies on the heading being the first block of the page; text put in front of it would
    // be measured instead.
    EXPECT_EQ(heading.charFormat().fontPointSize(), 16);
    EXPECT_EQ(heading.charFormat().foreground().color(),
              rt::help::helpWindow()->palette().color(QPalette::Link));
}

// All cases use one window. Each types part of a keyword, checks which rows stay visible and opens
// the topic from the keyboard.
TEST_F(HelpTest, KeywordSearchFindsTopicsAndOpensThem) {
    struct Case {
        const char* typed;
        const char* topic;
    };
    const Case cases[] = {
        {"rolodex", "vendor_reports"}, {"ZOOM", "preview"},           {"duplicate key", "messages"},
        {"rebuild", "rebuild_files"},  {"personal", "personal_data"}, {"status bar", "main_window"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        rt::help::showSearch();
        auto* tabs = part<QTabWidget>(nullptr);
        ASSERT_NE(tabs, nullptr);
        EXPECT_EQ(tabs->currentIndex(), 1) << "the index tab is shown";
        auto* filter = part<QLineEdit>("helpFilter");
        auto* keywords = part<QListWidget>("helpKeywords");
        // Typed keys are added to what the field holds. Without clearing it, the second case could
        // search for rolodexZOOM and match nothing.
        filter->clear();
        QTest::keyClicks(filter, c.typed);

        int shown = 0;
        for (int row = 0; row < keywords->count(); ++row) {
            QListWidgetItem* item = keywords->item(row);
            // The filter hides rows and does not remove them, so count() stays the total. That is
            // what lets the check after the loop prove that the list was really narrowed.
            if (item->isHidden())
                continue;
            ++shown;
            EXPECT_TRUE(item->text().contains(c.typed, Qt::CaseInsensitive))
                << item->text().toStdString();
        }
        EXPECT_GE(shown, 1);
        EXPECT_LT(shown, keywords->count());

        // No row has been chosen in the list, so the filter itself must have made a matching
        // keyword the current one for Return to open.
        QTest::keyClick(filter, Qt::Key_Return);
        EXPECT_EQ(rt::help::currentTopic(), c.topic);
    }
}

TEST_F(HelpTest, ClickingAKeywordOpensItsTopicAndNoMatchOpensNothing) {
    rt::help::showSearch();
    auto* filter = part<QLineEdit>("helpFilter");
    auto* keywords = part<QListWidget>("helpKeywords");
    QTest::keyClicks(filter, "Auto Increment");
    QListWidgetItem* item = keywords->currentItem();
    ASSERT_NE(item, nullptr);
    // visualItemRect() gives viewport coordinates, so the click is sent to the viewport and not to
    // the list widget around it.
    QTest::mouseClick(keywords->viewport(), Qt::LeftButton, {},
                      keywords->visualItemRect(item).center());
    EXPECT_EQ(rt::help::currentTopic(), "messages");

    filter->clear();
    QTest::keyClicks(filter, "xyzzy");
    // When nothing matches there must be no current item left over from the earlier search, or
    // Return would open a topic unrelated to the typed text.
    EXPECT_EQ(keywords->currentItem(), nullptr);
    QTest::keyClick(filter, Qt::Key_Return);
    EXPECT_EQ(rt::help::currentTopic(), "messages");
}

TEST_F(HelpTest, LinksLeadToTheirTopicAndBackReturns) {
    rt::help::showContents();
    auto* page = part<QTextBrowser>("helpPage");
    auto* back = part<QPushButton>("helpBack");
    EXPECT_FALSE(back->isEnabled());

    // Emitting the signal takes the place of a mouse click, which would need the link's position
    // in the laid-out page.
    emit page->anchorClicked(QUrl("equipment_form.html"));
    EXPECT_EQ(rt::help::currentTopic(), "equipment_form");
    emit page->anchorClicked(QUrl("lookups.html"));
    EXPECT_EQ(rt::help::currentTopic(), "lookups");
    ASSERT_TRUE(back->isEnabled());

    // The path so far is contents, equipment_form, lookups. The first step back gives
    // equipment_form, the second contents, and then nothing is left to go back to, so the button
    // is disabled again.
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_EQ(rt::help::currentTopic(), "equipment_form");
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_EQ(rt::help::currentTopic(), "contents");
    EXPECT_FALSE(back->isEnabled());

    emit page->anchorClicked(QUrl("no_such_page.html"));
    EXPECT_EQ(rt::help::currentTopic(), "contents");

    // Leaves the contents page first, so that the button has a change to make.
    rt::help::showContext("~IDH_PERDATA");
    QTest::mouseClick(part<QPushButton>("helpContentsButton"), Qt::LeftButton);
    EXPECT_EQ(rt::help::currentTopic(), "contents");
    // Tab 0 holds the contents and tab 1 the index, so the button must turn the side tabs as well
    // as the page.
    EXPECT_EQ(part<QTabWidget>(nullptr)->currentIndex(), 0);
}

TEST_F(HelpTest, AnotherHelpFileIsReportedNotAvailable) {
    rt::help::registerHelpFile("OTHER.HLP");
    rt::help::showContext("~IDH_PERDATA");
    ASSERT_NE(rt::help::helpWindow(), nullptr);
    // The window opens to show the message, but no topic counts as current, unlike an unknown
    // context, which leads to the contents.
    EXPECT_EQ(rt::help::currentTopic(), "");
    EXPECT_TRUE(pageText().contains("OTHER.HLP"));
    EXPECT_TRUE(pageText().contains("not available"));

    // The lower-case spelling must be accepted as the same file as BRD.HLP. Registering it also
    // shows that an open window recovers from the earlier message.
    rt::help::registerHelpFile("brd.hlp");
    rt::help::showContext("~IDH_PERDATA");
    EXPECT_EQ(rt::help::currentTopic(), "personal_data");
}

// Checks three kinds of reference: stylesheets and pictures as resource files, and the other links
// as topics of the index together with their anchors.
TEST(HelpTopics, EveryLinkAndPictureInEveryTopicResolves) {
    const rt::help::HelpIndex index = bundledIndex();
    ASSERT_FALSE(index.topics().isEmpty());
    for (const rt::help::Topic& topic : index.topics()) {
        SCOPED_TRACE(topic.name.toStdString());
        const QString html = readPage(index.pagePath(topic.name));
        for (const QString& href : attributeValues(html, "href")) {
            if (href.endsWith(".css")) { // the shared stylesheet
                EXPECT_TRUE(QFile::exists(QDir::cleanPath(":/help/" + href)))
                    << "missing stylesheet " << href.toStdString();
                continue;
            }
            // A link such as lookups.html#makes has two parts: the page must belong to a topic,
            // and that topic's page must carry makes as an id or a name. The anchor is not looked
            // up when the page is already unknown, which would only report the same broken link
            // twice.
            const QUrl link(href);
            const QString target = index.topicForLink(link);
            EXPECT_FALSE(target.isEmpty()) << "broken link " << href.toStdString();
            if (link.hasFragment() && !target.isEmpty()) {
                const QString anchor = link.fragment();
                const QString targetHtml = readPage(index.pagePath(target));
                EXPECT_TRUE(targetHtml.contains("id=\"" + anchor + "\"") ||
                            targetHtml.contains("name=\"" + anchor + "\""))
                    << "missing anchor " << href.toStdString();
            }
        }
        for (const QString& src : attributeValues(html, "src")) {
            // cleanPath() folds the parent steps of a relative path: ../pictures/a.svg becomes
            // :/pictures/a.svg, a name the resource system can look up.
            EXPECT_TRUE(QFile::exists(QDir::cleanPath(":/help/" + src)))
                << "missing picture " << src.toStdString();
        }
    }
}

// The index and the folder are compared both ways: a page needs an index entry, and an entry needs
// a page with its title and some keywords. A walk along the links then finds topics that no path
// from the contents leads to.
TEST(HelpTopics, EveryPageIsIndexedTitledAndReachableFromTheContents) {
    const rt::help::HelpIndex index = bundledIndex();
    for (const QString& file : QDir(":/help").entryList({"*.html"})) {
        // A topic is named after its page without the extension, so messages.html has to be
        // indexed as messages.
        EXPECT_NE(index.topic(QFileInfo(file).completeBaseName()), nullptr)
            << file.toStdString() << " is not in the index";
    }
    for (const rt::help::Topic& topic : index.topics()) {
        SCOPED_TRACE(topic.name.toStdString());
        const QString html = readPage(index.pagePath(topic.name));
        // The index holds the title as plain text, while the page has it as HTML, so an ampersand
        // in a title must be escaped before the two are compared.
        EXPECT_TRUE(html.contains("<title>" + topic.title.toHtmlEscaped() + "</title>"));
        EXPECT_FALSE(topic.keywords.isEmpty());
    }

    // Breadth-first walk from the contents. A topic enters the set when it is queued and not when
    // it is read, so pages that link to each other are read once and the loop ends.
    QSet<QString> reached{index.contentsTopic()};
    QStringList queue{index.contentsTopic()};
    while (!queue.isEmpty()) {
        const QString html = readPage(index.pagePath(queue.takeFirst()));
        for (const QString& href : attributeValues(html, "href")) {
            const QString target = index.topicForLink(QUrl(href));
            if (!target.isEmpty() && !reached.contains(target)) {
                reached.insert(target);
                queue << target;
            }
        }
    }
    for (const rt::help::Topic& topic : index.topics())
        EXPECT_TRUE(reached.contains(topic.name)) << topic.name.toStdString() << " unreachable";
}

// Colours come from the palette only: a page or the stylesheet that fixed one would stay dark on a
// dark theme's background (or light on a light one).
TEST(HelpTopics, NoPageAndNoStylesheetFixesAColour) {
    const rt::help::HelpIndex index = bundledIndex();
    QStringList pages{":/help/help.css"};
    for (const rt::help::Topic& topic : index.topics())
        pages << index.pagePath(topic.name);
    // Matches style properties such as color: and background-color:, the bgcolor attribute and
    // font tags. It searches the raw text, so the word colour directly followed by a colon in a
    // page's prose also counts as a match.
    const QRegularExpression colour(R"re((colou?r|background)[\w-]*\s*:|bgcolor|<font\b)re",
                                    QRegularExpression::CaseInsensitiveOption);
    for (const QString& path : pages) {
        SCOPED_TRACE(path.toStdString());
        const auto match = colour.match(readPage(path));
        EXPECT_FALSE(match.hasMatch()) << match.captured(0).toStdString();
    }
}

namespace {

QPalette darkPalette() {
    QPalette dark;
    // Widgets take their colours from the group of their window's state. With only the active
    // group set, a window without focus would still be drawn in the light colours.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        dark.setColor(group, QPalette::Window, QColor(0x2b, 0x2b, 0x2b));
        dark.setColor(group, QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
        dark.setColor(group, QPalette::AlternateBase, QColor(0x33, 0x36, 0x3b));
        dark.setColor(group, QPalette::Text, QColor(0xe8, 0xe8, 0xe8));
        dark.setColor(group, QPalette::WindowText, QColor(0xe8, 0xe8, 0xe8));
        dark.setColor(group, QPalette::Link, QColor(0x8a, 0xb4, 0xf8));
        dark.setColor(group, QPalette::PlaceholderText, QColor(0xa0, 0xa0, 0xa0));
    }
    return dark;
}

// The colours the page is drawn in: each piece of text on the background of its table cell (or
// of the page), as the text browser draws them with its palette.
struct Drawn {
    // The fragment's own colour, or the palette's text colour when it sets none.
    QColor text;
    QColor background;
    // At most the first 30 characters of the fragment, to name it in a failure message.
    QString what;
};

// Goes through the document block by block, and through each block by fragments, which are runs of
// text in one format. It reads the formats and renders nothing, so it sees what the document holds
// at the time of the call.
std::vector<Drawn> drawnColours(const QTextBrowser& page) {
    const QPalette& palette = page.palette();
    std::vector<Drawn> drawn;
    for (QTextBlock block = page.document()->begin(); block.isValid(); block = block.next()) {
        QColor background = palette.color(QPalette::Base);
        const QTextCursor at(block);
        if (const QTextTable* table = at.currentTable()) {
            const QBrush cell = table->cellAt(at).format().background();
            // A cell without a background still has a brush, whose colour reads as black. Without
            // the style check, such cells would be judged against black instead of the page's base
            // colour.
            if (cell.style() != Qt::NoBrush)
                background = cell.color();
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            const QBrush brush = format.foreground();
            const QColor text =
                brush.style() == Qt::NoBrush ? palette.color(QPalette::Text) : brush.color();
            drawn.push_back({text, background, it.fragment().text().left(30)});
        }
    }
    return drawn;
}

// Lightness in the HSL sense runs from 0 for black to 1 for white, so colours of different hue can
// be compared by one number.
double lightness(const QColor& colour) {
    return colour.toHsl().lightnessF();
}

} // namespace

TEST_F(HelpTest, ThePagesTextFollowsTheWindowsPalette) {
    rt::help::showContext("~IDH_EQUIPFORM");
    QWidget* window = rt::help::helpWindow();
    ASSERT_NE(window, nullptr);
    auto* page = part<QTextBrowser>("helpPage");
    // Read before the palette changes, for the check at the end.
    const QColor lightLink = page->palette().color(QPalette::Link);
    // The palette is set on the window, not on the page, so it has to reach the page by
    // inheritance; the next line makes sure it did before any text is judged.
    window->setPalette(darkPalette());
    ASSERT_EQ(page->palette().color(QPalette::Base), darkPalette().color(QPalette::Base));
    const std::vector<Drawn> drawn = drawnColours(*page);
    ASSERT_FALSE(drawn.empty());
    bool heading = false;
    for (const Drawn& d : drawn) {
        SCOPED_TRACE(d.what.toStdString());
        // The difference is signed, so the text must be the lighter of the two. Text e8e8e8 on
        // base 1e1e1e gives about 0.91 - 0.12 = 0.79 and passes; text left black gives -0.12 and
        // fails.
        EXPECT_GT(lightness(d.text) - lightness(d.background), 0.45)
            << d.text.name().toStdString() << " on " << d.background.name().toStdString();
        heading = heading || d.text == darkPalette().color(QPalette::Link);
    }
    EXPECT_TRUE(heading) << "the headings take the palette's link colour";
    // If the starting palette already had this link colour, finding it in the headings would not
    // prove that they followed the change.
    EXPECT_NE(lightLink, darkPalette().color(QPalette::Link));
}

// Each case gets a fresh folder with one good page, a.html, so the refusal comes from the case's
// own index. A valid index at the end shows that the same layout is otherwise accepted.
TEST(HelpIndexLoad, BadIndexesAreRefusedWithAReason) {
    struct Case {
        const char* name;
        const char* index; // nullptr: no index file at all
        const char* reason;
    };
    const char* good = R"({"contents":"a","usingHelp":"a","contexts":{"~IDH_X":"a"},
                          "topics":[{"name":"a","title":"A","keywords":["k"]}]})";
    const Case cases[] = {
        {"missing", nullptr, "cannot be read"},
        {"not json", "{topics: [", "not valid"},
        {"unknown context topic",
         R"({"contents":"a","usingHelp":"a","contexts":{"~IDH_X":"b"},
             "topics":[{"name":"a","title":"A"}]})",
         "unknown topic"},
        {"no contents", R"({"usingHelp":"a","topics":[{"name":"a","title":"A"}]})",
         "unknown topic"},
        {"twice", R"({"contents":"a","usingHelp":"a",
                      "topics":[{"name":"a","title":"A"},{"name":"a","title":"B"}]})",
         "twice"},
        {"page missing",
         R"({"contents":"a","usingHelp":"a","topics":[{"name":"a","title":"A"},
             {"name":"nopage","title":"N"}]})",
         "missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        QFile page(dir.filePath("a.html"));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write("<html><title>A</title></html>");
        page.close();
        if (c.index) {
            // The file object ends with this block, which flushes and closes it before load()
            // reads the index.
            QFile index(dir.filePath("index.json"));
            ASSERT_TRUE(index.open(QIODevice::WriteOnly));
            index.write(c.index);
        }
        rt::help::HelpIndex index;
        EXPECT_FALSE(index.load(dir.path()));
        // Looking for the reason and not just for a failure keeps a case from passing because of
        // some other error.
        EXPECT_TRUE(index.error().contains(c.reason)) << index.error().toStdString();
        // A refused index must not keep the topics read before the error, such as the first a in
        // the case with the name twice.
        EXPECT_TRUE(index.topics().isEmpty());
    }

    QTemporaryDir dir;
    QFile page(dir.filePath("a.html"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.close();
    QFile file(dir.filePath("index.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(good);
    // Unlike the file in the loop, this one is still in scope when load() runs, so it has to be
    // closed by hand for its text to be on disk.
    file.close();
    rt::help::HelpIndex index;
    ASSERT_TRUE(index.load(dir.path())) << index.error().toStdString();
    EXPECT_EQ(index.topicForContext("~IDH_X"), "a");
    // The index answers an unknown context with an empty name; the fallback to the contents is
    // made above it, in showContext().
    EXPECT_EQ(index.topicForContext("~IDH_Y"), "");
    EXPECT_EQ(index.pageUrl("a"), QUrl::fromLocalFile(dir.filePath("a.html")));
}
