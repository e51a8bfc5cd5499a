// The report procedure as its user meets it: the preview question, the progress window, the
// pages it printed (read back from the PDF), Cancel at each point, and what it answers.
#include "app/procedure/call.h"
#include "app/procedures/preview/REPORTPREVIEW.h"
#include "app/procedures/reports/choose_eqp_rpt.h"
#include "app/procedures/reports/report_defs.h"
#include "app/procedures/reports/report_options.h"
#include "app/reports/preview_call.h"
#include "app/reports/report_procedure.h"
#include "app/shell/launch_table.h"
#include "tests/reports/fixture.h"
#include "tests/support/driver.h"
#include "tests/support/message_boxes.h"
#include "tests/support/run.h"
#include "tests/support/wired.h"
#include "toolkit/windows/progress_window.h"

#include <QFile>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <optional>

namespace reports::testing {
namespace {

using procedure::ProcedureId;
using ::testing::Eq;
using ::testing::StartsWith;

// Stands in for REPORTPREVIEW: takes the queue as the preview does, notes what it held, lets the
// run lay out its pages until they are finished (unless it answers at once), answers.
struct PreviewSeen {
    int calls = 0;
    int pagesAtOpen = 0;
    bool finishedAtOpen = false;
    int pages = 0;
    bool readable = true;
    std::weak_ptr<const rt::ReportPages> kept;
    bool answerAtOnce = false;
    std::int32_t answer = procedure::ResponseCancelled;
    std::string progressAtOpen; // the progress window's percentage when the preview opened
};

rt::Task<> standInPreview(PreviewSeen* seen) {
    const PageQueue* queue = std::exchange(PreviewQueue, nullptr);
    ++seen->calls;
    if (queue) {
        seen->pagesAtOpen = queue->count();
        seen->finishedAtOpen = queue->finished();
        if (const rt::Window* progress = support::openWindow(windows::REPORT_PROGRESSWINDOW.name))
            seen->progressAtOpen = progress->text(rt::ProgressPercent);
        while (!seen->answerAtOnce && !queue->finished() && queue->more && queue->more()) {
        }
        seen->pages = queue->count();
        seen->kept = queue->pages;
        for (int n = 1; n <= queue->count(); ++n)
            seen->readable = seen->readable && queue->pages->page(n).has_value();
    }
    procedure::CallResponse = seen->answer;
    co_return;
}

// How many lines of items 1 to `items` ("Item0001" on) the document prints.
int itemLines(const support::PdfDocument& doc, int items) {
    int lines = 0;
    for (int i = 1; i <= items; ++i)
        lines += countOf(doc, QString::asprintf("Item%04d", i));
    return lines;
}

rt::Task<> callAndNote(ProcedureId id, std::int32_t* response, bool* ended) {
    co_await procedure::call(id);
    *response = procedure::CallResponse;
    *ended = true;
}

class ReportProcedure : public ReportsTest {
protected:
    void SetUp() override {
        ReportsTest::SetUp();
        shell::wireProcedures();
        previewStandIn.emplace(ProcedureId::REPORTPREVIEW,
                               [this] { return standInPreview(&preview); });
        addPersonalData();
    }
    // `items` items in categories A, B and C in turn.
    void addSpread(int items, const std::string& total = "10.25") {
        std::vector<Item> all;
        for (int i = 0; i < items; ++i)
            all.push_back({std::string(1, char('A' + i % 3)), "Make", "1", total});
        addItems(all);
    }
    void TearDown() override {
        setTickBudget(TickBudget);
        previewStandIn.reset();
        ReportsTest::TearDown();
    }
    PreviewSeen preview;
    std::optional<support::Wired> previewStandIn;
};

TEST_F(ReportProcedure, CancelAtTheQuestionOpensNoFileAndShowsNoWindow) {
    addSpread(5);
    support::MessageBoxes boxes;
    // The question is given here with its icon and buttons, while the other tests match only its
    // title and text.
    boxes.expect(rt::MessageDef("Preview", Question, rt::Icon::Question,
                                rt::ButtonYes | rt::ButtonNo | rt::ButtonCancel, rt::ButtonYes),
                 rt::ButtonCancel);
    EXPECT_EQ(run(ProcedureId::PRINTCATAGORY), -1) << "CallResponse is left as it was";
    for (data::File f : {data::KitEqu, data::KitPer, data::KitVen})
        EXPECT_FALSE(f.isOpen());
    EXPECT_FALSE(progressShown);
    EXPECT_FALSE(printedAnything());
}

// No record to report: nothing printed or previewed, no message, ResponseCancelled.
TEST_F(ReportProcedure, NothingToReportPrintsNothingAndSaysNothing) {
    struct Case {
        const char* what;
        ProcedureId report;
        int items;
        const char* filter;
        rt::Button answer;
    };
    const Case cases[] = {
        {"empty file, print", ProcedureId::PRINTCATAGORY, 0, "", rt::ButtonNo},
        {"empty file, preview", ProcedureId::PACKMAKE, 0, "", rt::ButtonYes},
        {"filter matching nothing, print", ProcedureId::PRINTCATAGORYFIL, 6, "Z", rt::ButtonNo},
        {"filter matching nothing, preview", ProcedureId::PACKCATAGORYFIL, 6, "Z", rt::ButtonYes},
        {"empty filter", ProcedureId::PACKCATAGORYFIL, 6, "", rt::ButtonNo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        support::WorkFolder folder; // each case a catalogue of its own
        addPersonalData();
        addSpread(c.items);
        CategoryFilter = c.filter;
        progressShown = false;
        saveDialogs.clear();
        preview.calls = 0;
        support::MessageBoxes boxes;
        boxes.expect("Preview", Eq(Question), c.answer);
        EXPECT_EQ(run(c.report), procedure::ResponseCancelled);
        EXPECT_TRUE(progressShown) << "the progress window opens and closes at once";
        EXPECT_EQ(support::openWindow(windows::REPORT_PROGRESSWINDOW.name), nullptr);
        EXPECT_EQ(preview.calls, 0);
        EXPECT_TRUE(saveDialogs.empty());
        EXPECT_FALSE(std::filesystem::exists(folder.path() / "report.pdf"));
        for (data::File f : {data::KitEqu, data::KitPer, data::KitVen})
            EXPECT_FALSE(f.isOpen()) << "every file is closed again";
    }
    CategoryFilter.clear();
}

TEST_F(ReportProcedure, TheProgressWindowCountsTenRecordsInTenths) {
    std::vector<VendorRecord> vendors;
    for (int i = 1; i <= 10; ++i)
        vendors.push_back({std::to_string(i), "Vendor " + std::to_string(i), "", ""});
    addVendors(vendors);
    support::MessageBoxes boxes;
    boxes.expect("Preview", Eq(Question), rt::ButtonNo);
    boxes.expect("Report Saved", StartsWith("The report was saved as "), rt::ButtonOk);
    EXPECT_EQ(run(ProcedureId::VND_LIST_RPT), procedure::ResponseCompleted);
    ASSERT_GE(percentages.size(), 3u);
    EXPECT_EQ(percentages.front(), "0.0% Completed");
    EXPECT_EQ(percentages[1], " 10.0% Completed") << "after the first record";
    EXPECT_EQ(percentages.back(), "100.0% Completed");
    EXPECT_EQ(percentages.size(), 11u);
    EXPECT_EQ(barWidths.front(), 0);
    EXPECT_EQ(barWidths.back(), 100) << "the bar is full";
    EXPECT_EQ(countOf(printed(), "Vendor"), 10 + 1) << "ten entries under the title";
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown().back().icon, rt::Icon::Information) << "where the file went is news";
}

TEST_F(ReportProcedure, AFilteredReportIsFullAfterFiftyAndPrintsItsOneGroup) {
    std::vector<Item> items;
    for (int i = 0; i < 150; ++i)
        items.push_back({i % 5 == 0 ? "Tripod" : "Lens", "Make", "1", "1.00"});
    for (int i = 0; i < 30; ++i)
        items.push_back({"Tripod", "Make", "1", "1.00"});
    addItems(items);
    CategoryFilter = "lens "; // as typed: case and trailing blanks do not count
    support::MessageBoxes boxes;
    boxes.expect("Preview", Eq(Question), rt::ButtonNo);
    boxes.expect("Report Saved", StartsWith("The report was saved as "), rt::ButtonOk);
    EXPECT_EQ(run(ProcedureId::PACKCATAGORYFIL), procedure::ResponseCompleted);
    CategoryFilter.clear();
    ASSERT_EQ(percentages.size(), 51u) << "0.0, then one text a record until 50 of 50";
    EXPECT_EQ(percentages[1], "  2.0% Completed");
    EXPECT_EQ(percentages.back(), "100.0% Completed");
    const auto doc = printed();
    const int lines = itemLines(doc, 180);
    EXPECT_EQ(lines, 120);
    EXPECT_EQ(amountsAfter(doc, "Category Total:"), std::vector<std::string>{"120.00"});
    EXPECT_FALSE(allText(doc).contains("Grand Total:"));
    EXPECT_FALSE(allText(doc).contains("Tripod"));
}

// Cancel is seen between ticks, and a tick goes on while its budget lasts, not for a fixed
// number of records. With one record a tick, Cancel after 25 ticks prints those lines with their
// grand total and says the report is cut short and where its pages are; with a long budget the
// first tick reaches the last record, and the whole report is made whatever was pressed in it.
TEST_F(ReportProcedure, CancelIsSeenBetweenTicksThatLastTheirBudget) {
    struct Case {
        std::chrono::microseconds budget;
        const char* pressedAt;
        std::int32_t response;
        int lines;
        const char* grandTotal;
    };
    const Case cases[] = {
        {std::chrono::microseconds(0), " 26.0% Completed", procedure::ResponseCancelled, 25,
         "77.50"},
        {std::chrono::minutes(1), "  2.0% Completed", procedure::ResponseCompleted, 100, "310.00"},
    };
    addSpread(100, "3.10");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pressedAt);
        QFile::remove(pdfPath());
        setTickBudget(c.budget);
        onProgress = [&](rt::Window& window) {
            if (window.text(rt::ProgressPercent) == c.pressedAt)
                support::Driver(window).press(rt::ProgressCancel);
        };
        support::MessageBoxes boxes;
        boxes.expect("Preview", Eq(Question), rt::ButtonNo);
        if (c.response == procedure::ResponseCancelled)
            boxes.expect("Report Cut Short",
                         Eq("The report was cut short: only the pages printed before it was "
                            "stopped were saved as " +
                            pdfPath().toStdString() + "."),
                         rt::ButtonOk);
        else
            boxes.expect("Report Saved", StartsWith("The report was saved as "), rt::ButtonOk);
        EXPECT_EQ(run(ProcedureId::PACKCATAGORY), c.response);
        const auto doc = printed();
        const int lines = itemLines(doc, 100);
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(amountsAfter(doc, "Grand Total:"), std::vector<std::string>{c.grandTotal});
    }
}

