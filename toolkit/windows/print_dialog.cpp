#include "toolkit/windows/print_dialog.h"

#include "toolkit/procedures/scheduler.h"
#include "toolkit/windows/dialog_owner.h"

#include <QPrintDialog>
#include <QPrinter>

namespace rt {
namespace {

PrintAnswerer& answerer() {
    static PrintAnswerer seam;
    return seam;
}

// Shows the dialog without a nested event loop and resumes the waiting chain with its answer.
// Not an aggregate: built inside a co_await expression (see task.h).
struct Shown {
    Shown(QPrinter& printer, const PrintRequest& request) : printer(printer), wanted(request) {}
    QPrinter& printer;
    const PrintRequest& wanted;
    bool accepted = false;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) {
        auto* dialog = new QPrintDialog(&printer, ownerWidget());
        dialog->setWindowModality(Qt::NonModal);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        if (!wanted.document.empty())
            dialog->setWindowTitle(
                QStringLiteral("Print %1").arg(QString::fromStdString(wanted.document)));
        dialog->setOptions(QAbstractPrintDialog::PrintToFile |
                           QAbstractPrintDialog::PrintPageRange |
                           QAbstractPrintDialog::PrintShowPageSize);
        dialog->setMinMax(1, wanted.pages > 0 ? wanted.pages : 99999);
        const ChainId chain = currentChain();
        QObject::connect(dialog, &QPrintDialog::finished, dialog,
                         [this, dialog, chain, handle](int result) {
                             accepted = result == QDialog::Accepted;
                             handBackFrom(dialog);
                             resumeLater(chain, handle);
                         });
        // Not open() or exec(): only the asking chain's windows wait (see file_dialog.cpp).
        dialog->show();
        dialog->activateWindow();
        noteDialog(chain, dialog);
    }
    bool await_resume() const { return accepted; }
};

} // namespace

void setPrintAnswerer(PrintAnswerer seam) {
    answerer() = std::move(seam);
}

Task<bool> askPrint(QPrinter& printer, PrintRequest wanted) {
    printer.setPrintRange(QPrinter::AllPages);
    printer.setFromTo(0, 0);
    if (answerer())
        co_return answerer()(printer, wanted);
    // A name given to a printer's output would turn it into a PDF file.
    if (printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty())
        printer.setOutputFileName(QString::fromStdString(wanted.suggestedPdf));
    InertScope inert;
    const bool accepted = co_await Shown(printer, wanted);
    // Only a PDF file keeps its name: a printer's output goes to the printer.
    if (printer.outputFormat() != QPrinter::PdfFormat)
        printer.setOutputFileName(QString());
    co_return accepted;
}

} // namespace rt
