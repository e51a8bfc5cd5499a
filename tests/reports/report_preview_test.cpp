// REPORTPREVIEW driven through its toolbar as its user would, over pages of a known size.
#include "app/procedure/call.h"
#include "app/procedure/procedure_list.h"
#include "app/procedures/preview/REPORTPREVIEW.h"
#include "app/procedures/reports/choose_eqp_rpt.h"
#include "app/reports/preview_call.h"
#include "app/reports/report_procedure.h"
#include "tests/support/driver.h"
#include "tests/support/message_boxes.h"
#include "tests/support/run.h"
#include "tests/support/work_folder.h"
#include "toolkit/procedures/scheduler.h"
#include "toolkit/report/report_pages.h"
#include "toolkit/windows/std_actions.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QSpinBox>
#include <QTest>
#include <QWidget>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <vector>

namespace reports::testing {
namespace {

using namespace windows;
using support::Driver;
using support::runUntil;

// Carries the preview's result from the thread previewing() runs on to the test body. open() hands
// a pointer to it to that thread, and response() waits on done before it reads response. The -1
// stands until the preview has ended.
struct Ended {
    bool done = false;
    std::int32_t response = -1;
};

rt::Task<> previewing(PageQueue* queue, Ended* ended) {
    PreviewQueue = queue;
    procedure::CallResponse = -1;
    co_await rt::call(REPORTPREVIEW);
    ended->response = procedure::CallResponse;
    ended->done = true;
}

// Makes the window the active one and lets it take the focus event that brings (and its refresh)
// before the test types into it, as a user's first keystroke comes after the window is active.
void settle(rt::Window& window) {
    Driver(window).activate();
    support::settle();
}

class ReportPreview : public support::InWorkFolder {
protected:
    // Pages on letter paper (816 by 1056 at 96 dots per inch), each with its number in a box.
    static std::shared_ptr<rt::ReportPages> letterPages() {
        rt::ReportFonts fonts;
        fonts.add(QStringLiteral("Times New Roman"), 9, false);
        return std::make_shared<rt::ReportPages>(fonts.faces(), QSizeF(8500, 11000));
    }
    static rt::Page numbered(int n) {
        rt::Page page;
        page.number = n;
        page.items.push_back({rt::PageItem::Kind::Box, 0, 900, 800, 1000, 400, {}});
        page.items.push_back({rt::PageItem::Kind::Text, 0, 1000, 1000, 0, 0, QString::number(n)});
        return page;
    }
    void makePages(int count) {
        if (!pages_)
            pages_ = letterPages();
        for (int n = pages_->count() + 1; n <= count; ++n)
            ASSERT_TRUE(pages_->append(numbered(n)));
        pages_->finish();
        queue_.pages = pages_;
    }
    // Opens the preview over the pages; nullptr when no window opened.
    rt::Window* open(int pages) {
        makePages(pages);
        return openQueue();
    }
    // Opens the preview over the queue as it stands; nullptr when no window opened.
    rt::Window* openQueue() {
        rt::startChain([this] { return previewing(&queue_, &ended_); });
        if (queue_.count() == 0)
            return nullptr;
        rt::Window* window = support::waitForWindow(REPORTPREVIEW_WINDOW.name);
        if (window) {
            runUntil([&] { return !window->isControlHidden(PreviewImage); });
            settle(*window);
        }
        return window;
    }
    std::int32_t response() {
        EXPECT_TRUE(runUntil([&] { return ended_.done; })) << "the preview did not close";
        return ended_.response;
    }
    // The page the image control draws ("page 3").
    static int shownPage(const rt::Window& window) {
        const std::string name = window.text(PreviewImage);
        return name.rfind("page ", 0) == 0 ? std::stoi(name.substr(5)) : 0;
    }
    // Writes over the kept pages of block `block` (from 0) in their file.
    void damageBlock(int block) {
        QFile file(pages_->path());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // Each block is its unpacked size (4 bytes) and zlib's stream: spoil the stream's start.
        const std::uint64_t start = blockStart(block);
        ASSERT_TRUE(file.seek(qint64(start) + 4));
        file.write(QByteArray(16, 'x'));
    }
    // Where block `block` starts in the file: blocks lie end to end, so it is what the same pages
    // before it take in a copy.
    static std::uint64_t blockStart(int block) {
        std::shared_ptr<rt::ReportPages> copy = letterPages();
        std::uint64_t before = 0;
        for (int n = 1; n <= block * rt::ReportPages::PagesPerBlock; ++n) {
            EXPECT_TRUE(copy->append(numbered(n)));
            before = copy->bytesOnDisk();
        }
        return before;
    }
    static int number(const rt::Window& window, int control) {
        return std::stoi(window.text(control));
    }
    // Types a zoom and waits until the page is drawn at `shown` percent.
    static bool zoomTo(Driver& preview, const char* typed, int shown) {
        rt::Window& window = preview.window();
        const int natural = window.image(PreviewImage).naturalSize().w;
        preview.type(PreviewZoom, typed);
        return runUntil([&] {
            return std::abs(window.controlPlace(PreviewImage).w - natural * shown / 100.0) <= 1;
        });
    }

