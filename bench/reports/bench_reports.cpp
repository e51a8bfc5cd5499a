// The report procedure on sample catalogues, offscreen. The catalogues are copies of N10000 and
// N1000000 from the folder BRINDLE_BENCH_CATALOGUES names (generated when it names none).
//   Pacing/PRINTCATAGORY  the whole report over 10,000 items printed to a PDF file, from the
//                         preview question to the file closed, interleaved in one loop with its
//                         floor: 400 ticks of the progress window's timer of 1/100 second with
//                         nothing done on them (4.0 s);
//   Tick/N                one tick's work as the procedure once paced it, at N items: 25 records
//                         read in category order with their notes, each one's vendor looked up,
//                         its detail band printed (output 0: not at all; 1: laid out and kept;
//                         2: into the PDF, drawn on the sender's thread; 3: kept for the preview)
//                         and its total added; the ticks paced at 1/100 second, close_ms what the
//                         report's close then waited for;
//   PreviewFirstPage/N    a preview of N items from the question to its first page painted on the
//                         preview's window, interleaved with its floor: the report opened and that
//                         page laid out alone (and, apart, the count of records the run takes
//                         for its percentage, which the subject leaves until the page shows);
//   PreviewPaging/N       the whole preview: its first page, every page laid out while it shows,
//                         then every page turned to (one in a thousand drawn); the temporary disk
//                         used and the program's peak resident memory;
//   PrintPdf/N            the whole report printed to a PDF file by the procedure, paced by its
//                         timer, interleaved with its floor (the same pages laid out and written
//                         flat out), the longest stretch the event loop was kept busy, and the
//                         whole program's peak resident memory while the procedure printed;
//   PrintPdfMemory/N      the procedure's print alone, with the program's memory before and at
//                         its peak.
#include "app/procedure/call.h"
#include "app/procedure/procedure.h"
#include "app/procedure/procedure_table.h"
#include "app/procedures/preview/REPORTPREVIEW.h"
#include "app/procedures/reports/choose_eqp_rpt.h"
#include "app/procedures/reports/report_defs.h"
#include "app/reports/field_variables.h"
#include "app/reports/report_procedure.h"
#include "app/shell/launch_table.h"
#include "bench/interleave.h"
#include "bench/process_status.h"
#include "core/dictionary/dictionary.h"
#include "toolkit/printing/printer.h"
#include "toolkit/procedures/scheduler.h"
#include "toolkit/report/report.h"
#include "toolkit/windows/file_dialog.h"
#include "toolkit/windows/message.h"
#include "toolkit/windows/print_dialog.h"
#include "tools/samplegen/writer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace {

constexpr int BatchSize = 25;
constexpr double PacingFloorSeconds = 4.0; // 400 ticks of 1/100 second

// A catalogue of `items` items in a folder of its own, made once per size and kept for the run:
// a copy of N<items> from the folder BRINDLE_BENCH_CATALOGUES names (the runs write into their
// catalogue, the shared one stays as it is), or generated when there is none.
const std::filesystem::path& catalogue(std::int64_t items) {
    static QTemporaryDir root;
    static std::map<std::int64_t, std::filesystem::path> made;
    auto& folder = made[items];
    if (!folder.empty())
        return folder;
    folder = std::filesystem::path(root.path().toStdString()) / std::to_string(items);
    if (const char* shared = std::getenv("BRINDLE_BENCH_CATALOGUES"); shared && *shared) {
        const auto source = std::filesystem::path(shared) / ("N" + std::to_string(items));
        std::error_code ec;
        if (std::filesystem::is_directory(source, ec)) {
            std::filesystem::copy(source, folder, std::filesystem::copy_options::recursive, ec);
            if (!ec)
                return folder;
            std::fprintf(stderr, "copying %s: %s\n", source.c_str(), ec.message().c_str());
            std::filesystem::remove_all(folder, ec);
        }
    }
    std::ostringstream log;
    std::string error;
    if (!sample::writeCatalogue({items, 1, folder}, log, error)) {
        std::fprintf(stderr, "catalogue of %lld items: %s\n", (long long)items, error.c_str());
        std::exit(2);
    }
    return folder;
}

