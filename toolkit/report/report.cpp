#include "toolkit/report/report.h"

#include "core/values/text.h"
#include "toolkit/report/page.h"
#include "toolkit/report/paper.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QThreadPool>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace rt {
namespace {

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

Setup setupOf(const QPrinter& printer) {
    return {printer.outputFormat() == QPrinter::PdfFormat ? QString() : printer.printerName(),
            printer.outputFormat() == QPrinter::PdfFormat, printer.pageLayout().pageSize(),
            printer.pageLayout().orientation()};
}

bool isPageBand(BandKind kind) {
    return kind == BandKind::PageHeader || kind == BandKind::PageFooter ||
           kind == BandKind::PageForm;
}

bool showsText(ReportControlKind kind) {
    return kind == ReportControlKind::Variable || kind == ReportControlKind::Constant ||
           kind == ReportControlKind::PageNumber || kind == ReportControlKind::RunningSum ||
           kind == ReportControlKind::TextBox;
}

bool isNumber(const Control& c) {
    return c.picture && c.picture->kind == Picture::Kind::Number;
}

// The longest start of `text` no wider than `width`, never ending inside a character.
QString cutToWidth(const QString& text, const QFontMetricsF& metrics, double width) {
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
double bottomOf(const Control& c, const ReportFonts& fonts) {
    double h = c.place.h;
    if (showsText(c.kind) && c.kind != ReportControlKind::TextBox)
        h = std::max(h, fonts.metrics(c.font).height());
    return c.place.y + std::max(h, 0.0);
}

bool onOneLine(const Control& a, const Control& b, const ReportFonts& fonts) {
    return a.place.y < bottomOf(b, fonts) && b.place.y < bottomOf(a, fonts);
}

bool isTextField(const Control& c) {
    return c.kind == ReportControlKind::Variable && !isNumber(c);
}

// The report's fonts made for the calling thread (a font is not to be used by two threads at
// once); made again when another report's are asked for.
const ReportFonts& threadFonts(const std::vector<ReportFonts::Face>& faces) {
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
// waits, so that pages live on disk (the spool, the images) and not in a queue, however long the
// report and however slow the device.
class Backlog {
public:
    explicit Backlog(int limit) : limit_(limit) {}
    void enter() {
        std::unique_lock lock(mutex_);
        room_.wait(lock, [this] { return waiting_ < limit_; });
        ++waiting_;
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

// Draws print mode's pages into the printer or the PDF file on a thread of its own, in their
// order: drawing a page costs more than laying out several, and the run's thread has 25 records
// to lay out in every tick. The device is begun and ended on that thread too.
// Whether `path`, of the kind `kind` (S_IFDIR or S_IFREG, never a link), is this user's and was
// left by process `pid`, which is gone: what a killed run leaves behind.
bool leftByGoneProcess(const QString& path, mode_t kind, const QString& pid) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 ||
        (info.st_mode & S_IFMT) != kind || info.st_uid != ::geteuid())
        return false; // another user's, or of another kind: not ours to judge
    bool isNumber = false;
    const qint64 id = pid.toLongLong(&isNumber);
    if (!isNumber || id <= 0 || id > std::numeric_limits<pid_t>::max())
        return false;
    if (::kill(pid_t(id), 0) != 0)
        return errno == ESRCH;
    // A killed process whose parent has not collected it yet is gone all the same.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(id));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype afterName = line.lastIndexOf(')');
    return afterName >= 0 && line.mid(afterName + 1).trimmed().startsWith('Z');
}

// A new empty file beside `path` for the PDF while it is written, ".<name>.<pid>-<n>.part", made
// exclusively (a name already there is passed over) with the modes any new file gets; empty when
// none can be made. Only a whole file is renamed to the name the user gave. Parts that killed
// runs left in the folder go first.
std::string makePartFile(const std::string& path) {
    const std::filesystem::path target(path);
    removeAbandonedPartFiles(target.parent_path());
    const std::string stem =
        "." + target.filename().string() + "." + std::to_string(::getpid()) + "-";
    for (int n = 0; n < 100; ++n) {
        const std::filesystem::path part =
            target.parent_path() / (stem + std::to_string(n) + ".part");
        const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return part.string();
        }
        if (errno != EEXIST)
            return {};
    }
    return {};
}

class PageSender {
public:
    explicit PageSender(std::vector<ReportFonts::Face> fonts) : fonts_(std::move(fonts)) {
        pool_.setMaxThreadCount(1); // one thread: the pages stay in their order
        shaper_.setMaxThreadCount(1);
    }
    ~PageSender() { abort(); }

    // Makes and begins the device on the sender's thread and waits: the device's name, or
    // nullopt with `error` saying why not.
    std::optional<QString> open(std::function<std::unique_ptr<QPrinter>()> make,
                                std::string& error) {
        std::optional<QString> name;
        pool_.start([&] {
            auto printer = make();
            auto onPrinter = std::make_unique<QPainter>();
            if (!onPrinter->begin(printer.get())) {
                error = printer->outputFormat() == QPrinter::PdfFormat
                            ? "The PDF file " + printer->outputFileName().toStdString() +
                                  " could not be written"
                            : "The printer " + printer->printerName().toStdString() +
                                  " could not be started";
                return;
            }
            name = printer->outputFormat() == QPrinter::PdfFormat ? printer->outputFileName()
                                                                  : printer->printerName();
            dpi_ = printer->resolution();
            device_ = std::move(printer);
            painter_ = std::move(onPrinter);
        });
        pool_.waitForDone();
        return name;
    }
    bool isOpen() const { return device_ != nullptr; }

    // The page's texts are shaped ahead on a thread of their own, then it is drawn in its turn.
    void send(Page page) {
        backlog_.enter();
        shaper_.start([this, page = std::move(page)]() mutable {
            ahead_.shape(page, threadFonts(fonts_), dpi_);
            pool_.start([this, page = std::move(page)] {
                draw(page);
                backlog_.leave();
            });
        });
    }
    // Why a page could not be sent, once one could not; empty until then.
    std::string failure() {
        const std::lock_guard lock(mutex_);
        return failed_;
    }
    // Waits for every page and ends the device: false when it failed.
    bool end(int& sent) {
        shaper_.waitForDone(); // every page handed to the drawing thread
        bool ended = false;
        pool_.start([&] {
            ended = painter_->end() && device_->printerState() != QPrinter::Error;
            painter_.reset();
            device_.reset();
        });
        pool_.waitForDone();
        sent = sent_;
        return ended && failure().empty();
    }
    // Waits for the pages given and throws them away with the device; a PDF file begun goes.
    void abort() {
        shaper_.waitForDone();
        pool_.start([this] {
            if (!device_)
                return;
            device_->abort();
            painter_->end();
            if (device_->outputFormat() == QPrinter::PdfFormat)
                QFile::remove(device_->outputFileName());
            painter_.reset();
            device_.reset();
        });
        pool_.waitForDone();
    }

private:
    void draw(const Page& page) {
        if (!failed_.empty())
            return;
        if (sent_ > 0 && !device_->newPage()) {
            const std::lock_guard lock(mutex_);
            failed_ = "took no further page";
            return;
        }
        drawPage(*painter_, page, threadFonts(fonts_), device_->resolution(), &shapes_);
        ++sent_;
    }

    const std::vector<ReportFonts::Face> fonts_;
    Backlog backlog_{PagesWaiting};
    QThreadPool pool_;
    std::unique_ptr<QPrinter> device_; // used on the sender's thread only
    std::unique_ptr<QPainter> painter_;
    int dpi_ = 0;
    ShapesAhead ahead_;
    TextShapes shapes_{&ahead_}; // for device_, on the sender's thread
    QThreadPool shaper_;         // destroyed first: it hands pages to pool_
    int sent_ = 0;               // read after waiting for the thread
    std::mutex mutex_;
    std::string failed_;
};

// Draws preview page images on threads of their own, each with fonts of its own (a font is not
// to be used by two threads at once), and remembers the first that could not be written.
class ImageWriter {
public:
    ImageWriter(std::vector<ReportFonts::Face> fonts, QSizeF paper, int dpi)
        : fonts_(std::move(fonts)), paper_(paper), dpi_(dpi) {
        pool_.setMaxThreadCount(2);
    }
    ~ImageWriter() { pool_.waitForDone(); }

    void write(Page page, QString path) {
        backlog_.enter();
        pool_.start([this, page = std::move(page), path = std::move(path)] {
            if (!writePageImage(page, fontsOfThisThread(), paper_, dpi_, path)) {
                const std::lock_guard lock(mutex_);
                if (failed_.isEmpty())
                    failed_ = path;
            }
            backlog_.leave();
        });
    }
    // Waits for every image; the path of one that could not be written, or empty.
    QString finish() {
        pool_.waitForDone();
        const std::lock_guard lock(mutex_);
        return failed_;
    }

private:
    const ReportFonts& fontsOfThisThread() const { return threadFonts(fonts_); }

    const std::vector<ReportFonts::Face> fonts_;
    const QSizeF paper_;
    const int dpi_;
    Backlog backlog_{PagesWaiting};
    QThreadPool pool_;
    std::mutex mutex_;
    QString failed_;
};

} // namespace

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
    std::vector<std::string>* queue = nullptr;
    int previewDpi = PreviewDpi;
    bool inBackground = true;
    std::unique_ptr<ImageWriter> images; // while page images are being drawn
    bool marked = false;

