/*
 * Checks decimal numbers held as a 64-bit count of units and a number of places, so that 12.50 is
 * 1250 units at 2 places. The cases go from parsing, formatting and rescaling to comparison and
 * arithmetic, then to DecimalSum, which adds up far more than one Decimal holds, and to the packed
 * byte form. Two rules run through them all: rounding goes half away from zero, and a result that
 * does not fit is either reported or held at the int64 limit, depending on the call. Many cases
 * sit exactly on a limit and one unit past it.
 */
#include "core/values/decimal.h"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <utility>
#include <vector>

namespace {

using namespace rt;

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// The value is units / 10^places: d(-35, 1) is -3.5.
Decimal d(std::int64_t units, int places) {
    return Decimal::fromUnits(units, places);
}

struct ParseCase {
    const char* text;
    // When false, units and places below are not looked at.
    bool ok;
    std::int64_t units;
    int places;
};

TEST(DecimalParse, AcceptsTheWrittenFormsAndRefusesTheRest) {
    // The limit is 18 digits, counted without leading zeros and with the decimals included.
    // 1234567890123456789 is refused although an int64 could hold it, and 12345678901234567.89 has
    // 17 + 2 = 19 digits. Written decimals are kept as places, so 0012.50 gives 1250 at 2 places
    // and not 125 at 1.
    const ParseCase cases[] = {
        {"12", true, 12, 0},
        {"-3.5", true, -35, 1},
        {" 99999.99 ", true, 9999999, 2},
        {".5", true, 5, 1},
        {"+7", true, 7, 0},
        {"5.", true, 5, 0},
        {"0012.50", true, 1250, 2},
        {"\t-0.001", true, -1, 3},
        {"123456789012345678", true, 123456789012345678, 0},
        {"0000000000000000000001", true, 1, 0},
        {"1.0000000000000000000", true, 100000000000000000, 17}, // zeros past 18 digits dropped
        {"-0", true, 0, 0},
        {"", false, 0, 0},
        {"   ", false, 0, 0},
        {"-", false, 0, 0},
        {".", false, 0, 0},
        {"1.2.3", false, 0, 0},
        {"12a", false, 0, 0},
        {"1 2", false, 0, 0},
        {"--1", false, 0, 0},
        {"1e5", false, 0, 0},
        {"1,000", false, 0, 0},
        {"1234567890123456789", false, 0, 0},
        {"12345678901234567.89", false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto value = Decimal::parse(c.text);
        // ASSERT, because the checks below dereference the value.
        ASSERT_EQ(value.has_value(), c.ok);
        if (c.ok) {
            EXPECT_EQ(value->units(), c.units);
            EXPECT_EQ(value->places(), c.places);
        }
    }
}

struct FormatCase {
    Decimal value;
    int places;
    const char* text;
};

TEST(DecimalFormat, RoundsHalfAwayFromZeroAndPadsDecimals) {
    // A value that rounds to zero loses its sign: -0.004 gives 0.00, while -0.005 gives -0.01.
    // Rounding may carry into a new digit, as 0.995 does to 1.00. The kMax row at 2 places needs
    // more units than an int64 has, so padding cannot go through a plain rescale, and kMin has no
    // positive counterpart to negate into.
    const FormatCase cases[] = {
        {d(12345, 2), 2, "123.45"},
        {d(5, 1), 2, "0.50"},
        {d(-5, 3), 2, "-0.01"},
        {d(-4, 3), 2, "0.00"},
        {d(125, 2), 1, "1.3"},
        {d(-125, 2), 1, "-1.3"},
        {d(124, 2), 1, "1.2"},
        {d(7, 0), 3, "7.000"},
        {d(995, 3), 2, "1.00"},
        {d(5, 1), 0, "1"},
        {d(-5, 1), 0, "-1"},
        {d(0, 4), 0, "0"},
        {d(123450, 2), 2, "1234.50"},
        {d(kMax, 0), 2, "9223372036854775807.00"},
        {d(kMin, 0), 0, "-9223372036854775808"},
        {d(kMin, 18), 2, "-9.22"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.value.toString(c.places), c.text);
    }
    // Without an argument the value's own places are used, trailing zeros included.
    EXPECT_EQ(d(150, 2).toString(), "1.50");
}

TEST(DecimalRescale, RoundsWhenShrinkingAndReportsOverflowWhenGrowing) {
    // 12.345 lies halfway between 12.34 and 12.35 and goes away from zero, as does its negative.
    EXPECT_EQ(d(12345, 3).rescaled(2).units(), 1235);
    EXPECT_EQ(d(-12345, 3).rescaled(2).units(), -1235);
    EXPECT_EQ(d(12, 0).rescaled(2).units(), 1200);
    EXPECT_EQ(d(12, 0).rescaled(2).places(), 2);

    // kMax / 10 is 922337203685477580. Ten times that ends in 5800 and still fits below kMax,
    // which ends in 5807; one more ends in 5810 and does not.
    EXPECT_FALSE(d(kMax / 10 + 1, 0).checkedRescaled(1).has_value());
    EXPECT_EQ(d(kMax / 10, 0).checkedRescaled(1)->units(), kMax / 10 * 10);
    // The unchecked form holds the result at the limit on the side of its sign instead of wrapping
    // round.
    EXPECT_EQ(d(kMax / 10 + 1, 0).rescaled(1).units(), kMax);
    EXPECT_EQ(d(-(kMax / 10) - 1, 0).rescaled(1).units(), kMin);
}

TEST(DecimalDigits, CountsDigitsAfterRounding) {
    // 0.5 is 50 units at 2 places, hence two digits; zero counts as none.
    EXPECT_EQ(d(5, 1).digitsAt(2), 2);
    EXPECT_EQ(d(0, 0).digitsAt(2), 0);
    EXPECT_EQ(d(9999999, 2).digitsAt(2), 7);
    EXPECT_EQ(d(-9999999, 2).digitsAt(2), 7);
    EXPECT_EQ(d(99999995, 3).digitsAt(2), 8); // 99999.995 rounds up to 100000.00
    EXPECT_EQ(d(123, 0).digitsAt(2), 5);
    // 19 digits of kMax and 18 zeros.
    EXPECT_EQ(d(kMax, 0).digitsAt(18), 37); // beyond int64 at those places, still counted
}

TEST(DecimalCompare, ComparesByValueAcrossPlaces) {
    EXPECT_EQ(d(150, 2), d(15, 1));
    EXPECT_EQ(d(0, 3), d(0, 0));
    EXPECT_NE(d(151, 2), d(15, 1));
    // Neighbours are chosen so that comparing bare units would go wrong: 0.09 has 9 units and 0.1
    // has 1, yet 0.09 is smaller. Pairs such as kMax and 1e-18 cannot be brought to common places
    // within an int64, so the order must not depend on that.
    const std::vector<Decimal> ascending = {d(kMin, 0), d(kMin, 1),      d(-10, 0), d(-95, 1),
                                            d(-1, 18),  d(0, 0),         d(1, 18),  d(9, 2),
                                            d(1, 1),    d(15, 1),        d(2, 0),   d(kMax, 18),
                                            d(kMax, 2), d(kMax / 10, 0), d(kMax, 0)};
    for (std::size_t i = 0; i < ascending.size(); ++i) {
        for (std::size_t j = 0; j < ascending.size(); ++j) {
            SCOPED_TRACE(::testing::Message()
                         << ascending[i].toString() << " vs " << ascending[j].toString());
            // Each pair is compared in both directions and each value with itself, so the result
            // has to match the order of the indexes: less, equal or greater.
            EXPECT_EQ(ascending[i] <=> ascending[j], i <=> j);
        }
    }
}

TEST(DecimalArithmetic, IsExactAtTheLargerOrSummedPlaces) {
    // 1.5 is lifted to 150 units at 2 places, and 150 + 225 = 375.
    const auto sum = d(15, 1) + d(225, 2);
    EXPECT_EQ(sum.units(), 375);
    EXPECT_EQ(sum.places(), 2);
    EXPECT_EQ((d(1, 0) - d(25, 1)).toString(), "-1.5");
    // Places add up in a product: 1250 * 3 = 3750 units at 2 + 0 places.
    const auto product = d(1250, 2) * d(3, 0);
    EXPECT_EQ(product.toString(), "37.50");
    EXPECT_EQ((d(1, 1) * d(1, 1)).toString(), "0.01");
    // 0.1 + 0.2 is exactly 0.3 here, unlike binary floating point.
    EXPECT_EQ(d(1, 1) + d(2, 1), d(3, 1));
    // Places beyond 18 round half away from zero: 1.5e-18 becomes 2e-18.
    const auto tiny = d(150, 10) * d(1, 10);
    // 150 * 1 units at 10 + 10 places is cut back from 20 places to 18, which turns 150 into 1.5
    // and then 2.
    EXPECT_EQ(tiny.places(), 18);
    EXPECT_EQ(tiny.units(), 2);
    // A 13-digit total: 99999.99 each times 99999 items.
    EXPECT_EQ((d(9999999, 2) * d(99999, 0)).toString(), "9999899000.01");
}

TEST(DecimalArithmetic, OverflowIsReportedByCheckedFormsAndSaturatesInOperators) {
    EXPECT_FALSE(checkedAdd(d(kMax, 0), d(1, 0)).has_value());
    EXPECT_FALSE(checkedSubtract(d(kMin, 0), d(1, 0)).has_value());
    EXPECT_FALSE(checkedMultiply(d(kMax, 0), d(2, 0)).has_value());
    EXPECT_FALSE(checkedAdd(d(kMax, 0), d(1, 1)).has_value()); // overflow while aligning places
    // The largest sum that still fits; the limit itself is no overflow.
    EXPECT_EQ(checkedAdd(d(kMax - 1, 0), d(1, 0))->units(), kMax);
    // The magnitude of kMin is one more than kMax, so a product worked out from magnitudes must
    // still let this one through.
    EXPECT_EQ(checkedMultiply(d(kMin, 0), d(1, 0))->units(), kMin);
    // 0.1 * 0.1 at 18 places each: the raw product needs 35 digits, the rounded one fits.
    const auto tenth = d(100000000000000000, 18);
    EXPECT_EQ(checkedMultiply(tenth, tenth)->toString(), "0.010000000000000000");
    EXPECT_FALSE(checkedMultiply(d(kMax, 18), d(kMax, 18)).has_value()); // 85.07 at 18 places

    EXPECT_EQ((d(kMax, 0) + d(1, 0)).units(), kMax);
    EXPECT_EQ((d(kMin, 0) - d(1, 0)).units(), kMin);
    // The limit follows the sign of the true product, not that of the first factor.
    EXPECT_EQ((d(kMax, 0) * d(-2, 0)).units(), kMin);
    EXPECT_EQ((d(kMax, 0) + d(-1, 1)).units(), kMax); // ideal sum positive, beyond int64
}

// A sum of `count` times `value` after what `start` holds.
DecimalSum repeated(DecimalSum start, const Decimal& value, int count) {
    // Takes start by value and returns the copy, so a caller's sum changes only when the result is
    // assigned back.
    for (int i = 0; i < count; ++i)
        start += value;
    return start;
}

struct SumCase {
    const char* what;
    std::vector<std::pair<Decimal, int>> terms; // value, how many times, in this order
    int places;
    const char* text;
};

TEST(DecimalSum, IsExactFarBeyondOneDecimal) {
    const Decimal largest = d(9999999999999, 2); // the largest 13-digit total, 99999999999.99
    // A million times the largest total is 9999999999999000000 units, already past the int64 limit
    // of about 9.22e18. In the row that ends at a cent, 999999 of the million are taken off again,
    // leaving 9999999999999 units, and then 9999999999998 more, leaving 1; a sum that had rounded
    // or saturated on the way would miss it.
    const SumCase cases[] = {
        {"nothing", {}, 2, "0.00"},
        {"largest times a million", {{largest, 1000000}}, 2, "99999999999990000.00"},
        {"its negative", {{d(-9999999999999, 2), 1000000}}, 2, "-99999999999990000.00"},
        {"a cent more", {{largest, 1000000}, {d(1, 2), 1}}, 2, "99999999999990000.01"},
        {"a million cents", {{d(1, 2), 1000000}}, 2, "10000.00"},
        {"mixed signs, down to a cent",
         {{largest, 1000000}, {d(-9999999999999, 2), 999999}, {d(-9999999999998, 2), 1}},
         2,
         "0.01"},
        {"mixed signs, below zero",
         {{largest, 3}, {d(-9999999999999, 2), 5}},
         2,
         "-199999999999.98"},
        {"past the int64 limit", {{d(kMax, 2), 1}, {d(1, 2), 1}}, 2, "92233720368547758.08"},
        {"past the int64 floor", {{d(kMin, 2), 1}, {d(-1, 2), 1}}, 2, "-92233720368547758.09"},
        {"places grow to the most added", {{d(15, 1), 1}, {d(225, 2), 1}}, 2, "3.75"},
        {"rounds half away from zero", {{d(25, 2), 1}}, 1, "0.3"},
        {"and below zero", {{d(-25, 2), 1}}, 1, "-0.3"},
        {"never minus zero", {{d(-4, 2), 1}}, 1, "0.0"},
        {"pads places", {{d(7, 0), 1}}, 3, "7.000"},
        {"at 18 places",
         {{d(kMax, 18), 1}, {d(kMax, 0), 18}},
         18,
         "166020696663385964535.223372036854775807"},
    };
    for (const SumCase& c : cases) {
        DecimalSum sum;
        // One sum runs through all terms of a row in order, so the places can grow midway.
        for (const auto& [value, count] : c.terms)
            sum = repeated(sum, value, count);
        EXPECT_FALSE(sum.overflowed()) << c.what;
        EXPECT_EQ(sum.toString(c.places), c.text) << c.what;
    }
}

TEST(DecimalSum, SaysWhenItNoLongerHoldsTheSumAndStaysSo) {
    // 19 times the int64 limit at 18 places is past 2^127 units: by the addition itself, or by
    // lifting a sum of whole numbers to the 18 places of the next value.
    DecimalSum added = repeated({}, d(kMax, 18), 1);
    // At 18 places kMax whole units are about 9.22e36. With 18 of them the sum is near 1.66e38,
    // still below 2^127, about 1.70e38; the next one takes it to 1.75e38.
    added = repeated(added, d(kMax, 0), 18);
    ASSERT_FALSE(added.overflowed());
    added += d(kMax, 0);
    EXPECT_TRUE(added.overflowed());

    // The same 18 values added at 0 places and then lifted: the lift fits, and the tiny value
    // disappears again when the text is rounded to 0 places.
    DecimalSum lifted = repeated({}, d(kMax, 0), 18);
    lifted += d(1, 18);
    EXPECT_EQ(lifted.toString(0), "166020696663385964526");
    // At 0 places 19 values are only about 1.75e20 units, so there is no overflow yet. It comes
    // with the next line, whose value forces the lift to 18 places, however small it is.
    lifted = repeated({}, d(kMax, 0), 19);
    ASSERT_FALSE(lifted.overflowed());
    lifted += d(1, 18);
    EXPECT_TRUE(lifted.overflowed());

    // The same bound on the negative side: 19 times kMin at 18 places is below -2^127.
    DecimalSum below = repeated({}, d(kMin, 18), 1);
    below = repeated(below, d(kMin, 0), 19);
    EXPECT_TRUE(below.overflowed());

    // No later value brings it back: it never shows a number.
    added += d(kMin, 0);
    // The true sum would be back in range by now, but part of it was lost at the overflow, so the
    // mark must stay and the text is empty.
    added = repeated(added, d(-1, 0), 3);
    EXPECT_TRUE(added.overflowed());
    EXPECT_EQ(added.toString(2), "");
}

TEST(DecimalSum, AddsOtherSumsWithTheirOverflow) {
    DecimalSum group = repeated({}, d(9999999999999, 2), 1000000);
    // Starts at 3 places so that each group, at 2, has to be lifted to match: 0.005 + 2 *
    // 99999999999990000.00.
    DecimalSum total = repeated({}, d(5, 3), 1);
    total += group;
    total += group;
    EXPECT_EQ(total.toString(3), "199999999999980000.005");
    EXPECT_EQ(total.places(), 3);
    DecimalSum broken = repeated({}, d(kMax, 0), 19);
    broken += d(1, 18);
    // The total is well within range itself; it takes over the mark of the sum added to it.
    total += broken;
    EXPECT_TRUE(total.overflowed());
}

struct PackCase {
    Decimal value;
    std::vector<std::uint8_t> bytes; // empty: refused
};

TEST(PackedDecimal, PacksDigitsAndSignOrRefusesWhatDoesNotFit) {
    // Two digits to a byte, with the last half byte for the sign: C for plus, D for minus. Four
    // bytes thus hold 7 digits, and 1234.50 at 2 places is 0123450 followed by C. The value is
    // rescaled first, so 1234.5 given at 1 place packs to the same bytes.
    const PackCase fourBytes[] = {
        {d(9999999, 2), {0x99, 0x99, 0x99, 0x9C}},
        {d(-9999999, 2), {0x99, 0x99, 0x99, 0x9D}},
        {d(123450, 2), {0x01, 0x23, 0x45, 0x0C}},
        {d(12345, 1), {0x01, 0x23, 0x45, 0x0C}},
        {d(0, 0), {0x00, 0x00, 0x00, 0x0C}},
        {d(-1, 3), {0x00, 0x00, 0x00, 0x0C}}, // rounds to zero: no negative zero
        {d(-5, 3), {0x00, 0x00, 0x00, 0x1D}},
        {d(10000000, 2), {}},  // 100000.00
        {d(-10000000, 2), {}}, // -100000.00
        {d(99999995, 3), {}},  // 99999.995 rounds to 100000.00
        {d(kMax, 0), {}},
    };
    for (const auto& c : fourBytes) {
        SCOPED_TRACE(c.value.toString());
        // The filler shows whether a refused value leaves the caller's bytes untouched.
        std::array<std::uint8_t, 4> out{0xAA, 0xAA, 0xAA, 0xAA};
        const bool packed = packDecimal(c.value, 2, out);
        ASSERT_EQ(packed, !c.bytes.empty());
        if (packed)
            EXPECT_EQ(std::vector<std::uint8_t>(out.begin(), out.end()), c.bytes);
        else
            EXPECT_EQ(out, (std::array<std::uint8_t, 4>{0xAA, 0xAA, 0xAA, 0xAA}));
    }
}

TEST(PackedDecimal, SevenBytesHoldThirteenDigits) {
    std::array<std::uint8_t, 7> out{};
    ASSERT_TRUE(packDecimal(d(1234567890123, 2), 2, out));
    EXPECT_EQ(out, (std::array<std::uint8_t, 7>{0x12, 0x34, 0x56, 0x78, 0x90, 0x12, 0x3C}));
    ASSERT_TRUE(packDecimal(d(-9999999999999, 2), 2, out));
    EXPECT_EQ(out, (std::array<std::uint8_t, 7>{0x99, 0x99, 0x99, 0x99, 0x99, 0x99, 0x9D}));
    EXPECT_EQ(unpackDecimal(out, 2)->toString(), "-99999999999.99");
    // 14 digits, one more than 2 * 7 - 1.
    EXPECT_FALSE(packDecimal(d(10000000000000, 2), 2, out));
}

TEST(PackedDecimal, MaximumOfEverySizeFitsAndOneUnitMoreDoesNot) {
    for (int bytes = 1; bytes <= 9; ++bytes) {
        for (int places = 0; places <= 3; ++places) {
            SCOPED_TRACE(::testing::Message() << bytes << " bytes, " << places << " places");
            std::vector<std::uint8_t> out(static_cast<std::size_t>(bytes));
            // n bytes hold 2n - 1 digits, so the maximum is that many nines: 9 for one byte, 17
            // nines for nine bytes, with the places only moving the point.
            const Decimal maximum = packedMaximum(bytes, places);
            const Decimal unit = d(1, places);
            // Subtracting from zero gives the negative; the limit is the same on both sides
            // because the sign has a half byte of its own.
            for (const Decimal& value : {maximum, d(0, 0) - maximum}) {
                ASSERT_TRUE(packDecimal(value, places, out));
                EXPECT_EQ(unpackDecimal(out, places), value);
            }
            // One unit more is 10^(2n - 1), which needs another digit. At nine bytes that is
            // 10^17, still far inside an int64, so the refusal comes from the packed size.
            EXPECT_FALSE(packDecimal(maximum + unit, places, out));
            EXPECT_FALSE(packDecimal(d(0, 0) - maximum - unit, places, out));
        }
    }
    EXPECT_EQ(packedMaximum(4, 2).toString(), "99999.99");
    EXPECT_EQ(packedMaximum(7, 2).toString(), "99999999999.99");
}

TEST(PackedDecimal, RoundTripsValuesOfTheFieldSizes) {
    for (const std::int64_t units : {0LL, 1LL, -1LL, 4999LL, -123456LL, 9999999LL, 1000000LL}) {
        std::array<std::uint8_t, 4> out{};
        ASSERT_TRUE(packDecimal(d(units, 2), 2, out));
        const auto back = unpackDecimal(out, 2);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->units(), units);
        // The bytes carry no places; they come back from the argument, so both calls must be given
        // the same number.
        EXPECT_EQ(back->places(), 2);
    }
}

TEST(PackedDecimal, FormatsAsTheUnpackedValueDoes) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        int places;
    };
    // formatPacked must agree with unpacking and then formatting, for refused input too. With
    // fewer digits than places, zeros fill the gap: 7C at 2 places is 0.07, and 12 3C at 5 places
    // is 0.00123.
    const std::vector<Case> cases = {
        {{0x00, 0x00, 0x00, 0x0C}, 2},                   // zero: "0.00"
        {{0x00, 0x00, 0x00, 0x0D}, 2},                   // negative zero: no sign
        {{0x00, 0x00, 0x05, 0x0C}, 2},                   // below one
        {{0x00, 0x01, 0x23, 0x4D}, 2},                   // negative
        {{0x99, 0x99, 0x99, 0x9C}, 2},                   // the largest of four bytes
        {{0x99, 0x99, 0x99, 0x99, 0x99, 0x99, 0x9D}, 2}, // thirteen digits
        {{0x12, 0x34, 0x5C}, 0},                         // no places
        {{0x7C}, 2},                                     // fewer digits than places
        {{0x12, 0x3C}, 5},
        {{0x12, 0x34, 0x56, 0x78, 0x90, 0x12, 0x34, 0x56, 0x7C}, 18},
        {{0x00, 0x00, 0x00, 0x00, 0x00, 0x12, 0x3C}, 5}, // leading zero bytes, places beyond
        {{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1D}, 2}, // only the last byte's digit
        {{0x00, 0x00, 0x1A, 0x0C}, 2}, // an invalid digit after zero bytes, sign, size: refused
        {{0x1A, 0x0C}, 2},
        {{0x12, 0x3F}, 2},
        {{}, 2},
        {std::vector<std::uint8_t>(10, 0x0C), 2},
    };
    for (const Case& c : cases) {
        // Stays as it is when the bytes are refused, which the last check of the loop relies on.
        std::string out = "kept";
        const bool formatted = formatPacked(c.bytes, c.places, out);
        const auto value = unpackDecimal(c.bytes, c.places);
        ASSERT_EQ(formatted, value.has_value()) << c.bytes.size() << " bytes";
        EXPECT_EQ(out, value ? value->toString() : "kept");
    }
}