// The station works in the catalogue's folder from now on.
void workIn(std::int64_t items) {
    static std::int64_t current = -1;
    if (current == items)
        return;
    data::resetStation();
    std::filesystem::current_path(catalogue(items));
    current = items;
}

// Print Setup on "PDF file", the print dialog answered with all pages, the save dialog with a file
// of the run, every message box
// with `answer` (the preview question; OK for the notice, which has no other button).
struct Answers {
    QTemporaryDir out;
    explicit Answers(rt::Button answer) {
        rt::printer().setOutputFormat(QPrinter::PdfFormat);
        rt::setMessageAnswerer([answer](const rt::MessageDef& box) {
            return (box.buttons & answer) ? answer : box.defaultButton;
        });
        rt::setSaveFileAnswerer([this](const rt::SaveFileRequest&) {
            return out.filePath("report.pdf").toStdString();
        });
        rt::setPrintAnswerer([](QPrinter&, const rt::PrintRequest&) { return true; });
    }
    ~Answers() {
        rt::setMessageAnswerer({});
        rt::setSaveFileAnswerer({});
        rt::setPrintAnswerer({});
    }
};

rt::Task<> callThenQuit(procedure::ProcedureId id, QEventLoop* loop) {
    co_await procedure::call(id);
    loop->quit();
}

// Runs the procedure on a thread of its own, as the menu starts it, until it ends.
void runProcedure(procedure::ProcedureId id) {
    QEventLoop loop;
    rt::startChain([id, &loop] { return callThenQuit(id, &loop); });
    loop.exec();
}

// 400 timer events on the progress window, with nothing done on them.
rt::Task<> countTicks(int ticks, QEventLoop* loop) {
    procedure::Procedure proc("PACING");
    proc.keepsPlace = false;
    rt::Window& window = proc.createWindow(windows::REPORT_PROGRESSWINDOW);
    co_await proc.run([&]() -> rt::Task<> {
        proc.showWindow(false);
        int seen = 0;
        while (co_await window.nextEvent())
            if (window.event() == rt::EventKind::Timer && ++seen == ticks)
                window.postClose();
    });
    loop->quit();
}

void BM_Pacing(benchmark::State& state) {
    workIn(10000);
    Answers answers(rt::ButtonNo);
    bench::interleaved(
        state, "floor", "report", [] {},
        [] {
            QEventLoop loop;
            rt::startChain([&loop] { return countTicks(400, &loop); });
            loop.exec();
            return true;
        },
        [&] {
            runProcedure(procedure::ProcedureId::PRINTCATAGORY);
            return QFileInfo(answers.out.filePath("report.pdf")).size() > 0;
        });
}

// Where a tick's bands go: nowhere (the reading alone), the spool (laid out, not drawn), the PDF
// file, the preview's page images.
enum class Output { None, Spool, Pdf, Preview };

// One tick's work, continuing through the file in category order from a place deep inside it.

// One record of a tick as the procedure handles it: the next item in category order (from the
// start again at the end), its vendor looked up, its detail band printed into `report` when there
// is one, its total added. False when the band could not be printed.
bool tickRecord(rt::Report* report, rt::DecimalSum& total) {
    if (!data::KitEqu.next())
        (void)data::KitEqu.setStart(data::KIT_EQUCATKEY), (void)data::KitEqu.next();
    data::KitVen.clear();
    if (!data::VEN_VENDORID.set(data::KIT_VENDORID.get()) ||
        !data::KitVen.getByKey(data::VEN_VENDORIDKEY, false))
        data::KitVen.clear();
    if (report && !report->printBand(reportdefs::EquipmentDetailBand))
        return false;
    total += data::KIT_TOTAL.get();
    return true;
}