    // Output: the run's folder, the spool of pages waiting for the device, the device.
    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<QFile> spoolFile;
    QDataStream spool;
    int spooled = 0;
    std::unique_ptr<PageSender> device; // while it is open
    int sent = 0;
    std::string pdfFile;
    std::string partFile; // the PDF file while it is written (makePartFile)
    std::string sentTo;
    std::string error;
    VariableResolver resolver; // the names the caller's variables do not hold

    ~Impl() { release(); }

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
    bool ensureFolder();
    bool writeImage(const Page& finished);
    bool finishImages();
    bool spoolPage(const Page& finished);
    bool openDevice();
    bool sendPage(Page finished);
    bool sendSpool();
    bool endDevice();
    bool close();
    void release();
    void dropPartFile();
};

bool Report::Impl::build(const ReportDef& def, const std::vector<ReportVariable>& variables) {
    name = def.name;
    title = def.title;
    area = def.area;
    const QString family = QString::fromStdString(def.font.family);
    Group* group = nullptr; // the group whose bands are being read
    for (std::size_t n = 0; n < def.bands.size(); ++n) {
        const BandDef& bd = def.bands[n];
        const std::string where = "band " + std::to_string(n) + " of " + def.name;
        Band band{bd.kind, bd.place, 0, bd.attrs, std::max(1, bd.across), -1, {}};
        if (band.across > 1 && band.place.w <= 0)
            return fail(where + " is printed across without a width");
        if (isPageBand(bd.kind)) {
            int& slot = bd.kind == BandKind::PageHeader   ? pageHeader
                        : bd.kind == BandKind::PageFooter ? pageFooter
                                                          : pageForm;
            if (group || slot >= 0)
                return fail(where + " is a second page band of its kind or stands in a group");
            slot = int(n);
        } else if (bd.kind == BandKind::GroupHeader) {
            if (group)
                return fail(where + " begins a group inside a group");
            groups.push_back({});
            group = &groups.back();
            group->header = int(n);
            group->breakOn = bound(bd.breakOn, variables);
            if (!group->breakOn)
                return fail(where + " breaks on \"" + bd.breakOn + "\", which is bound to nothing");
        } else if (bd.kind == BandKind::GroupFooter) {
            if (!group || group->footer >= 0 || int(n) == group->header + 1)
                return fail(where + " ends no group that has a detail");
            group->footer = int(n);
        }
        if (group)
            band.group = int(groups.size() - 1);
        for (const ReportControlDef& cd : bd.controls) {
            Control c;
            c.kind = cd.kind;
            c.place = cd.place;
            c.font =
                fonts.add(cd.font.family.empty() ? family : QString::fromStdString(cd.font.family),
                          cd.font.points > 0 ? cd.font.points : def.font.points,
                          cd.font.bold || def.font.bold);
            if (!bindControl(c, cd, variables))
                return fail(where + ": " + error);
            if (c.kind == ReportControlKind::RunningSum) {
                if (bd.kind != BandKind::GroupFooter)
                    return fail(where + " holds a running sum outside a group footer");
                c.sum = int(group->sources.size());
                group->sources.push_back(c.read);
            }
            band.controls.push_back(std::move(c));
        }
        band.height = bd.place.h > 0 ? bd.place.h : heightOf(band);
        band.grows = bd.place.h <= 0 && band.across == 1 && !isPageBand(bd.kind) &&
                     std::any_of(band.controls.begin(), band.controls.end(), [](const Control& c) {
                         return c.kind == ReportControlKind::TextBox;
                     });
        setRooms(band, bd.place.w > 0        ? bd.place.w
                       : isPageBand(bd.kind) ? area.w
                                             : area.w - bd.place.x);
        bands.push_back(std::move(band));
        if (bd.kind == BandKind::GroupFooter)
            group = nullptr;
    }
    if (group)
        return fail("a group of " + def.name + " has no footer");
    if (fonts.count() > 256)
        return fail(def.name + " uses more than 256 fonts");
    for (Group& g : groups)
        g.sums.assign(g.sources.size(), DecimalSum());
    return true;
}