    std::shared_ptr<rt::ReportPages> pages_;
    PageQueue queue_;
    Ended ended_;
};

TEST_F(ReportPreview, AnEmptyQueueShowsNoWindowAndCancels) {
    EXPECT_EQ(open(0), nullptr);
    EXPECT_EQ(response(), procedure::ResponseCancelled);
    EXPECT_EQ(support::openWindow(REPORTPREVIEW_WINDOW.name), nullptr);
}

// Which page buttons a page count and a page leave enabled, after opening and after moving.
TEST_F(ReportPreview, PageButtonsFollowThePage) {
    struct Case {
        int pages;
        std::vector<int> pressed;
        int page;
        bool firstAndPrev, nextAndLast;
    };
    const Case cases[] = {
        {1, {}, 1, false, false},
        {3, {}, 1, false, true},
        {3, {PreviewNextPage}, 2, true, true},
        {3, {PreviewLastPage}, 3, true, false},
        {3, {PreviewNextPage, PreviewNextPage}, 3, true, false},
        {3, {PreviewLastPage, PreviewPrevPage}, 2, true, true},
        {3, {PreviewLastPage, PreviewFirstPage}, 1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("pages " + std::to_string(c.pages) + ", pressed " +
                     std::to_string(c.pressed.size()) + " buttons to page " +
                     std::to_string(c.page));
        support::WorkFolder folder;
        queue_ = {};
        pages_.reset();
        ended_ = {};
        rt::Window* window = open(c.pages);
        ASSERT_NE(window, nullptr);
        Driver preview(*window);
        EXPECT_EQ(window->text(PreviewPageOf), "of  " + std::to_string(c.pages));
        for (std::size_t i = 0; i < c.pressed.size(); ++i) {
            preview.press(c.pressed[i]);
            const int before = shownPage(*window);
            if (i + 1 < c.pressed.size())
                runUntil([&] { return shownPage(*window) != before; });
        }
        EXPECT_TRUE(runUntil([&] { return shownPage(*window) == c.page; }));
        EXPECT_EQ(shownPage(*window), c.page);
        EXPECT_EQ(number(*window, PreviewPage), c.page);
        for (int button : {PreviewFirstPage, PreviewPrevPage})
            EXPECT_EQ(preview.canPress(button), c.firstAndPrev) << button;
        for (int button : {PreviewNextPage, PreviewLastPage})
            EXPECT_EQ(preview.canPress(button), c.nextAndLast) << button;
        preview.press(PreviewExit);
        EXPECT_EQ(response(), procedure::ResponseCancelled);
    }
}

TEST_F(ReportPreview, ThePageOpensAsWideAsTheWindowInAFrameTwoUnitsLarger) {
    rt::Window* window = open(2);
    ASSERT_NE(window, nullptr);
    const rt::Rect natural = window->image(PreviewImage).naturalSize();
    const rt::Rect image = window->controlPlace(PreviewImage);
    const rt::Rect frame = window->controlPlace(PreviewFrame);
    const rt::Rect view = window->scrollPosition();
    EXPECT_EQ(image.x, 1);
    EXPECT_EQ(image.y, 1);
    EXPECT_NEAR(frame.w, image.w + 2, 1);
    EXPECT_NEAR(frame.h, image.h + 2, 1);
    EXPECT_LE(frame.w, view.w) << "no sideways scrolling at fit width";
    EXPECT_GT(frame.w, view.w * 9 / 10);
    EXPECT_NEAR(number(*window, PreviewZoom), image.w * 100.0 / natural.w, 1)
        << "the zoom shows the factor";

    Driver preview(*window);
    preview.activate();
    EXPECT_EQ(rt::activeHelpContext(), "") << "F1 opens the help at its contents";
    preview.press(PreviewFitHeight);
    EXPECT_TRUE(runUntil([&] { return window->controlPlace(PreviewImage) != image; }));
    const rt::Rect tall = window->controlPlace(PreviewFrame);
    EXPECT_LE(tall.h, window->scrollPosition().h) << "the whole page height in view";
    EXPECT_GT(tall.h, window->scrollPosition().h * 9 / 10);
    preview.press(PreviewFitWidth);
    EXPECT_TRUE(runUntil([&] { return window->controlPlace(PreviewImage) == image; }));
    preview.press(PreviewExit);
    EXPECT_EQ(response(), procedure::ResponseCancelled);
}

// The window's defined size is wider and taller than a small screen (or one scaled 2x): it opens
// inside the screen, shrunk to it, with the page fitted to what shows.
TEST_F(ReportPreview, OpensWholeOnAScreenSmallerThanItsDefinedSize) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const rt::WindowDef& def = REPORTPREVIEW_WINDOW;
    ASSERT_GT(rt::Window::unitsX(def.font) * def.place->w, screen.width())
        << "the screen must be smaller than the window for this test";
    rt::Window* window = open(2);
    ASSERT_NE(window, nullptr);
    const QRect outer = window->widget()->frameGeometry();
    EXPECT_TRUE(screen.contains(outer)) << "window at " << outer.x() << "," << outer.y() << " "
                                        << outer.width() << "x" << outer.height();
    EXPECT_LE(window->controlPlace(PreviewFrame).w, window->scrollPosition().w)
        << "fit width fits the window as it was shrunk";
    Driver(*window).press(PreviewExit);
    EXPECT_EQ(response(), procedure::ResponseCancelled);
}

// Typed zooms are brought into 25 to 250; the image follows the percentage.
TEST_F(ReportPreview, TypedZoomsAreBroughtIntoRange) {
    rt::Window* window = open(1);
    ASSERT_NE(window, nullptr);
    Driver preview(*window);
    struct Case {
        const char* typed;
        int shown;
    };
    for (const Case c : {Case{"400", 250}, Case{"10", 25}, Case{"100", 100}, Case{"135", 135}}) {
        SCOPED_TRACE(c.typed);
        EXPECT_TRUE(zoomTo(preview, c.typed, c.shown));
        EXPECT_EQ(number(*window, PreviewZoom), c.shown);
    }
    preview.press(PreviewPrint);
    EXPECT_EQ(response(), procedure::ResponseCompleted);
}

// A burst of arrow clicks costs one change, 0.3 second after the last click.
TEST_F(ReportPreview, QuickArrowClicksChangeThePageOnce) {
    rt::Window* window = open(6);
    ASSERT_NE(window, nullptr);
    Driver preview(*window);
    std::set<int> seen;
    for (int i = 0; i < 3; ++i)
        preview.arrow(PreviewPage, +1);
    EXPECT_EQ(shownPage(*window), 1) << "not before the deadline";
    EXPECT_TRUE(runUntil([&] {
        seen.insert(shownPage(*window));
        return shownPage(*window) == 4;
    }));
    EXPECT_EQ(seen, (std::set<int>{1, 4})) << "no page in between";

    // The zoom's arrows the same way: 5 steps of 5 from where it stood.
    const int before = number(*window, PreviewZoom);
    const int width = window->controlPlace(PreviewImage).w;
    for (int i = 0; i < 2; ++i)
        preview.arrow(PreviewZoom, +1);
    EXPECT_EQ(window->controlPlace(PreviewImage).w, width);
    EXPECT_TRUE(runUntil([&] { return window->controlPlace(PreviewImage).w != width; }));
    EXPECT_EQ(number(*window, PreviewZoom), before + 10);

    preview.type(PreviewPage, "9");
    EXPECT_TRUE(runUntil([&] { return shownPage(*window) == 6; }))
        << "a page beyond the last is the last";
    EXPECT_EQ(number(*window, PreviewPage), 6);
    preview.type(PreviewPage, "0");
    EXPECT_TRUE(runUntil([&] { return shownPage(*window) == 1; }));
    EXPECT_EQ(number(*window, PreviewPage), 1);
    window->postClose(); // the window's close box
    EXPECT_EQ(response(), procedure::ResponseCancelled);
}

TEST_F(ReportPreview, EveryZoomChangeBringsTheViewBackToTheTopLeft) {
    rt::Window* window = open(2);
    ASSERT_NE(window, nullptr);
    Driver preview(*window);
    ASSERT_TRUE(zoomTo(preview, "250", 250));
    for (int action : {PreviewFitWidth, PreviewFitHeight, PreviewZoom}) {
        SCOPED_TRACE(action);
        window->scrollTo(10000, 10000);
        ASSERT_GT(window->scrollPosition().y, 0);
        if (action == PreviewZoom)
            preview.type(PreviewZoom, "200");
        else
            preview.press(action);
        EXPECT_TRUE(runUntil(
            [&] { return window->scrollPosition().x == 0 && window->scrollPosition().y == 0; }));
        if (action != PreviewZoom) { // back to a page larger than the window
            ASSERT_TRUE(zoomTo(preview, "250", 250));
        }
    }
    preview.press(PreviewExit);
    EXPECT_EQ(response(), procedure::ResponseCancelled);
}

// The preview opens on the first page while the run lays out more on every tick of its timer: the
// count and the page buttons follow; a run that stops short closes the preview, printing nothing.
TEST_F(ReportPreview, PagesLaidOutWhileItShowsAreAddedToTheCount) {
    for (const bool stopsShort : {false, true}) {
        SCOPED_TRACE(stopsShort);
        support::WorkFolder folder;
        pages_ = letterPages();
        ended_ = {};
        ASSERT_TRUE(pages_->append(numbered(1)));
        int asked = 0;
        queue_.pages = pages_;
        queue_.more = [&] {
            ++asked;
            if (stopsShort && pages_->count() == 2)
                return false;
            if (!pages_->append(numbered(pages_->count() + 1)))
                return false;
            if (pages_->count() == 5)
                pages_->finish();
            return true;
        };
        rt::Window* window = openQueue();
        ASSERT_NE(window, nullptr);
        Driver preview(*window);
        if (stopsShort) {
            EXPECT_EQ(response(), procedure::ResponseCancelled);
            EXPECT_EQ(pages_->count(), 2);
            continue;
        }
        EXPECT_TRUE(runUntil([&] { return window->text(PreviewPageOf) == "of  5"; }));
        EXPECT_EQ(shownPage(*window), 1) << "the page shown stays";
        EXPECT_TRUE(preview.canPress(PreviewNextPage));
        const int calls = asked;
        support::settle();
        EXPECT_EQ(asked, calls) << "no more asked once the pages are finished";
        preview.press(PreviewLastPage);
        EXPECT_TRUE(runUntil([&] { return shownPage(*window) == 5; }));
        EXPECT_FALSE(preview.canPress(PreviewNextPage));
        preview.press(PreviewPrint);
        EXPECT_EQ(response(), procedure::ResponseCompleted);
    }
    queue_ = {};
}

// A page that cannot be read back from the kept pages is reported when it is shown, and its
// place says so instead of standing blank; the pages that can be read show as before.
TEST_F(ReportPreview, APageThatCannotBeReadBackIsReported) {
    constexpr int Block = rt::ReportPages::PagesPerBlock;
    makePages(Block * 2 + 3);
    damageBlock(1); // pages Block + 1 to 2 * Block
    support::MessageBoxes boxes;
    for (int page : {Block + 1, Block * 2})
        boxes.expect("Report Preview",
                     ::testing::Eq("Page " + std::to_string(page) +
                                   " cannot be shown: it could not be read back from " +
                                   pages_->path().toStdString() + "."),
                     rt::ButtonOk);
    rt::Window* window = openQueue();
    ASSERT_NE(window, nullptr);
    Driver preview(*window);
    EXPECT_TRUE(boxes.shown().empty()); // page 1 reads
    // What the page's place shows: something drawn on it, or nothing.
    auto drawn = [&] {
        const QImage shot = window->controlWidget(PreviewImage)->grab().toImage();
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (qGray(shot.pixel(x, y)) < 128)
                    return true;
        return false;
    };
    int said = 0;
    for (int page : {Block + 1, Block * 2, Block * 2 + 1}) {
        SCOPED_TRACE(page);
        preview.type(PreviewPage, std::to_string(page));
        EXPECT_TRUE(runUntil([&] { return shownPage(*window) == page; }));
        if (page <= Block * 2) {
            ++said;
        }
        EXPECT_TRUE(runUntil([&] { return boxes.shown().size() == std::size_t(said); }));
        EXPECT_TRUE(drawn());
    }
    boxes.verify();
    preview.press(PreviewExit);
    EXPECT_EQ(response(), procedure::ResponseCancelled);
}

// When the first page cannot be read back, the window says so as it opens; the page still opens
// as wide as the window, in the paper's shape.
TEST_F(ReportPreview, AnUnreadableFirstPageStillOpensAsWideAsTheWindow) {
    makePages(rt::ReportPages::PagesPerBlock + 1);
    damageBlock(0);
    support::MessageBoxes boxes;
    boxes.expect("Report Preview",
                 ::testing::Eq("Page 1 cannot be shown: it could not be read back from " +
                               pages_->path().toStdString() + "."),
                 rt::ButtonOk);
    rt::Window* window = openQueue();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(runUntil([&] { return boxes.allShown(); }));
    EXPECT_EQ(shownPage(*window), 1);
    const rt::Rect view = window->scrollPosition();
    const rt::Rect image = window->controlPlace(PreviewImage);
    EXPECT_LE(image.w + 2, view.w);
    EXPECT_GT(image.w, view.w * 3 / 4);
    const rt::Rect natural = window->image(PreviewImage).naturalSize();
    EXPECT_NEAR(image.w, natural.w * number(*window, PreviewZoom) / 100.0, 2);
    EXPECT_NEAR(image.h, natural.h * number(*window, PreviewZoom) / 100.0, 3);
    EXPECT_NEAR(double(natural.h) / natural.w, 11.0 / 8.5, 0.02);
    Driver(*window).press(PreviewExit);
    EXPECT_EQ(response(), procedure::ResponseCancelled);
}

// Page Up and Page Down turn the pages, reading a page taller than the view to its end first;
// Ctrl+Home and Ctrl+End go to the first and last page; + and - zoom by the spin's steps. The keys
// work whichever toolbar control has the focus.
TEST_F(ReportPreview, PageKeysTurnThePagesAndPlusAndMinusZoom) {
    rt::Window* window = open(3);
    ASSERT_NE(window, nullptr);
    Driver preview(*window);
    // The focus by turns on a button and in the page spin, whose line would take Page Up, Ctrl+End
    // and the signs for itself.
    int presses = 0;
    auto press = [&](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        window->select(presses++ % 2 ? PreviewPage : PreviewExit);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
        EXPECT_TRUE(preview.settle());
    };
    const int fitted = number(*window, PreviewZoom);
    press(Qt::Key_Minus);
    const int below = ((fitted + 4) / 5 - 1) * 5; // the step below the fitted zoom
    EXPECT_EQ(number(*window, PreviewZoom), below);
    press(Qt::Key_Plus);
    press(Qt::Key_Plus);
    EXPECT_EQ(number(*window, PreviewZoom), below + 10);

    ASSERT_TRUE(zoomTo(preview, "200", 200));
    ASSERT_LT(window->scrollPosition().h, window->controlPlace(PreviewFrame).h)
        << "a page taller than the view";
    int downs = 0;
    while (shownPage(*window) == 1 && downs < 20) {
        const int before = window->scrollPosition().y;
        press(Qt::Key_PageDown);
        ++downs;
        if (shownPage(*window) == 1) {
            EXPECT_GT(window->scrollPosition().y, before) << "scrolls while there is more below";
        }
    }
    EXPECT_GT(downs, 1) << "the page was read to its end before turning";
    EXPECT_EQ(shownPage(*window), 2);
    EXPECT_EQ(number(*window, PreviewPage), 2);
    EXPECT_EQ(window->scrollPosition().y, 0) << "the next page from its top";
    press(Qt::Key_PageUp);
    EXPECT_EQ(shownPage(*window), 1);
    EXPECT_GT(window->scrollPosition().y, 0) << "back at the end of the page before";

    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        int page;
    };
    for (const Case c :
         {Case{Qt::Key_End, Qt::ControlModifier, 3}, Case{Qt::Key_PageDown, Qt::NoModifier, 3},
          Case{Qt::Key_Home, Qt::ControlModifier, 1}, Case{Qt::Key_PageUp, Qt::NoModifier, 1}}) {
        SCOPED_TRACE(c.key);
        press(c.key, c.modifiers);
        if (c.key == Qt::Key_PageDown) // from the top of the last page down to its end
            while (window->scrollPosition().y + window->scrollPosition().h <
                   window->controlPlace(PreviewFrame).h - 1)
                press(Qt::Key_PageDown);
        EXPECT_EQ(shownPage(*window), c.page);
        EXPECT_EQ(number(*window, PreviewPage), c.page);
    }
    preview.press(PreviewExit);
    EXPECT_EQ(response(), procedure::ResponseCancelled);
}

// A report of many pages: the page spin, its "of" text and the zoom spin show their numbers whole,
// side by side, and a typed page number of five digits goes to that page.
TEST_F(ReportPreview, ThePageSpinAndItsCountHoldEveryPageNumber) {
    for (const int pages : {1432, 123456}) {
        SCOPED_TRACE(pages);
        support::WorkFolder folder;
        queue_ = {};
        pages_.reset();
        ended_ = {};
        makePages(pages);
        rt::Window* window = openQueue();
        ASSERT_NE(window, nullptr);
        Driver preview(*window);
        preview.press(PreviewLastPage);
        EXPECT_TRUE(runUntil([&] { return number(*window, PreviewPage) == pages; }));
        preview.type(PreviewPage, std::to_string(pages - 232));
        EXPECT_TRUE(runUntil([&] { return number(*window, PreviewPage) == pages - 232; }));
        preview.type(PreviewPage, "1200");
        EXPECT_TRUE(runUntil([&] { return number(*window, PreviewPage) == 1200; }));

        auto* page = qobject_cast<QSpinBox*>(window->controlWidget(PreviewPage));
        auto* zoom = qobject_cast<QSpinBox*>(window->controlWidget(PreviewZoom));
        auto* of = qobject_cast<QLabel*>(window->controlWidget(PreviewPageOf));
        ASSERT_TRUE(page && zoom && of);
        const std::string count = "of  " + std::to_string(pages);
        EXPECT_EQ(of->text().toStdString(), count);
        EXPECT_GE(of->contentsRect().width(),
                  QFontMetrics(of->font()).horizontalAdvance(of->text()));
        auto holds = [](QSpinBox* spin, const QString& widest) {
            const QLineEdit* edit = spin->findChild<QLineEdit*>();
            return edit &&
                   edit->width() - 4 >= QFontMetrics(edit->font()).horizontalAdvance(widest);
        };
        EXPECT_TRUE(holds(page, QString::number(pages)));
        EXPECT_TRUE(holds(zoom, QStringLiteral("250")));
        // Side by side on the toolbar, none under another.
        std::vector<QWidget*> bar;
        for (int control = PreviewFitWidth; control <= PreviewExit; ++control)
            bar.push_back(window->controlWidget(control));
        for (std::size_t i = 0; i < bar.size(); ++i)
            for (std::size_t j = i + 1; j < bar.size(); ++j)
                EXPECT_FALSE(bar[i]->geometry().intersects(bar[j]->geometry()))
                    << "toolbar controls " << i + 1 << " and " << j + 1 << " overlap";
        preview.press(PreviewExit);
        EXPECT_EQ(response(), procedure::ResponseCancelled);
    }
}

} // namespace
} // namespace reports::testing
