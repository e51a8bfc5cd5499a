#pragma once
// The report procedure: every printed report is one run of it with its own parameters.
//
//     rt::Task<> PRINTCATAGORY() {
//         return reports::runReport(reports::equipmentReport(reportdefs::PRINTCATAGORY, ...));
//     }
//
// A run asks whether to preview, opens its files, reads the primary file in key order under its
// progress window, as many records a timer tick as fit in the tick's budget, prints the detail band
// for each (group headers, footers and running sums follow from the definition), then prints or
// previews the pages. Its outcome is CallResponse: ResponseCompleted when it reached the end of its
// records.
#include "core/dictionary/dictionary.h"
#include "toolkit/procedures/task.h"
#include "toolkit/report/report_def.h"
#include "toolkit/report/variables.h"
#include "toolkit/windows/window_def.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace windows {

// The report procedures' progress window, titled "Progress..." until the run sets its title.
extern const rt::WindowDef REPORT_PROGRESSWINDOW;

} // namespace windows

namespace reports {

// The variables every run binds besides the record fields.
inline constexpr const char* ReportDateVariable = "ReportDate"; // today, a date
inline constexpr const char* GrandTotalVariable = "GrandTotal"; // the run's total, a decimal

// Records only while a field of the primary record equals a value given when the run starts.
struct Range {
    data::TextField field;
    std::function<std::string()> value;
};

struct ReportParams {
    const rt::ReportDef* definition = nullptr;
    // What the printed document is called: its name in the printer's queue and, with today's
    // date, the PDF file's suggested name.
    std::string documentTitle;
    std::optional<data::File> primary; // counted for the progress; required
    std::optional<data::Key> key;      // the order the records are read in; required
    std::vector<data::File> files;     // opened in this order
    std::optional<std::int32_t> fixed; // the expected count; none: the primary file's records
    std::optional<Range> range;
    int detailBand = 0;
    // The field whose printed values the grand total sums (in exact decimals), and the band that
    // shows the total after the last record.
    std::optional<data::DecimalField> total;
    std::optional<int> grandTotalBand;
    std::vector<data::File> quickScan; // sent "QUICKSCAN=on" for the run
    // A report's own variables beside the date and the grand total (filled, if need be, by its
    // extension once the files are open).
    std::vector<rt::ReportVariable> variables;
    // A band printed once before the first record (a summary).
    std::optional<int> openingBand;
};

// What a report adds to the engine's steps (the equipment reports: the owner's data for the page
// header, and each item's vendor).
class Extension {
public:
    virtual ~Extension() = default;
    // Once the files are open, before the first record is read.
    virtual void starting() {}
    // Each record, once it is read and before its band prints.
    virtual void reading() {}
};

rt::Task<> runReport(const ReportParams& params, Extension* extension = nullptr);

// The work of one tick of the progress window's timer (1/100 second): records are read and
// printed until it is spent, so that the run does not wait for the timer most of the time while
// the window still answers between ticks.
inline constexpr std::chrono::microseconds TickBudget{8000};
// Test seam: the budget of every tick from now on (0: one record a tick); TickBudget restores it.
void setTickBudget(std::chrono::microseconds budget);

// The percentage of a run: processed ÷ expected × 100 to one decimal place (rounded), never
// above 100; 100 when the expected count is 0 (records another station added after counting).
std::int64_t percentTenths(std::int64_t processed, std::int64_t expected);
// "100.0% Completed": the percentage through the picture "N5.1".
std::string percentText(std::int64_t tenths);

// The paper rule: the paper code a report's title asks for (A4, envelope #10, Legal), with the
// title then "Report"; nullopt for any other title, which leaves paper and title alone.
struct PaperChoice {
    int paper;
    std::string title;
};
std::optional<PaperChoice> paperRule(const std::string& title);

// The folder PDF files are suggested in: the user's documents folder (the home folder when there
// is none).
std::string suggestedPdfFolder();
// The suggested PDF file: "<title> <yyyy-mm-dd>.pdf" in that folder.
std::string suggestedPdfPath(const std::string& title);

} // namespace reports
