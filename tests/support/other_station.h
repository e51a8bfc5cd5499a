#pragma once
// Another station changing the catalogue meanwhile, on a connection of its own. The same code runs
// in the test's process and in the helper processes of the station tests (other_process.h).
//   support::OtherStation other;
//   ASSERT_EQ(other.change("M0003", "MODEL", "Changed"), "");
#include "core/dictionary/dictionary.h"
#include "core/dictionary/storage.h"
#include "core/recfile/station.h"

#include <cstdint>
#include <string>
#include <vector>

namespace support {

// A new item, as another station adds it.
struct Item {
    std::string category;
    std::string make;
    std::string model;
    std::string total = "10.00";
    std::string vendor;
    std::string notes;
};

// A change of one record of any file, found by its record number.
struct OtherChange {
    data::File file = data::KitEqu;
    std::int64_t recordNumber = 0;
    std::string field; // a field's name, Notes for the equipment notes, Delete to delete it
    std::string value;
};
inline const std::string Notes = "notes";
inline const std::string Delete = "delete";

// The change as a helper's arguments, and back.
std::vector<std::string> toArguments(const OtherChange& change);
bool fromArguments(const std::vector<std::string>& arguments, OtherChange& change);

class OtherStation {
public:
    OtherStation();
    ~OtherStation();
    OtherStation(const OtherStation&) = delete;
    OtherStation& operator=(const OtherStation&) = delete;
    // The item with this model: a field (by its name, "MODEL") changed, or the item deleted; or a
    // new item added. Empty when done, otherwise what failed.
    std::string change(const std::string& model, const std::string& field,
                       const std::string& value);
    std::string remove(const std::string& model);
    std::string add(const Item& item);
    // Opens the change's file (when it is not open yet) and makes the change.
    std::string change(const OtherChange& change);

private:
    bool find(const std::string& model);
    rec::Station station_{data::makeCatalogueDriver()};
    rec::Record record_;
    rec::Cursor cursor_;
};

} // namespace support
