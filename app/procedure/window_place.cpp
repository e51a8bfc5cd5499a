#include "app/procedure/window_place.h"

#include "toolkit/ini/ini.h"
#include "toolkit/screen/on_screen.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>
#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

namespace procedure {
namespace {

// A missing key or a text that is no number reads as 0; a number too large for the place's type
// reads as the largest there is, which the screen then cuts down.
int number(const std::string& file, const std::string& section, const char* key) {
    const std::string text = rt::iniRead(file, section, key);
    int value = 0;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    while (begin < end && *begin == ' ')
        ++begin;
    const auto [last, error] = std::from_chars(begin, end, value);
    if (begin == end || last == begin)
        return 0;
    for (const char* rest = last; rest < end; ++rest)
        if (*rest != ' ')
            return 0;
    if (error == std::errc::result_out_of_range)
        return *begin == '-' ? INT_MIN : INT_MAX;
    return value;
}

void applyMaximize(rt::Window& window, const std::string& file, const std::string& section) {
    const std::string maximize = rt::iniRead(file, section, "Maximize").substr(0, 20);
    window.setMaximized(maximize == "Yes");
}

// The place the section asks for, or the present one where it asks for none. A width or height
// below 0 counts as none, as 0 does: a window of no size has nothing to show or to take hold of.
rt::Rect storedPlace(const rt::Window& window, const std::string& file, const std::string& section,
                     const rt::Rect& present) {
    const int x = number(file, section, "XPosit");
    const int y = number(file, section, "YPosit");
    if (x == 0 || y == 0)
        return present;
    if (!window.isResizable())
        return {x, y, present.w, present.h};
    const int w = number(file, section, "Width");
    const int h = number(file, section, "Height");
    if (w <= 0 || h <= 0)
        return present;
    return {x, y, w, h};
}

// Where the window's place may lie so that all of the window, its title bar and borders
// included, stays inside what the user can reach: the screen's available area, or the frame's
// client area for an MDI child. A place is the outer frame's corner with the inner size, so the
// title bar and borders reach right and down beyond it. Dialog units of the window, rounded
// inwards.
rt::Rect roomFor(const rt::Window& window, const rt::Rect& wanted) {
    const double ux = rt::Window::unitsX(window.definition().font);
    const double uy = rt::Window::unitsY(window.definition().font);
    const QWidget* widget = window.widget();
    QSize beyond;
    QRect area;
    if (const auto* sub = qobject_cast<const QMdiSubWindow*>(widget); sub && sub->mdiArea()) {
        beyond = sub->size() - sub->widget()->size();
        area = sub->mdiArea()->viewport()->rect();
    } else {
        const QMargins decoration = rt::decorationOf(widget);
        beyond =
            QSize(decoration.left() + decoration.right(), decoration.top() + decoration.bottom());
        // The screen the wanted place lies on; hand-edited values may lie far off any.
        auto pixel = [](double v) { return int(std::clamp(v, -1e8, 1e8)); };
        const QPoint centre(pixel((wanted.x + wanted.w / 2.0) * ux),
                            pixel((wanted.y + wanted.h / 2.0) * uy));
        area = rt::availableArea(QRect(centre, QSize(1, 1)), widget);
    }
    const QRect room =
        area.adjusted(0, 0, -std::max(0, beyond.width()), -std::max(0, beyond.height()));
    // A place of 0 reads as none next time: a window brought to the screen's edge stays a unit
    // inside it, so that it comes back where it was brought.
    const int left = std::max(1, int(std::ceil(room.x() / ux)));
    const int top = std::max(1, int(std::ceil(room.y() / uy)));
    const int right = int(std::floor((room.x() + room.width()) / ux));
    const int bottom = int(std::floor((room.y() + room.height()) / uy));
    return {left, top, right - left, bottom - top};
}

void placeWithinReach(rt::Window& window, const rt::Rect& wanted) {
    const rt::Rect present = window.place();
    const rt::Rect place = rt::reachablePlace(wanted, roomFor(window, wanted));
    if (place.x != present.x || place.y != present.y)
        window.moveTo(place.x, place.y);
    if (window.isResizable() && (place.w != present.w || place.h != present.h))
        window.resizeTo(place.w, place.h);
}

} // namespace

void RestoreWindowPlace(rt::Window& window, const std::string& file, const std::string& section) {
    // An XPosit of 0 is no stored place: not even the maximised state is restored.
    const bool stored = number(file, section, "XPosit") != 0;
    if (!window.isMaximized()) {
        const rt::Rect present = window.place();
        // Whatever the file says, the window ends up where it can be reached.
        placeWithinReach(window, stored ? storedPlace(window, file, section, present) : present);
    }
    if (stored)
        applyMaximize(window, file, section);
}

void KeepWindowInReach(rt::Window& window) {
    if (!window.isMaximized())
        placeWithinReach(window, window.place());
}

void StoreWindowPlace(rt::Window& window, const std::string& file, const std::string& section) {
    const bool maximized = window.isMaximized();
    rt::iniWrite(file, section, "Maximize", maximized ? "Yes" : "No");
    // The normal place is what is kept, also for a window closed while maximised.
    const rt::Rect place = window.place();
    window.setMaximized(false);
    rt::iniWrite(file, section, "XPosit", std::to_string(place.x));
    rt::iniWrite(file, section, "YPosit", std::to_string(place.y));
    rt::iniWrite(file, section, "Width", std::to_string(place.w));
    rt::iniWrite(file, section, "Height", std::to_string(place.h));
}

} // namespace procedure