bool Report::Impl::bindControl(Control& c, const ReportControlDef& def,
                               const std::vector<ReportVariable>& variables) {
    if (!def.picture.empty()) {
        c.picture = Picture::parse(def.picture);
        if (!c.picture)
            return fail("\"" + def.picture + "\" is no display picture");
    }
    c.text = QString::fromStdString(def.text);
    const bool needsVariable =
        def.kind == ReportControlKind::Variable || def.kind == ReportControlKind::TextBox ||
        def.kind == ReportControlKind::RunningSum || def.kind == ReportControlKind::Image;
    if (needsVariable) {
        c.read = bound(def.name, variables);
        if (!c.read)
            return fail("\"" + def.name + "\" is bound to nothing");
    }
    return true;
}

int Report::Impl::heightOf(const Band& band) const {
    double height = 0;
    for (const Control& c : band.controls)
        height = std::max(height, bottomOf(c, fonts));
    return int(std::ceil(height));
}

// A text field's column ends at its own width, at the next text on its line to its right, at the
// right edge of a box around it, or at the band's edge, whichever comes first: it never runs into
// its neighbour or off the page.
void Report::Impl::setRooms(Band& band, double width) const {
    for (Control& c : band.controls) {
        if (!isTextField(c))
            continue;
        const double gap = fonts.metrics(c.font).horizontalAdvance(QLatin1Char(' '));
        double end = std::max(width, double(c.place.x));
        if (c.place.w > 0)
            end = std::min(end, double(c.place.x + c.place.w));
        for (const Control& other : band.controls) {
            if (&other == &c)
                continue;
            if (showsText(other.kind) && other.place.x > c.place.x && onOneLine(c, other, fonts))
                end = std::min(end, other.place.x - gap);
            const ReportRect& b = other.place;
            if (other.kind == ReportControlKind::Box && b.x <= c.place.x && c.place.x < b.x + b.w &&
                b.y <= c.place.y && c.place.y < b.y + b.h)
                end = std::min(end, b.x + b.w - gap);
        }
        c.room = end;
    }
}