// Cancel before the first page is laid out: the preview never opens.
TEST_F(ReportProcedure, CancelInPreviewModeShowsNoPreviewAndPrintsNothing) {
    setTickBudget(std::chrono::microseconds(0));
    addSpread(100);
    onProgress = [](rt::Window& window) {
        if (window.text(rt::ProgressPercent) == "  3.0% Completed")
            support::Driver(window).press(rt::ProgressCancel);
    };
    support::MessageBoxes boxes;
    boxes.expect("Preview", Eq(Question), rt::ButtonYes);
    EXPECT_EQ(run(ProcedureId::PRINTMAKE), procedure::ResponseCancelled);
    EXPECT_EQ(preview.calls, 0);
    EXPECT_TRUE(saveDialogs.empty());
    EXPECT_FALSE(printedAnything());
}

// The preview opens on the first page laid out. What it answers decides whether the pages are
// printed: when it waits for the last page, the pages it showed; when it answers on the first
// page, print lets the run lay out the rest under its progress window and prints every page,
// and leaving ends the run at once.
TEST_F(ReportProcedure, ThePreviewsAnswerPrintsThePreviewedPagesOrNone) {
    struct Case {
        bool answerAtOnce;
        std::int32_t answer;
    };
    addSpread(60);
    for (const Case c :
         {Case{false, procedure::ResponseCancelled}, Case{false, procedure::ResponseCompleted},
          Case{true, procedure::ResponseCompleted}, Case{true, procedure::ResponseCancelled}}) {
        SCOPED_TRACE(std::to_string(c.answerAtOnce) + " " + std::to_string(c.answer));
        QFile::remove(pdfPath());
        saveDialogs.clear();
        percentages.clear();
        preview = {};
        preview.answerAtOnce = c.answerAtOnce;
        preview.answer = c.answer;
        const bool prints = c.answer == procedure::ResponseCompleted;
        support::MessageBoxes boxes;
        boxes.expect("Preview", Eq(Question), rt::ButtonYes);
        if (prints)
            boxes.expect("Report Saved", StartsWith("The report was saved as "), rt::ButtonOk);
        EXPECT_EQ(run(ProcedureId::PRINTCATAGORY), c.answerAtOnce && !prints
                                                       ? procedure::ResponseCancelled
                                                       : procedure::ResponseCompleted);
        EXPECT_EQ(preview.calls, 1);
        EXPECT_EQ(preview.pagesAtOpen, 1) << "the preview opens on the first page laid out";
        EXPECT_FALSE(preview.finishedAtOpen);
        if (c.answerAtOnce) {
            EXPECT_EQ(preview.pages, 1);
        } else {
            EXPECT_GT(preview.pages, 3);
        }
        EXPECT_TRUE(preview.readable) << "every page can be drawn while it is previewed";
        EXPECT_TRUE(preview.kept.expired()) << "the pages go when the run ends";
        EXPECT_EQ(saveDialogs.size(), prints ? 1u : 0u) << "asked only when printing";
        EXPECT_EQ(printedAnything(), prints);
        EXPECT_EQ(percentages.back() == "100.0% Completed", prints || !c.answerAtOnce)
            << "leaving the preview stops the run";
        if (!prints)
            continue;
        const auto doc = printed();
        EXPECT_GT(doc.pages.size(), 3u);
        if (!c.answerAtOnce) {
            EXPECT_EQ(int(doc.pages.size()), preview.pages);
        }
        const int lines = itemLines(doc, 60);
        EXPECT_EQ(lines, 60) << "every item once";
    }
}

