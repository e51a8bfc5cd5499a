/*
 * Moves catalogue data in and out for the exchange tests: items are written through the
 * dictionary's global file and field objects, then read back either as whole records or as CSV
 * text. Those globals act on the catalogue that is open, so enter() has to come before the other
 * helpers that touch a file. The helpers report failures through gtest expectations, so callers
 * get plain values and have no status to check.
 */
#include "tests/exchange/fixture.h"

#include "core/values/date.h"
#include "core/values/decimal.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace exchange::testing {

using namespace data;

void ExchangeTest::enter(const std::string& name) {
    // Assigning the new folder directly would construct it while the old catalogue was still open,
    // because make_unique runs before the old object is destroyed.
    open_.reset();
    open_ = std::make_unique<CatalogueFolder>(folder(name), true);
    ASSERT_TRUE(open_->ok()) << open_->error();
}

std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return std::move(bytes).str();
}

void addItem(const Item& item) {
    KitEqu.clear();
    auto decimal = [](const DecimalField& field, const std::string& text) {
        if (!text.empty()) {
            EXPECT_TRUE(field.set(*rt::Decimal::parse(text))) << text;
        }
    };
    EXPECT_TRUE(KIT_RECORDNO.set(item.number));
    for (auto [field, text] : {std::pair{KIT_CATALOG, &item.category},
                               {KIT_MAKE, &item.make},
                               {KIT_VENDORID, &item.vendor},
                               {KIT_MODEL, &item.model},
                               {KIT_SERIAL, &item.serial},
                               {KIT_DESCRIPTION, &item.description},
                               {KIT_PAYMENTMETHOD, &item.payment},
                               {KIT_NUMBEROFITEMS, &item.count}})
        EXPECT_TRUE(field.set(*text)) << field.name() << " " << *text;
    // The date is cut by position as YYYY-MM-DD: "2023-01-31" gives 2023 from offset 0, 1 from
    // offset 5 and 31 from offset 8.
    if (!item.date.empty()) {
        const int y = std::stoi(item.date.substr(0, 4));
        const unsigned m = unsigned(std::stoi(item.date.substr(5, 2)));
        const unsigned d = unsigned(std::stoi(item.date.substr(8, 2)));
        EXPECT_TRUE(KIT_DATEOFPURCHASE.set(*rt::dayNumber({y, m, d})));
    }
    decimal(KIT_COSTPER, item.cost);
    decimal(KIT_TOTAL, item.total);
    EXPECT_TRUE(KIT_NOTES.set(item.notes)) << item.notes.size();
    EXPECT_TRUE(KitEqu.append()) << lastError().text;
}

Contents ExchangeTest::contents() {
    Contents all;
    for (File file : catalogueFiles()) {
        std::vector<rec::Record>& records = all.emplace_back();
        const View view = file.scan();
        EXPECT_TRUE(view.setStart(rec::Cursor::kRecordOrder));
        while (view.next(true))
            records.push_back(view.record());
        // next() returns false when reading stops, so the error kind is checked to tell a complete
        // read from one cut short.
        EXPECT_EQ(lastError().kind, rec::ErrorKind::EndOfFile);
    }
    return all;
}

std::string ExchangeTest::exported(File file, bool joined) {
    std::ostringstream out;
    std::int64_t rows = 0;
    std::string error;
    EXPECT_TRUE(exportTable(file, joined, out, rows, error)) << error;
    return std::move(out).str();
}

std::vector<Source> ExchangeTest::exportAll() {
    std::vector<Source> sources;
    for (File file : tableFiles())
        sources.push_back({std::string(file.diskName()) + ".csv", exported(file)});
    return sources;
}

} // namespace exchange::testing
