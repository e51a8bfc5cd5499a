#pragma once
// The event queue of one window and the loop over it: one event per pass, the default action of
// each event at the start of the next pass unless the pass cycled, the validate-all pass, and the
// application frame's close-down of every other window before its own loop ends.
#include "core/chains/chain.h"
#include "toolkit/procedures/event.h"

#include <coroutine>
#include <cstddef>
#include <deque>
#include <functional>

namespace rt {

class Window;

class EventQueue {
public:
    explicit EventQueue(Window& owner) : owner_(owner) {}
    EventQueue(const EventQueue&) = delete;
    EventQueue& operator=(const EventQueue&) = delete;

    struct Next {
        EventQueue* queue;
        bool await_ready();
        void await_suspend(std::coroutine_handle<> handle);
        bool await_resume();
    };
    // co_await: true with the next event in current(), false once the loop has ended.
    Next next() { return Next{this}; }
    const Event& current() const { return current_; }
    void cycle() { cycled_ = true; }
    void post(Event event);
    bool ended() const { return loopEnded_; }
    bool holds(EventKind kind) const; // an event of that kind waits in the queue
    void discard(EventKind kind);     // drops the queued events of that kind
    // The procedure waits for its next event and none is queued.
    bool idle() const { return waiter_ && queue_.empty(); }
    void validateAll();

    // The window closed: the loop ends and a waiting procedure resumes to see it.
    void end();
    // The window opens again after a close: a fresh loop.
    void restart();

private:
    void wake();
    void applyDefaultAction();
    bool takeNext();
    void postNextValidation();
    bool mustCloseDownOthers() const;
    void closeDownOthers(std::coroutine_handle<> handle);
    void keepOpen(ChainId chain, std::coroutine_handle<> handle);

    Window& owner_;
    std::deque<Event> queue_;
    Event current_;
    bool cycled_ = true;
    bool loopEnded_ = false;
    bool othersClosedDown_ = false;
    bool validating_ = false;
    std::size_t validateIndex_ = 0;
    std::coroutine_handle<> waiter_;
    ChainId waiterChain_ = 0;
};

// Every window but `keep` is told to close down and ends by its own exit step, asking what it asks
// (a form with typing: save the changes?). `done(true)` once they are all gone and their chains
// have had a moment to end; `done(false)` as soon as one is back waiting for its user instead
// (its close was refused), and then no other window closes later by the close-down.
void closeDownAllBut(Window& keep, std::function<void(bool allClosed)> done);

// co_await CloseDownOthers{frame}: true when every other window closed, false when one refused.
struct CloseDownOthers {
    Window& keep;
    bool closed = false;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle);
    bool await_resume() const noexcept { return closed; }
};

} // namespace rt
