/*
 * Stands in for a window's procedure in a test: a coroutine awaits the window's events and logs
 * them until nextEvent() gives false, while the test empties the log through take().
 */
#include "tests/support/event_log.h"

#include "tests/support/run.h"
#include "toolkit/procedures/scheduler.h"

namespace support {

void EventLog::start(rt::Window& window) {
    rt::startChain([this, &window]() -> rt::Task<> {
        while (co_await window.nextEvent()) {
            // Runs before the event is logged, and current() is read only afterwards.
            if (onEvent)
                onEvent(window);
            events_.push_back(window.current());
            if (cycleIf && cycleIf(window))
                window.cycle();
        }
        ended_ = true;
    });
}

std::vector<rt::Event> EventLog::take() {
    settle();
    return std::exchange(events_, {});
}

std::vector<std::pair<rt::EventKind, int>> EventLog::takeKinds() {
    std::vector<std::pair<rt::EventKind, int>> kinds;
    for (const rt::Event& e : take())
        if (e.kind != rt::EventKind::OpenWindow && e.kind != rt::EventKind::GainFocus)
            kinds.emplace_back(e.kind, e.control);
    return kinds;
}

LoggedWindow::LoggedWindow(const rt::WindowDef& def, std::vector<rt::Binding> bindings)
    : window(rt::Window::create(def, std::move(bindings))) {
    window->show();
    log.start(*window);
    runUntil([&] { return !log.take().empty(); }); // it has opened
}

LoggedWindow::~LoggedWindow() {
    window->postClose();
    // The coroutine refers to both the log and the window, so it has to end before either is
    // destroyed.
    runUntil([&] { return log.ended(); });
}

} // namespace support
