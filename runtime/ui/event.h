#pragma once
// The events a procedure's loop receives, one per pass.

namespace rt {

enum class EventKind {
    None,
    OpenWindow,    // the window is displayed for the first time
    GainFocus,     // the window became the active window again
    CloseRequest,  // default action: the loop ends
    CloseDown,     // the application is ending; the loop ends
    Timer,
    Accepted,      // a control (button, menu item, entry) was accepted
    AllAccepted,   // every field validated after a validate-all request
    NewSelection,  // list controls
    ScrollUp,
    ScrollDown,
    PageUp,
    PageDown,
    ScrollTop,
    ScrollBottom,
    ThumbReleased,
    AlertKey,
    Notify,        // program-defined notification; code says which
};

struct Event {
    EventKind kind = EventKind::None;
    int control = 0; // the control it concerns, 0 for window events
    int code = 0;    // Notify: the program's own code; AlertKey: the key
};

} // namespace rt
