// The save, folder and print dialogs as the user answers them, without the test seams: the
// desktop's save dialog opens at the suggested file; its print dialog opens with the printer it is
// given (a PDF file at the suggested name) and offers the page range of the pages there are; their
// answer (or their cancel) reaches the procedure that asked.
#include "tests/support/run.h"
#include "toolkit/procedures/scheduler.h"
#include "toolkit/windows/file_dialog.h"
#include "toolkit/windows/print_dialog.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The coroutine keeps copies of nothing but the suggested name; the answer and the flag are the
// caller's variables, reached by pointer, so they must outlive the dialog. The flag is set after
// the answer is written, which lets a test that has seen it true read the answer at once.
rt::Task<> ask(std::string suggested, std::string* answer, bool* done) {
    *answer = co_await rt::askSaveFile(
        rt::SaveFileRequest("Save the Report as PDF", suggested, "PDF files (*.pdf)"));
    *done = true;
}

// There is no flag here: the caller starts the answer at -1, and a value other than that tells it
// the dialog is finished. The 12 is the number of pages there are, which the test below expects
// back as the dialog's highest page.
rt::Task<> askPrint(QPrinter* printer, std::string suggested, int* answer) {
    *answer = co_await rt::askPrint(*printer, rt::PrintRequest("Vendor List", suggested, 12));
}

// Serves both as the condition to wait on and as the way to fetch the dialog. It gives null until
// a visible dialog of the wanted type is among the top-level widgets. The visibility test matters
// in the loops below, where a dialog answered in an earlier round may be closed but not yet
// destroyed.
template <class Dialog = QFileDialog> Dialog* shownDialog() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<Dialog*>(top); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

TEST(SaveDialog, AnswersWithTheChosenFileOrNothing) {
    QTemporaryDir dir;
    const std::string suggested = dir.filePath("Vendor List 2026-12-22.pdf").toStdString();
    for (const bool save : {true, false}) {
        SCOPED_TRACE(save);
        std::string answer = "unanswered";
        bool done = false;
        // The lambda holds references to this round's locals, and the coroutine goes on holding
        // the addresses of two of them. The wait for the flag further down keeps the round from
        // ending while they are still in use.
        rt::startChain([&] { return ask(suggested, &answer, &done); });
        // The wait stops the test if no dialog comes, because the next lines use the pointer
        // without looking at it again.
        ASSERT_TRUE(support::runUntil([] { return shownDialog() != nullptr; }));
        QFileDialog* dialog = shownDialog();
        EXPECT_EQ(dialog->windowTitle(), "Save the Report as PDF");
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        ASSERT_EQ(dialog->selectedFiles().size(), 1);
        EXPECT_EQ(dialog->selectedFiles().front().toStdString(), suggested);
        // Accepting goes through the meta-object by name because QFileDialog declares its own
        // accept as protected; reject is public and can be called directly.
        if (save)
            QMetaObject::invokeMethod(dialog, "accept");
        else
            dialog->reject();
        ASSERT_TRUE(support::runUntil([&] { return done; }));
        // A cancel is answered with an empty string, which differs from the "unanswered" the
        // variable started with, so an answer that was not written would show.
        EXPECT_EQ(answer, save ? suggested : "");
    }
}

// Works as the save question does: the request is taken by value and moved on, and the flag
// follows the answer.
rt::Task<> askFolder(rt::FolderRequest request, std::string* answer, bool* done) {
    *answer = co_await rt::askFolder(std::move(request));
    *done = true;
}

// New Catalogue's folder may be typed before it is there: it is made, as New Folder would.
TEST(FolderDialog, ATypedNameOfAFolderNotThereYetIsMadeWhenANewOneMayBe) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("Old"));
    // "New Studio" is missing when its round starts, so accepting it has to create it. "Old" was
    // made above and must be answered with either setting, which shows that the permission to make
    // a folder does not disturb picking one that exists.
    const struct {
        const char* typed;
        bool mayBeNew;
    } cases[] = {{"New Studio", true}, {"Old", true}, {"Old", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.mayBeNew ? " (may be new)" : ""));
        rt::FolderRequest request("New Catalogue", dir.path().toStdString());
        request.mayBeNew = c.mayBeNew;
        std::string answer = "unanswered";
        bool done = false;
        // The request is captured by reference but copied into the coroutine's parameter, so the
        // coroutine works on a copy of its own.
        rt::startChain([&] { return askFolder(request, &answer, &done); });
        ASSERT_TRUE(support::runUntil([] { return shownDialog() != nullptr; }));
        QFileDialog* dialog = shownDialog();
        // This is the object name Qt gives the name field in its own widget dialog; a platform's
        // native dialog would have no such child, and the check below would then end the test.
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        // The bare name is typed, without a path. The dialog resolves it against the folder it
        // opened in, so "Old" comes back as the full path of Old inside the temporary folder.
        name->setText(c.typed);
        QMetaObject::invokeMethod(dialog, "accept");
        ASSERT_TRUE(support::runUntil([&] { return done; }));
        const QString folder = dir.filePath(c.typed);
        EXPECT_EQ(answer, folder.toStdString());
        EXPECT_TRUE(QFileInfo(folder).isDir());
    }
    // Looking at the whole listing after the three rounds shows that one folder was added and no
    // stray one beside it. The names come sorted, so New Studio stands before Old.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList({"New Studio", "Old"}));
}

