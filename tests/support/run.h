#pragma once
// Letting the program run: the event loop until something holds, and coroutines that need no
// event to finish.
#include "toolkit/procedures/task.h"

#include <chrono>
#include <functional>
#include <stdexcept>

namespace support {

// Runs the event loop until `done` holds or the limit is up; returns `done()`. Limits are
// generous on purpose: the suite runs on loaded machines, and a condition that holds ends the
// wait at once.
bool runUntil(const std::function<bool()>& done,
              std::chrono::milliseconds limit = std::chrono::milliseconds(10000));
// Runs the event loop for a while: lets queued events and resumed chains run. For time that must
// pass (a wait the program itself times, a user who thinks it over).
void runFor(std::chrono::milliseconds span);
// Runs the event loop until it has handled everything queued and everything that work queued in
// turn (resumed chains, posted events, deferred deletes, zero timers); a timer set for later does
// not keep it. What has not happened by then will not happen without a new event, so a test may
// assert that something did not happen.
void settle(std::chrono::milliseconds limit = std::chrono::milliseconds(10000));

// Runs a task that completes without waiting for an event (message boxes answered by the test's
// answerer complete at once) and returns its result; a task that would wait is a test error.
template <class T> T finish(rt::Task<T> task) {
    auto handle = task.release();
    handle.resume();
    struct Free {
        decltype(handle) h;
        ~Free() { h.destroy(); }
    } free{handle};
    if (!handle.done())
        throw std::logic_error("the task waits for something the test does not give it");
    return handle.promise().take();
}

} // namespace support