// The equipment list by category open for a tick's records, to the printer set-up's PDF output
// (the pages laid out and spooled) until the caller chooses another. It reads on from where the
// file is.
struct TickReport {
    rt::DayNumber today = rt::now().today;
    rt::DecimalSum total;
    rt::Report report;
    TickReport() {
        report.open(reportdefs::PRINTCATAGORY,
                    {rt::reportDateVariable(reports::ReportDateVariable, today),
                     rt::reportVariable(reports::GrandTotalVariable, total)},
                    reports::fieldVariable);
        QPrinter setup;
        setup.setOutputFormat(QPrinter::PdfFormat);
        report.setPrinterSetup(setup);
    }
    // 25 records as one tick handles them, printed unless `print` is false; false when a band
    // could not be printed.
    bool tick(bool print = true) {
        for (int i = 0; i < BatchSize; ++i)
            if (!tickRecord(print ? &report : nullptr, total))
                return false;
        return true;
    }
};

void BM_Tick(benchmark::State& state) {
    const std::int64_t items = state.range(0);
    const Output output = Output(state.range(1));
    workIn(items);
    for (data::File f : {data::KitEqu, data::KitVen, data::KitPer})
        (void)f.open();
    (void)data::KitPer.getByNumber(1);
    QTemporaryDir out;
    TickReport tick;
    rt::Report& report = tick.report;
    if (output == Output::Preview)
        report.setPreview();
    else if (output == Output::Pdf)
        report.setPdfFile(out.filePath("tick.pdf").toStdString());
    for (data::File f : {data::KitEqu, data::KitVen})
        (void)f.sendOption("QUICKSCAN=on"); // as the procedure does for its run
    data::KitEqu.clear();
    (void)data::KIT_CATALOG.set("Lens"); // a category in the middle of the order
    (void)data::KitEqu.setAtValue(data::KIT_EQUCATKEY);
    // Ticks come every 1/100 second, as the progress window's timer brings them; the time
    // between them (untimed) is what the threads drawing the pages have meanwhile.
    using Clock = std::chrono::steady_clock;
    auto nextTick = Clock::now();
    for (auto _ : state) {
        const auto start = Clock::now();
        (void)tick.tick(output != Output::None);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        nextTick += std::chrono::milliseconds(10);
        std::this_thread::sleep_until(nextTick);
    }
    state.counters["pages"] = double(report.pageNumber());
    // What the drawing threads had not done when the last tick ended: 0 when they keep up.
    const auto closing = Clock::now();
    report.close();
    state.counters["close_ms"] =
        std::chrono::duration<double, std::milli>(Clock::now() - closing).count();
    for (data::File f : {data::KitEqu, data::KitVen})
        (void)f.sendOption("QUICKSCAN=off");
    for (data::File f : {data::KitEqu, data::KitVen, data::KitPer})
        (void)f.close();
}

using bench::statusKiB;

// Sets the kernel's high-water mark of resident memory back to what is resident now.
bool resetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return bool(clear);
}

// The program's resident memory now, and from now on its peak: the kernel's high-water mark,
// reset (or, where it cannot be reset, the memory resident when asked). KiB.
struct Memory {
    const long before = statusKiB("VmRSS:");
    const bool kernelPeak = resetPeak();
    long peak() const { return kernelPeak ? statusKiB("VmHWM:") : statusKiB("VmRSS:"); }
};

// The files the report reads open, with the personal data read, for the floors' own runs.
struct FilesOpen {
    FilesOpen() {
        for (data::File f : {data::KitEqu, data::KitVen, data::KitPer})
            (void)f.open();
        (void)data::KitPer.getByNumber(1);
        for (data::File f : {data::KitEqu, data::KitVen})
            (void)f.sendOption("QUICKSCAN=on");
        data::KitEqu.clear();
        (void)data::KitEqu.setStart(data::KIT_EQUCATKEY);
    }
    ~FilesOpen() {
        for (data::File f : {data::KitEqu, data::KitVen})
            (void)f.sendOption("QUICKSCAN=off");
        for (data::File f : {data::KitEqu, data::KitVen, data::KitPer})
            (void)f.close();
    }
};