bool Report::Impl::print(int number) {
    if (!isOpen)
        return fail("The report is not open");
    if (number < 0 || number >= int(bands.size()))
        return fail(name + " has no band " + std::to_string(number));
    const Band& band = bands[std::size_t(number)];
    if (isPageBand(band.kind))
        return fail("Band " + std::to_string(number) + " of " + name +
                    " prints on every page by itself");
    if (band.group < 0 || band.kind != BandKind::Detail) {
        if (band.group < 0 && !endOpenGroup())
            return false;
        return place(band);
    }
    Group& group = groups[std::size_t(band.group)];
    const std::string value = fold(displayValue(group.breakOn(), nullptr));
    if (group.open && group.value != value && !endGroup(group))
        return false;
    for (Group& other : groups)
        if (&other != &group && other.open && !endGroup(other))
            return false;
    const std::optional<Extent> extent =
        band.grows ? std::optional<Extent>(extentOf(band)) : std::nullopt;
    if (!group.open) {
        const Band& header = bands[std::size_t(group.header)];
        if ((header.attrs & BandKeepWithNext) &&
            !room(header.height + (extent ? extent->first : band.height)))
            return false;
        if (!place(header))
            return false;
        group.open = true;
        group.value = value;
        std::fill(group.sums.begin(), group.sums.end(), DecimalSum());
    }
    for (std::size_t i = 0; i < group.sources.size(); ++i)
        if (const auto amount = numberOf(group.sources[i]()))
            group.sums[i] += *amount;
    return place(band, extent ? &*extent : nullptr);
}

bool Report::Impl::endOpenGroup() {
    for (Group& group : groups)
        if (group.open && !endGroup(group))
            return false;
    return true;
}

bool Report::Impl::endGroup(Group& group) {
    group.open = false;
    return place(bands[std::size_t(group.footer)]);
}

// Makes sure `height` fits below the last row, on a new page when it does not. A band taller
// than the whole area stands at the top of a page of its own.
bool Report::Impl::room(int height) {
    if (pageOpen && y + height > bottom && y > area.y && !finishPage())
        return false;
    if (!pageOpen)
        beginPage();
    return true;
}

bool Report::Impl::place(const Band& band, const Extent* extent) {
    if (band.grows)
        return placeGrowing(band, extent ? *extent : extentOf(band));
    if (band.across > 1 && row == &band && column + 1 < band.across && pageOpen) {
        ++column;
        layout(band, area.x + band.place.x + column * band.place.w, rowTop);
        return true;
    }
    if (!room(band.height))
        return false;
    row = band.across > 1 ? &band : nullptr;
    column = 0;
    rowTop = y;
    layout(band, area.x + band.place.x, y);
    y += band.height;
    return true;
}

// The text boxes' lines of a band that grows, and the height they give it.
Extent Report::Impl::extentOf(const Band& band) {
    Extent extent;
    double height = band.height, first = band.height;
    for (std::size_t i = 0; i < band.controls.size(); ++i) {
        const Control& c = band.controls[i];
        if (c.kind != ReportControlKind::TextBox)
            continue;
        std::vector<BoxLine> lines = boxLines(c, int(i), true);
        if (!lines.empty()) {
            height = std::max(height, c.place.y + lines.back().top + lines.back().height);
            first = std::max(first, c.place.y + lines.front().top + lines.front().height);
        }
        extent.lines.insert(extent.lines.end(), std::make_move_iterator(lines.begin()),
                            std::make_move_iterator(lines.end()));
    }
    std::stable_sort(extent.lines.begin(), extent.lines.end(),
                     [&](const BoxLine& a, const BoxLine& b) {
                         return band.controls[std::size_t(a.control)].place.y + a.top <
                                band.controls[std::size_t(b.control)].place.y + b.top;
                     });
    extent.height = int(std::ceil(height));
    extent.first = int(std::ceil(first));
    return extent;
}

// A band whose text boxes show their whole texts: kept on one page when it fits there, otherwise
// begun where there is room for its first line and carried on at the top of the next pages.
bool Report::Impl::placeGrowing(const Band& band, const Extent& extent) {
    const int whole = bottom - area.y;
    if (!room(extent.height <= whole ? extent.height : extent.first))
        return false;
    row = nullptr;
    const int x = area.x + band.place.x;
    double top = y; // the band's top, as if the band stood on one page
    layout(band, x, int(top));
    for (const BoxLine& line : extent.lines) {
        const Control& c = band.controls[std::size_t(line.control)];
        double lineTop = top + c.place.y + line.top;
        if (lineTop + line.height > bottom + 0.5 && lineTop > area.y) {
            if (!finishPage())
                return false;
            beginPage();
            top = area.y - (c.place.y + line.top);
            lineTop = area.y;
        }
        page.items.push_back({PageItem::Kind::Text, std::uint8_t(c.font),
                              int(std::lround(x + c.place.x + line.x)),
                              int(std::lround(lineTop + line.ascent)), 0, 0, line.text});
    }
    y = int(std::lround(top)) + extent.height;
    return true;
}

