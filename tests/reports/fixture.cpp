/*
 * Lets a test run a report procedure with its save and print dialogs answered by callbacks, then
 * examine the PDF it wrote. SetUp installs callbacks that read the fixture's members when they are
 * called, so a test may change an answer up to the moment the dialog is asked. Records go into the
 * data files first, then run starts a chain and waits for its response, and the text helpers
 * search the PDF's words. The callbacks are set on global hooks and hold this fixture's pointer,
 * so TearDown has to clear them.
 */
#include "tests/reports/fixture.h"

#include "app/access/open.h"
#include "app/procedures/preview/REPORTPREVIEW.h"
#include "app/procedures/reports/choose_eqp_rpt.h"
#include "app/reports/report_procedure.h"
#include "tests/support/records.h"
#include "tests/support/run.h"
#include "toolkit/printing/printer.h"
#include "toolkit/procedures/scheduler.h"
#include "toolkit/windows/progress_window.h"
#include "toolkit/windows/window.h"

#include <QPrinter>
#include <QStringList>
#include <filesystem>

namespace reports::testing {

using support::finish;

void ReportsTest::SetUp() {
    InWorkFolder::SetUp();
    rt::printer().setOutputFormat(QPrinter::PdfFormat); // "PDF file" in Print Setup
    rt::printer().setPageSize(QPageSize(QPageSize::Letter));
    saveAnswer = pdfPath().toStdString();
    rt::setSaveFileAnswerer([this](const rt::SaveFileRequest& request) {
        saveDialogs.push_back(request);
        return saveAnswer;
    });
    rt::setPrintAnswerer([this](QPrinter& printer, const rt::PrintRequest& request) {
        printDialogs.push_back(request);
        // An empty printPages leaves the printer's range as it was; otherwise the range is set
        // even when the answer is to cancel.
        if (!printPages.isEmpty()) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setPageRanges(QPageRanges::fromString(printPages));
        }
        return printAnswer;
    });
    rt::Window::setDisplayObserver([this](const rt::Window& window) {
        // The observer is told of other windows too, so they are filtered out by name.
        if (window.definition().name != windows::REPORT_PROGRESSWINDOW.name)
            return;
        progressShown = true;
        const std::string text = window.text(rt::ProgressPercent);
        // Repeats in a row are dropped: displays of 0%, 0%, 5% record 0%, 5%. The width is pushed
        // in the same branch, so barWidths[i] belongs to percentages[i].
        if (percentages.empty() || percentages.back() != text) {
            percentages.push_back(text);
            barWidths.push_back(window.controlPlace(rt::ProgressBar).w);
        }
        if (onProgress)
            onProgress(const_cast<rt::Window&>(window));
    });
}

void ReportsTest::TearDown() {
    rt::Window::setDisplayObserver({});
    rt::setSaveFileAnswerer({});
    rt::setPrintAnswerer({});
    rt::printer().setOutputFormat(QPrinter::NativeFormat);
    InWorkFolder::TearDown();
}

namespace {

// The file open for the writes of `fill`, closed again after it.
void writing(data::File file, const std::function<void()>& fill) {
    // A failed ASSERT inside `fill` returns from the lambda only, so the release below still runs.
    finish(data::acquireFile(file));
    fill();
    data::releaseFile(file);
}

struct Outcome {
    bool done = false;
    std::int32_t response = -1;
};

// The procedure and `prepare` are taken by value because a coroutine can outlive its caller's
// arguments; `outcome` is a bare pointer and must stay alive until the end.
rt::Task<> runAndRecord(rt::ProcedureEntry procedure, std::function<void()> prepare,
                        Outcome* outcome) {
    if (prepare)
        prepare();
    procedure::CallResponse = -1; // what the procedure leaves
    co_await rt::call(procedure);
    // Stored before `done`, which is what the waiting run polls.
    outcome->response = procedure::CallResponse;
    outcome->done = true;
}

} // namespace

