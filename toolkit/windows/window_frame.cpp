// The application frame's own parts: menus, the toolbar of icon buttons and the status bar.
#include "toolkit/windows/art_path.h"
#include "toolkit/windows/std_actions.h"
#include "toolkit/windows/window_parts.h"

#include <QIcon>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolButton>

namespace rt {
namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

// Menu items and tool buttons both end here. A standard action wins: it runs at once on the owner
// and the number goes unused. Otherwise the number is posted to the window as an Accepted event.
void Window::Parts::trigger(int number, StdAction action) {
    if (action != StdAction::None)
        performStandardAction(action, owner);
    else
        owner->post({EventKind::Accepted, number, 0});
}

// Calls itself for each submenu, so menus nest to the depth of the definition.
void Window::Parts::addMenuItems(QMenu* menu, const std::vector<MenuDef>& items) {
    for (const MenuDef& item : items) {
        if (item.isSeparator()) {
            menu->addSeparator();
            continue;
        }
        // An item with a submenu only opens it: its own action is not connected, and its number is
        // kept just as a property.
        if (!item.items.empty()) {
            QMenu* submenu = menu->addMenu(qs(item.text));
            submenu->menuAction()->setStatusTip(qs(item.message));
            submenu->menuAction()->setProperty("brindleNumber", item.number);
            addMenuItems(submenu, item.items);
            continue;
        }
        QAction* action = menu->addAction(qs(item.text));
        action->setStatusTip(qs(item.message));
        action->setProperty("brindleNumber", item.number);
        // Several items may share a number, so each number holds a list. Items numbered 0 are left
        // out of the map but are still connected below.
        if (item.number != 0)
            actions[item.number].push_back(action);
        // Copied by value because the lambda runs long after this loop's reference to the item has
        // gone.
        const int number = item.number;
        const StdAction standard = item.action;
        QObject::connect(action, &QAction::triggered, this,
                         [this, number, standard] { trigger(number, standard); });
    }
}

void Window::Parts::buildMenus(const std::vector<MenuDef>& menus) {
    QMenuBar* bar = mainWindow->menuBar();
    for (const MenuDef& def : menus) {
        QMenu* menu = bar->addMenu(qs(def.text));
        menu->menuAction()->setStatusTip(qs(def.message));
        menu->menuAction()->setProperty("brindleNumber", def.number);
        addMenuItems(menu, def.items);
    }
}

// Needs the toolstrip and the dialog-unit scale (ux, uy) to be set beforehand.
void Window::Parts::buildToolButtons(const WindowDef& def) {
    for (const ToolButtonDef& b : def.toolButtons) {
        auto* button = new QToolButton(toolstrip);
        button->setGeometry(px(b.x), py(b.y), px(b.w), py(b.h));
        button->setIcon(artIcon(b.icon));
        // The icon is a square that fits the shorter side: a button of 32 by 28 pixels gets a
        // 24-pixel icon.
        const int side = std::min(px(b.w), py(b.h)) - 4;
        button->setIconSize(QSize(side, side));
        button->setToolTip(qs(b.tip));
        button->setStatusTip(qs(b.tip));
        button->setAccessibleName(qs(b.tip));
        button->setAutoRaise(true);
        // A click leaves the keyboard focus in the control that had it.
        button->setFocusPolicy(Qt::NoFocus);
        button->setProperty("brindleNumber", b.number);
        const int number = b.number;
        const StdAction standard = b.action;
        QObject::connect(button, &QToolButton::clicked, this,
                         [this, number, standard] { trigger(number, standard); });
        // Unlike the menu map, this keeps one button per number; a repeated number replaces the
        // earlier entry.
        toolButtons[b.number] = button;
    }
}

void Window::Parts::buildStatusBar(const WindowDef& def) {
    QStatusBar* bar = mainWindow->statusBar();
    for (std::size_t i = 0; i < def.statusZones.size(); ++i) {
        auto* zone = new QLabel(bar);
        zone->setObjectName(QStringLiteral("zone%1").arg(i + 1));
        const int width = def.statusZones[i];
        if (width > 0)
            zone->setMinimumWidth(px(width));
        // The first zones carry messages; the last ones (date, time) stay when a tip shows.
        if (i < 2)
            bar->addWidget(zone, width < 0 ? 1 : 0);
        else
            bar->addPermanentWidget(zone);
        // Kept in definition order, so zones[0] is the label named zone1.
        zones.push_back(zone);
    }
}

} // namespace rt
