/*
 * Carries out the standard menu actions, answers F1 and switches the busy cursor. A menu choice
 * goes through one switch that acts on the focused control, the originating window, its MDI area
 * or the help. F1 is caught by a filter on the application, which opens the help for the window
 * active at that moment.
 */
#include "toolkit/windows/std_actions.h"

#include "toolkit/help/help.h"
#include "toolkit/printing/print_setup.h"
#include "toolkit/windows/window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMetaObject>

namespace rt {
namespace {

// Cut, copy and paste go to whatever editable control has the focus.
void editFocused(const char* slot) {
    // The slot is found by name at run time, so different editor classes serve without a common
    // base.
    if (QWidget* focus = QApplication::focusWidget())
        QMetaObject::invokeMethod(focus, slot);
}

// Minimised children in a row along the bottom of the MDI area, left to right.
void arrangeIcons(QMdiArea* area) {
    int x = 0;
    for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::CreationOrder)) {
        if (!sub->isMinimized())
            continue;
        const QSize size = sub->size();
        if (x + size.width() > area->viewport()->width() && x > 0)
            x = 0;
        sub->move(x, area->viewport()->height() - size.height());
        x += size.width();
    }
}

void printSetup(Window* origin) {
    // open() returns at once, so the dialog lives on the heap and deletes itself when closed.
    auto* dialog = new PrintSetupDialog(origin ? origin->widget() : nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

// The platform reports the frame as active even while the user works in an MDI child, so the
// frame's area is asked for its active child; without one the frame itself is returned.
Window* activeWindow() {
    Window* window = Window::containing(QApplication::activeWindow());
    if (window && window->mdiArea()) {
        if (QMdiSubWindow* sub = window->mdiArea()->activeSubWindow())
            if (Window* child = Window::containing(sub))
                return child;
    }
    return window;
}

class HelpKey : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier)
            return false;
        // Accepting the ShortcutOverride keeps shortcuts from taking F1; the help opens only on
        // the KeyPress that follows, not on both.
        if (event->type() == QEvent::KeyPress)
            help::showContext(QString::fromStdString(activeHelpContext()));
        event->accept();
        return true;
    }
};

} // namespace

void performStandardAction(StdAction action, Window* origin) {
    // Null without an origin or when it has no MDI area; the arranging actions then do nothing.
    QMdiArea* area = origin ? origin->mdiArea() : nullptr;
    switch (action) {
    case StdAction::None:
        break;
    case StdAction::PrintSetup:
        printSetup(origin);
        break;
    case StdAction::Close:
        if (origin)
            origin->postClose();
        break;
    case StdAction::Cut:
        editFocused("cut");
        break;
    case StdAction::Copy:
        editFocused("copy");
        break;
    case StdAction::Paste:
        editFocused("paste");
        break;
    case StdAction::Tile:
        if (area)
            area->tileSubWindows();
        break;
    case StdAction::Cascade:
        if (area)
            area->cascadeSubWindows();
        break;
    case StdAction::ArrangeIcons:
        if (area)
            arrangeIcons(area);
        break;
    case StdAction::HelpContents:
        help::showContents();
        break;
    case StdAction::HelpSearch:
        help::showSearch();
        break;
    case StdAction::HelpOnHelp:
        help::showUsingHelp();
        break;
    }
}

std::string activeHelpContext() {
    Window* window = activeWindow();
    return window ? window->definition().helpContext : std::string();
}

void installHelpKey() {
    static HelpKey* filter = nullptr;
    if (filter)
        return;
    // The application object must already exist here; it also owns the filter.
    filter = new HelpKey(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(filter);
}

// Calls nest: after two busyCursor() and one normalCursor() the wait cursor still shows.
void busyCursor() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
}
void normalCursor() {
    QApplication::restoreOverrideCursor();
}

} // namespace rt
