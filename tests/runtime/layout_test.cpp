// How a window lays out what the definitions describe: a toolbar strip of its own, a client area
// that scrolls, image controls the procedure places and sizes, and the status-bar text of the
// control with the focus.
#include "tests/support/driver.h"
#include "tests/support/event_log.h"
#include "tests/support/run.h"
#include "tests/support/work_folder.h"
#include "toolkit/windows/window.h"

#include <QAbstractButton>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

using rt::EventKind;
using support::runUntil;
using Kinds = std::vector<std::pair<EventKind, int>>;
using namespace rt::def;

// As the report preview lays out: icon buttons and a spin box on the toolbar, a framed page image
// in a client area that scrolls.
rt::WindowDef previewLike() {
    // Places are x, y, width and height in layout units, not pixels. The toolbar controls are at
    // most 14 high and start 1 or 3 down, so they fit the strip of 18. Box 13 frames image 14 with
    // one unit to spare on each side: the image runs from 1 to 9 inside a box from 0 to 10.
    return {.name = "PREVIEW$LIKE",
            .kind = rt::WindowKind::Ordinary,
            .title = "Report Preview",
            .place = rt::Rect{0, 0, 200, 120},
            .resizable = true,
            .controls = {iconButton(1, {2, 1, 14, 14}, "WIDTH.ICO", "Fit width").inToolbar(),
                         spin(3, {34, 1, 22, 14}, "N3", {25, 250, 5}).inToolbar(),
                         text(4, {58, 3}, "%").inToolbar(), box(13, {0, 0, 10, 10}).bordered(),
                         image(14, {1, 1, 8, 8})},
            .scrollable = true,
            .toolbarHeight = 18};
}

class Layout : public support::InWorkFolder {
protected:
    // A page image of 300 by 400 pixels in the work folder.
    std::string pageFile() {
        // The sides differ on purpose, so a width taken for a height would show in the sizes
        // checked later.
        QImage page(300, 400, QImage::Format_RGB32);
        page.fill(Qt::white);
        const std::string path = (dir() / "page1.png").string();
        // EXPECT and not ASSERT, because an ASSERT macro returns without a value and cannot stand
        // in a function that returns a string.
        EXPECT_TRUE(page.save(QString::fromStdString(path)));
        return path;
    }
};

TEST_F(Layout, ToolbarControlsSitOnTheStripAndRaiseTheirEvents) {
    auto window = rt::Window::create(previewLike());
    window->show();
    support::EventLog log;
    log.start(*window);
    QWidget* button = window->controlWidget(1);
    // The parent widget tells where a control was put: button 1 must hang on another widget than
    // the client, image 14 directly on the client.
    EXPECT_NE(button->parentWidget(), window->client()) << "on the toolbar, not the client";
    EXPECT_EQ(button->toolTip(), "Fit width");
    EXPECT_EQ(window->controlWidget(14)->parentWidget(), window->client());
    // Client places start below the toolbar.
    EXPECT_GE(window->client()->mapTo(window->widget(), QPoint(0, 0)).y(),
              button->parentWidget()->height());
    support::Driver(*window).press(1);
    EXPECT_TRUE(runUntil([&] {
        // Each poll takes the events that have come since the last one, so other events around the
        // press are passed over until Accepted from control 1 turns up.
        for (const auto& e : log.takeKinds())
            if (e == std::pair{EventKind::Accepted, 1})
                return true;
        return false;
    }));
    // The close is only posted, so events must run before it takes effect. Waiting for the log to
    // end lets the window finish while both the log and the window still exist.
    window->postClose();
    runUntil([&] { return log.ended(); });
}