TEST(PrintDialog, OpensOnTheGivenPrinterWithThePageRangeAndAnswersPrintOrCancel) {
    QTemporaryDir dir;
    const std::string suggested = dir.filePath("Vendor List 2026-12-22.pdf").toStdString();
    for (const bool print : {true, false}) {
        SCOPED_TRACE(print);
        // A new printer for each round keeps the file name set in the printing round from
        // satisfying the check in the cancelled one.
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        int answer = -1;
        rt::startChain([&] { return askPrint(&printer, suggested, &answer); });
        ASSERT_TRUE(support::runUntil([] { return shownDialog<QPrintDialog>() != nullptr; }));
        QPrintDialog* dialog = shownDialog<QPrintDialog>();
        EXPECT_TRUE(dialog->windowTitle().contains("Vendor List"));
        EXPECT_TRUE(dialog->testOption(QAbstractPrintDialog::PrintPageRange));
        EXPECT_TRUE(dialog->testOption(QAbstractPrintDialog::PrintToFile));
        EXPECT_EQ(dialog->minPage(), 1);
        EXPECT_EQ(dialog->maxPage(), 12);
        // This is read while the dialog is still open, so the suggested name has to be on the
        // printer before the user answers.
        EXPECT_EQ(printer.outputFileName().toStdString(), suggested);
        if (print)
            QMetaObject::invokeMethod(dialog, "accept");
        else
            dialog->reject();
        // The answer itself is the signal here: -1 stands until the coroutine resumes and writes 1
        // for print or 0 for cancel.
        ASSERT_TRUE(support::runUntil([&] { return answer != -1; }));
        EXPECT_EQ(answer, print ? 1 : 0);
    }
}

// The dialog's list of pages ("1,3-5") is offered for a PDF file as for a printer, and what it
// names becomes the printer's page ranges, which the run sends; the from-to range still does.
TEST(PrintDialog, ItsPageListIsOfferedForAPdfFileAndNamesThePagesToSend) {
    struct Case {
        const char* list; // typed into the list; null: the range 2 to 3 chosen instead
        const char* pages;
    };
    // The expected text is the printer's own writing of its ranges, not an echo of what was typed:
    // "2-4, 9" goes in with a blank and comes back as "2-4,9". The last case types no list and
    // reaches "2-3" through the two spin boxes.
    const Case cases[] = {{"1,3-5", "1,3-5"}, {"7", "7"}, {"2-4, 9", "2-4,9"}, {nullptr, "2-3"}};
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pages);
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        int answer = -1;
        rt::startChain(
            [&] { return askPrint(&printer, dir.filePath("list.pdf").toStdString(), &answer); });
        ASSERT_TRUE(support::runUntil([] { return shownDialog<QPrintDialog>() != nullptr; }));
        QPrintDialog* dialog = shownDialog<QPrintDialog>();
        // These names, like those of the spin boxes below, are the ones Qt gives the parts of its
        // own widget print dialog.
        auto* list = dialog->findChild<QRadioButton*>("pagesRadioButton");
        auto* pages = dialog->findChild<QLineEdit*>("pagesLineEdit");
        ASSERT_NE(list, nullptr);
        ASSERT_NE(pages, nullptr);
        EXPECT_TRUE(list->isEnabled()) << "a PDF file takes a list of pages too";
        if (c.list) {
            // The choice is made before the text is typed, since the line belongs to that radio
            // button and is expected to be enabled once it is checked.
            list->setChecked(true);
            EXPECT_TRUE(pages->isEnabled());
            pages->setText(QString::fromLatin1(c.list));
        } else {
            dialog->findChild<QRadioButton*>("printRange")->setChecked(true);
            dialog->findChild<QSpinBox*>("from")->setValue(2);
            dialog->findChild<QSpinBox*>("to")->setValue(3);
        }
        QMetaObject::invokeMethod(dialog, "accept");
        ASSERT_TRUE(support::runUntil([&] { return answer != -1; }));
        EXPECT_EQ(answer, 1);
        // The list and the from-to choice must both end in the same print range mode, so whoever
        // sends the pages can read the page ranges without knowing which of the two was used.
        EXPECT_EQ(printer.printRange(), QPrinter::PageRange);
        EXPECT_EQ(printer.pageRanges().toString().toStdString(), c.pages);
    }
}

} // namespace
