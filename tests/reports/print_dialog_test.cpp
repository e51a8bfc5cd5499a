// The print dialog as the user answers it, without the test seam: the desktop's dialog opens
// with the printer it is given (a PDF file at the suggested name), offers the page range of the
// pages there are, and its answer (or its cancel) reaches the procedure that asked.
#include "runtime/ui/print_dialog.h"
#include "runtime/ui/threads.h"
#include "tests/support/run.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

rt::Task<> ask(QPrinter* printer, std::string suggested, int* answer) {
    *answer = co_await rt::askPrint(*printer, rt::PrintRequest("Vendor List", suggested, 12));
}

QPrintDialog* shownDialog() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QPrintDialog*>(top); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

TEST(PrintDialog, OpensOnTheGivenPrinterWithThePageRangeAndAnswersPrintOrCancel) {
    QTemporaryDir dir;
    const std::string suggested = dir.filePath("Vendor List 2026-12-22.pdf").toStdString();
    for (const bool print : {true, false}) {
        SCOPED_TRACE(print);
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        int answer = -1;
        rt::startThread([&] { return ask(&printer, suggested, &answer); });
        ASSERT_TRUE(support::runUntil([] { return shownDialog() != nullptr; }));
        QPrintDialog* dialog = shownDialog();
        EXPECT_TRUE(dialog->windowTitle().contains("Vendor List"));
        EXPECT_TRUE(dialog->testOption(QAbstractPrintDialog::PrintPageRange));
        EXPECT_TRUE(dialog->testOption(QAbstractPrintDialog::PrintToFile));
        EXPECT_EQ(dialog->minPage(), 1);
        EXPECT_EQ(dialog->maxPage(), 12);
        EXPECT_EQ(printer.outputFileName().toStdString(), suggested);
        if (print)
            QMetaObject::invokeMethod(dialog, "accept");
        else
            dialog->reject();
        ASSERT_TRUE(support::runUntil([&] { return answer != -1; }));
        EXPECT_EQ(answer, print ? 1 : 0);
    }
}

} // namespace
