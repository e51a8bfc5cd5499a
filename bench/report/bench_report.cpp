// The report output service on the equipment list by category (PRINTCATAGORY), fed with sample
// items in category order from the record buffers, as its report procedure feeds it. The procedure
// prints 25 records per timer tick of 1/100 second, so one detail band must stay well under
// 400 µs. Measured per page of the report (seven entries with their group breaks):
//   SpoolPage    the bands laid out, the page kept in the spool (print mode before a PDF file is
//                named): the layout alone;
//   PdfPage      the bands laid out and drawn into a PDF file (print mode);
//   PreviewPage  the bands laid out and the page kept for the preview (preview mode): the same
//                work as SpoolPage, whatever is drawn on the screen later;
//   DrawFloor    the floor: the same values formatted through their pictures and drawn at their
//                places straight onto the same PDF device, without the service.
// PreviewRun previews 10,000 items and reports the resident memory before and at its peak.
// PageDraw/Z/R draws a page of the report from its layout as the preview paints it into a view
// of 1240 x 800 pixels at its top left, at zoom Z percent and pixel ratio R, interleaved with the
// floor, the same page at 100 percent at 1x.
// Run with --benchmark_enable_random_interleaving=true to interleave floor and subjects.
#include "app/procedures/reports/report_defs.h"
#include "app/reports/field_variables.h"
#include "bench/interleave.h"
#include "core/dictionary/dictionary.h"
#include "core/values/picture.h"
#include "toolkit/report/report.h"
#include "toolkit/report/report_pages.h"
#include "tools/samplegen/sample.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr std::int64_t SampleItems = 2000;
constexpr int PreviewRunItems = 10000;

struct Sample {
    std::vector<sample::Item> items; // in category order, as KIT:EQUCATKEY reads them
    std::map<std::string, sample::Vendor> vendors;
    sample::Personal personal;
};

const Sample& sampleData(std::int64_t count) {
    static std::map<std::int64_t, Sample> made;
    Sample& s = made[count];
    if (!s.items.empty())
        return s;
    sample::Generator generator(1, count);
    for (std::int64_t i = 0; i < count; ++i)
        s.items.push_back(generator.nextItem());
    std::stable_sort(s.items.begin(), s.items.end(),
                     [](const auto& a, const auto& b) { return a.catalog < b.catalog; });
    for (const sample::Vendor& v : generator.vendors())
        s.vendors[v.vendorId] = v;
    s.personal = generator.personal();
    return s;
}

// What the report procedure does before each detail: the item in its buffer, its vendor fetched.
void load(const Sample& s, const sample::Item& item) {
    using namespace data;
    KitEqu.clear();
    (void)KIT_RECORDNO.set(item.recordNo);
    (void)KIT_MAKE.set(item.make);
    (void)KIT_DATEOFPURCHASE.set(item.dateOfPurchase);
    (void)KIT_PAYMENTMETHOD.set(item.paymentMethod);
    (void)KIT_CATALOG.set(item.catalog);
    (void)KIT_MODEL.set(item.model);
    (void)KIT_SERIAL.set(item.serial);
    (void)KIT_DESCRIPTION.set(item.description);
    (void)KIT_VENDORID.set(item.vendorId);
    (void)KIT_COSTPER.set(item.costPer);
    (void)KIT_NUMBEROFITEMS.set(item.numberOfItems);
    (void)KIT_TOTAL.set(item.total);
    (void)KIT_NOTES.set(item.notes);
    KitVen.clear();
    if (auto v = s.vendors.find(item.vendorId); v != s.vendors.end())
        (void)VEN_NAME.set(v->second.name);
}

void loadPersonal(const Sample& s) {
    using namespace data;
    KitPer.clear();
    (void)PER_YOURNAME.set(s.personal.yourName);
    (void)PER_YOURCOMPANY.set(s.personal.yourCompany);
    (void)PER_YOURADDRESS1.set(s.personal.yourAddress1);
    (void)PER_CITY.set(s.personal.city);
    (void)PER_STATE.set(s.personal.state);
    (void)PER_ZIPCODE.set(s.personal.zipCode);
    (void)PER_COUNTRY.set(s.personal.country);
}

