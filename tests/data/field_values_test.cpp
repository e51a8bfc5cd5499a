// Vendor numbers, the number of items and the total as every writer of them must hold them.
#include "core/dictionary/dictionary.h"
#include "core/dictionary/field_values.h"
#include "tests/support/work_folder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <numeric>
#include <random>
#include <vector>

namespace {

using namespace data;

class VendorNumbers : public support::InWorkFolder {};

// Written in any order, the numbers come back from the vendor key in numeric order, so the last
// vendor in key order holds the highest number: 9 before 10, 99 before 100, 999 before 1000.
TEST_F(VendorNumbers, KeyOrderIsNumericOrder) {
    std::vector<std::int64_t> numbers(150);
    std::iota(numbers.begin(), numbers.end(), 1);
    for (std::int64_t n : {998, 999, 1000, 1001, 9998, 9999})
        numbers.push_back(n);
    std::mt19937 shuffle(7);
    std::shuffle(numbers.begin(), numbers.end(), shuffle);
    ASSERT_TRUE(KitVen.create() && KitVen.open());
    for (std::int64_t n : numbers) {
        KitVen.clear();
        ASSERT_TRUE(VEN_VENDORID.set(*vendorIdText(n)));
        ASSERT_TRUE(KitVen.append()) << lastError().text;
    }
    std::vector<std::int64_t> read;
    ASSERT_TRUE(KitVen.setStart(VEN_VENDORIDKEY));
    while (KitVen.next())
        read.push_back(vendorIdNumber(VEN_VENDORID.get()).value_or(-1));
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(read, numbers);
    ASSERT_TRUE(KitVen.setEnd(VEN_VENDORIDKEY) && KitVen.previous());
    EXPECT_EQ(VEN_VENDORID.get(), "9999");
}

TEST(VendorNumberText, RightAlignedInFourCharactersAndNothingBeyond) {
    EXPECT_EQ(vendorIdText(1), "   1");
    EXPECT_EQ(vendorIdText(42), "  42");
    EXPECT_EQ(vendorIdText(9999), "9999");
    EXPECT_EQ(vendorIdText(10000), std::nullopt);
    EXPECT_EQ(vendorIdText(0), std::nullopt);
    const struct {
        const char* text;
        std::optional<std::int64_t> number;
        const char* stored;
    } cases[] = {
        {"   7", 7, "   7"},    {"7", 7, "   7"},   {" 12 ", 12, "  12"}, {"0012", 12, "  12"},
        {"9999", 9999, "9999"}, {"0", {}, "0"},     {"", {}, ""},         {"12a", {}, "12a"},
        {"-3", {}, "-3"},       {"1 2", {}, "1 2"}, {"ACME", {}, "ACME"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(vendorIdNumber(c.text), c.number);
        EXPECT_EQ(vendorIdAsStored(c.text), c.stored);
    }
}

TEST(NumberOfItems, OnlyAWholeNumberOfAtMostFiveCharacters) {
    const struct {
        const char* text;
        std::optional<std::int64_t> number;
    } cases[] = {
        {"3", 3},    {"  3  ", 3},  {"0", 0},    {"99999", 99999}, {"00007", 7},
        {"", {}},    {"     ", {}}, {"2.5", {}}, {"-1", {}},       {"1e3", {}},
        {"abc", {}}, {"3 4", {}},   {"+3", {}},  {"100000", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(numberOfItems(c.text), c.number);
    }
}

// Exact where binary floating point is not: 0.10 x 3 and 1.15 x 3 come out to the cent, and the
// largest product fits the total's field.
TEST(EquipmentTotal, ExactProductToTheCent) {
    const struct {
        const char* cost;
        std::int64_t count;
        const char* total;
    } cases[] = {
        {"12.50", 3, "37.50"},   {"0.10", 3, "0.30"},       {"1.15", 3, "3.45"},
        {"19.99", 7, "139.93"},  {"0.01", 99999, "999.99"}, {"99999.99", 99999, "9999899000.01"},
        {"-12.34", 2, "-24.68"}, {"5.00", 0, "0.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cost);
        const rt::Decimal total = equipmentTotal(*rt::Decimal::parse(c.cost), c.count);
        EXPECT_EQ(total.toString(2), c.total);
        EXPECT_EQ(total.places(), 2);
        rec::Record item(KitEqu.decl());
        EXPECT_TRUE(KIT_TOTAL.set(item, total));
    }
}

} // namespace
