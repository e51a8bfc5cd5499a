#pragma once
// Procedure chains: cooperative procedure chains on the GUI chain. A chain runs until it waits
// for an event, a message box answer or a called procedure; only then can another chain run.
#include "core/chains/chain.h"
#include "toolkit/procedures/task.h"

#include <coroutine>
#include <cstddef>
#include <functional>
#include <vector>

class QWidget;

namespace rt {

struct Event;

// What the scheduler needs of a window a chain has open; the windows implement it.
class ChainWindow {
public:
    virtual void post(Event event) = 0;
    virtual bool isClosed() const = 0;
    virtual bool isHidden() const = 0;
    virtual void setInert(bool inert) = 0;

protected:
    ~ChainWindow() = default;
};

// Starts `procedure` as a new procedure chain with a context of its own; the caller does not wait.
// The chain begins on the next turn of the event loop. The stack size is accepted for the callers'
// sake: a chain's frames live on the heap and need no stack of their own.
using ProcedureEntry = std::function<Task<>()>;
ChainId startChain(ProcedureEntry procedure, std::size_t stackBytes = 0);

// Starts the program's first procedure as the main chain.
void startMainChain(ProcedureEntry procedure);

// Posts an event to another chain: it goes to the oldest open window of that chain (for the
// main chain, the frame). False when the chain has no open window.
bool postToChain(ChainId chain, const Event& event);

// Calls a procedure synchronously on the current chain: the caller's windows are inert until it
// returns, then the window the caller was working with receives a gained-focus event.
Task<> call(ProcedureEntry procedure);

// How many chains are alive (started and not ended), the main chain not counted.
int liveChains();

// Resumes a suspended coroutine of chain `chain` on the next turn of the event loop, with that
// chain as the current chain. Awaitables of the runtime use this to wake their waiters.
void resumeLater(ChainId chain, std::coroutine_handle<> handle);

// No chain resumes any more: the application is ending while a last message is shown.
void stopScheduling();

// While one exists, no chain resumes: a step that lets the window system paint inside its own
// pass (the rebuild's progress) must not let other chains run in the middle of it.
class HoldResumes {
public:
    HoldResumes();
    ~HoldResumes();
    HoldResumes(const HoldResumes&) = delete;
    HoldResumes& operator=(const HoldResumes&) = delete;
};

// The windows a chain has open, oldest first (the last is the one it works with).
void attachWindow(ChainId chain, ChainWindow* window);
void detachWindow(ChainId chain, ChainWindow* window);

// The dialog a chain waits for while it is up (a message box, a file dialog): what comes to the
// front when the user turns to one of the chain's inert windows. Forgotten once it is gone.
void noteDialog(ChainId chain, QWidget* dialog);
QWidget* dialogOf(ChainId chain);

// Makes every window of the current chain inert for the life of the object (a call or a message
// box), then gives them back and hands the newest one a gained-focus event.
class InertScope {
public:
    InertScope();
    ~InertScope();
    InertScope(const InertScope&) = delete;
    InertScope& operator=(const InertScope&) = delete;

private:
    ChainId chain_;
    std::vector<ChainWindow*> held_;
};

} // namespace rt
