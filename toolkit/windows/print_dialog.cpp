#include "toolkit/windows/print_dialog.h"

#include "toolkit/procedures/scheduler.h"
#include "toolkit/windows/dialog_owner.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>

namespace rt {
namespace {

PrintAnswerer& answerer() {
    static PrintAnswerer seam;
    return seam;
}

// The desktop's print dialog, whose list of pages ("1,3-5") the run itself sends. The dialog
// means that list for the print server to pick the pages from: it offers none for a PDF file,
// the printer's job would lose it (the run makes a printer of its own), and this system's Qt
// refuses every list as "does not follow the correct syntax". So the list is offered for every
// destination, read here and handed over as the printer's page ranges.
class PrintDialog : public QPrintDialog {
public:
    using QPrintDialog::QPrintDialog;

    void offerPageList() {
        auto* pages = this->pages();
        if (!list() || !pages)
            return;
        auto offer = [list = list(), pages] {
            list->setEnabled(true);
            pages->setEnabled(list->isChecked());
        };
        offer();
        QObject::connect(list(), &QRadioButton::toggled, pages, &QLineEdit::setEnabled);
        // The dialog turns it off again whenever another printer is chosen.
        if (auto* printers = findChild<QComboBox*>(QStringLiteral("printers")))
            QObject::connect(printers, &QComboBox::currentIndexChanged, list(), offer);
    }

    void accept() override {
        const QPageRanges named = list() && list()->isChecked() && pages()
                                      ? QPageRanges::fromString(pages()->text().remove(' '))
                                      : QPageRanges();
        if (named.isEmpty()) {
            QPrintDialog::accept(); // a range, all pages, or a list it explains is wrong
            return;
        }
        if (auto* all = findChild<QRadioButton*>(QStringLiteral("printAll")))
            all->setChecked(true); // the pages go by the ranges, not by the print server
        QPrintDialog::accept();
        printer()->setPrintRange(QPrinter::PageRange);
        printer()->setPageRanges(named);
    }

private:
    QRadioButton* list() const {
        return findChild<QRadioButton*>(QStringLiteral("pagesRadioButton"));
    }
    QLineEdit* pages() const { return findChild<QLineEdit*>(QStringLiteral("pagesLineEdit")); }
};

// Shows the dialog without a nested event loop and resumes the waiting chain with its answer.
// Not an aggregate: built inside a co_await expression (see task.h).
struct Shown {
    Shown(QPrinter& printer, const PrintRequest& request) : printer(printer), wanted(request) {}
    QPrinter& printer;
    const PrintRequest& wanted;
    bool accepted = false;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) {
        auto* dialog = new PrintDialog(&printer, ownerWidget());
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
        dialog->offerPageList(); // once shown: showing sets the printer, which turns it off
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
