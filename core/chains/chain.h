#pragma once
// Identity of the procedure chain (a procedure chain) that is running now. Procedure chains are
// cooperative chains on one OS chain, so this is a plain value, switched by the procedure runtime
// whenever it resumes a chain. Layers without a window system (the record buffers) key their
// per-chain state on it.
#include <cstdint>
#include <functional>

namespace rt {

using ChainId = std::uint64_t;
constexpr ChainId MainChain = 1;

ChainId currentChain();
// Runtime only: the chain about to run.
void setCurrentChain(ChainId id);
// A fresh identity for a new chain; never reused within a run.
ChainId newChainId();

// For the rest of a scope the current chain is `id`, then the one before comes back: the runtime's
// windows show and take the values of their own chain, whichever chain runs when they do.
class AsChain {
public:
    explicit AsChain(ChainId id) : previous_(currentChain()) { setCurrentChain(id); }
    ~AsChain() { setCurrentChain(previous_); }
    AsChain(const AsChain&) = delete;
    AsChain& operator=(const AsChain&) = delete;

private:
    ChainId previous_;
};

// Called with the id of every chain that has ended, so per-chain state can be dropped.
void onChainEnd(std::function<void(ChainId)> hook);
// Runtime only: a chain has ended.
void chainEnded(ChainId id);

} // namespace rt