// The floor of the first page shown: the files opened, the report opened in preview mode and its
// first page laid out from the start of the category order, as the run does it, nothing shown.
bool layOutFirstPage(double* counting) {
    FilesOpen files;
    // What the run does before it reads: count the records for the percentage (timed apart).
    QElapsedTimer clock;
    clock.start();
    std::int64_t records = 0;
    (void)data::KitEqu.count(records);
    *counting = clock.nsecsElapsed() / 1e9;
    TickReport tick;
    tick.report.setPreview();
    while (!tick.report.pages())
        if (!tickRecord(&tick.report, tick.total))
            return false;
    return tick.report.close();
}

bool isPreviewShowing(const rt::Window& window) {
    return window.definition().name == windows::REPORTPREVIEW_WINDOW.name &&
           !window.isControlHidden(windows::PreviewImage) &&
           !window.text(windows::PreviewImage).empty();
}

// Ends the paint of the preview's page the first time it shows a page: the widget paints it (into
// the window's backing store, which is then put on the screen), and the moment it has is noted.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(const QElapsedTimer& clock) : clock_(clock) {
        qApp->installEventFilter(this);
    }
    ~FirstPaint() override { qApp->removeEventFilter(this); }
    double at() const { return at_; }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (at_ > 0 || event->type() != QEvent::Paint)
            return false;
        for (rt::Window* window : rt::Window::openWindows()) {
            if (window->isClosed() || !isPreviewShowing(*window) ||
                window->controlWidget(windows::PreviewImage) != object)
                continue;
            object->event(event); // the page itself, drawn now
            at_ = clock_.nsecsElapsed() / 1e9;
            window->post({rt::EventKind::Accepted, windows::PreviewExit, 0});
            return true;
        }
        return false;
    }

private:
    const QElapsedTimer& clock_;
    double at_ = 0;
};

// The subject: from the preview question to the preview's first page painted on its window, as
// the window system asks for it (offscreen, or on the X server DISPLAY names with
// QT_QPA_PLATFORM=xcb); the preview is left at once. Seconds.
double firstPageShown() {
    QElapsedTimer clock;
    FirstPaint paint(clock);
    clock.start();
    runProcedure(procedure::ProcedureId::PRINTCATAGORY);
    return paint.at();
}

// From the preview question to the first page shown, against laying out that page alone,
// interleaved.
void BM_PreviewFirstPage(benchmark::State& state) {
    workIn(state.range(0));
    Answers answers(rt::ButtonYes);
    std::vector<double> floors, subjects, counts;
    for (auto _ : state) {
        const bool floorFirst = floors.size() % 2 == 0; // the order alternates
        for (int turn = 0; turn < 2; ++turn) {
            if ((turn == 0) == floorFirst) {
                QElapsedTimer clock;
                clock.start();
                double counting = 0;
                if (!layOutFirstPage(&counting)) {
                    state.SkipWithError("the first page could not be laid out");
                    return;
                }
                floors.push_back(clock.nsecsElapsed() / 1e9 - counting);
                counts.push_back(counting);
            } else {
                subjects.push_back(firstPageShown());
                if (subjects.back() <= 0) {
                    state.SkipWithError("no page was shown");
                    return;
                }
            }
        }
        state.SetIterationTime(subjects.back());
    }
    auto median = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    state.counters["layout_med_ms"] = median(floors) * 1000;
    state.counters["count_med_ms"] = median(counts) * 1000;
    state.counters["shown_med_ms"] = median(subjects) * 1000;
    state.counters["shown/layout_med"] = median(subjects) / median(floors);
}

// The bytes of this process's report folders in the temporary folder.
std::uint64_t reportFolderBytes() {
    std::uint64_t bytes = 0;
    const std::string prefix = "brindle-report-" + std::to_string(::getpid()) + "-";
    std::error_code ec;
    for (const auto& folder :
         std::filesystem::directory_iterator(QDir::tempPath().toStdString(), ec))
        if (folder.path().filename().string().rfind(prefix, 0) == 0)
            for (const auto& file : std::filesystem::recursive_directory_iterator(folder, ec))
                if (file.is_regular_file(ec))
                    bytes += file.file_size(ec);
    return bytes;
}

