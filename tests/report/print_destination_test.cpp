// Where print mode sends its pages, as chosen in Print Setup.
#include "toolkit/printing/print_setup.h"
#include "toolkit/printing/printer.h"
#include "toolkit/report/report.h"

#include <QDialogButtonBox>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

const rt::ReportDef Empty{.name = "EMPTY", .area = {1000, 1000, 6000, 9000}, .bands = {}};

rt::ReportDestination destinationAfterSetup() {
    rt::Report report;
    EXPECT_TRUE(report.open(Empty));
    report.setPrinterSetup(rt::printer());
    return report.destination();
}

TEST(PrintDestination, PrintSetupChoosesAPrinterOrAPdfFile) {
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        // Without a printer there is nothing to choose: the pages go to a PDF file.
        rt::PrintSetupDialog dialog;
        EXPECT_TRUE(dialog.pdfFile()->isHidden());
        EXPECT_EQ(destinationAfterSetup(), rt::ReportDestination::PdfFile);
        GTEST_SKIP() << "no printer on this system";
    }
    for (const bool pdf : {true, false}) {
        SCOPED_TRACE(pdf);
        rt::PrintSetupDialog dialog;
        EXPECT_FALSE(dialog.pdfFile()->isHidden());
        (pdf ? dialog.pdfFile() : dialog.findChildren<QRadioButton*>().front())->setChecked(true);
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        EXPECT_EQ(rt::printer().outputFormat(), pdf ? QPrinter::PdfFormat : QPrinter::NativeFormat);
        EXPECT_EQ(destinationAfterSetup(),
                  pdf ? rt::ReportDestination::PdfFile : rt::ReportDestination::Printer);
        rt::PrintSetupDialog again; // shows what was chosen
        EXPECT_EQ(again.pdfFile()->isChecked(), pdf);
    }
}

} // namespace
