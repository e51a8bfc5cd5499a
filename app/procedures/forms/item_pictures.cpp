/*
 * Keeps the list of pictures and documents belonging to one equipment item, shows it as a strip of
 * thumbnails and opens a chosen one large or in the desktop's viewer. Changes are only collected
 * in edits_; nothing here writes them to the data files. Added files are read on a thread per
 * batch: add starts it, the thread posts PicturesMade to the strip, and accepted passes that to
 * taken, which moves the results into shown_. Except for a batch's results, all state belongs to
 * the window's thread.
 */
#include "app/procedures/forms/item_pictures.h"

#include "app/guarded/picture_file.h"
#include "toolkit/windows/file_dialog.h"
#include "toolkit/windows/message.h"
#include "toolkit/windows/std_actions.h"

#include <QApplication>
#include <QBuffer>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QKeySequence>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QTemporaryDir>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <mutex>
#include <thread>

namespace forms {

using data::Picture;

namespace {

std::string named(const QString& path, const char* what) {
    return "The file " + QFileInfo(path).fileName().toStdString() + " " + what;
}

// A name a copy can be written under in a folder of its own: the stored name is outside input,
// so no part of it may lead elsewhere.
QString safeFileName(const std::string& stored, const QString& suffix) {
    // Drops any folders first, then replaces other characters: "../x/inv:1" becomes "inv:1", then
    // "inv_1", and with the suffix "inv_1.pdf".
    QString name = QFileInfo(QString::fromStdString(stored)).fileName();
    for (QChar& c : name)
        if (!(c.isLetterOrNumber() || c == u'.' || c == u'-' || c == u'_' || c == u' '))
            c = u'_';
    // A name made of dots alone, such as "..", ends up empty here and becomes "document".
    while (name.startsWith(u'.'))
        name.remove(0, 1);
    if (name.isEmpty())
        name = QStringLiteral("document");
    if (!name.endsWith(suffix, Qt::CaseInsensitive))
        name += suffix;
    return name;
}

// The window a picture is shown large in: as large as it is, or as fits the screen.
void showLarge(QWidget* over, const QImage& image, const QString& title) {
    auto* viewer = new QWidget(over, Qt::Window);
    viewer->setObjectName(QStringLiteral("PictureViewer"));
    // The viewer deletes itself when closed, or goes with its parent, so nobody else keeps or
    // frees it.
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    viewer->setWindowTitle(title);
    auto* label = new QLabel;
    label->setAlignment(Qt::AlignCenter);
    label->setAccessibleName(title);
    // Used only when no screen is known. On a screen with 1920 x 1080 available the room is 1728 x
    // 972, and an image of 4000 x 3000 shrinks to 1296 x 972; a smaller image is not enlarged.
    QSize room(1024, 768);
    if (const QScreen* screen = over ? over->screen() : QGuiApplication::primaryScreen())
        room = screen->availableSize() * 9 / 10;
    const QImage fitted = image.width() > room.width() || image.height() > room.height()
                              ? image.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                              : image;
    label->setPixmap(QPixmap::fromImage(fitted));
    auto* layout = new QVBoxLayout(viewer);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), viewer);
    QObject::connect(close, &QShortcut::activated, viewer, &QWidget::close);
    viewer->resize(fitted.size());
    viewer->show();
    viewer->activateWindow();
}

} // namespace

// Runs on the worker thread of add, so it must not touch any window; a failure is reported through
// why and an empty result.
std::optional<Picture> readPictureFile(const std::string& path, std::string& why) {
    const QString file = QString::fromStdString(path);
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        why = named(file, "could not be read: ") + in.errorString().toStdString() + ".";
        return std::nullopt;
    }
    // Checked before readAll, so that an oversized file is never loaded into memory. The shift by
    // 20 turns bytes into MB.
    if (in.size() > LargestPictureFile) {
        why = named(file, "is larger than ") + std::to_string(LargestPictureFile >> 20) + " MB.";
        return std::nullopt;
    }
    const QByteArray bytes = in.readAll();
    return data::pictureFromBytes(QFileInfo(file).fileName().toStdString(), bytes.toStdString(),
                                  why);
}

// Files being read on a thread of their own; what it made waits here for the form to take it.
struct ItemPictures::Work {
    // Guards ready, made and refused, the members that both threads use.
    std::mutex mutex;
    bool ready = false; // the thread has made everything
    std::vector<Picture> made;
    std::vector<std::string> refused;
    std::thread thread;
    std::optional<rt::BusyCursor> busy;
};

// Whether edits_ exists is what marks the form as one that may change its pictures; the other
// methods test it.
ItemPictures::ItemPictures(Controls controls) : controls_(controls) {
    if (controls_.add != 0)
        edits_.emplace();
}

// Destroying a joinable std::thread ends the program, and the thread still writes to its Work, so
// closing the form waits for files being read.
ItemPictures::~ItemPictures() {
    for (const std::shared_ptr<Work>& work : works_)
        if (work->thread.joinable())
            work->thread.join();
}

