#include "toolkit/windows/file_dialog.h"

#include "toolkit/procedures/scheduler.h"
#include "toolkit/windows/dialog_owner.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace rt {
namespace {

SaveFileAnswerer& answerer() {
    static SaveFileAnswerer seam;
    return seam;
}

FolderAnswerer& folderAnswerer() {
    static FolderAnswerer seam;
    return seam;
}

OpenFilesAnswerer& openAnswerer() {
    static OpenFilesAnswerer seam;
    return seam;
}

// A folder dialog that takes the typed name of a folder that is not there yet and makes it, as
// its New Folder button would: the dialog alone refuses such a name as not found.
class NewFolderDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;
    void accept() override {
        if (const QStringList chosen = selectedFiles(); chosen.size() == 1) {
            const QFileInfo typed(chosen.front());
            if (!typed.exists() && typed.dir().exists())
                typed.dir().mkdir(typed.fileName()); // refused: the dialog says why not
        }
        QFileDialog::accept();
    }
};

// Shows the dialog without a nested event loop and resumes the waiting chain with the paths.
// Not an aggregate: built inside a co_await expression (see task.h).
struct Shown {
    explicit Shown(std::function<QFileDialog*()> make) : make(std::move(make)) {}
    std::function<QFileDialog*()> make;
    std::vector<std::string> paths;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) {
        QFileDialog* dialog = make();
        dialog->setWindowModality(Qt::NonModal);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        const ChainId chain = currentChain();
        QObject::connect(dialog, &QFileDialog::finished, dialog,
                         [this, dialog, chain, handle](int result) {
                             if (result == QDialog::Accepted)
                                 for (const QString& chosen : dialog->selectedFiles())
                                     paths.push_back(chosen.toStdString());
                             handBackFrom(dialog);
                             resumeLater(chain, handle);
                         });
        // Not open(): that makes the dialog modal to the whole frame, every chain's windows in
        // it; only the asking chain's windows wait (they are inert meanwhile).
        dialog->show();
        // The keyboard goes to the question, with or without a window manager to give it.
        dialog->activateWindow();
        noteDialog(chain, dialog);
    }
    std::vector<std::string> await_resume() { return std::move(paths); }
};

std::string firstOf(std::vector<std::string> paths) {
    return paths.empty() ? std::string() : std::move(paths.front());
}

} // namespace

void setSaveFileAnswerer(SaveFileAnswerer seam) {
    answerer() = std::move(seam);
}

Task<std::string> askSaveFile(SaveFileRequest wanted) {
    if (answerer())
        co_return answerer()(wanted);
    InertScope inert;
    co_return firstOf(co_await Shown([&wanted] {
        auto* dialog = new QFileDialog(ownerWidget(), QString::fromStdString(wanted.caption),
                                       QString::fromStdString(wanted.suggested),
                                       QString::fromStdString(wanted.filter));
        dialog->setAcceptMode(wanted.existing ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
        dialog->setFileMode(wanted.existing ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        if (!wanted.existing)
            dialog->setDefaultSuffix(QFileInfo(QString::fromStdString(wanted.suggested)).suffix());
        return dialog;
    }));
}

void setFolderAnswerer(FolderAnswerer seam) {
    folderAnswerer() = std::move(seam);
}

Task<std::string> askFolder(FolderRequest wanted) {
    if (folderAnswerer())
        co_return folderAnswerer()(wanted);
    InertScope inert;
    co_return firstOf(co_await Shown([&wanted] {
        const QString caption = QString::fromStdString(wanted.caption);
        const QString start = QString::fromStdString(wanted.start);
        QFileDialog* dialog = wanted.mayBeNew ? new NewFolderDialog(ownerWidget(), caption, start)
                                              : new QFileDialog(ownerWidget(), caption, start);
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
        return dialog;
    }));
}

void setOpenFilesAnswerer(OpenFilesAnswerer seam) {
    openAnswerer() = std::move(seam);
}

Task<std::vector<std::string>> askOpenFiles(OpenFilesRequest wanted) {
    if (openAnswerer())
        co_return openAnswerer()(wanted);
    InertScope inert;
    co_return co_await Shown([&wanted] {
        auto* dialog = new QFileDialog(ownerWidget(), QString::fromStdString(wanted.caption),
                                       QString::fromStdString(wanted.folder),
                                       QString::fromStdString(wanted.filter));
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFiles);
        return dialog;
    });
}

} // namespace rt
