#include "app/reports/report_procedure.h"

#include "app/procedure/procedure.h"
#include "app/procedure/procedure_table.h"
#include "app/reports/field_variables.h"
#include "app/reports/preview_call.h"
#include "core/values/picture.h"
#include "core/values/text.h"
#include "toolkit/printing/printer.h"
#include "toolkit/report/report.h"
#include "toolkit/windows/file_dialog.h"
#include "toolkit/windows/message.h"
#include "toolkit/windows/print_dialog.h"
#include "toolkit/windows/progress_window.h"

#include <QDir>
#include <QPrinter>
#include <QStandardPaths>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace windows {

const rt::WindowDef REPORT_PROGRESSWINDOW =
    rt::progressWindow("REPORT$PROGRESSWINDOW", "Progress...");

} // namespace windows

namespace reports {

const PageQueue* PreviewQueue = nullptr;

namespace {

using namespace windows;

std::chrono::microseconds tickBudget = TickBudget;

// Range values and range fields compare as the keys order them: trailing blanks and letter case
// do not count.
std::string normalised(std::string_view text) {
    return rt::fold(rt::clip(text));
}

class Run {
public:
    Run(const ReportParams& params, Extension* extension, bool preview)
        : p_(params), primary_(params.primary.value()), key_(params.key.value()),
          extension_(extension), preview_(preview), proc_(params.definition->name) {
        proc_.keepsPlace = false;
    }

    rt::Task<> go();

private:
    rt::Task<> body();
    rt::Task<> start();
    // One tick's records; `deferCount` leaves the expected count untaken (the preview's first
    // page).
    void batch(bool deferCount = false);
    bool firstPageReady() const;
    rt::Task<> previewNow();
    bool finishPages();
    void readAndValidate();
    void takeCount();
    void showProgress();
    void closeNow();
    void quickScan(const char* option) const;
    rt::Task<> output();
    rt::Task<bool> choosePdfFile();
    rt::Task<bool> askHowToPrint();
    rt::Task<> tellTheUser();

    const ReportParams& p_;
    data::File primary_;
    data::Key key_;
    Extension* extension_;
    const bool preview_;
    procedure::Procedure proc_;
    rt::Window* progress_ = nullptr;
    std::unique_ptr<rt::Report> report_;
    PageQueue queue_;
    bool previewShown_ = false;
    std::int32_t previewAnswer_ = procedure::ResponseNone;
    bool pagesFinished_ = false; // the grand total and the last page are in

    std::int32_t outcome_ = procedure::ResponseCancelled;
    bool stop_ = false;    // the record status: no further record to print
    bool closing_ = false; // a close is posted: no further batch
    std::int64_t expected_ = 0;
    bool counted_ = false; // expected_ is known
    std::int64_t processed_ = 0;
    std::int64_t tenths_ = 0;
    std::string rangeValue_;
    rt::DayNumber reportDate_ = 0;
    rt::DecimalSum grandTotal_; // a million of the largest totals overflow one Decimal

