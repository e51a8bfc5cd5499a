#pragma once
// An item's first picture, for the insurance inventory: the bytes of the first picture (not a
// document) added to it, as they were added; empty when it has none. Read from KITPIC unless a
// test puts a source of its own in place.
#include <cstdint>
#include <functional>
#include <string>

namespace reports {

using PictureSource = std::function<std::string(std::int64_t itemRecordNumber)>;

// Replaces the reader (empty: the pictures the catalogue keeps).
void setFirstPictureSource(PictureSource source);
std::string firstPicture(std::int64_t itemRecordNumber);

} // namespace reports
