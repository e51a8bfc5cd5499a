#pragma once
// Records written straight into the catalogue's files, for a test's starting state.
#include "core/dictionary/dictionary.h"

#include <cstdint>
#include <string>
#include <vector>

namespace support {

// Appends the file's record buffer as a new record, failing the test with the driver's reason;
// the new record's number.
std::int64_t appendRecord(data::File file);

std::int64_t addCategory(const std::string& name);
std::int64_t addMake(const std::string& name);
std::int64_t addVendor(const std::string& id, const std::string& name,
                       const std::string& contact = "");

// Pictures of an item (its KIT:RECORDNO) as another station, on a connection of its own, writes
// and reads them: the new picture's record number; every stored one in the order added.
std::int64_t addPicture(std::int32_t item, const std::string& original,
                        const std::string& name = "other.jpg",
                        const std::string& kind = "image/jpeg", const std::string& thumbnail = {});
struct StoredPicture {
    std::int64_t recordNumber = 0;
    std::string kind, name, caption, original, thumbnail;
};
std::vector<StoredPicture> storedPictures(std::int32_t item);

} // namespace support
