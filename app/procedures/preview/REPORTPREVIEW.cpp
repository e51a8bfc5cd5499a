// REPORTPREVIEW: the pages of a report run, one at a time, with zoom and page controls; print
// answers ResponseCompleted, which tells the report to send the pages it previewed. Each page is
// drawn from its layout at the zoom and the screen's pixel ratio; while the run is still laying
// out pages, the timer asks it for more and the page count grows.
#include "app/procedures/preview/REPORTPREVIEW.h"

#include "app/procedure/procedure.h"
#include "app/procedure/procedure_list.h"
#include "app/procedure/window_place.h"
#include "app/reports/preview_call.h"
#include "core/values/date.h"
#include "toolkit/report/report_pages.h"
#include "toolkit/windows/message.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <algorithm>
#include <cmath>
#include <utility>

namespace windows {

using namespace rt::def;

const rt::WindowDef REPORTPREVIEW_WINDOW = {
    .name = "REPORTPREVIEW$WINDOW",
    .kind = rt::WindowKind::Ordinary,
    .title = "Report Preview",
    .place = rt::Rect{0, 0, 560, 400},
    .font = {"Times New Roman", 9},
    .icon = "PREVIEW.ICO",
    .timer = 1,
    .resizable = true,
    .maximizeBox = true,
    .controls =
        {
            iconButton(PreviewFitWidth, {2, 1, 14, 14}, "WIDTH.ICO", "Fit the page width")
                .inToolbar(),
            iconButton(PreviewFitHeight, {18, 1, 14, 14}, "HEIGHT.ICO", "Fit the page height")
                .inToolbar(),
            spin(PreviewZoom, {34, 1, 22, 14}, "N3", {25, 250, 5}).named("Zoom").inToolbar(),
            text(PreviewPercentSign, {58, 3}, "%").withFont({"Arial", 14}).inToolbar(),
            iconButton(PreviewFirstPage, {74, 1, 10, 14}, "FIRSTPAGE.ICO", "First page")
                .inToolbar(),
            iconButton(PreviewPrevPage, {86, 1, 14, 14}, "PREVPAGE.ICO", "Previous page")
                .inToolbar(),
            iconButton(PreviewNextPage, {102, 1, 14, 14}, "NEXTPAGE.ICO", "Next page").inToolbar(),
            iconButton(PreviewLastPage, {118, 1, 10, 14}, "LASTPAGE.ICO", "Last page").inToolbar(),
            // Any page number a report can reach; the box widens with its upper bound.
            spin(PreviewPage, {130, 1, 22, 14}, "n7", {1, 1, 1}).named("Page").inToolbar(),
            text(PreviewPageOf, {154, 4, 0, 10}, "of  1").inToolbar(),
            iconButton(PreviewPrint, {180, 1, 14, 14}, "PRINTIT.ICO", "Print the report")
                .inToolbar(),
            iconButton(PreviewExit, {198, 1, 14, 14}, "EXIT.ICO", "Leave without printing")
                .inToolbar(),
            box(PreviewFrame, {0, 0, 10, 10}).bordered(),
            image(PreviewImage, {1, 1, 8, 8}),
        },
    .scrollable = true,
    .toolbarHeight = PreviewToolbarHeight,
};

} // namespace windows

namespace reports {
namespace {

using namespace windows;

constexpr int MinZoom = 25;  // hundredths
constexpr int MaxZoom = 250; // hundredths
constexpr int Delay = 30;    // hundredths of a second after the last arrow click

// A deadline on the time of day; 0 for none. One that lies further ahead than the delay can
// only mean the clock passed midnight since it was set.
bool passed(rt::TimeOfDay deadline) {
    const rt::TimeOfDay time = rt::now().time;
    return time >= deadline || deadline - time > Delay;
}

rt::TimeOfDay deadlineFromNow() {
    return std::max<rt::TimeOfDay>(1, rt::now().time + Delay);
}

// A factor of the page's natural size in hundredths, as the factors' two decimals hold it; cut
// rather than rounded, so that a fitted page never needs scrolling on that axis.
int factorOf(double ratio) {
    return std::max(1, int(std::floor(ratio * 100)));
}

class Preview {
public:
    explicit Preview(PageQueue queue) : queue_(std::move(queue)), proc_("REPORTPREVIEW") {
        proc_.keepsPlace = false;
    }
    rt::Task<> go();

private:
    rt::Task<> body();
    void open();
    void showPage(int n);
    void morePages();
    void showCount();
    void goTo(int n);
    void applyZoom();
    void timer();
    void key(int key);