QPrinter& pdfSetup() {
    static QPrinter setup;
    setup.setOutputFormat(QPrinter::PdfFormat);
    setup.setPageSize(QPageSize(QPageSize::Letter));
    return setup;
}

enum class Mode { Spool, Pdf, Preview };

// One run of PRINTCATAGORY over the sample, restarting at its first item when it runs out.
struct Run {
    QTemporaryDir dir;
    rt::Report report;
    rt::DayNumber today = *rt::dayNumber({2026, 12, 22});
    rt::DecimalSum grandTotal;
    const Sample& sample;
    std::size_t next = 0;

    Run(Mode mode, const Sample& s) : sample(s) {
        loadPersonal(s);
        report.open(reportdefs::PRINTCATAGORY,
                    {rt::reportDateVariable(reports::ReportDateVariable, today),
                     rt::reportVariable(reports::GrandTotalVariable, grandTotal)},
                    reports::fieldVariable);
        report.setPrinterSetup(pdfSetup());
        if (mode == Mode::Pdf)
            report.setPdfFile(dir.filePath("bench.pdf").toStdString());
        if (mode == Mode::Preview)
            report.setPreview();
    }
    void band() {
        const sample::Item& item = sample.items[next++ % sample.items.size()];
        load(sample, item);
        report.printBand(reportdefs::EquipmentDetailBand);
        grandTotal += item.total;
    }
    // The bands up to the end of the current page; how many there were.
    int page() {
        const int at = report.pageNumber();
        int bands = 0;
        while (report.pageNumber() == at || bands == 0) {
            band();
            ++bands;
        }
        return bands;
    }
};

void pages(benchmark::State& state, Mode mode) {
    Run run(mode, sampleData(SampleItems));
    run.page(); // the first page begun
    std::int64_t bands = 0;
    for (auto _ : state)
        bands += run.page();
    state.counters["bands_per_page"] =
        benchmark::Counter(double(bands) / double(state.iterations()));
    state.counters["per_band"] = benchmark::Counter(double(bands), benchmark::Counter::kIsRate |
                                                                       benchmark::Counter::kInvert);
}

void BM_SpoolPage(benchmark::State& state) {
    pages(state, Mode::Spool);
}
void BM_PdfPage(benchmark::State& state) {
    pages(state, Mode::Pdf);
}
void BM_PreviewPage(benchmark::State& state) {
    pages(state, Mode::Preview);
}

// The floor: the detail's fourteen values through their pictures and its notes wrapped in their
// box, drawn at their places on the same PDF device, seven to a page.
void BM_DrawFloor(benchmark::State& state) {
    const Sample& s = sampleData(SampleItems);
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("floor.pdf"));
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    QPainter painter(&printer);
    QFont font("Times New Roman");
    font.setPointSize(9);
    painter.setFont(font);
    const double k = printer.resolution() / 1000.0;
    const auto s20 = *rt::Picture::parse("s20"), s35 = *rt::Picture::parse("s35"),
               s40 = *rt::Picture::parse("s40"), s5 = *rt::Picture::parse("s5"),
               n7 = *rt::Picture::parse("n7.2"), n10 = *rt::Picture::parse("n10.2"),
               d4 = *rt::Picture::parse("d4");
    std::size_t next = 0;
    int onPage = 0;
    for (auto _ : state) {
        const sample::Item& item = s.items[next++ % s.items.size()];
        const auto vendor = s.vendors.find(item.vendorId);
        const std::string vendorName = vendor == s.vendors.end() ? "" : vendor->second.name;
        const int top = 1927 + 292 + onPage * 1094;
        const std::pair<int, int> at[] = {{313, 156},  {1719, 156}, {3229, 156}, {313, 313},
                                          {1719, 313}, {3229, 313}, {313, 469},  {990, 469},
                                          {1719, 469}, {2396, 469}, {3229, 469}, {3594, 469},
                                          {4323, 469}, {5313, 469}};
        const std::string texts[] = {rt::formatText(s20, item.make),
                                     rt::formatText(s35, vendorName),
                                     rt::formatText(s40, item.serial),
                                     rt::formatText(s20, item.model),
                                     rt::formatDate(d4, item.dateOfPurchase),
                                     rt::formatText(s40, item.description),
                                     "Cost Each:",
                                     rt::formatNumber(n7, item.costPer),
                                     "Number Of:",
                                     rt::formatText(s5, item.numberOfItems),
                                     "Total:",
                                     rt::formatNumber(n10, item.total),
                                     "Payment Method:",
                                     rt::formatText(s5, item.paymentMethod)};
        for (std::size_t i = 0; i < std::size(texts); ++i)
            painter.drawText(QPointF((1042 + at[i].first) * k, (top + at[i].second + 111) * k),
                             QString::fromStdString(texts[i]));
        painter.drawText(QRectF((1042 + 313) * k, (top + 677) * k, 5365 * k, 417 * k),
                         Qt::TextWordWrap, QString::fromStdString(item.notes));
        if (++onPage == 7) {
            onPage = 0;
            printer.newPage();
        }
    }
    painter.end();
}

long residentKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::atol(line.c_str() + std::string(field).size());
    return 0;
}

// A whole preview of 10,000 items: pages wait on disk, so memory stays where it was.
void BM_PreviewRun(benchmark::State& state) {
    const Sample& s = sampleData(PreviewRunItems);
    for (auto _ : state) {
        const long before = residentKiB("VmRSS:");
        long peak = before;
        Run run(Mode::Preview, s);
        for (int i = 0; i < PreviewRunItems; ++i) {
            run.band();
            if (i % 500 == 0)
                peak = std::max(peak, residentKiB("VmRSS:"));
        }
        run.report.printBand(reportdefs::EquipmentGrandTotalBand);
        run.report.endPage();
        peak = std::max(peak, residentKiB("VmRSS:"));
        state.counters["pages"] = double(run.report.pageNumber());
        state.counters["rss_before_MiB"] = double(before) / 1024;
        state.counters["rss_peak_MiB"] = double(peak) / 1024;
        run.report.close();
    }
}

// What the preview's image control does for a paint of its view: the paper's ground, then the
// page drawn from its layout at the zoom, scaled to the pixel ratio, only the texts that show.
bool paintView(QImage& view, const rt::Page& page, const rt::ReportPages& pages, int zoom) {
    const QRectF visible(QPointF(0, 0), view.deviceIndependentSize());
    QPainter painter(&view);
    painter.fillRect(visible, Qt::white);
    rt::drawPageScaled(painter, page, pages.fonts(), 96.0 * zoom / 100, visible);
    return painter.end();
}

QImage viewImage(double ratio) {
    QImage view(int(1240 * ratio), int(800 * ratio), QImage::Format_RGB32);
    view.setDevicePixelRatio(ratio);
    return view;
}

void BM_PageDraw(benchmark::State& state) {
    const int zoom = int(state.range(0));
    const double ratio = double(state.range(1));
    Run run(Mode::Preview, sampleData(SampleItems));
    for (int i = 0; i < 3; ++i)
        run.page(); // pages 1 and 2 finished
    const std::shared_ptr<const rt::ReportPages> pages = run.report.pages();
    const std::optional<rt::Page> page = pages ? pages->page(2) : std::nullopt;
    if (!page) {
        state.SkipWithError("no page laid out");
        return;
    }
    QImage floor = viewImage(1), subject = viewImage(ratio);
    bench::interleaved(
        state, "100_1x", "subject", [] {}, [&] { return paintView(floor, *page, *pages, 100); },
        [&] { return paintView(subject, *page, *pages, zoom); });
}

BENCHMARK(BM_SpoolPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdfPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawFloor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PreviewRun)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_PageDraw)
    ->Args({100, 1})
    ->Args({100, 2})
    ->Args({250, 1})
    ->Args({250, 2})
    ->ArgNames({"zoom", "ratio"})
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime();

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