void Report::Impl::fixPaper() {
    if (paperFixed)
        return;
    const Setup& s = currentSetup();
    const auto code = paperOfCode(paper);
    pageSize = code ? QPageSize(*code) : s.paper;
    orientation = s.orientation;
    QSizeF millimetres = pageSize.size(QPageSize::Millimeter); // the exact size of most papers
    if (orientation == QPageLayout::Landscape)
        millimetres.transpose();
    paperSize = millimetres * (1000 / 25.4);
    // Bands below the paper's foot would be lost: the area ends there.
    bottom = std::min(area.y + area.h, int(paperSize.height()));
    paperFixed = true;
}

void Report::Impl::beginPage() {
    fixPaper();
    page.number = ++pageNumber;
    page.items.clear();
    pageOpen = true;
    y = area.y;
    row = nullptr;
    for (int n : {pageForm, pageHeader})
        if (n >= 0)
            layout(bands[std::size_t(n)], bands[std::size_t(n)].place.x,
                   bands[std::size_t(n)].place.y);
}

bool Report::Impl::finishPage() {
    if (pageFooter >= 0)
        layout(bands[std::size_t(pageFooter)], bands[std::size_t(pageFooter)].place.x,
               bands[std::size_t(pageFooter)].place.y);
    pageOpen = false;
    row = nullptr;
    return output(page);
}

void Report::Impl::layout(const Band& band, int x, int top) {
    placed.clear();
    for (std::size_t i = 0; i < band.controls.size(); ++i) {
        const Control& c = band.controls[i];
        const int index = int(i);
        switch (c.kind) {
        case ReportControlKind::Variable:
            layoutText(
                c, index, x, top,
                QString::fromStdString(displayValue(c.read(), c.picture ? &*c.picture : nullptr)));
            break;
        case ReportControlKind::Constant:
            layoutText(c, index, x, top, c.text);
            break;
        case ReportControlKind::PageNumber:
            layoutText(c, index, x, top,
                       QString::fromStdString(displayValue(Decimal::fromInt(pageNumber),
                                                           c.picture ? &*c.picture : nullptr)));
            break;
        case ReportControlKind::RunningSum:
            layoutText(c, index, x, top,
                       QString::fromStdString(
                           displayValue(groups[std::size_t(band.group)].sums[std::size_t(c.sum)],
                                        c.picture ? &*c.picture : nullptr)));
            break;
        case ReportControlKind::TextBox:
            if (band.grows)
                break; // its lines follow the band down the pages
            for (BoxLine& line : boxLines(c, index, false))
                page.items.push_back({PageItem::Kind::Text, std::uint8_t(c.font),
                                      int(std::lround(x + c.place.x + line.x)),
                                      int(std::lround(top + c.place.y + line.top + line.ascent)), 0,
                                      0, std::move(line.text)});
            break;
        case ReportControlKind::Box:
        case ReportControlKind::Line:
            placed.push_back(
                {{c.kind == ReportControlKind::Box ? PageItem::Kind::Box : PageItem::Kind::Line,
                  0,
                  x + c.place.x,
                  top + c.place.y,
                  c.place.w,
                  c.place.h,
                  {}},
                 index});
            break;
        case ReportControlKind::Image:
            layoutImage(c, x, top);
            break;
        }
    }
    makeRoom(band, x);
    for (Placed& p : placed)
        if (p.item.kind != PageItem::Kind::Text || !p.item.text.isEmpty())
            page.items.push_back(std::move(p.item));
}

// A picture as large as its rectangle holds it without changing its proportions, centred there.
// Bytes that are no picture Qt reads show nothing, as no picture does.
void Report::Impl::layoutImage(const Control& c, int x, int top) {
    const ReportValue value = c.read();
    const auto* bytes = std::get_if<std::string>(&value);
    if (!bytes || bytes->empty() || c.place.w <= 0 || c.place.h <= 0)
        return;
    QByteArray data(bytes->data(), qsizetype(bytes->size()));
    QBuffer buffer(&data);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return;
    const QSize fitted = size.scaled(c.place.w, c.place.h, Qt::KeepAspectRatio);
    PageItem item{PageItem::Kind::Image,
                  0,
                  x + c.place.x + (c.place.w - fitted.width()) / 2,
                  top + c.place.y + (c.place.h - fitted.height()) / 2,
                  std::max(1, fitted.width()),
                  std::max(1, fitted.height()),
                  {},
                  std::move(data)};
    page.items.push_back(std::move(item));
}

