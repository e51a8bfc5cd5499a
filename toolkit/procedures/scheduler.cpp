/*
 * Runs procedure chains as coroutines that take turns on the GUI event loop. Starting a chain
 * builds a suspended outer frame and hands it to resumeLater, which queues the wake-up and makes
 * the chain current while it runs, so a chain goes on until it suspends. The windows and dialogs a
 * chain has open are kept in maps by chain id, which event posting, inert scopes and dialog lookup
 * read. This shared state has no lock, so the functions belong on the GUI thread.
 */
#include "toolkit/procedures/scheduler.h"

#include "toolkit/procedures/event.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <exception>
#include <map>
#include <vector>

namespace rt {
namespace {

int live = 0;
bool stopped = false;
int holding = 0; // resumes held back while a step paints inside its own pass
// Wake-ups that came due during a hold, in arrival order; the end of the last hold queues them
// again.
std::vector<std::pair<ChainId, std::coroutine_handle<>>> held;

std::map<ChainId, std::vector<ChainWindow*>>& windowsByChain() {
    static std::map<ChainId, std::vector<ChainWindow*>> windows;
    return windows;
}

// A window is attached from its creation to its destruction.
bool isAttached(const ChainWindow* window) {
    for (const auto& [chain, windows] : windowsByChain())
        if (std::find(windows.begin(), windows.end(), window) != windows.end())
            return true;
    return false;
}

// A chain's outermost frame: started on the next turn of the loop, frees itself when it ends.
struct Chain {
    struct promise_type {
        Chain get_return_object() {
            return Chain{std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        // Not suspending at the end frees the frame, so the handle is dead once the last resume
        // returns.
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept {}
    };
    std::coroutine_handle<promise_type> handle;
};

// The procedure is taken by value and so lives in this frame: the captures of a lambda stay valid
// while its coroutine is suspended. Exceptions stop here, which is why the promise's handler can
// be empty.
Chain runChain(ChainId id, ProcedureEntry procedure) {
    try {
        co_await procedure();
    } catch (const std::exception& error) {
        qWarning("procedure chain %llu ended by an exception: %s",
                 static_cast<unsigned long long>(id), error.what());
    } catch (...) {
        qWarning("procedure chain %llu ended by an exception", static_cast<unsigned long long>(id));
    }
    --live;
    windowsByChain().erase(id);
    chainEnded(id);
    setCurrentChain(MainChain);
}

} // namespace

void resumeLater(ChainId chain, std::coroutine_handle<> handle) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [chain, handle] {
            // The coroutine stays suspended and its frame is not freed.
            if (stopped)
                return;
            if (holding > 0) {
                held.emplace_back(chain, handle);
                return;
            }
            const ChainId previous = currentChain();
            setCurrentChain(chain);
            handle.resume();
            setCurrentChain(previous);
        },
        Qt::QueuedConnection);
}

ChainId startChain(ProcedureEntry procedure, std::size_t /*stackBytes*/) {
    const ChainId id = newChainId();
    ++live;
    resumeLater(id, runChain(id, std::move(procedure)).handle);
    return id;
}

void startMainChain(ProcedureEntry procedure) {
    ++live;
    resumeLater(MainChain, runChain(MainChain, std::move(procedure)).handle);
}

bool postToChain(ChainId chain, const Event& event) {
    auto found = windowsByChain().find(chain);
    if (found == windowsByChain().end())
        return false;
    // A closed window stays attached until it is destroyed, so closed ones are passed over.
    for (ChainWindow* window : found->second) {
        if (!window->isClosed()) {
            window->post(event);
            return true;
        }
    }
    return false;
}

Task<> call(ProcedureEntry procedure) {
    // Kept in the coroutine's frame, so the windows are given back on a normal return and on an
    // exception alike.
    InertScope inert;
    co_await procedure();
}

int liveChains() {
    return live;
}

void stopScheduling() {
    stopped = true;
}

HoldResumes::HoldResumes() {
    ++holding;
}

HoldResumes::~HoldResumes() {
    if (--holding > 0)
        return;
    // The list is emptied first; each wake-up then takes another turn of the loop and is held
    // again if a new hold has begun by then.
    auto waiting = std::move(held);
    held.clear();
    for (auto& [chain, handle] : waiting)
        resumeLater(chain, handle);
}

void attachWindow(ChainId chain, ChainWindow* window) {
    windowsByChain()[chain].push_back(window);
}

void detachWindow(ChainId chain, ChainWindow* window) {
    // Looked up, not indexed: when the chain has ended its list is already erased, and indexing
    // would create it again.
    auto found = windowsByChain().find(chain);
    if (found == windowsByChain().end())
        return;
    auto& list = found->second;
    list.erase(std::remove(list.begin(), list.end(), window), list.end());
}

namespace {

std::map<ChainId, QPointer<QWidget>>& dialogs() {
    static std::map<ChainId, QPointer<QWidget>> shown;
    return shown;
}

} // namespace

void noteDialog(ChainId chain, QWidget* dialog) {
    dialogs()[chain] = dialog;
}

QWidget* dialogOf(ChainId chain) {
    auto found = dialogs().find(chain);
    if (found == dialogs().end())
        return nullptr;
    QWidget* dialog = found->second.data();
    // A hidden dialog counts as gone, and its entry is dropped here.
    if (!dialog || !dialog->isVisible()) {
        dialogs().erase(found);
        return nullptr;
    }
    return dialog;
}

InertScope::InertScope() : chain_(currentChain()) {
    // Only the windows on screen now: one the callee shows later (the rebuild's progress window,
    // created hidden by the same procedure) must take input.
    for (ChainWindow* window : windowsByChain()[chain_]) {
        if (window->isClosed() || window->isHidden())
            continue;
        window->setInert(true);
        held_.push_back(window);
    }
}

InertScope::~InertScope() {
    // A held window may have been closed and freed meanwhile: touch only those still open.
    ChainWindow* newest = nullptr;
    for (ChainWindow* window : held_) {
        if (!isAttached(window))
            continue;
        window->setInert(false);
        if (!window->isClosed())
            newest = window;
    }
    if (newest)
        newest->post({EventKind::GainFocus, 0, 0});
}

} // namespace rt