    bool sent_ = false; // the pages went to the printer or the file
    std::string failure_;
    std::uint64_t damageBefore_ = data::DamageMetSoFar();
};

rt::Task<> Run::go() {
    progress_ = &proc_.createWindow(REPORT_PROGRESSWINDOW);
    co_await proc_.run([this] { return body(); });
    co_await tellTheUser();
}

rt::Task<> Run::body() {
    proc_.begin();
    co_await proc_.openFiles(p_.files);
    reportDate_ = rt::now().today;
    if (extension_)
        extension_->starting();
    // Counting a large file costs several pages' layout: a preview counts once its first page
    // is laid out and shown (the first tick after the start), a printed report at once.
    if (!preview_ || p_.fixed)
        takeCount();

    rt::Window& window = *progress_;
    window.setControlWidth(rt::ProgressBar, 0);
    window.setText(rt::ProgressPercent, "0.0% Completed");
    window.setTitle(preview_ ? "Generating Report" : "Printing Report");
    window.setText(rt::ProgressMessage, "");
    proc_.showWindow(false);
    quickScan("QUICKSCAN=on");

    while (co_await window.nextEvent()) {
        switch (window.event()) {
        case rt::EventKind::OpenWindow:
            proc_.windowEvent();
            co_await start();
            break;
        case rt::EventKind::Timer:
            batch();
            if (firstPageReady())
                co_await previewNow();
            break;
        case rt::EventKind::Accepted:
            // Once the last record is read the report is whole: a Cancel pressed during that
            // tick comes too late to cut it short.
            if (window.control() == rt::ProgressCancel && !closing_) {
                outcome_ = procedure::ResponseCancelled;
                closeNow();
            }
            break;
        default:
            proc_.windowEvent();
            break;
        }
    }
    quickScan("QUICKSCAN=off");
    const bool reported = co_await data::ReportDamageMet();
    if (reported || data::DamageMetSoFar() != damageBefore_) {
        // The run stopped at a damaged page: what it read is not the report.
        outcome_ = procedure::ResponseCancelled;
        report_.reset();
    }
    co_await output();
    queue_ = {};
    proc_.ProcResponse = outcome_;
}

// When the window opens: the first record decides whether there is a report at all.
rt::Task<> Run::start() {
    if (p_.range) {
        rangeValue_ = normalised(p_.range->value());
        primary_.clear();
        if (p_.range->field.set(rangeValue_))
            (void)primary_.setAtValue(key_);
        else
            (void)primary_.setEnd(key_); // no record can hold the value: none is read
    } else {
        (void)primary_.setStart(key_);
    }
    readAndValidate();
    if (stop_) {
        outcome_ = procedure::ResponseCancelled;
        closeNow();
        co_return;
    }
    outcome_ = procedure::ResponseCancelled; // until the run reaches the end of its records

    auto report = std::make_unique<rt::Report>();
    std::vector<rt::ReportVariable> variables{
        rt::reportDateVariable(ReportDateVariable, reportDate_),
        rt::reportVariable(GrandTotalVariable, grandTotal_)};
    variables.insert(variables.end(), p_.variables.begin(), p_.variables.end());
    if (!report->open(*p_.definition, variables, fieldVariable)) {
        failure_ = report->lastError();
        closeNow();
        co_return;
    }
    report->setCopies(1);
    if (const auto choice = paperRule(report->title())) {
        report->setPaper(choice->paper);
        report->setTitle(choice->title);
    }
    if (report->title().empty())
        report->setTitle(p_.documentTitle); // what the printer's queue calls the job
    report->setPrinterSetup(rt::printer());
    report_ = std::move(report);
    if (preview_) {
        report_->setPreview();
        // The first page is laid out at once rather than a timer tick later, and shown.
        batch(true);
        if (firstPageReady())
            co_await previewNow();
    } else if (!co_await askHowToPrint()) {
        report_.reset(); // nothing is printed
        closeNow();
        co_return;
    }
    if (p_.openingBand && !report_->printBand(*p_.openingBand)) {
        failure_ = report_->lastError();
        closeNow();
    }
}

void Run::batch(bool deferCount) {
    if (closing_ || !report_)
        return;
    if (!deferCount)
        takeCount();
    // At least one record a tick; then as many as the budget holds, unless the printer's chain
    // has a backlog of pages to draw (a page more would wait for it inside the tick).
    // A preview not yet shown is opened as soon as its first page is laid out.
    const auto start = std::chrono::steady_clock::now();
    for (bool first = true; first || (std::chrono::steady_clock::now() - start < tickBudget &&
                                      !report_->isBehind() && !firstPageReady());
         first = false) {
        if (extension_)
            extension_->reading();
        if (!report_->printBand(p_.detailBand)) {
            failure_ = report_->lastError();
            outcome_ = procedure::ResponseCancelled;
            closeNow();
            return;
        }
        if (p_.total)
            grandTotal_ += p_.total->get();
        readAndValidate();
        if (stop_) {
            takeCount(); // a report that ends in its first tick shows its 100 % too
            outcome_ = procedure::ResponseCompleted;
            closeNow();
            return;
        }
        outcome_ = procedure::ResponseCancelled;
    }
}

// The expected count, and the percentage of the records read before it was known.
void Run::takeCount() {
    if (counted_)
        return;
    counted_ = true;
    std::int64_t count = 0;
    expected_ = p_.fixed ? *p_.fixed : (primary_.count(count) ? count : 0);
    if (processed_ > 0) {
        tenths_ = percentTenths(processed_, expected_);
        showProgress();
    }
}

void Run::readAndValidate() {
    outcome_ = procedure::ResponseCancelled;
    if (!primary_.next()) {
        stop_ = true; // the end of the file, or a read error: the same end
        return;
    }
    ++processed_;
    if (counted_ && tenths_ < 1000) {
        tenths_ = percentTenths(processed_, expected_);
        showProgress();
    }
    outcome_ = procedure::ResponseCompleted;
    stop_ = p_.range && normalised(p_.range->field.get()) != rangeValue_;
}

void Run::showProgress() {
    progress_->setControlWidth(rt::ProgressBar, int((tenths_ + 5) / 10)); // 100 units when full
    progress_->setText(rt::ProgressPercent, percentText(tenths_));
    progress_->display();
}

void Run::closeNow() {
    closing_ = true;
    progress_->postClose();
}

void Run::quickScan(const char* option) const {
    for (const data::File& file : p_.quickScan)
        (void)file.sendOption(option);
}

// In preview mode, once the first page is laid out and before the run has ended.
bool Run::firstPageReady() const {
    return preview_ && !previewShown_ && !closing_ && report_ && report_->pages() &&
           report_->pages()->count() > 0;
}

// The preview opens on the pages laid out so far and asks the run for more on every tick of its
// own timer. Leaving it ends the run (the pages are discarded); print lets the run go on, under
// the progress window when pages are still to come, and then prints them.
rt::Task<> Run::previewNow() {
    previewShown_ = true;
    queue_.pages = report_->pages();
    queue_.more = [this] {
        batch();
        if (data::DamageMetSoFar() != damageBefore_) {
            // A damaged page ended the read: the run stops here and says so once the preview
            // is gone, printing nothing.
            outcome_ = procedure::ResponseCancelled;
            if (!closing_)
                closeNow();
            return false;
        }
        if (!closing_)
            return true;
        return outcome_ == procedure::ResponseCompleted && finishPages();
    };
    PreviewQueue = &queue_;
    procedure::CallResponse = procedure::ResponseNone;
    co_await procedure::call(procedure::ProcedureId::REPORTPREVIEW);
    PreviewQueue = nullptr;
    queue_.more = {};
    previewAnswer_ = procedure::CallResponse;
    if (previewAnswer_ != procedure::ResponseCompleted && !closing_) {
        outcome_ = procedure::ResponseCancelled;
        closeNow();
    }
}

// The grand total and the end of the last page, once the last record is printed; false when
// the report failed.
bool Run::finishPages() {
    if (pagesFinished_)
        return true;
    pagesFinished_ = true;
    const bool ok = (!p_.grandTotalBand || report_->printBand(*p_.grandTotalBand)) &&
                    (!preview_ || report_->endPage());
    if (!ok) {
        failure_ = report_->lastError();
        outcome_ = procedure::ResponseCancelled;
    }
    return ok;
}

// After the loop: the grand total, the preview, and the pages to the printer or the file.
rt::Task<> Run::output() {
    if (!report_)
        co_return;
    // The grand total prints after a Cancel too, with the lines printed until then.
    bool ok = (!preview_ || outcome_ == procedure::ResponseCompleted) ? finishPages() : true;
    if (preview_ && outcome_ == procedure::ResponseCompleted && ok) {
        if (!previewShown_) { // a report that ended before its first tick was over
            queue_.pages = report_->pages();
            PreviewQueue = &queue_;
            procedure::CallResponse = procedure::ResponseNone;
            co_await procedure::call(procedure::ProcedureId::REPORTPREVIEW);
            PreviewQueue = nullptr;
            previewShown_ = true;
            previewAnswer_ = procedure::CallResponse;
        }
        if (previewAnswer_ == procedure::ResponseCompleted && co_await askHowToPrint())
            report_->printPreviewOnClose();
    }
    if (!ok && failure_.empty())
        failure_ = report_->lastError();
    const bool closed = report_->close();
    sent_ = report_->pagesSent() > 0;
    if (!closed && failure_.empty())
        failure_ = report_->lastError();
}

// The print dialog, opened with the printer Print Setup chose (or its PDF file), before any
// page is printed: its printer or PDF file, copies and page range are the run's. A PDF file it
// does not name is asked for with the save dialog. False when the user cancelled.
rt::Task<bool> Run::askHowToPrint() {
    const QPrinter& setup = rt::printer();
    QPrinter chosen(QPrinter::HighResolution);
    if (setup.outputFormat() == QPrinter::PdfFormat)
        chosen.setOutputFormat(QPrinter::PdfFormat);
    else if (!setup.printerName().isEmpty())
        chosen.setPrinterName(setup.printerName());
    chosen.setPageLayout(setup.pageLayout());
    chosen.setDocName(QString::fromStdString(p_.documentTitle));
    const std::shared_ptr<const rt::ReportPages> pages = report_->pages();
    const int count = preview_ && pages && pages->finished() ? pages->count() : 0;
    if (!co_await rt::askPrint(
            chosen, rt::PrintRequest(p_.documentTitle, suggestedPdfPath(p_.documentTitle), count)))
        co_return false;
    report_->setPrinterSetup(chosen);
    report_->setCopies(chosen.copyCount());
    if (chosen.printRange() == QPrinter::PageRange)
        report_->setPageRanges(chosen.pageRanges()); // a range or a list: only those pages
    if (report_->destination() != rt::ReportDestination::PdfFile)
        co_return true;
    if (!chosen.outputFileName().isEmpty()) {
        report_->setPdfFile(chosen.outputFileName().toStdString());
        co_return true;
    }
    co_return co_await choosePdfFile();
}

rt::Task<bool> Run::choosePdfFile() {
    const std::string path = co_await rt::askSaveFile(rt::SaveFileRequest(
        "Save the Report as PDF", suggestedPdfPath(p_.documentTitle), "PDF files (*.pdf)"));
    if (path.empty())
        co_return false;
    report_->setPdfFile(path);
    co_return true;
}

// Where the pages went, or why they did not, once the progress window is gone.
rt::Task<> Run::tellTheUser() {
    const bool toPdf = sent_ && report_->destination() == rt::ReportDestination::PdfFile;
    if (!failure_.empty()) {
        co_await rt::message(rt::MessageDef("Print Error", failure_));
    } else if (sent_ && outcome_ != procedure::ResponseCompleted) {
        // Cancel or the close box stopped the run: the pages printed until then went out.
        co_await rt::message(rt::MessageDef(
            "Report Cut Short",
            "The report was cut short: only the pages printed before it was stopped " +
                std::string(toPdf ? "were saved as " : "went to the printer ") + report_->sentTo() +
                ".",
            rt::Icon::Information));
    } else if (toPdf) {
        co_await rt::message(rt::MessageDef("Report Saved",
                                            "The report was saved as " + report_->sentTo() + ".",
                                            rt::Icon::Information));
    }
}

} // namespace

rt::Task<> runReport(const ReportParams& params, Extension* extension) {
    const rt::Button answer = co_await rt::message(
        rt::MessageDef("Preview", "Do you wish to PREVIEW this Report?", rt::Icon::Question,
                       rt::ButtonYes | rt::ButtonNo | rt::ButtonCancel, rt::ButtonYes));
    if (answer == rt::ButtonCancel)
        co_return; // nothing opened, nothing shown, CallResponse as it was
    Run run(params, extension, answer == rt::ButtonYes);
    co_await run.go();
}

void setTickBudget(std::chrono::microseconds budget) {
    tickBudget = budget;
}

std::int64_t percentTenths(std::int64_t processed, std::int64_t expected) {
    if (expected <= 0 || processed >= expected)
        return 1000;
    return (processed * 1000 + expected / 2) / expected;
}

std::string percentText(std::int64_t tenths) {
    static const rt::Picture picture = *rt::Picture::parse("N5.1");
    return rt::formatNumber(picture, rt::Decimal::fromUnits(tenths, 1)) + "% Completed";
}

std::optional<PaperChoice> paperRule(const std::string& title) {
    if (title == "A4 Portrait" || title == "A4 Landscape")
        return PaperChoice{9, "Report"};
    if (title == "Envelope10")
        return PaperChoice{20, "Report"};
    if (title == "Portrait Legal")
        return PaperChoice{5, "Report"};
    return std::nullopt;
}

std::string suggestedPdfFolder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    return folder.toStdString();
}

std::string suggestedPdfPath(const std::string& title) {
    const QString folder = QString::fromStdString(suggestedPdfFolder());
    const rt::CivilDate today = rt::civilDate(rt::now().today);
    char date[16];
    std::snprintf(date, sizeof date, "%04d-%02u-%02u", today.year, today.month, today.day);
    // A title is ours, never the user's; still, no folder may come in through it.
    QString name = QString::fromStdString(title.empty() ? std::string("Report") : title);
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    return QDir(folder)
        .filePath(name + QLatin1Char(' ') + QLatin1String(date) + ".pdf")
        .toStdString();
}

} // namespace reports
