#include "toolkit/help/help.h"

#include "toolkit/help/help_index.h"
#include "toolkit/help/help_window.h"
#include "toolkit/screen/on_screen.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMap>
#include <QPointer>

namespace rt::help {

namespace {

struct HelpState {
    QMap<QString, QString> folders; // by file name in upper case
    QString fileName;
    bool loaded = false;
    HelpIndex index;
    QString problem;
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
    s.loaded = true;
    const auto folder = s.folders.constFind(QFileInfo(s.fileName).fileName().toUpper());
    if (folder == s.folders.constEnd()) {
        s.problem = QString("The help file \"%1\" is not available.").arg(s.fileName);
        return false;
    }
    if (!s.index.load(*folder))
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
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, s.window, &QObject::deleteLater);
        placeInsideScreen(s.window);
    }
    s.window->show();
    s.window->raise();
    s.window->activateWindow();
    return s.window;
}

// A window built over an index that is about to change goes; the next request builds a new one.
void forgetLoadedHelp() {
    HelpState& s = state();
    if (s.window) {
        s.window->close();
        s.window->deleteLater();
        s.window.clear();
    }
    s.loaded = false;
    s.problem.clear();
}

} // namespace

void provideHelpFile(const QString& name, const QString& folder) {
    state().folders[QFileInfo(name).fileName().toUpper()] = folder;
    forgetLoadedHelp();
}

void registerHelpFile(const QString& name) {
    forgetLoadedHelp();
    state().fileName = name;
}

void showContext(const QString& context) {
    HelpWindow* window = openWindow();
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
    return window && window->isVisible() ? window : nullptr;
}

QString currentTopic() {
    return helpWindow() ? state().window->currentTopic() : QString();
}

} // namespace rt::help
