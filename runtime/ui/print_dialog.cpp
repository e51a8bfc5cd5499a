#include "runtime/ui/print_dialog.h"

#include "runtime/ui/dialog_owner.h"
#include "runtime/ui/threads.h"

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
        const ThreadId thread = currentThread();
        QObject::connect(dialog, &QPrintDialog::finished, dialog,
                         [this, dialog, thread, handle](int result) {
                             accepted = result == QDialog::Accepted;
                             handBackFrom(dialog);
                             resumeLater(thread, handle);
                         });
        // Not open() or exec(): only the asking thread's windows wait (see file_dialog.cpp).
        dialog->show();
        dialog->activateWindow();
        noteDialog(thread, dialog);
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
