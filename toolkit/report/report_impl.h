#pragma once
// Inside the report output service, shared by its files: the laid-out definition (bands, groups,
// controls) and the run's state, whose layout is in layout.cpp and whose output devices are in
// printer_output.cpp (printer and PDF file) and report_pages.cpp (the pages kept for the preview
// or waiting for the device).
#include "toolkit/report/page.h"
#include "toolkit/report/report.h"
#include "toolkit/report/report_pages.h"

#include <QDataStream>
#include <QFile>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <condition_variable>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace rt::detail {

// A control with its variable bound, its picture read and its font chosen.
struct Control {
    ReportControlKind kind = ReportControlKind::Constant;
    ReportRect place;
    int font = 0;
    std::optional<Picture> picture;
    std::function<ReportValue()> read;
    QString text; // constant text
    int sum = -1; // running sum: its slot among the group's sums
    // A text field: where its text must end, from its band's left edge; it is cut there.
    double room = 0;
};

struct Band {
    BandKind kind = BandKind::Detail;
    ReportRect place;
    int height = 0;
    unsigned attrs = BandAttrNone;
    int across = 1;
    int group = -1;     // the group the band belongs to
    bool grows = false; // as tall as its text boxes' whole texts need
    std::vector<Control> controls;
};

// One line of a text box, from the top of its box.
struct BoxLine {
    int control = 0; // in its band
    double top = 0, ascent = 0, height = 0, x = 0;
    QString text;
};

// How tall a band is for the values it prints now, with its text boxes' lines.
struct Extent {
    int height = 0; // the whole band
    int first = 0;  // what must stand on one page: the controls and the first line of text
    std::vector<BoxLine> lines;
};

// A text, line or box of a band, before it goes onto the page: texts may still move or be cut.
struct Placed {
    PageItem item;
    int control = 0;
    double left = 0, width = -1; // a text's; width -1 until measured
};

struct Group {
    int header = -1;
    int footer = -1;
    std::function<ReportValue()> breakOn;
    std::vector<std::function<ReportValue()>> sources; // what each running sum of the footer adds
    std::vector<DecimalSum> sums; // wider than one Decimal: a group may hold a million totals
    bool open = false;
    std::string value; // the break value of the open group, folded
};

struct Setup {
    QString printerName; // empty: the system's default
    bool pdf = false;
    QPageSize paper;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
};

inline Setup setupOf(const QPrinter& printer) {
    return {printer.outputFormat() == QPrinter::PdfFormat ? QString() : printer.printerName(),
            printer.outputFormat() == QPrinter::PdfFormat, printer.pageLayout().pageSize(),
            printer.pageLayout().orientation()};
}

inline bool isPageBand(BandKind kind) {
    return kind == BandKind::PageHeader || kind == BandKind::PageFooter ||
           kind == BandKind::PageForm;
}

inline bool showsText(ReportControlKind kind) {
    return kind == ReportControlKind::Variable || kind == ReportControlKind::Constant ||
           kind == ReportControlKind::PageNumber || kind == ReportControlKind::RunningSum ||
           kind == ReportControlKind::TextBox;
}

inline bool isNumber(const Control& c) {
    return c.picture && c.picture->kind == Picture::Kind::Number;
}

// The longest start of `text` no wider than `width`, never ending inside a character.
inline QString cutToWidth(const QString& text, const QFontMetricsF& metrics, double width) {
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    qsizetype fits = 0, over = text.size();
    while (over - fits > 1) {
        const qsizetype mid = (fits + over) / 2;
        (metrics.horizontalAdvance(text.left(mid)) <= width ? fits : over) = mid;
    }
    if (fits > 0 && text[fits - 1].isHighSurrogate())
        --fits;
    return text.left(fits);
}

// The vertical extent of a control on its band: its height, or its font's for a text without one.
inline double bottomOf(const Control& c, const ReportFonts& fonts) {
    double h = c.place.h;
    if (showsText(c.kind) && c.kind != ReportControlKind::TextBox)
        h = std::max(h, fonts.metrics(c.font).height());
    return c.place.y + std::max(h, 0.0);
}

inline bool onOneLine(const Control& a, const Control& b, const ReportFonts& fonts) {
    return a.place.y < bottomOf(b, fonts) && b.place.y < bottomOf(a, fonts);
}

inline bool isTextField(const Control& c) {
    return c.kind == ReportControlKind::Variable && !isNumber(c);
}

// The report's fonts made for the calling thread (a font is not to be used by two threads at
// once); made again when another report's are asked for.
inline const ReportFonts& threadFonts(const std::vector<ReportFonts::Face>& faces) {
    thread_local std::vector<ReportFonts::Face> made;
    thread_local std::unique_ptr<ReportFonts> fonts;
    if (!fonts || made != faces) {
        fonts = std::make_unique<ReportFonts>();
        for (const ReportFonts::Face& f : faces)
            fonts->add(f.family, f.points, f.bold);
        made = faces;
    }
    return *fonts;
}

