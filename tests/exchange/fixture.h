#pragma once
// The exchange tests' fixture: catalogue folders inside the test's work folder, records written
// into them straight through the dictionary, and what their files hold read back whole.
#include "app/exchange/exchange.h"
#include "app/exchange/folder.h"
#include "core/dictionary/dictionary.h"
#include "tests/support/records.h"
#include "tests/support/work_folder.h"

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace exchange::testing {

// Every record of every catalogue file in record-number order, notes included.
using Contents = std::vector<std::vector<rec::Record>>;

struct Item {
    std::int32_t number = 0;
    std::string category, make, vendor, model;
    std::string serial, description, date, payment, cost, count, total, notes;
};

// A file's bytes, empty when it cannot be read.
std::string readAll(const std::filesystem::path& path);

// An item straight into the open catalogue's equipment file.
void addItem(const Item& item);

class ExchangeTest : public support::InWorkFolder {
protected:
    // Makes `name` (inside the work folder) the open catalogue, a new one when it is missing;
    // the one open before is closed.
    void enter(const std::string& name);
    std::filesystem::path folder(const std::string& name) const { return dir() / name; }

    static Contents contents();
    static std::string exported(data::File file, bool joined = false);
    // Every file of the open catalogue as CSV sources.
    static std::vector<Source> exportAll();
    static Source csv(std::string text) { return {"test.csv", std::move(text)}; }

private:
    std::unique_ptr<CatalogueFolder> open_;
};

} // namespace exchange::testing
