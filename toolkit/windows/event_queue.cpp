#include "toolkit/windows/event_queue.h"

#include "toolkit/procedures/scheduler.h"
#include "toolkit/windows/window.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <deque>
#include <functional>
#include <memory>

namespace rt {
void EventQueue::post(Event event) {
    if (loopEnded_)
        return;
    queue_.push_back(event);
    wake();
}

bool EventQueue::holds(EventKind kind) const {
    return std::any_of(queue_.begin(), queue_.end(),
                       [kind](const Event& e) { return e.kind == kind; });
}

void EventQueue::discard(EventKind kind) {
    std::erase_if(queue_, [kind](const Event& e) { return e.kind == kind; });
}

void EventQueue::wake() {
    if (waiter_ && !queue_.empty()) {
        auto handle = std::exchange(waiter_, {});
        resumeLater(waiterChain_, handle);
    }
}

void EventQueue::end() {
    loopEnded_ = true;
    if (waiter_) {
        auto handle = std::exchange(waiter_, {});
        resumeLater(waiterChain_, handle);
    }
}

void EventQueue::restart() {
    loopEnded_ = false;
    cycled_ = true;
    queue_.clear();
}

void EventQueue::applyDefaultAction() {
    if (validating_ && current_.validating && current_.kind == EventKind::Accepted) {
        if (cycled_) {
            validating_ = false; // the field refused: the pass stops there
        } else {
            ++validateIndex_;
            postNextValidation();
        }
        current_.validating = false;
    }
    if (!cycled_ &&
        (current_.kind == EventKind::CloseRequest || current_.kind == EventKind::CloseDown))
        loopEnded_ = true;
    cycled_ = true;
}

bool EventQueue::takeNext() {
    if (loopEnded_ || queue_.empty()) {
        current_ = {};
        return false;
    }
    current_ = queue_.front();
    queue_.pop_front();
    cycled_ = false;
    owner_.takeValue(current_);
    return true;
}

void EventQueue::validateAll() {
    validating_ = true;
    validateIndex_ = 0;
    postNextValidation();
}

void EventQueue::postNextValidation() {
    // Read afresh each step: a field's handling may hide or disable the ones after it.
    const std::vector<int> fields = owner_.validatedControls();
    if (validateIndex_ < fields.size()) {
        Event event{EventKind::Accepted, fields[validateIndex_], 0};
        event.validating = true;
        post(event);
    } else {
        validating_ = false;
        post({EventKind::AllAccepted, 0, 0});
    }
}

bool EventQueue::Next::await_ready() {
    queue->applyDefaultAction();
    if (queue->loopEnded_ && queue->mustCloseDownOthers())
        return false;
    return queue->loopEnded_ || !queue->queue_.empty();
}

void EventQueue::Next::await_suspend(std::coroutine_handle<> handle) {
    if (queue->loopEnded_) {
        queue->closeDownOthers(handle);
        return;
    }
    queue->waiter_ = handle;
    queue->waiterChain_ = currentChain();
}

bool EventQueue::Next::await_resume() {
    return queue->takeNext();
}

// The frame's loop ends last: every other window gets a close-down, so that its procedure ends by
// its own exit step (storing its place, releasing its files) while the frame still stands.
bool EventQueue::mustCloseDownOthers() const {
    return owner_.definition().kind == WindowKind::AppFrame && !othersClosedDown_;
}

namespace {

// Shown, whether or not the frame it is in shows (the frame is still hidden behind the splash).
bool up(const Window& window) {
    return !window.isClosed() && !window.widget()->isHidden();
}

bool othersStillUp(const Window& keep) {
    for (const Window* other : Window::openWindows())
        if (other != &keep && up(*other))
            return true;
    return false;
}

bool anotherBackWithItsUser(const Window& keep) {
    for (const Window* other : Window::openWindows())
        if (other != &keep && up(*other) && other->isIdle() && !other->isInert())
            return true;
    return false;
}

} // namespace

// The others are waited for while they close: a form's question stays open as long as its user
// takes to answer it, and a save it leads to runs. The close is called off as soon as a window
// that was told is back waiting for its user (going on editing, a lookup the save opened), and no
// other window closes later by a close-down still waiting in its queue. Once every window is
// gone, the chains are given a moment to end.
void closeDownAllBut(Window& keep, std::function<void(bool allClosed)> done) {
    for (Window* other : Window::openWindows())
        if (other != &keep && !other->isClosed())
            other->post({EventKind::CloseDown, 0, 0});
    auto* poll = new QTimer(keep.widget());
    auto allGone = std::make_shared<QElapsedTimer>();
    QObject::connect(poll, &QTimer::timeout, poll, [&keep, poll, allGone, done] {
        if (othersStillUp(keep)) {
            if (!anotherBackWithItsUser(keep))
                return;
            poll->stop();
            poll->deleteLater();
            for (Window* other : Window::openWindows())
                if (other != &keep)
                    other->discardEvents(EventKind::CloseDown);
            done(false);
            return;
        }
        if (!allGone->isValid())
            allGone->start();
        if (liveChains() > 1 && allGone->elapsed() < 3000)
            return;
        poll->stop();
        poll->deleteLater();
        done(true);
    });
    poll->start(10);
}

void CloseDownOthers::await_suspend(std::coroutine_handle<> handle) {
    const ChainId chain = currentChain();
    closeDownAllBut(keep, [this, chain, handle](bool allClosed) {
        closed = allClosed;
        resumeLater(chain, handle);
    });
}

void EventQueue::closeDownOthers(std::coroutine_handle<> handle) {
    const ChainId chain = currentChain();
    closeDownAllBut(owner_, [this, chain, handle](bool allClosed) {
        if (!allClosed) {
            keepOpen(chain, handle);
            return;
        }
        othersClosedDown_ = true;
        resumeLater(chain, handle);
    });
}

// The close is called off: the frame's loop goes on.
void EventQueue::keepOpen(ChainId chain, std::coroutine_handle<> handle) {
    loopEnded_ = false;
    waiter_ = handle;
    waiterChain_ = chain;
    wake();
}

} // namespace rt
