#pragma once
// A bare loop over a window's events, for tests of the runtime's controls: every event is kept in
// the order it came, and a pass can be made to cycle.
#include "toolkit/windows/window.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace support {

class EventLog {
public:
    // Runs the window's loop on a chain of its own until the loop ends.
    void start(rt::Window& window);
    // Lets queued events be handled, then gives what came since the last take() and forgets it.
    std::vector<rt::Event> take();
    // As take(), as (kind, control) pairs, without the window's own opening and focus events.
    std::vector<std::pair<rt::EventKind, int>> takeKinds();
    bool ended() const { return ended_; }
    // While set, a pass whose event it holds for cycles.
    std::function<bool(const rt::Window&)> cycleIf;
    // Called on each event with the window, before it is logged.
    std::function<void(const rt::Window&)> onEvent;

private:
    std::vector<rt::Event> events_;
    bool ended_ = false;
};

// A window built from a definition and shown, its loop logged on a chain of its own from the
// first event on; closed, and its loop ended, when the object goes.
class LoggedWindow {
public:
    LoggedWindow(const rt::WindowDef& def, std::vector<rt::Binding> bindings);
    ~LoggedWindow();
    LoggedWindow(const LoggedWindow&) = delete;
    LoggedWindow& operator=(const LoggedWindow&) = delete;

    std::unique_ptr<rt::Window> window;
    EventLog log;
};

} // namespace support
