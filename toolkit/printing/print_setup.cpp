/*
 * Lets the user choose the output, orientation and paper of the QPrinter that printer() returns.
 * The constructor sets the widgets from that object, and OK has apply() write their state back to
 * it; Cancel leaves it unchanged. When no printer is installed, the output choice is hidden and
 * only paper and orientation are written.
 */
#include "toolkit/printing/print_setup.h"

#include "toolkit/printing/printer.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QVBoxLayout>

namespace rt {
namespace {

// The paper sizes offered, the usual office ones first.
constexpr QPageSize::PageSizeId Papers[] = {
    QPageSize::Letter, QPageSize::Legal,     QPageSize::A4,         QPageSize::A5,
    QPageSize::B5,     QPageSize::Executive, QPageSize::Envelope10, QPageSize::EnvelopeDL,
};

} // namespace

PrintSetupDialog::PrintSetupDialog(QWidget* parent)
    : QDialog(parent), defaultPrinter_(new QRadioButton), specificPrinter_(new QRadioButton),
      printers_(new QComboBox), pdfFile_(new QRadioButton(QStringLiteral("PDF &file"))),
      paper_(new QComboBox), portrait_(new QRadioButton("P&ortrait")),
      landscape_(new QRadioButton("&Landscape")) {
    setWindowTitle(QStringLiteral("Print Setup"));
    QPrinter& target = printer();
    const QStringList names = QPrinterInfo::availablePrinterNames();
    const QString systemDefault = QPrinterInfo::defaultPrinterName();

    auto* printerBox = new QGroupBox(QStringLiteral("Printer"));
    auto* printerLayout = new QGridLayout(printerBox);
    // The four output widgets stay out of the layout here and none is checked; apply() relies on
    // both the hidden and the unchecked state.
    if (names.isEmpty()) {
        printerLayout->addWidget(new QLabel(QStringLiteral(
            "No printer is installed. Printed reports are saved as PDF files; you choose where "
            "when you print.")));
        defaultPrinter_->hide();
        specificPrinter_->hide();
        printers_->hide();
        pdfFile_->hide();
    } else {
        defaultPrinter_->setText(QStringLiteral("&Default printer (%1)").arg(systemDefault));
        specificPrinter_->setText(QStringLiteral("Specific &printer:"));
        printers_->addItems(names);
        const bool toPdf = target.outputFormat() == QPrinter::PdfFormat;
        // PDF output goes before any printer name, and an empty name or the system default's own
        // counts as the default. With "Office" as system default, a target named "Lab" checks the
        // specific button and selects "Lab" in the list.
        const bool specific =
            !toPdf && !target.printerName().isEmpty() && target.printerName() != systemDefault;
        (toPdf ? pdfFile_ : specific ? specificPrinter_ : defaultPrinter_)->setChecked(true);
        printers_->setCurrentText(specific ? target.printerName() : systemDefault);
        // Set by hand because the button was checked before the connect below, so its toggled
        // signal did not reach the list.
        printers_->setEnabled(specific);
        connect(specificPrinter_, &QRadioButton::toggled, printers_, &QComboBox::setEnabled);
        printerLayout->addWidget(defaultPrinter_, 0, 0, 1, 2);
        printerLayout->addWidget(specificPrinter_, 1, 0);
        printerLayout->addWidget(printers_, 1, 1);
        printerLayout->addWidget(pdfFile_, 2, 0, 1, 2);
    }

    // Radio buttons exclude each other within one parent, so this pair needs a box apart from the
    // printer buttons.
    auto* orientationBox = new QGroupBox(QStringLiteral("Orientation"));
    auto* orientationLayout = new QVBoxLayout(orientationBox);
    orientationLayout->addWidget(portrait_);
    orientationLayout->addWidget(landscape_);
    (target.pageLayout().orientation() == QPageLayout::Landscape ? landscape_ : portrait_)
        ->setChecked(true);

    auto* paperBox = new QGroupBox(QStringLiteral("Paper"));
    auto* paperLayout = new QVBoxLayout(paperBox);
    paperLayout->addWidget(paper_);
    for (QPageSize::PageSizeId id : Papers)
        paper_->addItem(QPageSize::name(id), int(id));
    // findData gives -1 for a size that is not in Papers; entry 0, Letter, is then selected, and
    // OK sets it.
    const int current = paper_->findData(int(target.pageLayout().pageSize().id()));
    paper_->setCurrentIndex(current >= 0 ? current : 0);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // apply() goes first, so the printer already has the new settings when the dialog reports
    // acceptance.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        apply();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QGridLayout(this);
    layout->addWidget(printerBox, 0, 0, 1, 2);
    layout->addWidget(orientationBox, 1, 0);
    layout->addWidget(paperBox, 1, 1);
    layout->addWidget(buttons, 2, 0, 1, 2);
}

void PrintSetupDialog::apply() {
    QPrinter& target = printer();
    // With no printer installed neither branch runs, and the output format and printer name stay
    // as they were.
    if (pdfFile_->isChecked()) {
        target.setOutputFormat(QPrinter::PdfFormat);
    } else if (!defaultPrinter_->isHidden()) {
        target.setOutputFormat(QPrinter::NativeFormat);
        // The default is asked for again here, so a change made while the dialog was open counts.
        target.setPrinterName(specificPrinter_->isChecked() ? printers_->currentText()
                                                            : QPrinterInfo::defaultPrinterName());
    }
    // The item data holds the page size id stored when the list was filled.
    target.setPageSize(QPageSize(QPageSize::PageSizeId(paper_->currentData().toInt())));
    target.setPageOrientation(landscape_->isChecked() ? QPageLayout::Landscape
                                                      : QPageLayout::Portrait);
}

} // namespace rt
