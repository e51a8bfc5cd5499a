#pragma once
// An item's first picture for the reports that show one: the bytes of its file (PNG, JPEG, ...)
// as they were added, empty when the item has none. Where pictures are kept wires its reader
// here; until then every item has none.
#include <cstdint>
#include <functional>
#include <string>

namespace reports {

using PictureSource = std::function<std::string(std::int64_t itemRecordNumber)>;

// Replaces the reader (empty: every item has none).
void setFirstPictureSource(PictureSource source);
std::string firstPicture(std::int64_t itemRecordNumber);

} // namespace reports