void ItemPictures::load(Form& form) {
    shown_.clear();
    if (!data::ListPictures(data::KIT_RECORDNO.get(), shown_))
        shown_.clear(); // a damaged file says so itself; the item is still shown
    // Notes which records the item had when it was read, as a base for the later additions and
    // removals.
    if (edits_) {
        edits_->readAs.clear();
        for (const Picture& p : shown_)
            edits_->readAs.push_back(p.recordNumber);
    }
    fill(form, shown_.empty() ? -1 : 0);
}

void ItemPictures::fill(Form& form, int current) {
    std::vector<std::string> captions;
    for (const Picture& p : shown_)
        captions.push_back(p.caption.empty() ? p.name : p.caption);
    rt::ThumbnailStrip& strip = form.window().thumbnails(controls_.strip);
    // The strip calls this back with an index, so it looks in shown_ as it is at that moment and
    // checks the range. A stored picture's thumbnail is read from the file by record number; an
    // added one, with record number 0, has it in memory. A failed read gives an empty thumbnail.
    strip.setItems(std::move(captions), [this](int index) -> std::string {
        if (index < 0 || std::size_t(index) >= shown_.size())
            return {};
        const Picture& p = shown_[std::size_t(index)];
        std::string thumbnail = p.thumbnail;
        if (p.recordNumber != 0 && !data::PIC_THUMBNAIL.read(p.recordNumber, thumbnail))
            thumbnail.clear();
        return thumbnail;
    });
    strip.setCurrent(current);
    const bool any = !shown_.empty();
    form.window().setControlDisabled(controls_.show, !any);
    if (controls_.remove)
        form.window().setControlDisabled(controls_.remove, !any);
}

// Returns true when the control belongs to the pictures, even if nothing was done, so that the
// caller can try its other controls on false.
rt::Task<bool> ItemPictures::accepted(Form& form, int control) {
    rt::Window& window = form.window();
    if (control == controls_.strip) {
        const int code = window.current().code;
        if (code == rt::ThumbnailStrip::Opened)
            co_await show(form);
        else if (code == rt::ThumbnailStrip::FilesDropped && edits_)
            add(form, window.thumbnails(controls_.strip).takeDroppedFiles());
        else if (code == PicturesMade)
            co_await taken(form);
        co_return true;
    }
    if (control == controls_.add && edits_) {
        rt::OpenFilesRequest request(
            "Add Pictures or Documents", "",
            "Pictures and documents (*.jpg *.jpeg *.png *.heic *.heif *.pdf);;All files (*)");
        std::vector<std::string> paths = co_await rt::askOpenFiles(std::move(request));
        add(form, std::move(paths));
        co_return true;
    }
    if (control == controls_.remove && edits_) {
        remove(form);
        co_return true;
    }
    if (control == controls_.show) {
        co_await show(form);
        co_return true;
    }
    co_return false;
}

void ItemPictures::add(Form& form, std::vector<std::string> paths) {
    if (paths.empty())
        return;
    auto work = std::make_shared<Work>();
    work->busy.emplace();
    // OK stays disabled until taken has emptied works_; otherwise the form could be accepted while
    // pictures are still being read.
    if (controls_.ok)
        form.window().setControlDisabled(controls_.ok, true);
    rt::Window* window = &form.window();
    // Becomes null when the widget is destroyed, which tells the queued notice below whether the
    // window pointer may still be used.
    QPointer<QWidget> alive = window->widget();
    const int strip = controls_.strip;
    // The thread gets a plain pointer because works_ owns the batch, and both places that release
    // it join the thread first.
    work->thread = std::thread([work = work.get(), paths = std::move(paths), window, alive, strip] {
        std::vector<Picture> made;
        std::vector<std::string> refused;
        for (const std::string& path : paths) {
            std::string why;
            if (auto picture = readPictureFile(path, why))
                made.push_back(std::move(*picture));
            else
                refused.push_back(why);
        }
        {
            // The files were read into local lists without the lock; it is held just for handing
            // them over, with ready set along with them.
            const std::lock_guard lock(work->mutex);
            work->made = std::move(made);
            work->refused = std::move(refused);
            work->ready = true;
        }
        // Queued to the application's thread, where windows may be used and where the test of
        // alive cannot race with the widget's destruction.
        QMetaObject::invokeMethod(
            qApp,
            [window, alive, strip] {
                if (alive)
                    window->post({rt::EventKind::Accepted, strip, PicturesMade});
            },
            Qt::QueuedConnection);
    });
    // The thread may already have finished, but its notice waits for the event loop, so the batch
    // is in works_ before taken runs.
    works_.push_back(std::move(work));
}

