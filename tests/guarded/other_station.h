#pragma once
// Another station changing a record meanwhile, on a connection of its own. The same code runs on
// a second station object in the test's process and in the helper process.
#include "data/dictionary/dictionary.h"
#include "runtime/recfile/station.h"

#include <cstdint>
#include <string>
#include <vector>

namespace data::testing {

struct OtherChange {
    File file = KitEqu;
    std::int64_t recordNumber = 0;
    std::string field; // a field's name, Notes for the equipment notes, Delete to delete it
    std::string value;
};
inline const std::string Notes = "notes";
inline const std::string Delete = "delete";

// Opens the file on the station (when it is not open yet) and makes the change; empty when done,
// otherwise what failed.
std::string changeAsAnotherStation(rec::Station& station, const OtherChange& change);

// The change as the helper's arguments, and back.
std::vector<std::string> toArguments(const OtherChange& change);
bool fromArguments(const std::vector<std::string>& arguments, OtherChange& change);

} // namespace data::testing
