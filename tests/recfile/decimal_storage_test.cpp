// Decimals stored as whole units come back as the very bytes the record buffer packed, across
// both field sizes, signs and the limits of each.
#include "core/sqlite/sqlite_driver.h"
#include "core/values/decimal.h"
#include "support.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

using namespace rec;
using namespace rec::testing;

// Packs amounts into the two decimal fields of item records, appends the records to a SQLite file
// and reads them back by number to compare the bytes. The amounts for each field are a few chosen
// edges, such as the maximum and one below it in both signs, and 400 random ones from a fixed
// seed, so a failure repeats.
std::vector<std::int64_t> unitsToTry(std::int64_t maximum) {
    std::vector<std::int64_t> units = {
        0, 1, -1, 9, 10, 99, 100, 12345, -12345, maximum, -maximum, maximum - 1, -(maximum - 1)};
    std::mt19937_64 random(11);
    for (int i = 0; i < 400; ++i) {
        const auto magnitude = static_cast<std::int64_t>(random() % std::uint64_t(maximum + 1));
        units.push_back(i % 2 ? magnitude : -magnitude);
    }
    return units;
}

TEST(DecimalStorage, ReadBackBytesEqualWhatTheBufferPacked) {
    WorkDir dir;
    Station station{rec::makeSqliteDriver()};
    createAndOpen(station, items());
    const FieldDecl& cost = *items().field("ITM:COSTPER"); // 4 bytes: 7 digits
    const FieldDecl& total = *items().field("ITM:TOTAL");  // 7 bytes: 13 digits
    const std::vector<std::int64_t> costs = unitsToTry(9999999);
    // Both lists have 413 entries, 13 chosen and 400 random, so one index serves both fields.
    const std::vector<std::int64_t> totals = unitsToTry(9999999999999);
    ASSERT_TRUE(station.begin({&items()}, 5));
    Cursor cursor(items());
    std::vector<Record> written;
    for (std::size_t i = 0; i < costs.size(); ++i) {
        Record r = item(int(i) + 1, "Lenses");
        // Units are hundredths here: 9999999 units with 2 decimals is 99999.99.
        ASSERT_TRUE(setDecimal(cost, r.bytes, rt::Decimal::fromUnits(costs[i], 2)));
        ASSERT_TRUE(setDecimal(total, r.bytes, rt::Decimal::fromUnits(totals[i], 2)));
        ASSERT_TRUE(station.append(cursor, r)) << station.lastError().text;
        written.push_back(r);
    }
    ASSERT_TRUE(station.commit());

    Record read(items());
    for (std::size_t i = 0; i < written.size(); ++i) {
        SCOPED_TRACE(std::to_string(costs[i]) + " / " + std::to_string(totals[i]));
        // The file is new, so its records are numbered from 1 and written[i] is record i + 1.
        ASSERT_TRUE(station.getByNumber(cursor, std::int64_t(i) + 1, read, false));
        EXPECT_EQ(read.bytes, written[i].bytes);
        EXPECT_EQ(getDecimal(cost, read.bytes), rt::Decimal::fromUnits(costs[i], 2));
    }
}

} // namespace