void Report::Impl::layoutText(const Control& c, int index, int x, int top, QString text) {
    const QFontMetricsF& metrics = fonts.metrics(c.font);
    double left = x + c.place.x;
    double width = -1;
    if (isNumber(c)) {
        text = text.trimmed();
        const double field = c.place.w > 0
                                 ? c.place.w
                                 : c.picture->width * metrics.horizontalAdvance(QLatin1Char('0'));
        width = metrics.horizontalAdvance(text);
        left += field - width;
    } else if (isTextField(c)) {
        if (!surelyFits(c.font, text, c.room - c.place.x))
            text = cutToWidth(text, metrics, c.room - c.place.x);
    } else if (c.place.w > 0) {
        text = cutToWidth(text, metrics, c.place.w);
    }
    if (text.isEmpty())
        return;
    placed.push_back({{PageItem::Kind::Text, std::uint8_t(c.font), int(std::lround(left)),
                       int(std::lround(top + c.place.y + metrics.ascent())), 0, 0, std::move(text)},
                      index,
                      left,
                      width});
}

// The lines of a text box: its text wrapped at words inside its width, its own line breaks kept;
// unless `whole`, only the whole lines its height holds.
std::vector<BoxLine> Report::Impl::boxLines(const Control& c, int index, bool whole) {
    std::vector<BoxLine> shown;
    QString text = QString::fromStdString(displayValue(c.read(), nullptr));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Blank lines at the end would only make the band taller.
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    if (text.trimmed().isEmpty())
        return shown;
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout lines(text, fonts.font(c.font), &ReportFonts::measuringDevice());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    lines.setTextOption(option);
    lines.beginLayout();
    double lineTop = 0;
    for (QTextLine line = lines.createLine(); line.isValid(); line = lines.createLine()) {
        line.setLineWidth(c.place.w);
        if (!whole && lineTop + line.height() > c.place.h + 0.5)
            break; // only whole lines show
        QString part = text.mid(line.textStart(), line.textLength());
        while (!part.isEmpty() && (part.back().isSpace() || part.back() == QChar::LineSeparator))
            part.chop(1);
        if (!part.isEmpty())
            shown.push_back({index, lineTop, line.ascent(), line.height(), line.x(), part});
        lineTop += line.height();
    }
    lines.endLayout();
    return shown;
}

double Report::Impl::widthOf(Placed& p) {
    if (p.width < 0)
        p.width = fonts.metrics(p.item.font).horizontalAdvance(p.item.text);
    return p.width;
}

// A number wider than its field grows to the left. What stands before it on its line makes room:
// a label or a number moves left (and the boxes around it widen with it), a text field is cut
// shorter; nothing prints over the number.
void Report::Impl::makeRoom(const Band& band, int x) {
    std::vector<std::size_t> before;
    for (std::size_t n = 0; n < placed.size(); ++n) {
        const Control& number = band.controls[std::size_t(placed[n].control)];
        if (placed[n].item.kind != PageItem::Kind::Text || !isNumber(number) ||
            placed[n].left >= x + number.place.x - 0.5)
            continue;
        before.clear();
        for (std::size_t k = 0; k < placed.size(); ++k) {
            const Control& c = band.controls[std::size_t(placed[k].control)];
            if (placed[k].item.kind == PageItem::Kind::Text && c.place.x < number.place.x &&
                onOneLine(c, number, fonts))
                before.push_back(k);
        }
        std::sort(before.begin(), before.end(), [&](std::size_t a, std::size_t b) {
            return band.controls[std::size_t(placed[a].control)].place.x >
                   band.controls[std::size_t(placed[b].control)].place.x;
        });
        double limit = placed[n].left - fonts.metrics(number.font).horizontalAdvance(' ');
        for (const std::size_t k : before) {
            Placed& p = placed[k];
            const Control& c = band.controls[std::size_t(p.control)];
            const double right = p.left + widthOf(p);
            if (right <= limit)
                break;
            if (isTextField(c)) {
                p.item.text = cutToWidth(p.item.text, fonts.metrics(c.font), limit - p.left);
                p.width = -1;
                break;
            }
            const double shift = right - limit;
            p.left -= shift;
            p.item.x = int(std::lround(p.left));
            for (Placed& b : placed) {
                const ReportRect& box = band.controls[std::size_t(b.control)].place;
                if (b.item.kind != PageItem::Kind::Box || box.x > c.place.x ||
                    c.place.x >= box.x + box.w || box.y > c.place.y || c.place.y >= box.y + box.h)
                    continue;
                // The box keeps its right edge and its distance to the label's left.
                const int left = int(std::lround(p.left - (c.place.x - box.x)));
                if (left < b.item.x) {
                    b.item.w += b.item.x - left;
                    b.item.x = left;
                }
            }
            limit = p.left - fonts.metrics(c.font).horizontalAdvance(' ');
        }
    }
}

// Output

bool Report::Impl::output(const Page& finished) {
    if (queue)
        return writeImage(finished) && spoolPage(finished);
    if (!device && (currentDestination() == ReportDestination::Printer || !pdfFile.empty())) {
        if (!openDevice()) {
            const std::string failure = error;
            spoolPage(finished);
            return fail(failure);
        }
    }
    return device ? sendPage(Page(finished)) : spoolPage(finished);
}

