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

// Shows the dialog without a nested event loop and resumes the waiting chain with the path.
// Not an aggregate: built inside a co_await expression (see task.h).
struct Shown {
    explicit Shown(const SaveFileRequest& request) : wanted(request) {}
    const SaveFileRequest& wanted;
    std::string path;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) {
        auto* dialog = new QFileDialog(ownerWidget(), QString::fromStdString(wanted.caption),
                                       QString::fromStdString(wanted.suggested),
                                       QString::fromStdString(wanted.filter));
        dialog->setWindowModality(Qt::NonModal);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setAcceptMode(wanted.existing ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
        dialog->setFileMode(wanted.existing ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        if (!wanted.existing)
            dialog->setDefaultSuffix(QFileInfo(QString::fromStdString(wanted.suggested)).suffix());
        const ThreadId thread = currentThread();
        QObject::connect(dialog, &QFileDialog::finished, dialog,
                         [this, dialog, thread, handle](int result) {
                             const QStringList chosen = dialog->selectedFiles();
                             if (result == QDialog::Accepted && !chosen.isEmpty())
                                 path = chosen.front().toStdString();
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
    std::string await_resume() { return std::move(path); }
};

} // namespace

void setSaveFileAnswerer(SaveFileAnswerer seam) {
    answerer() = std::move(seam);
}

Task<std::string> askSaveFile(SaveFileRequest wanted) {
    if (answerer())
        co_return answerer()(wanted);
    InertScope inert;
    co_return co_await Shown(wanted);
}

} // namespace rt
