#pragma once
// Records written straight into the catalogue's files, for a test's starting state.
#include "core/dictionary/dictionary.h"

#include <cstdint>
#include <string>

namespace support {

// Appends the file's record buffer as a new record, failing the test with the driver's reason;
// the new record's number.
std::int64_t appendRecord(data::File file);

std::int64_t addCategory(const std::string& name);
std::int64_t addMake(const std::string& name);
std::int64_t addVendor(const std::string& id, const std::string& name,
                       const std::string& contact = "");

} // namespace support
