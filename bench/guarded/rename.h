#pragma once
// What the rename benchmarks share: the station in the catalogue folder with the two files open,
// every message answered and kept, and the rename as the category form saves it.
#include "app/access/open.h"
#include "app/guarded/guarded.h"
#include "toolkit/windows/message.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace bench {

// A fresh station in `folder` holding KitCat and KitEqu; each message's caption and text go to
// `lastMessage`, answered OK.
inline void openForRenames(const std::filesystem::path& folder, std::string& lastMessage) {
    std::filesystem::current_path(folder);
    data::resetStation();
    rt::setMessageAnswerer([&lastMessage](const rt::MessageDef& box) {
        lastMessage = box.caption + ": " + box.text;
        return rt::ButtonOk;
    });
    for (data::File file : {data::KitCat, data::KitEqu}) {
        auto open = data::acquireFile(file);
        auto handle = open.release();
        handle.resume();
        handle.destroy();
    }
}

// The rename as the category form saves it: the record read, its name changed, the routine
// called; its result, -1 when the category is not on file.
inline std::int32_t layerRename(const std::string& from, const std::string& to) {
    using namespace data;
    KitCat.clear();
    if (!CAT_CATALOG.set(from) || !KitCat.getByKey(CAT_CATALOGKEY))
        return -1;
    const rec::Record saved = KitCat.buffer();
    if (!CAT_CATALOG.set(to))
        return -1;
    auto task = GuardedUpdate_KitCat(saved).release();
    task.resume();
    const std::int32_t result = task.done() ? task.promise().take() : -1;
    task.destroy();
    return result;
}

} // namespace bench
