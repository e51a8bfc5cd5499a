#include "app/reports/report_procedure.h"

#include "app/procedure/procedure.h"
#include "app/procedure/procedure_table.h"
#include "app/procedures/report_defs/report_defs.h"
#include "app/procedures/windows/report_windows.h"
#include "app/reports/field_variables.h"
#include "app/reports/preview_call.h"
#include "core/values/picture.h"
#include "core/values/text.h"
#include "toolkit/printing/printer.h"
#include "toolkit/report/report.h"
#include "toolkit/windows/file_dialog.h"
#include "toolkit/windows/message.h"

#include <QDir>
#include <QStandardPaths>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace reports {

const PageQueue* PreviewQueue = nullptr;

namespace {

using namespace windows;

constexpr int BatchSize = 25;

// Range values and range fields compare as the keys order them: trailing blanks and letter case
// do not count.
std::string normalised(std::string_view text) {
    return rt::fold(rt::clip(text));
}

class Run {
public:
    Run(const ReportParams& params, bool preview)
        : p_(params), preview_(preview), proc_(params.definition->name) {
        proc_.keepsPlace = false;
    }

    rt::Task<> go();

private:
    rt::Task<> body();
    rt::Task<> start();
    void batch();
    void readAndValidate();
    void showProgress();
    void closeNow();
    void quickScan(const char* option) const;
    rt::Task<> output();
    rt::Task<bool> choosePdfFile();
    rt::Task<> tellTheUser();

    const ReportParams& p_;
    const bool preview_;
    frame::Procedure proc_;
    rt::Window* progress_ = nullptr;
    std::unique_ptr<rt::Report> report_;
    PageQueue queue_;

    std::int32_t outcome_ = frame::ResponseCancelled;
    bool stop_ = false;    // the record status: no further record to print
    bool closing_ = false; // a close is posted: no further batch
    std::int64_t expected_ = 0;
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
    if (p_.personalData) {
        data::KitPer.clear();
        (void)data::KitPer.getByNumber(1);
        reportDate_ = rt::now().today;
    }
    if (p_.prepare)
        p_.prepare();
    std::int64_t count = 0;
    expected_ = p_.fixed ? *p_.fixed : (p_.primary.count(count) ? count : 0);

    rt::Window& window = *progress_;
    window.setControlWidth(ProgressBar, 0);
    window.setText(ProgressPercent, "0.0% Completed");
    window.setTitle(preview_ ? "Generating Report" : "Printing Report");
    window.setText(ProgressMessage, "");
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
            break;
        case rt::EventKind::Accepted:
            if (window.control() == ProgressCancel) {
                outcome_ = frame::ResponseCancelled;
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
        outcome_ = frame::ResponseCancelled;
        report_.reset();
    }
    co_await output();
    queue_.clear();
    proc_.ProcResponse = outcome_;
}

// When the window opens: the first record decides whether there is a report at all.
rt::Task<> Run::start() {
    if (p_.range) {
        rangeValue_ = normalised(p_.range->value());
        p_.primary.clear();
        if (p_.range->field.set(rangeValue_))
            (void)p_.primary.setAtValue(p_.key);
        else
            (void)p_.primary.setEnd(p_.key); // no record can hold the value: none is read
    } else {
        (void)p_.primary.setStart(p_.key);
    }
    readAndValidate();
    if (stop_) {
        outcome_ = frame::ResponseCancelled;
        closeNow();
        co_return;
    }
    outcome_ = frame::ResponseCancelled; // until the run reaches the end of its records

    auto report = std::make_unique<rt::Report>();
    std::vector<rt::ReportVariable> variables{
        rt::reportDateVariable(reportdefs::ReportDateVariable, reportDate_),
        rt::reportVariable(reportdefs::GrandTotalVariable, grandTotal_)};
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
        report_->setPreview(queue_);
    } else if (report_->destination() == rt::ReportDestination::PdfFile &&
               !co_await choosePdfFile()) {
        report_.reset(); // nothing is printed
        closeNow();
        co_return;
    }
    if (p_.openingBand && !report_->printBand(*p_.openingBand)) {
        failure_ = report_->lastError();
        closeNow();
    }
}

void Run::batch() {
    if (closing_ || !report_)
        return;
    for (int i = 0; i < BatchSize; ++i) {
        if (p_.vendorLookup) {
            data::KitVen.clear();
            if (!data::VEN_VENDORID.set(data::KIT_VENDORID.get()) ||
                !data::KitVen.getByKey(data::VEN_VENDORIDKEY, false))
                data::KitVen.clear(); // its fields print empty
        }
        if (!report_->printBand(p_.detailBand)) {
            failure_ = report_->lastError();
            outcome_ = frame::ResponseCancelled;
            closeNow();
            return;
        }
        if (p_.total)
            grandTotal_ += p_.total->get();
        readAndValidate();
        if (stop_) {
            outcome_ = frame::ResponseCompleted;
            closeNow();
            return;
        }
        outcome_ = frame::ResponseCancelled;
    }
}

void Run::readAndValidate() {
    outcome_ = frame::ResponseCancelled;
    if (!p_.primary.next()) {
        stop_ = true; // the end of the file, or a read error: the same end
        return;
    }
    ++processed_;
    if (tenths_ < 1000) {
        tenths_ = percentTenths(processed_, expected_);
        showProgress();
    }
    outcome_ = frame::ResponseCompleted;
    stop_ = p_.range && normalised(p_.range->field.get()) != rangeValue_;
}

void Run::showProgress() {
    progress_->setControlWidth(ProgressBar, int((tenths_ + 5) / 10)); // 100 units when full
    progress_->setText(ProgressPercent, percentText(tenths_));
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

// After the loop: the grand total, the preview, and the pages to the printer or the file.
rt::Task<> Run::output() {
    if (!report_)
        co_return;
    bool ok = true;
    if (p_.grandTotalBand)
        ok = report_->printBand(*p_.grandTotalBand);
    if (preview_ && outcome_ == frame::ResponseCompleted && ok) {
        ok = report_->endPage();
        if (ok) {
            PreviewQueue = &queue_;
            frame::CallResponse = frame::ResponseNone;
            co_await frame::call(frame::ProcedureId::REPORTPREVIEW);
            PreviewQueue = nullptr;
            if (frame::CallResponse == frame::ResponseCompleted &&
                (report_->destination() != rt::ReportDestination::PdfFile ||
                 co_await choosePdfFile()))
                report_->printPreviewOnClose();
        }
    }
    if (!ok && failure_.empty())
        failure_ = report_->lastError();
    const bool closed = report_->close();
    sent_ = report_->pagesSent() > 0;
    if (!closed && failure_.empty())
        failure_ = report_->lastError();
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
    } else if (sent_ && outcome_ != frame::ResponseCompleted) {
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

rt::Task<> runReport(const ReportParams& params) {
    const rt::Button answer = co_await rt::message(
        rt::MessageDef("Preview", "Do you wish to PREVIEW this Report?", rt::Icon::Question,
                       rt::ButtonYes | rt::ButtonNo | rt::ButtonCancel, rt::ButtonYes));
    if (answer == rt::ButtonCancel)
        co_return; // nothing opened, nothing shown, CallResponse as it was
    Run run(params, answer == rt::ButtonYes);
    co_await run.go();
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
