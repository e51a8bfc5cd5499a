/*
 * Saves a window's position, size and maximised state to an INI section and puts them back later.
 * Storing writes the same five keys that restoring reads, and a stored XPosit of 0 counts as no
 * place at all. Restoring moves the window first and sets the maximised state last, so the normal
 * place is in force before the window is maximised over it.
 */
#include "frame/window_place.h"

#include "runtime/ui/ini.h"

#include <charconv>

namespace frame {
namespace {

// A missing key or a text that is no number reads as 0.
int number(const std::string& file, const std::string& section, const char* key) {
    const std::string text = rt::iniRead(file, section, key);
    int value = 0;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    while (begin < end && *begin == ' ')
        ++begin;
    // from_chars accepts no leading blanks, hence the loop above. Trailing blanks are allowed
    // below, so " 12 " gives 12 while "12a" gives 0.
    const auto [last, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || begin == end)
        return 0;
    for (const char* rest = last; rest < end; ++rest)
        if (*rest != ' ')
            return 0;
    return value;
}

void applyMaximize(rt::Window& window, const std::string& file, const std::string& section) {
    const std::string maximize = rt::iniRead(file, section, "Maximize").substr(0, 20);
    window.setMaximized(maximize == "Yes");
}

} // namespace

void RestoreWindowPlace(rt::Window& window, const std::string& file, const std::string& section) {
    if (number(file, section, "XPosit") == 0)
        return; // no stored place: not even the maximised state
    if (!window.isMaximized()) {
        const int x = number(file, section, "XPosit");
        const int y = number(file, section, "YPosit");
        // A YPosit of 0 leaves the window where it is; the maximised state is still applied.
        if (x != 0 && y != 0) {
            if (window.isResizable()) {
                const int w = number(file, section, "Width");
                const int h = number(file, section, "Height");
                if (w != 0 && h != 0) {
                    window.moveTo(x, y);
                    window.resizeTo(w, h);
                }
            } else {
                window.moveTo(x, y);
            }
        }
    }
    applyMaximize(window, file, section);
}

void StoreWindowPlace(rt::Window& window, const std::string& file, const std::string& section) {
    // Read before setMaximized(false) below changes it.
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

} // namespace frame