TEST(PackedDecimal, RefusesInvalidNibblesAndSizes) {
    // Each digit half byte must be 0 to 9 and the last one a sign. A and F are not taken as signs,
    // four zero bytes have no sign at all, and in 12 C0 the C stands in a digit's place.
    const std::vector<std::vector<std::uint8_t>> invalid = {{0x1A, 0x0C},
                                                            {0xA1, 0x0C},
                                                            {0x12, 0x3F},
                                                            {0x12, 0x3A},
                                                            {0x00, 0x00, 0x00, 0x00},
                                                            {0x12, 0xC0},
                                                            {},
                                                            std::vector<std::uint8_t>(10, 0x0C)};
    for (const auto& bytes : invalid)
        EXPECT_FALSE(unpackDecimal(bytes, 2).has_value());
    // packDecimal never writes this form for a zero, but reading accepts it as plain zero.
    const std::vector<std::uint8_t> negativeZero = {0x00, 0x0D};
    EXPECT_EQ(unpackDecimal(negativeZero, 0), d(0, 0));

    std::array<std::uint8_t, 10> tooLarge{};
    // The value 1 would fit by its digits, so only the size can be the reason: nine bytes are the
    // most, and an empty span has no room for the sign.
    EXPECT_FALSE(packDecimal(d(1, 0), 0, tooLarge));
    EXPECT_FALSE(packDecimal(d(1, 0), 0, std::span<std::uint8_t>{}));
}

} // namespace