void ReportsTest::addItems(const std::vector<Item>& items) {
    writing(data::KitEqu, [&] {
        std::int64_t count = 0;
        ASSERT_TRUE(data::KitEqu.count(count));
        for (const Item& item : items) {
            // Numbers go on from the records already in the file: with two there, the next item is
            // record 3, "Item0003" if it has no description.
            ++count;
            data::KitEqu.clear();
            char description[16];
            std::snprintf(description, sizeof description, "Item%04d", int(count));
            ASSERT_TRUE(data::KIT_RECORDNO.set(std::int32_t(count)));
            ASSERT_TRUE(data::KIT_CATALOG.set(item.category));
            ASSERT_TRUE(data::KIT_MAKE.set(item.make));
            ASSERT_TRUE(data::KIT_VENDORID.set(item.vendor));
            ASSERT_TRUE(data::KIT_MODEL.set("Model"));
            ASSERT_TRUE(data::KIT_DESCRIPTION.set(item.description.empty() ? description
                                                                           : item.description));
            ASSERT_TRUE(data::KIT_SERIAL.set(item.serial));
            ASSERT_TRUE(data::KIT_NOTES.set(item.notes));
            ASSERT_TRUE(data::KIT_NUMBEROFITEMS.set("1"));
            // The parse result is dereferenced at once, so `total` must be text that reads as a
            // decimal.
            ASSERT_TRUE(data::KIT_TOTAL.set(*rt::Decimal::parse(item.total)));
            support::appendRecord(data::KitEqu);
        }
    });
}

void ReportsTest::addVendors(const std::vector<VendorRecord>& vendors) {
    writing(data::KitVen, [&] {
        for (const VendorRecord& v : vendors) {
            data::KitVen.clear();
            ASSERT_TRUE(data::VEN_VENDORID.set(v.id));
            ASSERT_TRUE(data::VEN_NAME.set(v.name));
            ASSERT_TRUE(data::VEN_FAX.set(v.fax));
            ASSERT_TRUE(data::VEN_EMAIL.set(v.email));
            ASSERT_TRUE(data::VEN_CITY.set("Leeds"));
            support::appendRecord(data::KitVen);
        }
    });
}

void ReportsTest::addPersonalData() {
    writing(data::KitPer, [&] {
        data::KitPer.clear();
        ASSERT_TRUE(data::PER_YOURCOMPANY.set("Brindle Studio"));
        ASSERT_TRUE(data::PER_YOURNAME.set("Ann Owner"));
        support::appendRecord(data::KitPer);
    });
}

std::int32_t ReportsTest::run(rt::ProcedureEntry procedure, std::function<void()> prepare) {
    auto outcome = std::make_shared<Outcome>();
    rt::startChain(
        [procedure, prepare, outcome] { return runAndRecord(procedure, prepare, outcome.get()); });
    // EXPECT, since ASSERT cannot be used in a function that returns a value; after a timeout the
    // response is still -1 unless the procedure has set it.
    EXPECT_TRUE(support::runUntil([&] { return outcome->done; }, std::chrono::seconds(120)))
        << "the procedure did not end";
    support::runUntil([] { return rt::liveChains() == 0; });
    return outcome->response;
}

std::int32_t ReportsTest::run(procedure::ProcedureId id, std::function<void()> prepare) {
    return run(procedure::entry(id), std::move(prepare));
}

QString ReportsTest::pdfPath() const {
    return QString::fromStdString((dir() / "report.pdf").string());
}

bool ReportsTest::printedAnything() const {
    // Looks at report.pdf whatever saveAnswer says, and a file left by an earlier run in the same
    // folder counts too.
    return std::filesystem::exists(pdfPath().toStdString());
}

support::PdfDocument ReportsTest::printed() const {
    return support::readPdf(pdfPath());
}

QString allText(const support::PdfDocument& doc) {
    QStringList pages;
    for (const auto& page : doc.pages)
        pages << page.text();
    return pages.join('\n');
}

int countOf(const support::PdfDocument& doc, const QString& word) {
    // Whole words only, case included: "Items:" is not counted for "Items".
    int n = 0;
    for (const auto& page : doc.pages)
        for (const auto& line : page.lines)
            for (const auto& w : line)
                n += w.text == word ? 1 : 0;
    return n;
}

// For "Category Total:" the line "Category Total: 600.00" matches at word 0 and gives word 2. The
// loop's bound keeps one word free after the label, so a label ending its line gives nothing, nor
// does one split over two lines.
std::vector<std::string> amountsAfter(const support::PdfDocument& doc, const QString& label) {
    const QStringList parts = label.split(' ');
    std::vector<std::string> amounts;
    for (const auto& page : doc.pages)
        for (const auto& line : page.lines)
            for (std::size_t i = 0; i + parts.size() < line.size(); ++i) {
                bool match = true;
                for (qsizetype k = 0; k < parts.size(); ++k)
                    match = match && line[i + std::size_t(k)].text == parts[k];
                if (match)
                    amounts.push_back(line[i + std::size_t(parts.size())].text.toStdString());
            }
    return amounts;
}

} // namespace reports::testing
