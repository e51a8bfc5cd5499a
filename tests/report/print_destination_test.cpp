// Where print mode sends its pages, as chosen in Print Setup.
#include "tests/support/pdf_reader.h"
#include "tests/support/run.h"
#include "toolkit/printing/print_setup.h"
#include "toolkit/printing/printer.h"
#include "toolkit/report/report.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>

namespace {

using namespace std::chrono_literals;

// The print server the test command starts (scripts/cups.sh): its queue writes each job as a PDF
// file into the pdf/ folder beside the socket's folder. Only these cases use it, by pointing the
// CUPS client at it before the first look at the printers: with a printer on the system every other
// case's report would go to it instead of a PDF file.
std::optional<QDir> useTestQueue() {
    const char* socket = std::getenv("BRINDLE_TEST_CUPS");
    if (socket == nullptr || *socket == '\0')
        return std::nullopt;
    qputenv("CUPS_SERVER", socket);
    return QDir(
        QDir::cleanPath(QFileInfo(QString::fromLocal8Bit(socket)).dir().filePath("../pdf")));
}

const rt::ReportDef Empty{.name = "EMPTY", .area = {1000, 1000, 6000, 9000}, .bands = {}};

rt::ReportDestination destinationAfterSetup() {
    rt::Report report;
    EXPECT_TRUE(report.open(Empty));
    report.setPrinterSetup(rt::printer());
    return report.destination();
}

TEST(PrintDestination, PrintSetupChoosesAPrinterOrAPdfFile) {
    useTestQueue();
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

// Ten pages, each with its number in the heading and two items.
rt::ReportDef numberedPages() {
    using rt::BandKind;
    using rt::ReportControlKind;
    return {.name = "QUEUED",
            .area = {1000, 2000, 6000, 2000},
            .bands = {{.kind = BandKind::PageHeader,
                       .place = {1000, 500, 6000, 1000},
                       .controls = {{.kind = ReportControlKind::Constant,
                                     .place = {0, 0, 0, 0},
                                     .text = "Page:"},
                                    {.kind = ReportControlKind::PageNumber,
                                     .place = {1000, 0, 0, 0},
                                     .picture = "n3"}}},
                      {.kind = BandKind::Detail,
                       .place = {0, 0, 0, 1000},
                       .controls = {{.kind = ReportControlKind::Constant,
                                     .place = {200, 0, 0, 0},
                                     .text = "An item"}}}}};
}

// A report sent to a real printer queue arrives there with only the pages of the print dialog's
// range, each once and in order, and says it went to that printer, not to a PDF file.
TEST(PrintDestination, APrinterQueueGetsOnlyThePagesOfTheRange) {
    const std::optional<QDir> printed = useTestQueue();
    if (!printed)
        GTEST_SKIP() << "needs the test command's print queue (scripts/cups.sh, BRINDLE_TEST_CUPS)";
    const QString queue = QPrinterInfo::defaultPrinterName();
    ASSERT_FALSE(queue.isEmpty()) << "the test queue is the default printer";

    struct Case {
        int first, last;
    };
    for (const Case c : {Case{2, 4}, Case{1, 1}, Case{10, 10}}) {
        SCOPED_TRACE(std::to_string(c.first) + "-" + std::to_string(c.last));
        // The queue names its files after the job's title.
        const std::string title = "queued-" + std::to_string(QCoreApplication::applicationPid()) +
                                  "-" + std::to_string(c.first) + "-" + std::to_string(c.last);
        QPrinter setup(QPrinter::HighResolution);
        setup.setOutputFormat(QPrinter::NativeFormat);
        setup.setPrinterName(queue);
        rt::Report report;
        ASSERT_TRUE(report.open(numberedPages())) << report.lastError();
        report.setTitle(title);
        report.setPrinterSetup(setup);
        ASSERT_EQ(report.destination(), rt::ReportDestination::Printer);
        report.setPageRange(c.first, c.last);
        for (int item = 0; item < 20; ++item)
            ASSERT_TRUE(report.printBand(1)) << report.lastError();
        ASSERT_TRUE(report.close()) << report.lastError();
        EXPECT_EQ(report.sentTo(), queue.toStdString());
        EXPECT_EQ(report.pagesSent(), c.last - c.first + 1);

        // The queue's file is whole once the server has no job left to do.
        QStringList files;
        const bool done = support::runUntil(
            [&] {
                QProcess pending;
                pending.start(QStringLiteral("lpstat"), {QStringLiteral("-o")});
                if (!pending.waitForFinished() || pending.exitCode() != 0 ||
                    !pending.readAllStandardOutput().trimmed().isEmpty())
                    return false;
                files = printed->entryList({QString::fromStdString(title) + "*.pdf"}, QDir::Files);
                return !files.isEmpty();
            },
            60s);
        ASSERT_TRUE(done) << "no job done in " << printed->path().toStdString();
        ASSERT_EQ(files.size(), 1);
        const support::PdfDocument doc = support::readPdf(printed->filePath(files.front()));
        ASSERT_TRUE(doc.loaded);
        ASSERT_EQ(int(doc.pages.size()), c.last - c.first + 1);
        for (int page = c.first; page <= c.last; ++page) {
            const QString text = doc.pages[std::size_t(page - c.first)].text();
            EXPECT_TRUE(text.contains(QStringLiteral("Page: %1").arg(page))) << text.toStdString();
            EXPECT_EQ(text.count(QStringLiteral("An item")), 2) << text.toStdString();
        }
    }
}

} // namespace