bool Report::Impl::ensureFolder() {
    if (folder)
        return true;
    // The process's id in the name: a start after a kill knows whose folder is left.
    folder = std::make_unique<QTemporaryDir>(
        QDir::tempPath() + QStringLiteral("/brindle-report-%1-XXXXXX").arg(::getpid()));
    if (folder->isValid())
        return true;
    folder.reset();
    return fail("No folder for the report's pages could be made in " +
                QDir::tempPath().toStdString());
}

bool Report::Impl::writeImage(const Page& finished) {
    if (!ensureFolder())
        return false;
    const QString path = folder->filePath(
        QStringLiteral("page%1.png").arg(finished.number, 5, 10, QLatin1Char('0')));
    if (inBackground) {
        if (!images)
            images = std::make_unique<ImageWriter>(fonts.faces(), paperSize, previewDpi);
        images->write(finished, path);
    } else if (!writePageImage(finished, fonts, paperSize, previewDpi, path)) {
        return fail("The page image " + path.toStdString() + " could not be written");
    }
    queue->push_back(path.toStdString());
    return true;
}

bool Report::Impl::finishImages() {
    if (!images)
        return true;
    const QString failed = images->finish();
    images.reset();
    return failed.isEmpty() ||
           fail("The page image " + failed.toStdString() + " could not be written");
}

bool Report::Impl::spoolPage(const Page& finished) {
    if (!spoolFile) {
        if (!ensureFolder())
            return false;
        spoolFile = std::make_unique<QFile>(folder->filePath(QStringLiteral("pages.spool")));
        if (!spoolFile->open(QIODevice::WriteOnly)) {
            spoolFile.reset();
            return fail("The report's pages could not be kept in " + folder->path().toStdString());
        }
        spool.setDevice(spoolFile.get());
    }
    writePage(spool, finished);
    if (spool.status() != QDataStream::Ok)
        return fail("The report's pages could not be kept in " + folder->path().toStdString());
    ++spooled;
    return true;
}

bool Report::Impl::openDevice() {
    const bool toPdf = currentDestination() == ReportDestination::PdfFile;
    if (toPdf && pdfFile.empty())
        return fail("No PDF file was named for the report's pages");
    fixPaper();
    const QString printerName = toPdf ? QString() : currentSetup().printerName;
    if (toPdf) {
        partFile = makePartFile(pdfFile);
        if (partFile.empty())
            return fail("The PDF file " + pdfFile +
                        " could not be written: " + std::strerror(errno));
    }
    auto make = [=, this] {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        if (toPdf) {
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(QString::fromStdString(partFile));
        } else {
            printer->setPrinterName(printerName.isEmpty() ? QPrinterInfo::defaultPrinterName()
                                                          : printerName);
            printer->setCopyCount(copies);
        }
        printer->setFullPage(true);
        printer->setPageSize(pageSize);
        printer->setPageOrientation(orientation);
        printer->setDocName(QString::fromStdString(title.empty() ? name : title));
        printer->setCreator(QStringLiteral("Brindle"));
        return printer;
    };
    auto sender = std::make_unique<PageSender>(fonts.faces());
    std::string failure;
    const std::optional<QString> opened = sender->open(make, failure);
    if (!opened) {
        if (toPdf) {
            dropPartFile();
            return fail("The PDF file " + pdfFile + " could not be written");
        }
        return fail(failure);
    }
    sentTo = toPdf ? pdfFile : opened->toStdString();
    device = std::move(sender);
    return sendSpool();
}

bool Report::Impl::sendPage(Page finished) {
    device->send(std::move(finished));
    const std::string failure = device->failure();
    return failure.empty() || fail("The printer " + sentTo + " " + failure);
}

// The pages that waited in the spool, in their order; the spool is then empty.
bool Report::Impl::sendSpool() {
    if (spooled == 0)
        return true;
    spool.setDevice(nullptr);
    spoolFile->close();
    if (!spoolFile->open(QIODevice::ReadOnly))
        return fail("The report's pages could not be read back from " +
                    spoolFile->fileName().toStdString());
    QDataStream in(spoolFile.get());
    Page waiting;
    bool ok = true;
    for (int i = 0; i < spooled && ok; ++i)
        ok = readPage(in, waiting) ? sendPage(waiting)
                                   : fail("The report's pages could not be read back from " +
                                          spoolFile->fileName().toStdString());
    spoolFile->remove();
    spoolFile.reset();
    spooled = 0;
    return ok;
}

bool Report::Impl::endDevice() {
    const bool ended = device->end(sent);
    device.reset();
    if (!ended) {
        dropPartFile();
        return fail("The pages could not be sent to " + sentTo);
    }
    if (partFile.empty())
        return true;
    // The whole file takes the user's name in one step (a file of that name is replaced).
    std::error_code why;
    std::filesystem::rename(partFile, pdfFile, why);
    if (why) {
        dropPartFile();
        return fail("The PDF file " + pdfFile + " could not be written: " + why.message());
    }
    partFile.clear();
    return true;
}

void Report::Impl::dropPartFile() {
    if (partFile.empty())
        return;
    std::error_code ignored;
    std::filesystem::remove(partFile, ignored);
    partFile.clear();
}