// How many finished pages may wait in memory for a thread that draws them: beyond it the run
// waits, so that pages live on disk (the kept pages) and not in a queue, however long the
// report and however slow the device.
class Backlog {
public:
    explicit Backlog(int limit) : limit_(limit) {}
    void enter() {
        std::unique_lock lock(mutex_);
        room_.wait(lock, [this] { return waiting_ < limit_; });
        ++waiting_;
    }
    // Whether a page more would wait in enter().
    bool full() {
        const std::lock_guard lock(mutex_);
        return waiting_ >= limit_;
    }
    void leave() {
        {
            const std::lock_guard lock(mutex_);
            --waiting_;
        }
        room_.notify_one();
    }

private:
    const int limit_;
    std::mutex mutex_;
    std::condition_variable room_;
    int waiting_ = 0;
};

constexpr int PagesWaiting = 16;

class PageSender;

} // namespace rt::detail

namespace rt {

using namespace detail;

struct Report::Impl {
    bool isOpen = false;
    std::string name;
    std::string title;
    ReportRect area;
    std::vector<Band> bands;
    std::vector<Group> groups;
    int pageHeader = -1, pageFooter = -1, pageForm = -1;
    ReportFonts fonts;
    int copies = 1;
    int paper = 0;
    std::optional<Setup> setup;
    std::optional<ReportDestination> destination;

    // The paper, fixed when the first page begins.
    bool paperFixed = false;
    QPageSize pageSize;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QSizeF paperSize; // thousandths of an inch
    int bottom = 0;   // of the report area, within the paper

    // The page being laid out.
    Page page;
    bool pageOpen = false;
    int pageNumber = 0;
    int y = 0;                 // where the next row of bands begins
    const Band* row = nullptr; // a row of bands across, while it has room for another
    int column = 0;
    int rowTop = 0;

    // Preview mode.
    bool preview = false;
    bool marked = false;
    QPageRanges sendOnly; // the pages sent; empty: all

    // Output: the pages kept (for the preview, or waiting for the device), the device.
    std::shared_ptr<ReportPages> pages;
    std::unique_ptr<PageSender> device; // while it is open
    int sent = 0;
    std::string pdfFile;
    std::string partFile; // the PDF file while it is written (makePartFile)
    std::string sentTo;
    std::string error;
    VariableResolver resolver; // the names the caller's variables do not hold

    ~Impl();

    bool fail(std::string text) {
        error = std::move(text);
        return false;
    }

    // Opening

    bool build(const ReportDef& def, const std::vector<ReportVariable>& variables);
    bool bindControl(Control& c, const ReportControlDef& def,
                     const std::vector<ReportVariable>& variables);
    int heightOf(const Band& band) const;
    void setRooms(Band& band, double width) const;

    std::function<ReportValue()> bound(const std::string& variable,
                                       const std::vector<ReportVariable>& variables) const {
        for (const ReportVariable& v : variables)
            if (v.name == variable)
                return v.read;
        if (resolver)
            if (auto found = resolver(variable))
                return found->read;
        return {};
    }

    // Printing

    bool print(int number);
    bool endOpenGroup();
    bool endGroup(Group& group);
    bool room(int height);
    bool place(const Band& band, const Extent* extent = nullptr);
    bool placeGrowing(const Band& band, const Extent& extent);
    Extent extentOf(const Band& band);
    void beginPage();
    bool finishPage();
    void fixPaper();
    void layout(const Band& band, int x, int top);
    void layoutText(const Control& c, int index, int x, int top, QString text);
    void layoutImage(const Control& c, int x, int top);
    std::vector<BoxLine> boxLines(const Control& c, int index, bool whole);
    void makeRoom(const Band& band, int x);
    double widthOf(Placed& p);

    std::vector<Placed> placed; // the band being laid out
    std::vector<double> widest; // by font: the widest advance of a printable ASCII character

    // True when `text` fits `width` without measuring it: a short text of ASCII characters
    // (most of a report's texts), none wider than the font's widest.
    bool surelyFits(int font, const QString& text, double width) {
        if (widest.size() <= std::size_t(font))
            widest.resize(std::size_t(font) + 1, -1);
        double& w = widest[std::size_t(font)];
        if (w < 0)
            for (char16_t ch = 32; ch < 127; ++ch)
                w = std::max(w, fonts.metrics(font).horizontalAdvance(QChar(ch)));
        if (text.size() * w > width)
            return false;
        return std::all_of(text.begin(), text.end(),
                           [](QChar ch) { return ch.unicode() >= 32 && ch.unicode() < 127; });
    }

    const Setup& currentSetup() {
        if (!setup)
            setup = setupOf(QPrinter());
        return *setup;
    }
    ReportDestination currentDestination() {
        if (!destination)
            destination = currentSetup().pdf || QPrinterInfo::availablePrinterNames().isEmpty()
                              ? ReportDestination::PdfFile
                              : ReportDestination::Printer;
        return *destination;
    }

    // Output

    bool output(const Page& finished);
    bool keepPage(const Page& finished);
    bool openDevice();
    bool sendPage(Page finished);
    bool sendSpool();
    bool endDevice();
    bool close();
    void release();
    void dropPartFile();
};

} // namespace rt
