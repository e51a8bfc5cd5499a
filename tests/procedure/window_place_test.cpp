// Window places kept in BRD.INI: what a hand-edited section restores, that no stored value can put
// a window out of reach, and what closing a window stores.
#include "app/procedure/window_place.h"
#include "tests/support/run.h"
#include "toolkit/ini/ini.h"

#include <QFile>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

// Opens real windows, restores their places from BRD.INI or stores them there, and checks the
// outcome in two measures. The fixture points the INI folder at a temporary directory, section()
// writes hand-typed text into the file, and shown() opens a window at the place its definition
// gives. Restoring then either moves the window or leaves it at Defined, which is how a refused
// value shows. place() counts in units of the window's font, while Qt's frame geometry counts in
// pixels; unitsX and unitsY convert between them, and a short event run goes before pixel
// measurements so that the geometry has settled.
constexpr rt::Rect Defined{20, 30, 120, 80};

// The maximise box goes with resizable, so a fixed-size window has neither. The font stays at the
// definition's default, which is why placeWindow(true).font can supply the unit size for windows
// of either kind in the tests below.
rt::WindowDef placeWindow(bool resizable, rt::WindowKind kind = rt::WindowKind::Ordinary) {
    return rt::WindowDef{.name = "PLACE$WINDOW",
                         .kind = kind,
                         .title = "Place",
                         .place = Defined,
                         .resizable = resizable,
                         .maximizeBox = resizable};
}

class WindowPlace : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here skips the test body, so no test goes on to write into a folder that
        // could not be made.
        ASSERT_TRUE(dir_.isValid());
        rt::setIniFolder(dir_.path().toStdString());
    }
    void TearDown() override { rt::setIniFolder(previous_); }
    // A section as someone typed it into the file; each gets a section of its own.
    std::string section(const std::string& lines) {
        // The cases of one test share a single file, so the number keeps their names apart: Case0,
        // Case1 and so on. A name used again would append a second section with the same heading
        // below the first.
        const std::string name = "Case" + std::to_string(sections_++);
        QFile file(dir_.filePath("BRD.INI"));
        EXPECT_TRUE(file.open(QIODevice::Append));
        // The last newline ends the final key's line, so the next heading starts on a line of its
        // own. With empty lines the heading is still written, giving a section without keys. The
        // text reaches the disk when the QFile is destroyed on return, before a caller restores
        // from it.
        file.write(("[" + name + "]\n" + lines + "\n").c_str());
        return name;
    }
    static std::unique_ptr<rt::Window> shown(const rt::WindowDef& def) {
        auto window = rt::Window::create(def);
        window->show();
        // Showing a window takes effect partly through events; the short run lets them through
        // before a caller restores or measures.
        support::runFor(std::chrono::milliseconds(5));
        return window;
    }
    static std::unique_ptr<rt::Window> shown(bool resizable,
                                             rt::WindowKind kind = rt::WindowKind::Ordinary) {
        return shown(placeWindow(resizable, kind));
    }
    // Each case for an ordinary window and for a frame, whose title bar and borders hold its menu
    // bar and status bar as well.
    template <class Case, class Check>
    static void forEachTopLevel(const std::vector<Case>& cases, const Check& check) {
        for (const rt::WindowKind kind : {rt::WindowKind::Ordinary, rt::WindowKind::AppFrame})
            for (const Case& c : cases) {
                // Both traces last until the end of the loop body, so a failure inside check is
                // reported with its case and its kind of window. Case therefore needs a member
                // called name.
                SCOPED_TRACE(c.name);
                SCOPED_TRACE(kind == rt::WindowKind::AppFrame ? "frame" : "ordinary window");
                check(c, kind);
            }
    }
    QTemporaryDir dir_;
    // Read while the fixture is constructed, which is before SetUp redirects the folder. Read any
    // later, it would hold the temporary folder and TearDown would put back the wrong one.
    std::string previous_ = rt::iniFolder();
    int sections_ = 0;
};

