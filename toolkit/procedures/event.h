#pragma once
// The events a procedure's loop receives, one per pass.

namespace rt {

enum class EventKind {
    None,
    OpenWindow,   // the window is displayed for the first time
    GainFocus,    // the window became the active window again
    CloseRequest, // default action: the loop ends
    CloseDown,    // the application is ending; the loop ends
    Timer,
    Accepted,     // a control (button, menu item, entry) was accepted
    AllAccepted,  // every field validated after a validate-all request
    NewSelection, // list controls
    ScrollUp,
    ScrollDown,
    PageUp,
    PageDown,
    ScrollTop,
    ScrollBottom,
    ThumbReleased,
    AlertKey,
    Notify,  // program-defined notification; code says which
    Resized, // a list that grows with its window shows another number of rows now
};

// Keys a list can alert (an alerted key raises AlertKey with the key in Event::code instead of its
// usual action), and the hot keys of buttons.
enum Key : int {
    KeyNone = 0,
    KeyMouseLeft2 = 1, // double click of the left mouse button
    KeyInsert = 2,
    KeyDelete = 3,
    KeyCtrlEnter = 4,
    KeyCharacter = 5, // any printable character; ListControl::lastCharacter() says which
    KeyEnter = 6,
    // Keys a window can alert (Window::setAlertKeys), whichever of its controls has the focus.
    KeyPageUp = 7,
    KeyPageDown = 8,
    KeyCtrlHome = 9,
    KeyCtrlEnd = 10,
    KeyPlus = 11,
    KeyMinus = 12,
    KeyCtrlF = 13,
};

struct Event {
    EventKind kind = EventKind::None;
    int control = 0;         // the control it concerns, 0 for window events
    int code = 0;            // Notify: the program's own code; AlertKey: the key
    bool validating = false; // Accepted raised by a validate-all pass
};

} // namespace rt
