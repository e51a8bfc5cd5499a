#include "app/shell/catalogue_switch.h"

#include "app/access/open.h"
#include "app/shell/catalogue/catalogue.h"
#include "app/shell/main_windows.h"
#include "app/shell/procedures.h"
#include "core/dictionary/dictionary.h"
#include "toolkit/ini/ini.h"
#include "toolkit/report/report.h"
#include "toolkit/windows/event_queue.h"
#include "toolkit/windows/file_dialog.h"
#include "toolkit/windows/message.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QWidget>

namespace shell {

using namespace windows;

namespace {

const std::string kIni = "BRD.INI";
const std::string kSection = "Catalogues";
constexpr data::File kDataFiles[] = {data::KitCat, data::KitEqu, data::KitMod, data::KitPer,
                                     data::KitVen};

QStringList& pendingRequests() {
    static QStringList pending;
    return pending;
}

std::string utf8(const QString& text) {
    return text.toStdString();
}

QString home() {
    const QString canonical = QDir(QDir::homePath()).canonicalPath();
    return canonical.isEmpty() ? QDir::homePath() : canonical;
}

QString shown(const QString& folder) {
    return shownFolder(folder, home());
}

// Temporaries are kept out of the co_await expressions here and below: g++ 12 mishandles them
// there (see runtime/ui/task.h).
rt::Task<> notice(QString text) {
    const rt::MessageDef box("Brindle", utf8(text), rt::Icon::Exclamation);
    co_await rt::message(box);
}

rt::Task<bool> ask(QString text) {
    const rt::MessageDef box("Brindle", utf8(text), rt::Icon::Question,
                             rt::ButtonYes | rt::ButtonNo, rt::ButtonYes);
    const rt::Button answer = co_await rt::message(box);
    co_return answer == rt::ButtonYes;
}

void writeRecent(const QStringList& recent) {
    for (int i = 0; i < RecentCount; ++i)
        rt::iniWrite(kIni, kSection, "Recent" + std::to_string(i + 1),
                     i < recent.size() ? utf8(recent[i]) : std::string());
}

// A window of a procedure is up besides the frame (its hidden progress window does not count).
bool proceduresOpen(const rt::Window& frame) {
    for (const rt::Window* window : rt::Window::openWindows())
        if (window != &frame && !window->isClosed() && !window->widget()->isHidden())
            return true;
    return false;
}

// The record files need the folder writable (their journals, BRD.STN): a folder that is not is
// refused here, before anything closes, rather than ending the program at its first open.
QString whyNotUsable(const QString& folder) {
    const QFileInfo info(folder);
    if (!info.isDir())
        return QStringLiteral("The folder %1 is not there.").arg(shown(folder));
    if (!info.isWritable())
        return QStringLiteral("The folder %1 cannot be written, so it cannot hold a catalogue.")
            .arg(shown(folder));
    return {};
}

// Every procedure closes by its own close path; any that stays (a form whose user went on
// editing) calls the switch off. Then the station starts afresh on the new folder.
rt::Task<bool> switchTo(rt::Window& frame, QString folder) {
    if (folder == currentCatalogue())
        co_return true;
    if (const QString why = whyNotUsable(folder); !why.isEmpty()) {
        co_await notice(why);
        co_return false;
    }
    const bool closed = co_await rt::CloseDownOthers{frame};
    if (!closed)
        co_return false;
    for (const data::File file : kDataFiles) {
        if (file.isOpen()) {
            const QString text = QStringLiteral("The catalogue in %1 is still in use; try again "
                                                "once its reports have ended.")
                                     .arg(shown(currentCatalogue()));
            co_await notice(text);
            co_return false;
        }
    }
    data::resetStation();
    if (!QDir::setCurrent(folder)) {
        const QString text = QStringLiteral("The folder %1 cannot be opened.").arg(shown(folder));
        co_await notice(text);
        co_return false;
    }
    rt::removeAbandonedPartFiles(".");
    noteCatalogueOpened(currentCatalogue());
    showCatalogue(frame);
    co_return true;
}

// The five files made now, so that the folder holds a catalogue from the start.
rt::Task<> makeDataFiles() {
    for (const data::File file : kDataFiles) {
        co_await data::acquireFile(file);
        data::releaseFile(file);
    }
}

rt::Task<QString> chooseFolder(const char* caption, bool makeNew) {
    rt::FolderRequest request(
        caption, utf8(QDir::cleanPath(QDir(currentCatalogue()).absoluteFilePath(".."))));
    request.mayBeNew = makeNew;
    const std::string chosen = co_await rt::askFolder(request);
    if (chosen.empty())
        co_return QString();
    QString error;
    const QString folder =
        catalogueFolder(QString::fromStdString(chosen), currentCatalogue(), error);
    if (folder.isEmpty())
        co_await notice(error);
    co_return folder;
}

rt::Task<> makeCatalogueIn(rt::Window& frame, QString folder) {
    const bool switched = co_await switchTo(frame, folder);
    if (switched)
        co_await makeDataFiles();
}

// New and Open meet when the folder is not what was asked for: New asks before opening the
// catalogue it finds there, Open before making one.
rt::Task<> openOrMake(rt::Window& frame, QString folder, bool makeNew) {
    if (!QFileInfo(folder).isDir()) {
        co_await notice(whyNotUsable(folder));
        co_return;
    }
    const bool holds = holdsCatalogue(folder);
    if (holds == makeNew) {
        const QString text =
            (holds
                 ? QStringLiteral("The folder %1 holds a catalogue already. Open it?")
                 : QStringLiteral("The folder %1 holds no catalogue. Make a new catalogue there?"))
                .arg(shown(folder));
        const bool yes = co_await ask(text);
        if (!yes)
            co_return;
    }
    if (holds)
        co_await switchTo(frame, folder);
    else
        co_await makeCatalogueIn(frame, folder);
}

rt::Task<> openFolder(rt::Window& frame, QString folder) {
    co_await openOrMake(frame, folder, false);
}

rt::Task<> openRecent(rt::Window& frame, int index) {
    const QStringList recent = recentCatalogues();
    if (index >= recent.size())
        co_return;
    const QString folder = recent[index];
    if (!QFileInfo(folder).isDir()) {
        QStringList rest = recent;
        rest.removeAt(index);
        writeRecent(rest);
        showCatalogue(frame);
        const QString text =
            QStringLiteral("The folder %1 is not there any more; it is taken off the list.")
                .arg(shown(folder));
        co_await notice(text);
        co_return;
    }
    co_await openFolder(frame, folder);
}

} // namespace

QString currentCatalogue() {
    const QString canonical = QDir::current().canonicalPath();
    return canonical.isEmpty() ? QDir::currentPath() : canonical;
}

QString lastCatalogue() {
    return QString::fromStdString(rt::iniRead(kIni, kSection, "Last"));
}

QStringList recentCatalogues() {
    QStringList recent;
    for (int i = 1; i <= RecentCount; ++i) {
        const QString folder =
            QString::fromStdString(rt::iniRead(kIni, kSection, "Recent" + std::to_string(i)));
        // A name made relative by hand would mean another folder after every switch.
        if (QFileInfo(folder).isAbsolute() && !recent.contains(folder))
            recent << folder;
    }
    return recent;
}

void noteCatalogueOpened(const QString& folder) {
    rt::iniWrite(kIni, kSection, "Last", utf8(folder));
    writeRecent(withRecent(recentCatalogues(), folder));
}

void showCatalogue(rt::Window& frame) {
    frame.setTitle(utf8(catalogueTitle(currentCatalogue(), home())));
    const QStringList recent = recentCatalogues();
    for (int number = MainRecentCatalogue1; number <= MainRecentCatalogueLast; ++number) {
        QAction* action = frame.menuItem(number);
        if (!action)
            continue;
        const int index = number - MainRecentCatalogue1;
        const bool used = index < recent.size();
        // The first stays, greyed, so that the submenu never opens empty.
        action->setVisible(used || index == 0);
        action->setEnabled(used);
        if (!used) {
            // Assistive technology lists hidden items too: only the shown one has a name.
            action->setText(index == 0 ? QStringLiteral("No Recent Catalogues") : QString());
            action->setStatusTip(QString());
            continue;
        }
        QString text = shown(recent[index]);
        text.replace(u'&', QStringLiteral("&&"));
        action->setText(QStringLiteral("&%1 %2").arg(index + 1).arg(text));
        action->setStatusTip(recent[index]);
    }
}

bool isCatalogueItem(int control) {
    return control == MainNewCatalogue || control == MainOpenCatalogue ||
           (control >= MainRecentCatalogue1 && control <= MainRecentCatalogueLast);
}

rt::Task<> catalogueItemChosen(rt::Window& frame, int control) {
    if (control == MainNewCatalogue || control == MainOpenCatalogue) {
        const bool makeNew = control == MainNewCatalogue;
        const QString folder =
            co_await chooseFolder(makeNew ? "New Catalogue" : "Open Catalogue", makeNew);
        if (!folder.isEmpty())
            co_await openOrMake(frame, folder, makeNew);
    } else {
        co_await openRecent(frame, control - MainRecentCatalogue1);
    }
}

void requestCatalogue(const QString& folder) {
    pendingRequests() << folder;
    if (rt::Window* frame = rt::Window::frame(); frame && !frame->isClosed())
        frame->post({rt::EventKind::Notify, 0, OfferCatalogue});
}

bool catalogueRequested() {
    return !pendingRequests().isEmpty();
}

// Asked while nothing else is open: there is nothing to lose then. While windows are open the
// user is told why not, and the folder waits in the recent list.
rt::Task<> offerRequestedCatalogues(rt::Window& frame) {
    while (!pendingRequests().isEmpty()) {
        const QString folder = pendingRequests().takeFirst();
        if (folder == currentCatalogue())
            continue;
        if (const QString why = whyNotUsable(folder); !why.isEmpty()) {
            co_await notice(why);
            continue;
        }
        if (proceduresOpen(frame)) {
            writeRecent(withRecent(recentCatalogues(), folder));
            showCatalogue(frame);
            const QString text =
                QStringLiteral("The catalogue in %1 cannot be opened while windows are open on the "
                               "catalogue in %2. Close them, then open it from File > Recent "
                               "Catalogues.")
                    .arg(shown(folder), shown(currentCatalogue()));
            co_await notice(text);
            continue;
        }
        const QString text = QStringLiteral("Open the catalogue in %1?\n\nThe catalogue in %2 "
                                            "is closed first.")
                                 .arg(shown(folder), shown(currentCatalogue()));
        const bool yes = co_await ask(text);
        if (yes)
            co_await openFolder(frame, folder);
    }
}

} // namespace shell