// The table pins down an order of decisions. An XPosit that is 0 or unreadable refuses the whole
// section, Maximize included. After that Maximize counts by itself, while place and size are taken
// together: one missing, zero or negative size value leaves a resizable window at Defined. A
// fixed-size window takes only the position, so 51,4 from the section joins 120 by 80 from
// Defined.
TEST_F(WindowPlace, RestoreTakesWhatTheSectionHolds) {
    struct Case {
        const char* name;
        const char* lines;
        bool resizable;
        rt::Rect expected;
        bool maximized;
    };
    const std::vector<Case> cases = {
        {"no section", "", true, Defined, false},
        {"full section",
         "Maximize=No\nXPosit=51\nYPosit=4\nWidth=102\nHeight=159",
         true,
         {51, 4, 102, 159},
         false},
        {"closed while maximised",
         "Maximize=Yes\nXPosit=51\nYPosit=4\nWidth=102\nHeight=159",
         true,
         {51, 4, 102, 159},
         true},
        {"keys in lower case, blanks round the values",
         "maximize = Yes\nxposit =  51 \nyposit=4\nwidth=102\nHEIGHT=159",
         true,
         {51, 4, 102, 159},
         true},
        {"left edge at 0 is no place, not even maximised",
         "Maximize=Yes\nXPosit=0\nYPosit=4\nWidth=102\nHeight=159", true, Defined, false},
        {"X that is no number reads as 0",
         "Maximize=Yes\nXPosit=abc\nYPosit=4\nWidth=102\nHeight=159", true, Defined, false},
        {"X left blank reads as 0", "Maximize=Yes\nXPosit=\nYPosit=4\nWidth=102\nHeight=159", true,
         Defined, false},
        {"a number with more after it is no number", "XPosit=51px\nYPosit=4\nWidth=102\nHeight=159",
         true, Defined, false},
        {"Y of 0 keeps the defined place but maximises",
         "Maximize=Yes\nXPosit=51\nYPosit=0\nWidth=102\nHeight=159", true, Defined, true},
        {"width missing keeps place and size but maximises",
         "Maximize=Yes\nXPosit=51\nYPosit=4\nHeight=159", true, Defined, true},
        {"width left blank keeps place and size", "XPosit=51\nYPosit=4\nWidth= \nHeight=159", true,
         Defined, false},
        {"height of 0 keeps place and size", "XPosit=51\nYPosit=4\nWidth=102\nHeight=0", true,
         Defined, false},
        {"a negative width is no size either", "XPosit=51\nYPosit=4\nWidth=-102\nHeight=159", true,
         Defined, false},
        {"a fixed-size window ignores width and height",
         "XPosit=51\nYPosit=4\nWidth=102\nHeight=159",
         false,
         {51, 4, 120, 80},
         false},
        {"only the exact text Yes maximises",
         "Maximize=yes\nXPosit=51\nYPosit=4\nWidth=102\nHeight=159",
         true,
         {51, 4, 102, 159},
         false},
        {"YES is not Yes either",
         "Maximize=YES\nXPosit=51\nYPosit=4\nWidth=102\nHeight=159",
         true,
         {51, 4, 102, 159},
         false},
        {"a key given twice counts once, as first given",
         "XPosit=51\nYPosit=4\nWidth=102\nHeight=159\nXPosit=70",
         true,
         {51, 4, 102, 159},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = section(c.lines);
        // A new window for each case starts at Defined again, so a place restored by the case
        // before cannot pass for this one's.
        auto window = shown(c.resizable);
        procedure::RestoreWindowPlace(*window, "BRD.INI", name);
        EXPECT_EQ(window->isMaximized(), c.maximized);
        // Checked while the window may still be maximised: place() is expected to give the normal
        // place underneath, 51,4,102,159, not the maximised extent.
        EXPECT_EQ(window->place(), c.expected);
    }
}

// Where an edge of the window should end up: as the section says, or against the screen's near
// (left, top) or far edge. A value that is kept is always the one of Stored.
enum class Edge { AsStored, Near, Far };
// The cases spell these numbers out in their section texts wherever AsStored is expected, so a
// change here needs the same change there.
constexpr rt::Rect Stored{51, 4, 202, 159};
// What size it should have: as the section says, or as large as the screen.
enum class Size { AsStored, Screen };

TEST_F(WindowPlace, HandEditedPlacesStayOnTheScreen) {
    struct Case {
        const char* name;
        const char* lines;
        Edge x, y;
        Size w, h;
        bool maximized = false;
    };
    // A size too large for the screen also decides the position: with Width=9000 the window is cut
    // to the screen's width, and XPosit=51 has to give way to the near edge. Numbers beyond any
    // range are still numbers. Were 99999999999 read as 0, the section would be refused and y
    // would be Defined's 30, not the 4 expected.
    const std::vector<Case> cases = {
        {"Width=9000", "XPosit=51\nYPosit=4\nWidth=9000\nHeight=159", Edge::Near, Edge::AsStored,
         Size::Screen, Size::AsStored},
        {"Height=9000", "XPosit=51\nYPosit=4\nWidth=202\nHeight=9000", Edge::AsStored, Edge::Near,
         Size::AsStored, Size::Screen},
        {"XPosit=5000", "XPosit=5000\nYPosit=4\nWidth=202\nHeight=159", Edge::Far, Edge::AsStored,
         Size::AsStored, Size::AsStored},
        {"negative place", "XPosit=-300\nYPosit=-40\nWidth=202\nHeight=159", Edge::Near, Edge::Near,
         Size::AsStored, Size::AsStored},
        {"off-screen below and right", "XPosit=3000\nYPosit=3000\nWidth=202\nHeight=159", Edge::Far,
         Edge::Far, Size::AsStored, Size::AsStored},
        {"numbers beyond any range", "XPosit=99999999999\nYPosit=4\nWidth=99999999999\nHeight=159",
         Edge::Near, Edge::AsStored, Size::Screen, Size::AsStored},
        {"maximised, with a normal place off the screen",
         "Maximize=Yes\nXPosit=51\nYPosit=4\nWidth=9000\nHeight=9000", Edge::Near, Edge::Near,
         Size::Screen, Size::Screen, true},
    };
    // The available geometry leaves out what the desktop reserves, such as a task bar, so a window
    // under one counts as off the screen.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const double ux = rt::Window::unitsX(placeWindow(true).font);
    const double uy = rt::Window::unitsY(placeWindow(true).font);
    forEachTopLevel(cases, [&](const Case& c, rt::WindowKind kind) {
        const std::string name = section(c.lines);
        auto window = shown(true, kind);
        procedure::RestoreWindowPlace(*window, "BRD.INI", name);
        EXPECT_EQ(window->isMaximized(), c.maximized);
        // The checks below concern the normal place, so a maximised window is brought back first
        // and given time to take its normal geometry.
        window->setMaximized(false);
        support::runFor(std::chrono::milliseconds(5));

        // frameGeometry includes title bar and borders, which geometry would leave out; a title
        // bar pushed off the screen could not be dragged back.
        const QRect outer = window->widget()->frameGeometry();
        EXPECT_TRUE(screen.contains(outer))
            << outer.x() << "," << outer.y() << " " << outer.width() << "x" << outer.height();
        const rt::Rect place = window->place();
        // Places count in units, so an edge moved to the screen's border may miss it by a fraction
        // of one. The tolerance is one unit rounded up to whole pixels: a unit of 1.5 pixels
        // allows 2.
        auto near = [](int a, int b, double unit) { return std::abs(a - b) <= std::ceil(unit); };
        // A kept edge is compared exactly and in units; a moved one is compared in pixels with the
        // screen's first or last pixel, within the tolerance.
        auto edge = [&](Edge e, int stored, int got, int first, int last, int placed, double u) {
            if (e == Edge::AsStored)
                EXPECT_EQ(placed, stored);
            else
                EXPECT_TRUE(near(got, e == Edge::Near ? first : last, u)) << got;
        };
        // QRect's right() is the last pixel inside, left() + width() - 1. Both sides of the
        // comparison use it, so no correction by one is needed.
        edge(c.x, Stored.x, c.x == Edge::Near ? outer.left() : outer.right(), screen.left(),
             screen.right(), place.x, ux);
        edge(c.y, Stored.y, c.y == Edge::Near ? outer.top() : outer.bottom(), screen.top(),
             screen.bottom(), place.y, uy);
        // Both edges can be off by a unit, so a size that fills the screen is allowed twice the
        // tolerance of a single edge.
        if (c.w == Size::AsStored)
            EXPECT_EQ(place.w, Stored.w);
        else
            EXPECT_TRUE(near(outer.width(), screen.width(), 2 * ux)) << outer.width();
        if (c.h == Size::AsStored)
            EXPECT_EQ(place.h, Stored.h);
        else
            EXPECT_TRUE(near(outer.height(), screen.height(), 2 * uy)) << outer.height();

        // The place it was brought to is the one kept, and it comes back as it is.
        procedure::StoreWindowPlace(*window, "BRD.INI", name);
        // The first window is gone before the second opens, so the place can only come back
        // through the file.
        window.reset();
        auto again = shown(true, kind);
        procedure::RestoreWindowPlace(*again, "BRD.INI", name);
        EXPECT_EQ(again->place(), place);
    });
}

// A place is where the window's outer frame goes, its title bar at the top of it; a window closed
// and opened again comes back exactly there, to the pixel.
TEST_F(WindowPlace, APlaceIsTheOuterFramesAndComesBackExactly) {
    struct Case {
        const char* name;
        std::optional<rt::Rect> moved; // else left at the defined place
        bool maximized = false;
    };
    // A width of 0 means the window is moved but not resized; only x and y of the wanted place are
    // compared, so the zeros are not checked.
    const std::vector<Case> cases = {
        {"at the defined place", std::nullopt},
        {"moved", rt::Rect{43, 57, 0, 0}},
        {"moved and resized", rt::Rect{71, 13, 133, 91}},
        {"maximised from a place of its own", rt::Rect{43, 57, 133, 91}, true},
    };
    const double ux = rt::Window::unitsX(placeWindow(true).font);
    const double uy = rt::Window::unitsY(placeWindow(true).font);
    forEachTopLevel(cases, [&](const Case& c, rt::WindowKind kind) {
        const std::string name = "Exact" + std::to_string(sections_++);
        auto window = shown(true, kind);
        if (c.moved) {
            window->moveTo(c.moved->x, c.moved->y);
            if (c.moved->w > 0)
                window->resizeTo(c.moved->w, c.moved->h);
        }
        support::runFor(std::chrono::milliseconds(5));
        // Taken before maximising, so it is the normal place that the reopened window must report
        // even while maximised.
        const rt::Rect place = window->place();
        const rt::Rect wanted = c.moved.value_or(Defined);
        EXPECT_EQ(place.x, wanted.x);
        EXPECT_EQ(place.y, wanted.y);
        const QRect outer = window->widget()->frameGeometry();
        // Units become pixels by rounding to the nearest, halves away from zero: with a unit of
        // 1.5 pixels, x = 43 gives 64.5 and so pixel 65.
        EXPECT_EQ(outer.topLeft(),
                  QPoint(int(std::lround(wanted.x * ux)), int(std::lround(wanted.y * uy))));
        EXPECT_LT(outer.top(), window->widget()->geometry().top()); // the title bar below it
        if (c.maximized) {
            window->setMaximized(true);
            support::runFor(std::chrono::milliseconds(5));
        }

        procedure::StoreWindowPlace(*window, "BRD.INI", name);
        window.reset();
        auto again = shown(true, kind);
        procedure::RestoreWindowPlace(*again, "BRD.INI", name);
        support::runFor(std::chrono::milliseconds(5));
        EXPECT_EQ(again->isMaximized(), c.maximized);
        EXPECT_EQ(again->place(), place);
        again->setMaximized(false);
        support::runFor(std::chrono::milliseconds(5));
        // Compares position and size in pixels, which catches a drift too small to change the
        // place in units.
        EXPECT_EQ(again->widget()->frameGeometry(), outer);
    });
}

TEST_F(WindowPlace, AChildStaysInsideTheFramesClientArea) {
    rt::WindowDef frameDef{.name = "PLACE$FRAME",
                           .kind = rt::WindowKind::AppFrame,
                           .title = "Frame",
                           .place = rt::Rect{5, 10, 345, 195},
                           .resizable = true};
    // Opened before the children and destroyed after them. Nothing handed to a child names this
    // frame, yet its client area is the one they are measured against.
    auto frameWindow = shown(frameDef);
    const std::vector<const char*> cases = {
        "XPosit=51\nYPosit=4\nWidth=9000\nHeight=9000",
        "XPosit=5000\nYPosit=3000\nWidth=102\nHeight=60",
        "XPosit=-50\nYPosit=-50\nWidth=102\nHeight=60",
    };
    for (const char* lines : cases) {
        SCOPED_TRACE(lines);
        const std::string name = section(lines);
        auto child = shown(placeWindow(true, rt::WindowKind::MdiChild));
        procedure::RestoreWindowPlace(*child, "BRD.INI", name);
        support::runFor(std::chrono::milliseconds(5));
        auto* sub = qobject_cast<QMdiSubWindow*>(child->widget());
        // The cast gives null when the child's widget is not an MDI subwindow; the assertion ends
        // the test before sub is used.
        ASSERT_NE(sub, nullptr);
        const QRect area = frameWindow->mdiArea()->viewport()->rect();
        // A subwindow's geometry is relative to the viewport holding it, and the viewport's rect
        // starts at 0,0, so the two compare directly.
        EXPECT_TRUE(area.contains(sub->geometry()))
            << sub->x() << "," << sub->y() << " " << sub->width() << "x" << sub->height() << " in "
            << area.width() << "x" << area.height();
    }
}

TEST_F(WindowPlace, StoreKeepsTheNormalPlaceOfAMaximisedWindow) {
    {
        auto window = shown(true);
        window->moveTo(40, 50);
        window->resizeTo(130, 90);
        window->setMaximized(true);
        // Storing ends the maximised state, yet the file below must say Maximize=Yes: what is
        // written is the state the window had on entry, along with its normal place.
        procedure::StoreWindowPlace(*window, "BRD.INI", "Stored");
        EXPECT_FALSE(window->isMaximized()); // taken out of the maximised state
    }
    QFile file(dir_.filePath("BRD.INI"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The whole file is compared, so the order of the keys, the spelling of Yes and the absence of
    // anything else are fixed too.
    EXPECT_EQ(file.readAll().toStdString(),
              "[Stored]\nMaximize=Yes\nXPosit=40\nYPosit=50\nWidth=130\nHeight=90\n");

    // Next time it opens maximised, and un-maximising returns it to where it was before.
    auto again = shown(true);
    procedure::RestoreWindowPlace(*again, "BRD.INI", "Stored");
    EXPECT_TRUE(again->isMaximized());
    again->setMaximized(false);
    support::runFor(std::chrono::milliseconds(5));
    EXPECT_EQ(again->place(), (rt::Rect{40, 50, 130, 90}));
}

// Storing writes the 0 as it is, and restoring then takes it for no place. The whole position is
// dropped with it: the window returns to 20,30, not to 0,50.
TEST_F(WindowPlace, StoredAtTheLeftEdgeComesBackAtTheDefinedPlace) {
    {
        auto window = shown(true);
        window->moveTo(0, 50);
        procedure::StoreWindowPlace(*window, "BRD.INI", "Edge");
    }
    EXPECT_EQ(rt::iniRead("BRD.INI", "Edge", "XPosit"), "0");
    auto again = shown(true);
    procedure::RestoreWindowPlace(*again, "BRD.INI", "Edge");
    EXPECT_EQ(again->place(), Defined);
}

} // namespace