    PageQueue queue_; // holds the pages while the run may let go of them
    procedure::Procedure proc_;
    rt::Window* window_ = nullptr;
    std::int32_t page_ = 1;
    std::int32_t zoomPercent_ = 100;
    int zoom_ = 100; // the zoom factor in hundredths
    int fitWidth_ = 100, fitHeight_ = 100;
    int pageWidth_ = 0, pageHeight_ = 0; // natural, in window units
    rt::TimeOfDay zoomDeadline_ = 0, pageDeadline_ = 0;
    int unreadable_ = 0; // a page just shown that could not be read back; 0 none
    int counted_ = 0;    // the pages the count shows
    bool opened_ = false;

    int pages() const { return queue_.count(); }
};

rt::Task<> Preview::go() {
    window_ = &proc_.createWindow(REPORTPREVIEW_WINDOW, {rt::bindWhole(PreviewZoom, zoomPercent_),
                                                         rt::bindWhole(PreviewPage, page_)});
    co_await proc_.run([this] { return body(); });
}

rt::Task<> Preview::body() {
    proc_.begin();
    rt::Window& w = *window_;
    showCount();
    w.setControlHidden(PreviewImage, true);
    w.setAlertKeys({rt::KeyPageUp, rt::KeyPageDown, rt::KeyCtrlHome, rt::KeyCtrlEnd, rt::KeyPlus,
                    rt::KeyMinus});
    proc_.showWindow(false);
    // Its defined size is larger than a small or scaled screen.
    procedure::KeepWindowInReach(w);
    while (co_await w.nextEvent()) {
        const int control = w.control();
        switch (w.event()) {
        case rt::EventKind::OpenWindow:
            if (!proc_.FirstDisplayDone)
                open();
            proc_.windowEvent();
            break;
        case rt::EventKind::Timer:
            timer();
            break;
        case rt::EventKind::AlertKey:
            key(w.current().code);
            break;
        case rt::EventKind::NewSelection:
            if (control == PreviewZoom)
                zoomDeadline_ = deadlineFromNow();
            else if (control == PreviewPage)
                pageDeadline_ = deadlineFromNow();
            break;
        case rt::EventKind::Accepted:
            switch (control) {
            case PreviewFitWidth:
            case PreviewFitHeight:
                zoom_ = control == PreviewFitWidth ? fitWidth_ : fitHeight_;
                applyZoom();
                break;
            case PreviewZoom:
                zoomDeadline_ = 0;
                zoom_ = std::clamp(int(zoomPercent_), MinZoom, MaxZoom);
                applyZoom();
                break;
            case PreviewFirstPage:
                goTo(1);
                break;
            case PreviewPrevPage:
                goTo(page_ > 1 ? page_ - 1 : page_);
                break;
            case PreviewNextPage:
                goTo(page_ < pages() ? page_ + 1 : page_);
                break;
            case PreviewLastPage:
                goTo(pages());
                break;
            case PreviewPage:
                pageDeadline_ = 0;
                page_ = std::clamp(int(page_), 1, pages());
                w.display(PreviewPage);
                showPage(page_);
                break;
            case PreviewPrint:
                proc_.ProcResponse = procedure::ResponseCompleted;
                w.postClose();
                break;
            case PreviewExit:
                w.postClose();
                break;
            default:
                break;
            }
            break;
        default:
            proc_.windowEvent();
            break;
        }
        if (unreadable_ != 0) {
            const int n = std::exchange(unreadable_, 0);
            co_await rt::message(rt::MessageDef(
                "Report Preview", "Page " + std::to_string(n) +
                                      " cannot be shown: it could not be read back from " +
                                      queue_.pages->path().toStdString() + "."));
        }
    }
}

// Page 1 as wide as the window; the page's natural size and the fit factors are taken once.
void Preview::open() {
    rt::Window& w = *window_;
    page_ = 1;
    w.spin(PreviewPage).setUpperBound(pages());
    showPage(1);
    const rt::Rect natural = w.image(PreviewImage).naturalSize();
    pageWidth_ = std::max(1, natural.w);
    pageHeight_ = std::max(1, natural.h);
    // The view less the frame, and less the vertical scroll bar a page taller than the window
    // brings, so that a page fitted to the width needs no sideways scrolling.
    const rt::Rect view = w.scrollPosition();
    const double scrollBar = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent) /
                             rt::Window::unitsX(w.definition().font);
    fitWidth_ = factorOf((view.w - 2 - scrollBar) / pageWidth_);
    fitHeight_ = factorOf((view.h - 2.0) / pageHeight_);
    zoom_ = fitWidth_;
    applyZoom();
    w.setControlHidden(PreviewImage, false);
    opened_ = true;
}

void Preview::showPage(int n) {
    rt::Window& w = *window_;
    w.setControlDisabled(PreviewFirstPage, n == 1);
    w.setControlDisabled(PreviewPrevPage, n == 1);
    // The paper's size at 96 dots per inch, as the window's units measure a screen.
    const std::shared_ptr<const rt::ReportPages>& kept = queue_.pages;
    const QSizeF natural = kept->paper() * (96 / 1000.0);
    std::optional<rt::Page> page = kept->page(n);
    const std::string name = "page " + std::to_string(n);
    if (!page) {
        unreadable_ = n; // said once the event is handled, rather than shown as a blank page
        w.image(PreviewImage).setDrawing(name, natural, {});
    } else {
        w.image(PreviewImage)
            .setDrawing(name, natural,
                        [kept, page = std::move(*page)](QPainter& painter, QSizeF size,
                                                        const QRectF& visible) {
                            rt::drawPageScaled(painter, page, kept->fonts(),
                                               size.width() * 1000 / kept->paper().width(),
                                               visible);
                        });
    }
    w.setControlDisabled(PreviewNextPage, n == pages());
    w.setControlDisabled(PreviewLastPage, n == pages());
}

// One tick's more pages of a run still laying them out; a run that stopped closes the preview.
void Preview::morePages() {
    if (queue_.finished() || !queue_.more)
        return;
    if (!queue_.more()) {
        window_->postClose();
        return;
    }
    showCount();
}

// The page count and the page controls that depend on it, when pages were added.
void Preview::showCount() {
    if (counted_ == pages())
        return;
    rt::Window& w = *window_;
    counted_ = pages();
    w.setText(PreviewPageOf, "of  " + std::to_string(pages()));
    if (opened_) {
        w.spin(PreviewPage).setUpperBound(pages());
        w.setControlDisabled(PreviewNextPage, page_ == pages());
        w.setControlDisabled(PreviewLastPage, page_ == pages());
    }
}

void Preview::goTo(int n) {
    if (n == page_)
        return;
    page_ = n;
    showPage(n);
    window_->display(PreviewPage);
}

void Preview::applyZoom() {
    rt::Window& w = *window_;
    const int width = std::max(1, int(std::lround(pageWidth_ * zoom_ / 100.0)));
    const int height = std::max(1, int(std::lround(pageHeight_ * zoom_ / 100.0)));
    w.setControlPlace(PreviewFrame, {0, 0, width + 2, height + 2});
    w.setControlPlace(PreviewImage, {1, 1, width, height});
    const rt::Rect scrolled = w.scrollPosition();
    if (scrolled.x > 0 || scrolled.y > 0)
        w.scrollTo(0, 0); // back to the page's top left edge
    zoomPercent_ = zoom_;
    w.display(PreviewZoom);
    w.display(PreviewPage);
}

// Page Down shows the rest of a page taller than the view before it turns to the next page, Page
// Up the part above before the previous page; + and - zoom by the zoom spin's steps.
void Preview::key(int key) {
    rt::Window& w = *window_;
    const rt::Rect view = w.scrollPosition();
    const int pageBottom = w.controlPlace(PreviewFrame).h;
    const int step = std::max(1, w.spin(PreviewZoom).range().step);
    switch (key) {
    case rt::KeyPageDown:
        if (view.y + view.h < pageBottom - 1) // a unit left over is rounding
            w.scrollTo(view.x, view.y + view.h);
        else if (page_ < pages()) {
            goTo(page_ + 1);
            w.scrollTo(view.x, 0);
        }
        break;
    case rt::KeyPageUp:
        if (view.y > 0)
            w.scrollTo(view.x, std::max(0, view.y - view.h));
        else if (page_ > 1) {
            goTo(page_ - 1);
            w.scrollTo(view.x, pageBottom); // its end, where reading back goes on
        }
        break;
    case rt::KeyCtrlHome:
    case rt::KeyCtrlEnd:
        goTo(key == rt::KeyCtrlHome ? 1 : pages());
        w.scrollTo(view.x, 0);
        break;
    case rt::KeyPlus:
    case rt::KeyMinus: {
        // To the next step of the spin's scale (a fitted 116 goes to 120 or 115).
        const int next =
            key == rt::KeyPlus ? (zoom_ / step + 1) * step : ((zoom_ + step - 1) / step - 1) * step;
        zoom_ = std::clamp(next, MinZoom, MaxZoom);
        applyZoom();
        break;
    }
    default:
        break;
    }
}

void Preview::timer() {
    rt::Window& w = *window_;
    morePages();
    if (zoomDeadline_ != 0 && passed(zoomDeadline_)) {
        zoomDeadline_ = 0;
        w.post({rt::EventKind::Accepted, PreviewZoom, 0});
    } else if (pageDeadline_ != 0 && passed(pageDeadline_)) {
        pageDeadline_ = 0;
        w.post({rt::EventKind::Accepted, PreviewPage, 0});
    }
}

} // namespace

rt::Task<> REPORTPREVIEW() {
    const PageQueue* queue = std::exchange(PreviewQueue, nullptr);
    procedure::CallResponse = procedure::ResponseCancelled;
    if (!queue || queue->count() == 0)
        co_return;
    Preview preview(*queue);
    co_await preview.go();
}

} // namespace reports