rt::Task<> ItemPictures::taken(Form& form) {
    std::vector<std::string> refused;
    const int first = int(shown_.size());
    // In the order they were added, each batch once it is ready.
    while (!works_.empty()) {
        // Only the front batch is looked at: if the second finishes first, it waits, and the first
        // one's notice then takes both.
        Work& work = *works_.front();
        {
            const std::lock_guard lock(work.mutex);
            if (!work.ready)
                break;
            for (Picture& p : work.made) {
                // Added pictures go to the end of both lists in the same order, which remove
                // relies on to find one in edits_->added.
                edits_->added.push_back(p);
                shown_.push_back(std::move(p));
            }
            refused.insert(refused.end(), work.refused.begin(), work.refused.end());
        }
        // Joined after the lock is released, as the erase below destroys the Work together with
        // its mutex.
        work.thread.join();
        works_.erase(works_.begin());
    }
    // Selects the first new picture: with 3 shown and 2 added, index 3. If every file was refused
    // it is the last one, or -1 when the strip is empty.
    fill(form, first < int(shown_.size()) ? first : int(shown_.size()) - 1);
    if (controls_.ok && works_.empty())
        form.window().setControlDisabled(controls_.ok, false);
    if (refused.empty())
        co_return;
    std::string text;
    for (const std::string& why : refused)
        text += (text.empty() ? "" : "\n") + why;
    co_await rt::message(rt::MessageDef(form.window().title(), std::move(text)));
}

void ItemPictures::remove(Form& form) {
    const int current = form.window().thumbnails(controls_.strip).current();
    if (current < 0 || std::size_t(current) >= shown_.size())
        return;
    const Picture& p = shown_[std::size_t(current)];
    // A stored picture is noted by record number for removal. One added here was never stored, so
    // it is just dropped from the added list: with record numbers 7, 9, 0, 0 and index 3 current,
    // one 0 comes before it, so added[1] goes.
    if (p.recordNumber != 0) {
        edits_->removed.push_back(p.recordNumber);
    } else {
        // Added in this form: the same place among the added ones.
        const auto added = std::count_if(shown_.begin(), shown_.begin() + current,
                                         [](const Picture& q) { return q.recordNumber == 0; });
        edits_->added.erase(edits_->added.begin() + added);
    }
    shown_.erase(shown_.begin() + current);
    // The next picture moves into the same place. Removing the last of three gives min(2, 1) = 1,
    // and removing the only one gives -1.
    fill(form, std::min(current, int(shown_.size()) - 1));
    form.window().select(controls_.strip);
}

rt::Task<> ItemPictures::show(Form& form) {
    const int current = form.window().thumbnails(controls_.strip).current();
    if (current < 0 || std::size_t(current) >= shown_.size())
        co_return;
    const Picture p = shown_[std::size_t(current)]; // a copy: the strip may change meanwhile
    std::string original = p.original;
    if (p.recordNumber != 0) {
        const rt::BusyCursor busy;
        if (!data::PIC_ORIGINAL.read(p.recordNumber, original)) {
            co_await rt::message(rt::MessageDef(
                form.window().title(), "The picture could not be read: " + data::lastError().text));
            co_return;
        }
    }
    // Shares the memory of original without copying it, so original must stay unchanged for as
    // long as bytes is used.
    const QByteArray bytes = QByteArray::fromRawData(original.data(), qsizetype(original.size()));
    const QString title = QString::fromStdString(p.caption.empty() ? p.name : p.caption);
    if (p.kind == "application/pdf") {
        // The desktop's viewer reads a copy in a folder of its own, which the viewer may still
        // hold open after the form has closed.
        QTemporaryDir folder(QDir::temp().filePath(QStringLiteral("brindle-document-XXXXXX")));
        folder.setAutoRemove(false);
        QFile copy(folder.filePath(safeFileName(p.name, QStringLiteral(".pdf"))));
        // Writes are buffered, so a full disk may show only at the flush; it is tested before the
        // viewer is started.
        if (!folder.isValid() || !copy.open(QIODevice::WriteOnly) ||
            copy.write(bytes) != bytes.size() || !copy.flush()) {
            co_await rt::message(rt::MessageDef(
                form.window().title(), "The document could not be copied for its viewer: " +
                                           copy.errorString().toStdString()));
            co_return;
        }
        copy.close();
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(copy.fileName())))
            co_await rt::message(rt::MessageDef(
                form.window().title(), "No program to show PDF documents was found. The document "
                                       "is at " +
                                           copy.fileName().toStdString() + "."));
        co_return;
    }
    QImage image;
    {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        // Applies the orientation stored in the file, so that a photo taken with the camera turned
        // stands upright.
        reader.setAutoTransform(true);
        image = reader.read();
    }
    if (image.isNull()) {
        co_await rt::message(
            rt::MessageDef(form.window().title(), "The picture could not be read as a picture."));
        co_return;
    }
    // Returns at once without waiting for the viewer to close; the viewer holds its own pixmap and
    // needs nothing from this coroutine.
    showLarge(form.window().widget(), image, title);
}

} // namespace forms