// A whole preview: the first page shown, the run's last page laid out while it shows, then
// every page turned to with the next-page button, one in a thousand drawn; the temporary disk
// used and the whole program's resident memory at its peak (the kernel's high-water mark, reset
// for the run).
void BM_PreviewPaging(benchmark::State& state) {
    workIn(state.range(0));
    Answers answers(rt::ButtonYes);
    for (auto _ : state) {
        const Memory memory;
        QElapsedTimer clock;
        clock.start();
        double shown = 0, allLaidOut = 0, paged = 0;
        std::uint64_t disk = 0;
        int pages = 0, turned = 0, lastShown = 0;
        auto turnFrom = [&](rt::Window& window) {
            const int now = std::stoi(window.text(windows::PreviewImage).substr(5));
            if (now == lastShown)
                return;
            lastShown = now;
            if (now % 1000 == 0)
                (void)window.controlWidget(windows::PreviewImage)->grab();
            if (now < pages) {
                ++turned;
                window.post({rt::EventKind::Accepted, windows::PreviewNextPage, 0});
            } else {
                paged = clock.nsecsElapsed() / 1e9;
                window.post({rt::EventKind::Accepted, windows::PreviewExit, 0});
            }
        };
        rt::Window::setDisplayObserver([&](const rt::Window& window) {
            if (!isPreviewShowing(window))
                return;
            if (shown == 0)
                shown = clock.nsecsElapsed() / 1e9;
        });
        // The count grows on every tick of the preview's timer until the run has laid out its
        // last page: when it stood still for half a second, the turning begins.
        QTimer poll;
        int still = 0;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (rt::Window* window : rt::Window::openWindows()) {
                if (window->isClosed() || !isPreviewShowing(*window) || paged > 0)
                    continue;
                if (allLaidOut > 0) {
                    turnFrom(*window); // once the page asked for shows
                    return;
                }
                const int count = std::stoi(window->text(windows::PreviewPageOf).substr(4));
                if (count != pages || ++still < 5) {
                    still = count != pages ? 0 : still;
                    pages = count;
                    return;
                }
                allLaidOut = clock.nsecsElapsed() / 1e9 - 0.5;
                disk = reportFolderBytes();
                poll.setInterval(0); // from now on at every turn of the loop
                turnFrom(*window);
            }
        });
        poll.start(100);
        runProcedure(procedure::ProcedureId::PRINTCATAGORY);
        rt::Window::setDisplayObserver({});
        const long peak = memory.peak();
        state.SetIterationTime(paged);
        state.counters["first_page_s"] = shown;
        state.counters["all_laid_out_s"] = allLaidOut;
        state.counters["paged_s"] = paged - allLaidOut;
        state.counters["pages"] = pages;
        state.counters["turned"] = turned;
        state.counters["temp_disk_MB"] = double(disk) / 1e6;
        state.counters["rss_before_MiB"] = double(memory.before) / 1024;
        state.counters["rss_peak_MiB"] = double(peak) / 1024;
        state.counters["peak_by_kernel"] = memory.kernelPeak ? 1 : 0;
    }
}

// The longest stretch in which the event loop did not come round (a timer of 1 ms measures it):
// the work of the longest tick, with what else that turn of the loop did.
class LongestBusy {
public:
    LongestBusy() {
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const double now = clock_.nsecsElapsed() / 1e6;
            longest_ = std::max(longest_, now - last_);
            last_ = now;
        });
        clock_.start();
        timer_.start(1);
    }
    double milliseconds() const { return longest_; }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    double last_ = 0, longest_ = 0;
};

