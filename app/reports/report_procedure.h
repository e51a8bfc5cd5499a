#pragma once
// The report procedure: every printed report is one run of it with its own parameters.
//
//     rt::Task<> PRINTCATAGORY() {
//         return reports::runReport(reports::equipmentReport(reportdefs::PRINTCATAGORY, ...));
//     }
//
// A run asks whether to preview, opens its files, reads the primary file in key order 25 records
// a timer tick under its progress window, prints the detail band for each (group headers,
// footers and running sums follow from the definition), then prints or previews the pages. Its
// outcome is CallResponse: ResponseCompleted when it reached the end of its records.
#include "core/dictionary/dictionary.h"
#include "toolkit/procedures/task.h"
#include "toolkit/report/report_def.h"
#include "toolkit/report/variables.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace reports {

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
    data::File primary = data::KitEqu;
    data::Key key = data::KIT_RECORDNOKEY;
    std::vector<data::File> files;     // opened in this order
    std::optional<std::int32_t> fixed; // the expected count; none: the primary file's records
    std::optional<Range> range;
    bool vendorLookup = false; // the vendor of each equipment record before its line
    bool personalData = false; // KitPer's first record and today's date for the page header
    int detailBand = 0;
    // The field whose printed values the grand total sums (in exact decimals), and the band that
    // shows the total after the last record.
    std::optional<data::DecimalField> total;
    std::optional<int> grandTotalBand;
    std::vector<data::File> quickScan; // sent "QUICKSCAN=on" for the run
    // A report's own variables beside the date and the grand total, and what fills them once the
    // files are open (a summary read ahead of the records).
    std::vector<rt::ReportVariable> variables;
    std::function<void()> prepare;
    // A band printed once before the first record (a summary).
    std::optional<int> openingBand;
};

rt::Task<> runReport(const ReportParams& params);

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