// Counting the records of a large file costs more than laying out a page: a preview counts them
// only once its first page is shown, and then shows the percentage of what it read until then.
TEST_F(ReportProcedure, APreviewShowsItsFirstPageBeforeItCountsTheRecords) {
    addSpread(300);
    preview.answer = procedure::ResponseCancelled;
    support::MessageBoxes boxes;
    boxes.expect("Preview", Eq(Question), rt::ButtonYes);
    EXPECT_EQ(run(ProcedureId::PRINTCATAGORY), procedure::ResponseCompleted);
    ASSERT_EQ(preview.calls, 1);
    EXPECT_EQ(preview.pagesAtOpen, 1);
    EXPECT_EQ(preview.progressAtOpen, "0.0% Completed") << "not counted before the page shows";
    ASSERT_GE(percentages.size(), 3u);
    EXPECT_EQ(percentages.front(), "0.0% Completed");
    // The first text after the count holds every record the first page took.
    const std::string second = percentages[1];
    EXPECT_GT(std::stod(second), 1.0) << second; // one record is 0.3 %
    EXPECT_EQ(percentages.back(), "100.0% Completed");
}

// Before any page is printed, straight or from the preview, the print dialog asks: its page
// range or page list names the pages that go out, and its cancel prints nothing and says nothing.
TEST_F(ReportProcedure, ThePrintDialogAsksBeforePrintingAndItsPageRangeLimitsThePages) {
    addSpread(60);
    auto printRun = [&](rt::Button previewAnswer) {
        QFile::remove(pdfPath());
        printDialogs.clear();
        saveDialogs.clear();
        preview = {};
        preview.answer = procedure::ResponseCompleted;
        support::MessageBoxes boxes;
        boxes.expect("Preview", Eq(Question), previewAnswer);
        if (printAnswer)
            boxes.expect("Report Saved", StartsWith("The report was saved as "), rt::ButtonOk);
        run(ProcedureId::PRINTCATAGORY);
        boxes.verify();
    };
    printPages.clear();
    printRun(rt::ButtonNo);
    const auto whole = printed();
    ASSERT_GT(whole.pages.size(), 4u);
    for (const rt::Button previewAnswer : {rt::ButtonNo, rt::ButtonYes}) {
        const bool previewed = previewAnswer == rt::ButtonYes;
        SCOPED_TRACE(previewed ? "previewed" : "printed");
        struct Case {
            bool prints;
            const char* pages;                // as the dialog names them; empty: all
            std::vector<std::size_t> printed; // of the whole report, from 0
        };
        const Case cases[] = {
            {true, "", {}},
            {true, "2-3", {1, 2}},
            {true, "4", {3}},
            {true, "1,3-4", {0, 2, 3}},
            {true, "2,5-9999", {1, 4}},
            {false, "", {}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(*c.pages ? c.pages : c.prints ? "all" : "cancelled");
            printAnswer = c.prints;
            printPages = QString::fromLatin1(c.pages);
            printRun(previewAnswer);
            ASSERT_EQ(printDialogs.size(), 1u);
            EXPECT_EQ(printDialogs.front().document, "Equipment List by Category");
            EXPECT_EQ(printDialogs.front().pages, previewed ? int(whole.pages.size()) : 0)
                << "the pages are counted only when they are all laid out";
            EXPECT_EQ(preview.calls, previewed ? 1 : 0);
            EXPECT_EQ(printedAnything(), c.prints);
            EXPECT_EQ(saveDialogs.size(), c.prints ? 1u : 0u);
            if (!c.prints)
                continue;
            const auto doc = printed();
            if (!*c.pages) {
                EXPECT_EQ(doc.pages.size(), whole.pages.size());
                continue;
            }
            std::vector<std::size_t> wanted = c.printed;
            if (std::string(c.pages).ends_with("-9999")) // to the end, however many there are
                for (std::size_t n = wanted.back() + 1; n < whole.pages.size(); ++n)
                    wanted.push_back(n);
            ASSERT_EQ(doc.pages.size(), wanted.size());
            for (std::size_t i = 0; i < wanted.size(); ++i)
                EXPECT_EQ(doc.pages[i].text(), whole.pages[wanted[i]].text());
        }
    }
    printAnswer = true;
    printPages.clear();
}

// Through the real preview: its print button sends the pages it showed, not a second run.
TEST_F(ReportProcedure, PrintInThePreviewSendsThePreviewedPages) {
    previewStandIn.reset();
    addSpread(40);
    support::MessageBoxes boxes;
    boxes.expect("Preview", Eq(Question), rt::ButtonYes);
    boxes.expect("Report Saved", StartsWith("The report was saved as "), rt::ButtonOk);
    bool ended = false;
    std::int32_t response = -1;
    rt::startChain([&] { return callAndNote(ProcedureId::PACKMAKE, &response, &ended); });
    rt::Window* window = support::waitForWindow(windows::REPORTPREVIEW_WINDOW.name);
    ASSERT_NE(window, nullptr);
    // The count grows while the run lays out the rest.
    ASSERT_TRUE(support::runUntil(
        [&] { return !percentages.empty() && percentages.back() == "100.0% Completed"; }));
    support::settle();
    const std::string pages = window->text(windows::PreviewPageOf);
    EXPECT_NE(pages, "of  1");
    EXPECT_TRUE(saveDialogs.empty()) << "nothing asked before the user chose to print";
    support::Driver(*window).press(windows::PreviewPrint);
    ASSERT_TRUE(support::runUntil([&] { return ended; }));
    EXPECT_EQ(response, procedure::ResponseCompleted);
    EXPECT_EQ(saveDialogs.size(), 1u);
    const auto doc = printed();
    EXPECT_EQ("of  " + std::to_string(doc.pages.size()), pages);
    const int lines = itemLines(doc, 40);
    EXPECT_EQ(lines, 40) << "every item once";
}

TEST_F(ReportProcedure, TheSaveDialogSuggestsTheTitleAndTodayInTheDocumentsFolder) {
    addSpread(3);
    rt::setClockSource([] { return rt::Clock{*rt::dayNumber({2026, 12, 22}), 1000}; });
    saveAnswer.clear(); // then the user cancels the dialog
    support::MessageBoxes boxes;
    boxes.expect("Preview", Eq(Question), rt::ButtonNo);
    EXPECT_EQ(run(ProcedureId::PACKVENDOR), procedure::ResponseCancelled);
    rt::setClockSource({});
    ASSERT_EQ(saveDialogs.size(), 1u);
    const std::filesystem::path suggested = saveDialogs.front().suggested;
    EXPECT_EQ(suggested.filename(), "Packing List by Vendor 2026-12-22.pdf");
    EXPECT_EQ(saveDialogs.front().filter, "PDF files (*.pdf)");
    EXPECT_FALSE(printedAnything()) << "a cancelled dialog prints nothing";
    EXPECT_EQ(support::openWindow(windows::REPORT_PROGRESSWINDOW.name), nullptr);
}

// A definition whose totals show all their digits: the grand total is the exact sum of the group
// footers, however large the amounts.
TEST_F(ReportProcedure, TheGrandTotalIsTheExactSumOfTheGroupFooters) {
    rt::ReportDef wide = reportdefs::PACKCATAGORY;
    for (rt::BandDef& band : wide.bands)
        for (rt::ReportControlDef& control : band.controls)
            if (control.picture == "n10.2") {
                control.picture = "n20.2"; // wider to the right, past the boxes
                control.place.w = 0;
            }
    const std::string largest = data::KIT_TOTAL.maximum().toString(2);
    std::vector<Item> items;
    rt::Decimal expected;
    for (int i = 0; i < 2000; ++i) {
        const std::string total = i % 4 == 3 ? "0.01" : i % 4 == 2 ? "1234567890.07" : largest;
        items.push_back({std::string(1, char('A' + i % 3)), "Make", "1", total});
        expected = expected + *rt::Decimal::parse(total);
    }
    addItems(items);
    ReportParams params;
    params.definition = &wide;
    params.documentTitle = "Totals";
    params.primary = data::KitEqu;
    params.key = data::KIT_EQUCATKEY;
    params.files = {data::KitEqu, data::KitPer, data::KitVen};
    params.detailBand = reportdefs::EquipmentDetailBand;
    params.total = data::KIT_TOTAL;
    params.grandTotalBand = reportdefs::EquipmentGrandTotalBand;
    support::MessageBoxes boxes;
    boxes.expect("Preview", Eq(Question), rt::ButtonNo);
    boxes.expect("Report Saved", StartsWith("The report was saved as "), rt::ButtonOk);
    EXPECT_EQ(run([&] { return runReport(params); }), procedure::ResponseCompleted);
    const auto doc = printed();
    rt::Decimal footers;
    const auto groups = amountsAfter(doc, "Category Total:");
    EXPECT_EQ(groups.size(), 3u);
    for (const std::string& amount : groups)
        footers = footers + *rt::Decimal::parse(amount);
    EXPECT_EQ(amountsAfter(doc, "Grand Total:"), std::vector<std::string>{expected.toString(2)});
    EXPECT_EQ(footers, expected);
}

// Sums beyond the ten characters of "n10.2" print whole in the report as it is defined, and the
// grand total still equals the footers.
TEST_F(ReportProcedure, TotalsTooWideForTheirPicturePrintWhole) {
    std::vector<Item> items(120, Item{"A", "Make", "1", "99999.99"});
    items.push_back({"B", "Make", "1", "0.01"});
    addItems(items);
    support::MessageBoxes boxes;
    boxes.expect("Preview", Eq(Question), rt::ButtonNo);
    boxes.expect("Report Saved", StartsWith("The report was saved as "), rt::ButtonOk);
    EXPECT_EQ(run(ProcedureId::PACKCATAGORY), procedure::ResponseCompleted);
    const auto doc = printed();
    EXPECT_EQ(amountsAfter(doc, "Category Total:"),
              (std::vector<std::string>{"11999998.80", "0.01"}));
    EXPECT_EQ(amountsAfter(doc, "Grand Total:"), std::vector<std::string>{"11999998.81"});
}

// Another station added records after the count: the run reads more than it expected and shows
// 100.0 without dividing by the count of 0.
TEST_F(ReportProcedure, AnExpectedCountOfZeroShowsAHundred) {
    addVendors({{"1", "First", "", ""}, {"2", "Second", "", ""}, {"3", "Third", "", ""}});
    ReportParams params;
    params.definition = &reportdefs::VND_LIST_RPT;
    params.documentTitle = "Vendor List";
    params.primary = data::KitVen;
    params.key = data::VEN_VENDORIDKEY;
    params.files = {data::KitVen};
    params.fixed = 0;
    params.detailBand = reportdefs::VendorListDetailBand;
    support::MessageBoxes boxes;
    boxes.expect("Preview", Eq(Question), rt::ButtonNo);
    boxes.expect("Report Saved", StartsWith("The report was saved as "), rt::ButtonOk);
    EXPECT_EQ(run([&] { return runReport(params); }), procedure::ResponseCompleted);
    EXPECT_EQ(percentages, (std::vector<std::string>{"0.0% Completed", "100.0% Completed"}));
    EXPECT_EQ(barWidths.back(), 100);
    EXPECT_TRUE(allText(printed()).contains("Third"));
}

TEST(ReportPercentage, IsTenthsOfTheExpectedCountAndNeverAboveAHundred) {
    struct Case {
        std::int64_t processed, expected, tenths;
        const char* text;
    };
    // Tenths are rounded to the nearest: 1 of 3 gives 333 and 2 of 3 gives 667. 60 of 50 is held
    // at 1000, and an expected count of 0 gives 1000 as well. The text pads the number to five
    // characters, so 0 becomes "  0.0".
    const Case cases[] = {
        {1, 10, 100, " 10.0% Completed"},   {10, 10, 1000, "100.0% Completed"},
        {1, 3, 333, " 33.3% Completed"},    {2, 3, 667, " 66.7% Completed"},
        {60, 50, 1000, "100.0% Completed"}, {1, 0, 1000, "100.0% Completed"},
        {0, 7, 0, "  0.0% Completed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.processed) + " of " + std::to_string(c.expected));
        EXPECT_EQ(percentTenths(c.processed, c.expected), c.tenths);
        EXPECT_EQ(percentText(c.tenths), c.text);
    }
}

TEST(PaperRule, TheTitleNamesThePaper) {
    struct Case {
        const char* title;
        std::optional<int> paper;
    };
    // The paper's name may stand at the start or the end of the title, and the orientation beside
    // it does not change the number. Case counts, so "a4 portrait" names no paper, and neither
    // does an empty title.
    const Case cases[] = {
        {"A4 Portrait", 9},       {"A4 Landscape", 9}, {"Envelope10", 20},
        {"Portrait Legal", 5},    {"", std::nullopt},  {"a4 portrait", std::nullopt},
        {"Report", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const auto choice = paperRule(c.title);
        // Stops before the values are read when only one side has a paper.
        ASSERT_EQ(choice.has_value(), c.paper.has_value());
        if (choice) {
            EXPECT_EQ(choice->paper, *c.paper);
            // A title that names a paper is replaced by "Report", which itself names none.
            EXPECT_EQ(choice->title, "Report");
        }
    }
}

} // namespace
} // namespace reports::testing
