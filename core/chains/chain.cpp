/*
 * Holds the current chain id, the last id issued and the end hooks, which run in registration
 * order.
 */
#include "core/chains/chain.h"

#include <vector>

namespace rt {
namespace {
ChainId current = MainChain;
ChainId lastIssued = MainChain;
std::vector<std::function<void(ChainId)>>& endHooks() {
    static std::vector<std::function<void(ChainId)>> hooks;
    return hooks;
}
} // namespace

ChainId currentChain() {
    return current;
}
void setCurrentChain(ChainId id) {
    current = id;
}
ChainId newChainId() {
    // Incrementing before returning keeps MainChain (1) unissued: the first new chain gets 2.
    return ++lastIssued;
}
void onChainEnd(std::function<void(ChainId)> hook) {
    endHooks().push_back(std::move(hook));
}
void chainEnded(ChainId id) {
    for (auto& hook : endHooks())
        hook(id);
}

} // namespace rt