bool Report::Impl::close() {
    if (!isOpen)
        return fail("The report is not open");
    bool ok = endOpenGroup();
    if (pageOpen)
        ok = finishPage() && ok;
    ok = finishImages() && ok;
    if ((!queue || marked) && (spooled > 0 || device)) {
        if (!device)
            ok = openDevice() && ok;
        if (device)
            ok = endDevice() && ok;
    }
    release();
    return ok;
}

void Report::Impl::release() {
    images.reset(); // waits: the folder is still theirs
    if (device)
        device->abort();
    device.reset();
    dropPartFile(); // a PDF file begun and not ended
    spool.setDevice(nullptr);
    spoolFile.reset();
    spooled = 0;
    folder.reset();
    queue = nullptr;
    isOpen = false;
}

// Report

Report::Report() : impl_(std::make_unique<Impl>()) {}
Report::~Report() = default;

bool Report::open(const ReportDef& definition, std::vector<ReportVariable> variables,
                  VariableResolver resolver) {
    if (impl_->isOpen)
        return impl_->fail("The report " + impl_->name + " is open already");
    auto fresh = std::make_unique<Impl>();
    fresh->setup = impl_->setup;
    impl_ = std::move(fresh);
    impl_->resolver = std::move(resolver);
    if (!impl_->build(definition, variables)) {
        auto empty = std::make_unique<Impl>();
        empty->setup = impl_->setup;
        empty->error = impl_->error;
        impl_ = std::move(empty);
        return false;
    }
    impl_->isOpen = true;
    return true;
}

bool Report::isOpen() const {
    return impl_->isOpen;
}

void Report::setCopies(int copies) {
    impl_->copies = std::max(1, copies);
}
int Report::copies() const {
    return impl_->copies;
}
void Report::setPaper(int windowsPaperCode) {
    impl_->paper = windowsPaperCode;
}
int Report::paper() const {
    return impl_->paper;
}
void Report::setTitle(std::string title) {
    impl_->title = std::move(title);
}
const std::string& Report::title() const {
    return impl_->title;
}
void Report::setPrinterSetup(const QPrinter& setup) {
    impl_->setup = setupOf(setup);
    impl_->destination.reset();
}

bool Report::setPreview(std::vector<std::string>& queue, int dpi, PageImages images) {
    if (!impl_->isOpen)
        return impl_->fail("The report is not open");
    if (impl_->pageNumber > 0)
        return impl_->fail("Preview mode begins before the first page");
    impl_->queue = &queue;
    impl_->previewDpi = std::clamp(dpi, 24, 600);
    impl_->inBackground = images == PageImages::Background;
    return true;
}
bool Report::isPreview() const {
    return impl_->queue != nullptr;
}

bool Report::printBand(int band) {
    return impl_->print(band);
}

bool Report::endPage() {
    if (!impl_->isOpen)
        return impl_->fail("The report is not open");
    bool ok = impl_->endOpenGroup();
    if (impl_->pageOpen)
        ok = impl_->finishPage() && ok;
    return impl_->finishImages() && ok;
}

void Report::printPreviewOnClose() {
    impl_->marked = true;
}

ReportDestination Report::destination() const {
    return impl_->currentDestination();
}
void Report::setPdfFile(std::string path) {
    impl_->pdfFile = std::move(path);
}
bool Report::close() {
    return impl_->close();
}

int Report::pageNumber() const {
    return impl_->pageNumber;
}
int Report::pagesSent() const {
    return impl_->sent;
}
std::string Report::sentTo() const {
    return impl_->sentTo;
}
const std::string& Report::lastError() const {
    return impl_->error;
}

int removeAbandonedReportFolders() {
    static const QRegularExpression ours(QStringLiteral("^brindle-report-(\\d+)-[^/]+$"));
    const QDir temporary(QDir::tempPath());
    int removed = 0;
    for (const QString& name : temporary.entryList({QStringLiteral("brindle-report-*")},
                                                   QDir::Dirs | QDir::NoSymLinks | QDir::Hidden)) {
        const QRegularExpressionMatch match = ours.match(name);
        const QString path = temporary.filePath(name);
        if (match.hasMatch() && leftByGoneProcess(path, S_IFDIR, match.captured(1)) &&
            QDir(path).removeRecursively())
            ++removed;
    }
    return removed;
}

int removeAbandonedPartFiles(const std::filesystem::path& folder) {
    static const QRegularExpression part(QStringLiteral("^\\..+\\.(\\d+)-\\d+\\.part$"));
    int removed = 0;
    const QDir dir(folder.empty() ? QStringLiteral(".") : QString::fromStdString(folder.string()));
    for (const QString& name : dir.entryList({QStringLiteral(".*.part")},
                                             QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        const QRegularExpressionMatch match = part.match(name);
        if (match.hasMatch() && leftByGoneProcess(dir.filePath(name), S_IFREG, match.captured(1)) &&
            QFile::remove(dir.filePath(name)))
            ++removed;
    }
    return removed;
}

} // namespace rt
