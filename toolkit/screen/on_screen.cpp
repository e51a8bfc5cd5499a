#include "toolkit/screen/on_screen.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QWidget>
#include <algorithm>
#include <cstdint>

namespace rt {
namespace {

// One axis: the size cut to the span, then the start moved inside it. Wide arithmetic, so that no
// hand-edited value can overflow.
void fitAxis(int wantedStart, int wantedSize, int areaStart, int areaSize, int& start, int& size) {
    const std::int64_t cut = std::clamp<std::int64_t>(wantedSize, 1, areaSize);
    const std::int64_t last = std::int64_t(areaStart) + areaSize - cut;
    start = int(std::clamp<std::int64_t>(wantedStart, areaStart, last));
    size = int(cut);
}

QMargins framedMargins(const QWidget* window) {
    const QRect inner = window->geometry();
    const QRect outer = window->frameGeometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                    outer.right() - inner.right(), outer.bottom() - inner.bottom());
}

} // namespace

Rect reachablePlace(const Rect& wanted, const Rect& area) {
    if (area.w <= 0 || area.h <= 0)
        return wanted;
    Rect place;
    fitAxis(wanted.x, wanted.w, area.x, area.w, place.x, place.w);
    fitAxis(wanted.y, wanted.h, area.y, area.h, place.y, place.h);
    return place;
}

QRect availableArea(const QRect& wanted, const QWidget* window) {
    const QScreen* screen = QGuiApplication::screenAt(wanted.center());
    if (!screen && window)
        screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QMargins decorationOf(const QWidget* window) {
    const QMargins own = framedMargins(window);
    if (!own.isNull())
        return own;
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other == window || !other->isVisible() || other->isMaximized())
            continue;
        const QMargins margins = framedMargins(other);
        if (!margins.isNull())
            return margins;
    }
    // The first window of all: the style's title bar and frame stand in for the window manager's.
    QStyleOptionTitleBar titleBar;
    titleBar.titleBarFlags = Qt::Window | Qt::WindowTitleHint;
    const QStyle* style = window->style();
    const int edge = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, window);
    return QMargins(edge, style->pixelMetric(QStyle::PM_TitleBarHeight, &titleBar, window), edge,
                    edge);
}

} // namespace rt
