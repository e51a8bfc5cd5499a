#pragma once
// The sample catalogues the benchmarks read: whether a folder already holds one of a given size.
#include "core/dictionary/dictionary.h"

#include <cstdint>
#include <filesystem>
#include <system_error>

namespace bench {

// True when `dir` holds a catalogue of exactly `items` items that opens with its checks. Leaves the
// working directory at `dir` and the process's station reset.
inline bool holdsCatalogue(const std::filesystem::path& dir, std::int64_t items) {
    std::error_code ec;
    if (!std::filesystem::exists(dir / std::string(data::KitEqu.diskName()), ec))
        return false;
    std::filesystem::current_path(dir);
    data::resetStation();
    std::int64_t n = -1;
    const bool ok = data::KitEqu.open() && data::KitEqu.count(n) && n == items;
    data::resetStation();
    return ok;
}

} // namespace bench
