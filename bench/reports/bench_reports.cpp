// The report procedure on sample catalogues, offscreen. The catalogues are copies of N10000 and
// N1000000 from the folder BRINDLE_BENCH_CATALOGUES names (generated when it names none).
//   Pacing/PRINTCATAGORY  the whole report over 10,000 items printed to a PDF file, from the
//                         preview question to the file closed, interleaved in one loop with its
//                         floor: 400 ticks of the progress window's timer of 1/100 second with
//                         nothing done on them (4.0 s);
//   Tick/N                one tick's work as the procedure does it, at N items: 25 records read
//                         in category order with their notes, each one's vendor looked up, its
//                         detail band printed (output 0: not at all; 1: laid out and spooled;
//                         2: into the PDF, drawn on the sender's thread; 3: preview, page images
//                         on their threads) and its total added; the ticks paced at 1/100 second,
//                         close_ms what the report's close then waited for;
//   PageImage             the cost of one preview page image: 25 records laid out with their page
//                         images drawn in place, against the same work laid out and spooled only,
//                         interleaved; the difference per page made;
//   PreviewFirstPage      a 10,000-item preview from the question to its first page shown, the
//                         part of it after the run's last record, and the resident memory before
//                         and at its peak (the kernel's high-water mark, reset for the run).
#include "bench/interleave.h"
#include "data/dictionary/dictionary.h"
#include "frame/call.h"
#include "frame/procedure.h"
#include "frame/procedure_table.h"
#include "procedures/wire.h"
#include "resources/reports/report_defs.h"
#include "resources/windows/report_windows.h"
#include "runtime/report/report.h"
#include "runtime/ui/file_dialog.h"
#include "runtime/ui/message.h"
#include "runtime/ui/print_dialog.h"
#include "runtime/ui/printer.h"
#include "runtime/ui/threads.h"
#include "tools/samplegen/writer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>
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

rt::Task<> callThenQuit(frame::ProcedureId id, QEventLoop* loop) {
    co_await frame::call(id);
    loop->quit();
}

// Runs the procedure on a thread of its own, as the menu starts it, until it ends.
void runProcedure(frame::ProcedureId id) {
    QEventLoop loop;
    rt::startThread([id, &loop] { return callThenQuit(id, &loop); });
    loop.exec();
}

// 400 timer events on the progress window, with nothing done on them.
rt::Task<> countTicks(int ticks, QEventLoop* loop) {
    frame::Procedure proc("PACING");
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
            rt::startThread([&loop] { return countTicks(400, &loop); });
            loop.exec();
            return true;
        },
        [&] {
            runProcedure(frame::ProcedureId::PRINTCATAGORY);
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
                    {rt::reportDateVariable(reportdefs::ReportDateVariable, today),
                     rt::reportVariable(reportdefs::GrandTotalVariable, total)});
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

long statusKiB(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t length = std::strlen(key);
    while (std::getline(status, line))
        if (line.compare(0, length, key) == 0)
            return std::atol(line.c_str() + length);
    return 0;
}

// Sets the kernel's high-water mark of resident memory back to what is resident now.
bool resetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return bool(clear);
}

// From the preview question to the preview showing its first page; the preview is left at once.
void BM_PreviewFirstPage(benchmark::State& state) {
    workIn(10000);
    Answers answers(rt::ButtonYes);
    QElapsedTimer clock;
    double seconds = 0, afterRun = 0;
    long before = 0, peak = 0;
    bool kernelPeak = true;
    for (auto _ : state) {
        before = statusKiB("VmRSS:");
        kernelPeak = resetPeak() && kernelPeak;
        peak = before;
        bool shown = false;
        double lastRecord = 0;
        rt::Window::setDisplayObserver([&](const rt::Window& window) {
            peak = std::max(peak, statusKiB("VmRSS:"));
            if (window.definition().name == windows::REPORT_PROGRESSWINDOW.name &&
                lastRecord == 0 && window.text(windows::ProgressPercent) == "100.0% Completed")
                lastRecord = clock.nsecsElapsed() / 1e9;
            if (window.definition().name == windows::REPORTPREVIEW_WINDOW.name && !shown &&
                !window.text(windows::PreviewImage).empty()) {
                shown = true;
                const double now = clock.nsecsElapsed() / 1e9;
                seconds += now;
                afterRun += now - lastRecord;
                const_cast<rt::Window&>(window).post(
                    {rt::EventKind::Accepted, windows::PreviewExit, 0});
            }
        });
        clock.start();
        runProcedure(frame::ProcedureId::PRINTCATAGORY);
        rt::Window::setDisplayObserver({});
        if (kernelPeak)
            peak = std::max(peak, statusKiB("VmHWM:"));
    }
    const double n = double(state.iterations());
    state.counters["first_page_s"] = seconds / n;
    state.counters["ratio_to_floor"] = seconds / n / PacingFloorSeconds;
    state.counters["after_last_record_ms"] = afterRun / n * 1000;
    state.counters["rss_before_MiB"] = double(before) / 1024;
    state.counters["rss_peak_MiB"] = double(peak) / 1024;
    state.counters["peak_by_kernel"] = kernelPeak ? 1 : 0;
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
BENCHMARK(BM_PreviewFirstPage)->Unit(benchmark::kSecond)->Iterations(2);

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    procedures::wireProcedures();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    data::resetStation();
    return 0;
}