// The whole report printed to a PDF file by the procedure, paced by its timer, against its floor:
// the same records laid out and written to a PDF file flat out, without the timer, interleaved.
void BM_PrintPdf(benchmark::State& state) {
    workIn(state.range(0));
    Answers answers(rt::ButtonNo);
    double longest = 0;
    long rssBefore = 0, rssPeak = 0; // KiB: the whole program's, the peak while it printed
    bench::interleaved(
        state, "flat_out", "paced", [] {},
        [&] {
            FilesOpen files;
            TickReport tick;
            tick.report.setPdfFile(answers.out.filePath("floor.pdf").toStdString());
            while (true) {
                if (!data::KitEqu.next())
                    break;
                data::KitVen.clear();
                if (!data::VEN_VENDORID.set(data::KIT_VENDORID.get()) ||
                    !data::KitVen.getByKey(data::VEN_VENDORIDKEY, false))
                    data::KitVen.clear();
                if (!tick.report.printBand(reportdefs::EquipmentDetailBand))
                    return false;
                tick.total += data::KIT_TOTAL.get();
            }
            return tick.report.printBand(reportdefs::EquipmentGrandTotalBand) &&
                   tick.report.close();
        },
        [&] {
            LongestBusy busy;
            const Memory memory;
            runProcedure(procedure::ProcedureId::PRINTCATAGORY);
            longest = std::max(longest, busy.milliseconds());
            rssBefore = std::max(rssBefore, memory.before);
            rssPeak = std::max(rssPeak, memory.peak());
            return QFileInfo(answers.out.filePath("report.pdf")).size() > 0;
        });
    state.counters["longest_busy_ms"] = longest;
    state.counters["rss_before_MiB"] = double(rssBefore) / 1024;
    state.counters["paced_rss_peak_MiB"] = double(rssPeak) / 1024;
}

// The whole program's resident memory while the procedure prints the whole report to a PDF file,
// alone in the process (run it by itself: what ran before stays in the heap): before the run,
// and at its peak (the kernel's high-water mark, reset for the run).
void BM_PrintPdfMemory(benchmark::State& state) {
    workIn(state.range(0));
    Answers answers(rt::ButtonNo);
    { const FilesOpen opened; } // a catalogue written without the find index is indexed now
    for (auto _ : state) {
        const Memory memory;
        QElapsedTimer clock;
        clock.start();
        runProcedure(procedure::ProcedureId::PRINTCATAGORY);
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        const long peak = memory.peak();
        if (QFileInfo(answers.out.filePath("report.pdf")).size() == 0) {
            state.SkipWithError("no PDF file was written");
            return;
        }
        state.counters["rss_before_MiB"] = double(memory.before) / 1024;
        state.counters["rss_peak_MiB"] = double(peak) / 1024;
        state.counters["rss_growth_MiB"] = double(peak - memory.before) / 1024;
        state.counters["pdf_MB"] =
            double(QFileInfo(answers.out.filePath("report.pdf")).size()) / 1e6;
    }
}

BENCHMARK(BM_Pacing)
    ->Name("Pacing/PRINTCATAGORY")
    ->Unit(benchmark::kSecond)
    ->Iterations(4)
    ->UseManualTime();
BENCHMARK(BM_Tick)
    ->ArgsProduct({{10000, 1000000}, {0, 1, 2, 3}})
    ->ArgNames({"items", "output"})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(2.0);
BENCHMARK(BM_PreviewFirstPage)
    ->Arg(100000)
    ->Arg(1000000)
    ->ArgName("items")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);
BENCHMARK(BM_PreviewPaging)
    ->Arg(100000)
    ->Arg(1000000)
    ->ArgName("items")
    ->Unit(benchmark::kSecond)
    ->UseManualTime()
    ->Iterations(1);
BENCHMARK(BM_PrintPdf)
    ->Arg(1000000)
    ->ArgName("items")
    ->Unit(benchmark::kSecond)
    ->UseManualTime()
    ->Iterations(1);
BENCHMARK(BM_PrintPdfMemory)
    ->Arg(1000000)
    ->ArgName("items")
    ->Unit(benchmark::kSecond)
    ->UseManualTime()
    ->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    shell::wireProcedures();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    data::resetStation();
    return 0;
}
