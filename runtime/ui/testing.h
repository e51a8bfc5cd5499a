#pragma once
// Helpers for tests that drive procedures through their windows.
#include <chrono>
#include <functional>

namespace rt::testing {

// Runs the event loop until `done` holds or the time is up; returns `done()`.
bool runUntil(const std::function<bool()>& done,
              std::chrono::milliseconds limit = std::chrono::milliseconds(5000));
// Runs the event loop for a while (lets queued events and resumed chains run).
void runFor(std::chrono::milliseconds span);

} // namespace rt::testing
