#include "toolkit/windows/file_dialog.h"

#include "toolkit/procedures/scheduler.h"
#include "toolkit/windows/dialog_owner.h"

#include <QFileDialog>
#include <QFileInfo>

namespace rt {
namespace {

SaveFileAnswerer& answerer() {
    static SaveFileAnswerer seam;
    return seam;
}

OpenFilesAnswerer& openAnswerer() {
    static OpenFilesAnswerer seam;
    return seam;
}

// Shows the dialog without a nested event loop and resumes the waiting chain with the paths.
// Not an aggregate: built inside a co_await expression (see task.h).
struct Shown {
    Shown(std::string caption, std::string suggested, std::string filter, bool save)
        : caption(std::move(caption)), suggested(std::move(suggested)), filter(std::move(filter)),
          save(save) {}
    std::string caption, suggested, filter;
    bool save; // a save dialog, else one that opens one file or more
    std::vector<std::string> paths;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) {
        auto* dialog =
            new QFileDialog(ownerWidget(), QString::fromStdString(caption),
                            QString::fromStdString(suggested), QString::fromStdString(filter));
        dialog->setWindowModality(Qt::NonModal);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        if (save) {
            dialog->setAcceptMode(QFileDialog::AcceptSave);
            dialog->setFileMode(QFileDialog::AnyFile);
            dialog->setDefaultSuffix(QFileInfo(QString::fromStdString(suggested)).suffix());
        } else {
            dialog->setAcceptMode(QFileDialog::AcceptOpen);
            dialog->setFileMode(QFileDialog::ExistingFiles);
        }
        const ThreadId thread = currentThread();
        QObject::connect(dialog, &QFileDialog::finished, dialog,
                         [this, dialog, thread, handle](int result) {
                             if (result == QDialog::Accepted)
                                 for (const QString& chosen : dialog->selectedFiles())
                                     paths.push_back(chosen.toStdString());
                             handBackFrom(dialog);
                             resumeLater(thread, handle);
                         });
        // Not open(): that makes the dialog modal to the whole frame, every thread's windows in
        // it; only the asking thread's windows wait (they are inert meanwhile).
        dialog->show();
        // The keyboard goes to the question, with or without a window manager to give it.
        dialog->activateWindow();
        noteDialog(thread, dialog);
    }
    std::vector<std::string> await_resume() { return std::move(paths); }
};

} // namespace

void setSaveFileAnswerer(SaveFileAnswerer seam) {
    answerer() = std::move(seam);
}

Task<std::string> askSaveFile(SaveFileRequest wanted) {
    if (answerer())
        co_return answerer()(wanted);
    InertScope inert;
    std::vector<std::string> paths =
        co_await Shown(wanted.caption, wanted.suggested, wanted.filter, true);
    co_return paths.empty() ? std::string() : std::move(paths.front());
}

void setOpenFilesAnswerer(OpenFilesAnswerer seam) {
    openAnswerer() = std::move(seam);
}

Task<std::vector<std::string>> askOpenFiles(OpenFilesRequest wanted) {
    if (openAnswerer())
        co_return openAnswerer()(wanted);
    InertScope inert;
    co_return co_await Shown(wanted.caption, wanted.folder, wanted.filter, false);
}

} // namespace rt
