// The report procedure on generated catalogues, offscreen:
//   Pacing/PRINTCATAGORY  the whole report over 10,000 items printed to a PDF file, from the
//                         preview question to the file closed (400 timer ticks);
//   PacingFloor           the floor: 400 ticks of the progress window's timer of 1/100 second
//                         with nothing done on them (4.0 s);
//   Tick/N                one tick's work as the procedure does it, at N items: 25 records read
//                         in category order with their notes, each one's vendor looked up, its
//                         detail band printed (print mode: into the PDF; preview mode: pages
//                         laid out, their images written) and its total added;
//   PreviewFirstPage      a 10,000-item preview from the question to its first page shown, with
//                         the resident memory before and at its peak.
// Floor and subjects are interleaved: --benchmark_enable_random_interleaving=true.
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
#include "runtime/ui/printer.h"
#include "runtime/ui/threads.h"
#include "tools/samplegen/writer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPrinter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <unistd.h>

namespace {

constexpr int BatchSize = 25;
constexpr double PacingFloorSeconds = 4.0; // 400 ticks of 1/100 second

// A generated catalogue in a folder of its own, made once per size and kept for the run.
const std::filesystem::path& catalogue(std::int64_t items) {
    static QTemporaryDir root;
    static std::map<std::int64_t, std::filesystem::path> made;
    auto& folder = made[items];
    if (!folder.empty())
        return folder;
    folder = std::filesystem::path(root.path().toStdString()) / std::to_string(items);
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

long residentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}

// Print Setup on "PDF file", the save dialog answered with a file of the run, every message box
// with `answer` (the preview question; OK for the notice, which has no other button).
struct Answers {
    QTemporaryDir out;
    explicit Answers(rt::Button answer) {
        rt::printer().setOutputFormat(QPrinter::PdfFormat);
        rt::setMessageAnswerer([answer](const rt::MessageSpec& box) {
            return (box.buttons & answer) ? answer : box.defaultButton;
        });
        rt::setSaveFileAnswerer(
            [this](const rt::SaveFileSpec&) { return out.filePath("report.pdf").toStdString(); });
    }
    ~Answers() {
        rt::setMessageAnswerer({});
        rt::setSaveFileAnswerer({});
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

void BM_Pacing(benchmark::State& state) {
    workIn(10000);
    Answers answers(rt::ButtonNo);
    QElapsedTimer clock;
    double seconds = 0;
    for (auto _ : state) {
        clock.start();
        runProcedure(frame::ProcedureId::PRINTCATAGORY);
        seconds += clock.nsecsElapsed() / 1e9;
    }
    state.counters["ratio_to_floor"] = seconds / double(state.iterations()) / PacingFloorSeconds;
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

void BM_PacingFloor(benchmark::State& state) {
    for (auto _ : state) {
        QEventLoop loop;
        rt::startThread([&loop] { return countTicks(400, &loop); });
        loop.exec();
    }
}

// Where a tick's bands go: nowhere (the reading alone), the spool (laid out, not drawn), the PDF
// file, the preview's page images.
enum class Output { None, Spool, Pdf, Preview };

// One tick's work, continuing through the file in category order from a place deep inside it.
void BM_Tick(benchmark::State& state) {
    const std::int64_t items = state.range(0);
    const Output output = Output(state.range(1));
    workIn(items);
    for (data::File f : {data::KitEqu, data::KitVen, data::KitPer})
        (void)f.open();
    (void)data::KitPer.getByNumber(1);
    QTemporaryDir out;
    rt::DayNumber today = rt::now().today;
    rt::Decimal total;
    std::vector<std::string> queue;
    rt::Report report;
    report.open(reportdefs::PRINTCATAGORY,
                {rt::reportDateVariable(reportdefs::ReportDateVariable, today),
                 rt::reportVariable(reportdefs::GrandTotalVariable, total)});
    QPrinter setup;
    setup.setOutputFormat(QPrinter::PdfFormat);
    report.setPrinterSetup(setup);
    if (output == Output::Preview)
        report.setPreview(queue);
    else if (output == Output::Pdf)
        report.setPdfFile(out.filePath("tick.pdf").toStdString());
    for (data::File f : {data::KitEqu, data::KitVen})
        (void)f.sendOption("QUICKSCAN=on"); // as the procedure does for its run
    data::KitEqu.clear();
    (void)data::KIT_CATALOG.set("Lens"); // a category in the middle of the order
    (void)data::KitEqu.setAtValue(data::KIT_EQUCATKEY);
    for (auto _ : state) {
        for (int i = 0; i < BatchSize; ++i) {
            if (!data::KitEqu.next())
                (void)data::KitEqu.setStart(data::KIT_EQUCATKEY), (void)data::KitEqu.next();
            data::KitVen.clear();
            if (!data::VEN_VENDORID.set(data::KIT_VENDORID.get()) ||
                !data::KitVen.getByKey(data::VEN_VENDORIDKEY, false))
                data::KitVen.clear();
            if (output != Output::None)
                report.printBand(reportdefs::EquipmentDetailBand);
            total = total + data::KIT_TOTAL.get();
        }
    }
    state.counters["pages"] = double(report.pageNumber());
    report.close();
    for (data::File f : {data::KitEqu, data::KitVen})
        (void)f.sendOption("QUICKSCAN=off");
    for (data::File f : {data::KitEqu, data::KitVen, data::KitPer})
        (void)f.close();
}

// From the preview question to the preview showing its first page; the preview is left at once.
void BM_PreviewFirstPage(benchmark::State& state) {
    workIn(10000);
    Answers answers(rt::ButtonYes);
    QElapsedTimer clock;
    double seconds = 0;
    long before = 0, peak = 0;
    for (auto _ : state) {
        before = residentKiB();
        peak = before;
        bool shown = false;
        rt::Window::setDisplayObserver([&](const rt::Window& window) {
            peak = std::max(peak, residentKiB());
            if (window.definition().name == windows::REPORTPREVIEW_WINDOW.name && !shown &&
                !window.text(windows::PreviewImage).empty()) {
                shown = true;
                seconds += clock.nsecsElapsed() / 1e9;
                const_cast<rt::Window&>(window).post(
                    {rt::EventKind::Accepted, windows::PreviewExit, 0});
            }
        });
        clock.start();
        runProcedure(frame::ProcedureId::PRINTCATAGORY);
        rt::Window::setDisplayObserver({});
    }
    state.counters["first_page_s"] = seconds / double(state.iterations());
    state.counters["rss_before_MiB"] = double(before) / 1024;
    state.counters["rss_peak_MiB"] = double(peak) / 1024;
}

BENCHMARK(BM_Pacing)->Name("Pacing/PRINTCATAGORY")->Unit(benchmark::kSecond)->Iterations(3);
BENCHMARK(BM_PacingFloor)->Name("PacingFloor")->Unit(benchmark::kSecond)->Iterations(3);
BENCHMARK(BM_Tick)
    ->ArgsProduct({{10000, 1000000}, {0, 1, 2, 3}})
    ->ArgNames({"items", "output"})
    ->Unit(benchmark::kMillisecond);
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
