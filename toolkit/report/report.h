#pragma once
// The report output service: one run of a report definition, in the order a run uses it.
//
//     rt::Report report;
//     report.open(definition, {rt::reportDateVariable("ReportDate", today), ...});
//     report.setCopies(1); report.setPaper(rt::PaperA4); report.setPrinterSetup(rt::printer());
//     report.setPreview();                // or not: print mode; report.pages() has them
//     while (...) report.printBand(2);    // group headers, footers and running sums follow
//     report.printBand(4);
//     report.endPage();                   // the last page is complete
//     report.printPreviewOnClose();       // when the user chose to print the previewed pages
//     report.close();                     // print mode: to the printer or the PDF file
//
// Pages are laid out one at a time. In print mode a finished page goes straight to the printer
// (or PDF file); in preview mode it is kept as its layout, compressed, in a temporary folder
// (report_pages.h), for the preview to draw. Only the page being laid out is held in memory (and
// the few finished pages the printer's chain has still to draw). The folder goes when the
// pages are let go.
//
// Failures are return values: false, with lastError() saying what failed.
#include "toolkit/report/report_def.h"
#include "toolkit/report/variables.h"

#include <QPageRanges>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class QPrinter;

namespace rt {

class ReportPages;

// Where print mode's pages go: the printer chosen in Print Setup (or the system's default), or a
// PDF file when Print Setup chose one or the system has no printer at all.
enum class ReportDestination { Printer, PdfFile };

class Report {
public:
    Report();
    ~Report(); // a run not closed discards its pages
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    // 1. Takes the definition and binds every variable its controls and groups name: the
    // caller's variables first, then what `resolver` finds. Refused when a name is bound to
    // nothing, a picture is no picture, or the bands do not form the groups.
    bool open(const ReportDef& definition, std::vector<ReportVariable> variables = {},
              VariableResolver resolver = {});
    bool isOpen() const;

    // 2, 3. Printer properties, read and set before the first band.
    void setCopies(int copies);
    int copies() const;
    void setPaper(int windowsPaperCode); // 9 A4, 20 envelope #10, 5 Legal, ...; 0 the current
    int paper() const;
    void setTitle(std::string title);
    const std::string& title() const;
    // The printer, destination, paper and orientation chosen in Print Setup, copied now. Without
    // it, the system's default printer with its paper.
    void setPrinterSetup(const QPrinter& setup);

    // 4. Preview mode: the finished pages are kept as their layout (pages()) for the preview to
    // draw, instead of going to the printer. Only before the first page.
    bool setPreview();
    bool isPreview() const;
    // The pages finished so far, kept for the preview (or waiting for the device in print mode);
    // nullptr before the first. The preview may hold them while the run goes on: pages are added
    // to the same object, and finished() says when the last is in.
    std::shared_ptr<const ReportPages> pages() const;

    // Only the pages named (by their numbers) go to the printer or the PDF file: the page range or
    // page list of the print dialog ("1,3-5"). All of them unless set; empty ranges: all again.
    void setPageRanges(const QPageRanges& pages);
    void setPageRange(int first, int last); // first to last

    // 5. Prints band `band` (numbered from 0 in definition order) in the report area, on a new
    // page when it does not fit. A detail of a group first ends the group before it (its footer
    // with its sums) and begins its own when the break variable changed; a band outside every
    // group ends the open group first. Page bands print by themselves on every page.
    bool printBand(int band);

    // Whether the printer's or the PDF file's drawing chain is as far behind as it may be: the
    // next page finished would wait for it. A run paced by a timer ends its tick then.
    bool isBehind() const;

    // 6. Ends the open group (its footer) and the current page; in preview mode the pages are
    // then finished.
    bool endPage();

    // 7. In preview mode: closing the run sends the previewed pages to the printer.
    void printPreviewOnClose();

    // 8. Where print mode's pages go; a PDF file is written where setPdfFile() says, which may
    // be called at any time before close(). Until then the pages wait in the spool.
    ReportDestination destination() const;
    void setPdfFile(std::string path);
    // Ends the open group and the page; print mode (and a marked preview) sends the pages to the
    // destination; an unmarked preview discards them. The temporary folder is removed.
    bool close();

    int pageNumber() const;     // the page begun last in this run, from 1; 0 before the first
    int pagesSent() const;      // pages the printer or the PDF file received
    std::string sentTo() const; // the printer's name or the PDF file's path, once sent
    const std::string& lastError() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Removes the report folders of the temporary folder ("brindle-report-<pid>-...") that belong to
// this user and whose process is gone: what a run killed left (its kept pages).
// Called once at start; the number removed.
int removeAbandonedReportFolders();
// Removes the part files (".<name>.<pid>-<n>.part") in `folder` that belong to this user and whose
// process is gone: what a run killed while it wrote a PDF file there left. The number removed.
int removeAbandonedPartFiles(const std::filesystem::path& folder);

} // namespace rt
