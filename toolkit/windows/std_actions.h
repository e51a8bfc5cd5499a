#pragma once
// What the runtime does by itself: the standard menu actions, the help key, the busy cursor.
#include "toolkit/windows/window_def.h"

namespace rt {

class Window;

// Carries out a standard action chosen in `origin` (a frame's menu or toolbar).
void performStandardAction(StdAction action, Window* origin);

// Installs the help key once: F1 opens the help at the active window's help context, or at the
// contents when that window has none.
void installHelpKey();
// The help context of the window the user works in now (empty for none).
std::string activeHelpContext();

// The busy mouse cursor while a long step runs; counted like the platform's.
void busyCursor();
void normalCursor();

// The busy cursor for as long as it lives.
struct BusyCursor {
    BusyCursor() { busyCursor(); }
    ~BusyCursor() { normalCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace rt
