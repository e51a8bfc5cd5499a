// The save dialog as the user answers it, without the test seam: the desktop's dialog opens at
// the suggested file, and its answer (or its cancel) reaches the procedure that asked.
#include "tests/support/run.h"
#include "toolkit/procedures/scheduler.h"
#include "toolkit/windows/file_dialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

rt::Task<> ask(std::string suggested, std::string* answer, bool* done) {
    *answer = co_await rt::askSaveFile(
        rt::SaveFileRequest("Save the Report as PDF", suggested, "PDF files (*.pdf)"));
    *done = true;
}

QFileDialog* shownDialog() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QFileDialog*>(top); dialog && dialog->isVisible())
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
        rt::startChain([&] { return ask(suggested, &answer, &done); });
        ASSERT_TRUE(support::runUntil([] { return shownDialog() != nullptr; }));
        QFileDialog* dialog = shownDialog();
        EXPECT_EQ(dialog->windowTitle(), "Save the Report as PDF");
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        ASSERT_EQ(dialog->selectedFiles().size(), 1);
        EXPECT_EQ(dialog->selectedFiles().front().toStdString(), suggested);
        if (save)
            QMetaObject::invokeMethod(dialog, "accept");
        else
            dialog->reject();
        ASSERT_TRUE(support::runUntil([&] { return done; }));
        EXPECT_EQ(answer, save ? suggested : "");
    }
}

} // namespace
