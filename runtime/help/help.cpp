/*
 * Runs the program's single help window and the topic index behind it. The show functions all go
 * through openWindow(), which loads the index on first use, builds the window if there is none and
 * brings it to the front; they then pick a tab or a topic. Everything shares one HelpState, and
 * registerHelpFile() resets it so that the next request starts over with the new name.
 */
#include "runtime/help/help.h"

#include "resources/art.h"
#include "runtime/help/help_index.h"
#include "runtime/help/help_window.h"
#include "runtime/ui/on_screen.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>

namespace rt::help {

namespace {

const QString BundledFile = QStringLiteral("BRD.HLP");
const QString BundledFolder = QStringLiteral(":/help");

struct HelpState {
    QString fileName = BundledFile;
    bool loaded = false;
    HelpIndex index;
    QString problem;
    // Becomes null by itself when Qt deletes the window, so openWindow() can tell that a new one
    // is needed.
    QPointer<HelpWindow> window;
};

HelpState& state() {
    static HelpState s;
    return s;
}

// Loads the registered file's index once; false with state().problem when it cannot be used.
bool ensureIndex() {
    HelpState& s = state();
    if (s.loaded)
        return s.problem.isEmpty();
    // Set before the checks, so a failed load is remembered and not repeated until
    // registerHelpFile() clears it.
    s.loaded = true;
    // Folder and letter case do not matter: "docs/brd.hlp" passes. The topics are then read from
    // the bundled folder.
    if (QFileInfo(s.fileName).fileName().compare(BundledFile, Qt::CaseInsensitive) != 0) {
        s.problem = QString("The help file \"%1\" is not available.").arg(s.fileName);
        return false;
    }
    brindle::initArt();
    if (!s.index.load(BundledFolder))
        s.problem = s.index.error();
    return s.problem.isEmpty();
}

// The help window opens in the middle of the screen it is asked from, cut to that screen's size.
void placeInsideScreen(QWidget* window) {
    const QWidget* asking = QApplication::activeWindow();
    const QRect screen = rt::availableArea(asking ? asking->frameGeometry() : QRect(), asking)
                             .marginsRemoved(rt::decorationOf(window));
    QRect wanted(QPoint(), window->size());
    wanted.moveCenter(screen.center());
    const rt::Rect place =
        rt::reachablePlace({wanted.x(), wanted.y(), wanted.width(), wanted.height()},
                           {screen.x(), screen.y(), screen.width(), screen.height()});
    window->setGeometry(place.x, place.y, place.w, place.h);
}

// Closing the window only hides it, so a request right after a close reuses it safely.
HelpWindow* openWindow() {
    HelpState& s = state();
    const bool usable = ensureIndex();
    if (!s.window) {
        s.window = new HelpWindow(usable ? &s.index : nullptr, s.problem);
        // The window has no parent to delete it, so it is tied to the end of the application.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, s.window, &QObject::deleteLater);
        placeInsideScreen(s.window);
    }
    s.window->show();
    s.window->raise();
    s.window->activateWindow();
    return s.window;
}

} // namespace

void registerHelpFile(const QString& name) {
    HelpState& s = state();
    if (s.window) {
        s.window->close();
        s.window->deleteLater(); // it was built over the old file's index
        // deleteLater() acts later, so the pointer is cleared now to keep openWindow() from
        // reusing the old window.
        s.window.clear();
    }
    s.fileName = name;
    s.loaded = false;
    s.problem.clear();
}

void showContext(const QString& context) {
    HelpWindow* window = openWindow();
    // Needs openWindow() to have run first, as that loads the index.
    const QString topic = state().index.topicForContext(context);
    window->showContentsTab();
    window->showTopic(topic.isEmpty() ? state().index.contentsTopic() : topic);
}

void showContents() {
    HelpWindow* window = openWindow();
    window->showContentsTab();
    window->showTopic(state().index.contentsTopic());
}

void showSearch() {
    HelpWindow* window = openWindow();
    if (window->currentTopic().isEmpty())
        window->showTopic(state().index.contentsTopic());
    window->showSearchTab();
}

void showUsingHelp() {
    HelpWindow* window = openWindow();
    window->showTopic(state().index.usingHelpTopic());
}

QWidget* helpWindow() {
    HelpWindow* window = state().window;
    // A closed window still exists but is hidden, so visibility decides.
    return window && window->isVisible() ? window : nullptr;
}

QString currentTopic() {
    return helpWindow() ? state().window->currentTopic() : QString();
}

} // namespace rt::help
