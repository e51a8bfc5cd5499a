#pragma once
// Another station changing equipment meanwhile, on a connection of its own. The same code runs in
// the test's process and in the helper process of the station tests.
#include "data/dictionary/dictionary.h"
#include "runtime/recfile/station.h"

#include <string>

namespace browse::testing {

struct Item {
    std::string category;
    std::string make;
    std::string model;
    std::string total = "10.00";
    std::string vendor;
    std::string notes;
};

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

private:
    bool find(const std::string& model);
    rec::Station station_;
    rec::Record record_;
    rec::Cursor cursor_;
};

} // namespace browse::testing
