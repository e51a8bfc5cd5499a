#pragma once
// Identity of the runtime thread (a procedure chain) that is running now. Runtime threads are
// cooperative chains on one OS thread, so this is a plain value, switched by the procedure runtime
// whenever it resumes a chain. Layers without a window system (the record buffers) key their
// per-thread state on it.
#include <cstdint>
#include <functional>

namespace rt {

using ThreadId = std::uint64_t;
constexpr ThreadId MainThread = 1;

ThreadId currentThread();
// Runtime only: the chain about to run.
void setCurrentThread(ThreadId id);
// A fresh identity for a new chain; never reused within a run.
ThreadId newThreadId();

// For the rest of a scope the current thread is `id`, then the one before comes back: the runtime's
// windows show and take the values of their own thread, whichever thread runs when they do.
class AsThread {
public:
    explicit AsThread(ThreadId id) : previous_(currentThread()) { setCurrentThread(id); }
    ~AsThread() { setCurrentThread(previous_); }
    AsThread(const AsThread&) = delete;
    AsThread& operator=(const AsThread&) = delete;

private:
    ThreadId previous_;
};

// Called with the id of every chain that has ended, so per-thread state can be dropped.
void onThreadEnd(std::function<void(ThreadId)> hook);
// Runtime only: a chain has ended.
void threadEnded(ThreadId id);

} // namespace rt
