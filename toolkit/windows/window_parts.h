#pragma once
// Inside the runtime: the toolkit side of a Window. The widget tree, from the outside in:
//   top      the window the platform shows: a QMainWindow (frames), a QMdiSubWindow (MDI
//            children) or the body itself (ordinary windows)
//   body     what the definition's size is given to: the client alone, or the toolbar strip
//            above the client (in a scroll area when the client scrolls)
//   client   where the controls sit, at their places in dialog units
#include "toolkit/windows/window.h"

#include <QFont>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cmath>
#include <map>
#include <vector>

class QLabel;
class QMainWindow;
class QMdiArea;
class QMdiSubWindow;
class QScrollArea;

namespace rt {

// A client area that asks for the size its definition gives.
class Client : public QWidget {
public:
    explicit Client(QWidget* parent = nullptr, Qt::WindowFlags flags = {})
        : QWidget(parent, flags) {}
    QSize hint;
    QSize sizeHint() const override { return hint.isValid() ? hint : QWidget::sizeHint(); }
};

struct Window::Parts : QObject {
    Window* owner = nullptr;
    QMainWindow* mainWindow = nullptr;
    QMdiArea* mdi = nullptr;
    QMdiSubWindow* sub = nullptr;
    QWidget* top = nullptr;
    Client* body = nullptr;
    QWidget* client = nullptr;
    QScrollArea* scroller = nullptr;
    QWidget* toolstrip = nullptr;
    std::vector<QLabel*> zones;
    std::map<int, QWidget*> toolButtons;          // a frame's, by number
    std::map<int, std::vector<QAction*>> actions; // menu items by number
    QTimer timer;
    QFont font;
    double ux = 1, uy = 1;
    bool closingForReal = false;
    int cancelButton = 0; // Escape presses it
    int lastFocus = 0;    // the numbered control that had the focus last
    Qt::FocusPolicy subFocusPolicy = Qt::StrongFocus; // an MDI child's own, while it is inert
    bool maximizedWhenHidden = false;
    // A window of its own: the window that had the keyboard as it opened, which gets it back.
    QPointer<QWidget> openedOver;
    std::string title; // as set; the platform may be shown a stand-in for an empty one
    // From the outer frame's corner to the top widget's as the window left the normal state (a
    // window manager may frame a maximised window otherwise): its normal place is read through it.
    QPoint normalFrameOffset;
    // A frame's size as long as only its definition and the children it grew for have sized it.
    QSize unsized;

    int px(int dlu) const { return int(std::lround(dlu * ux)); }
    int py(int dlu) const { return int(std::lround(dlu * uy)); }
    int dx(int pixels) const { return int(std::lround(pixels / ux)); }
    int dy(int pixels) const { return int(std::lround(pixels / uy)); }
    QRect pixels(const Rect& r) const { return QRect(px(r.x), py(r.y), px(r.w), py(r.h)); }
    Rect units(const QRect& r) const {
        return Rect{dx(r.x()), dy(r.y()), dx(r.width()), dy(r.height())};
    }

    bool eventFilter(QObject* watched, QEvent* event) override;

    // The frame's menus, toolbar and status bar (window_frame.cpp).
    void buildMenus(const std::vector<MenuDef>& menus);
    void addMenuItems(QMenu* menu, const std::vector<MenuDef>& items);
    void buildToolButtons(const WindowDef& def);
    void buildStatusBar(const WindowDef& def);
    void trigger(int number, StdAction action);
};

QFont makeFont(const FontDef& def, const QFont& base);

} // namespace rt
