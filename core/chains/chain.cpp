#include "core/chains/chain.h"

#include <vector>

namespace rt {
namespace {
ThreadId current = MainThread;
ThreadId lastIssued = MainThread;
std::vector<std::function<void(ThreadId)>>& endHooks() {
    static std::vector<std::function<void(ThreadId)>> hooks;
    return hooks;
}
} // namespace

ThreadId currentThread() {
    return current;
}
void setCurrentThread(ThreadId id) {
    current = id;
}
ThreadId newThreadId() {
    return ++lastIssued;
}
void onThreadEnd(std::function<void(ThreadId)> hook) {
    endHooks().push_back(std::move(hook));
}
void threadEnded(ThreadId id) {
    for (auto& hook : endHooks())
        hook(id);
}

} // namespace rt