TEST_F(Layout, AnImageReportsItsNaturalSizeAndTheClientScrollsToReachIt) {
    auto window = rt::Window::create(previewLike());
    window->show();
    // The reference is kept across the text changes below, so every size is read from the same
    // control object.
    rt::ImageControl& page = window->image(14);
    EXPECT_EQ(page.naturalSize(), (rt::Rect{})) << "no file yet";
    // For an image control the text is the path of its file, so setting it loads the page.
    window->setText(14, pageFile());
    const rt::Rect natural = page.naturalSize();
    // The window definition names no font, so the default one gives the size of a unit here.
    const rt::FontDef font;
    // The natural size is in units, rounded to the nearest: with 1.5 pixels to the unit, 300
    // pixels would make 200.
    EXPECT_EQ(natural.w, int(std::lround(300 / rt::Window::unitsX(font))));
    EXPECT_EQ(natural.h, int(std::lround(400 / rt::Window::unitsY(font))));

    // The procedure places the page at twice its size with the frame round it.
    window->setControlPlace(14, {1, 1, natural.w * 2, natural.h * 2});
    // The frame is two units larger than the page and starts one unit before it. With a natural
    // width of 200 the page runs from 1 to 401 and the frame from 0 to 402.
    window->setControlPlace(13, {0, 0, natural.w * 2 + 2, natural.h * 2 + 2});
    EXPECT_EQ(window->controlPlace(14), (rt::Rect{1, 1, natural.w * 2, natural.h * 2}));
    window->scrollTo(natural.w, natural.h);
    support::runFor(std::chrono::milliseconds(20));
    const rt::Rect view = window->scrollPosition();
    // Only a position beyond zero is asked for, in both directions, because how far the client can
    // scroll depends on the room left in it.
    EXPECT_GT(view.x, 0);
    EXPECT_GT(view.y, 0);
    window->scrollTo(0, 0);
    EXPECT_EQ(window->scrollPosition().x, 0);
    EXPECT_EQ(window->scrollPosition().y, 0);

    // A path with no file behind it must drop the size of the earlier page, not keep it.
    window->setText(14, (dir() / "missing.png").string());
    EXPECT_EQ(page.naturalSize(), (rt::Rect{}));
}

rt::WindowDef frameDef() {
    return {.name = "STATUS$FRAME",
            .kind = rt::WindowKind::AppFrame,
            .title = "Frame",
            .place = rt::Rect{0, 0, 400, 250},
            .resizable = true,
            .toolbarHeight = 10,
            .statusZones = {-1, 30}};
}

TEST_F(Layout, TheFocusedControlsStatusTextShowsInTheFramesStatusBar) {
    // The frame is created and shown first, and nothing hands it to the child: the child's status
    // text has to find its way to the frame by itself.
    auto frame = rt::Window::create(frameDef());
    frame->show();
    // The list and the entry carry a status text and the button none. The steps below compare
    // these texts letter by letter, so a change in one place needs the same change in the other.
    const rt::WindowDef childDef{
        .name = "STATUS$CHILD",
        .kind = rt::WindowKind::MdiChild,
        .title = "Child",
        .place = rt::Rect{5, 5, 150, 80},
        .controls = {list(1, {4, 4, 100, 40}, "60L@s15@").status("Equipment Records By Catagory"),
                     entry(2, {4, 50, 60, 12}, "s15").status("Locate Catagory"),
                     button(3, {70, 50, 40, 12}, "Close")}};
    auto child = rt::Window::create(childDef);
    child->show();
    support::Driver driver(*child);
    driver.activate();
    // The button comes after the entry, so the empty text proves that the old one was cleared.
    // Going back to the entry then proves that its text returns.
    const std::vector<std::pair<int, std::string>> steps = {{1, "Equipment Records By Catagory"},
                                                            {2, "Locate Catagory"},
                                                            {3, ""},
                                                            {2, "Locate Catagory"}};
    for (const auto& [control, text] : steps) {
        SCOPED_TRACE(control);
        child->select(control);
        // The text may arrive after the focus has moved, so each step polls for up to three
        // seconds and prints what the bar shows if it fails.
        EXPECT_TRUE(
            runUntil([&] { return frame->statusText(1) == text; }, std::chrono::milliseconds(3000)))
            << frame->statusText(1);
    }
}

} // namespace
