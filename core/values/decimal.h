#pragma once
// Exact decimal numbers: a signed count of units at a fixed number of decimal places.
// No binary floating point anywhere: money and counts stay exact.
//
// Range: units are an int64 and places 0 .. Decimal::kMaxPlaces (18), so every value of up to 18
// digits is exact. The fields of this program need 13 digits at most. Nothing here invokes
// undefined behaviour on overflow: the checked* functions report it as nullopt, and the operators,
// which assume values of the program's sizes, saturate to the int64 limits instead of wrapping.
// Sums over many records go into a DecimalSum, which is wider and says when it overflows.
#include <compare>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace rt {

class Decimal {
public:
    static constexpr int kMaxPlaces = 18;
    static constexpr int kMaxDigits = 18;

    constexpr Decimal() = default;
    // units / 10^places, e.g. fromUnits(12345, 2) == 123.45
    static constexpr Decimal fromUnits(std::int64_t units, int places) {
        return Decimal(units, places);
    }
    static constexpr Decimal fromInt(std::int64_t whole) { return Decimal(whole, 0); }
    // Accepts optional blanks, an optional sign, digits, an optional point and digits ("12",
    // "-3.5", " 99999.99 ", ".5"). Anything else, or more than 18 significant digits, gives
    // nullopt.
    static std::optional<Decimal> parse(std::string_view text);

    constexpr std::int64_t units() const { return units_; }
    constexpr int places() const { return places_; }
    bool isZero() const { return units_ == 0; }

    // The same value at another number of places (clamped to 0 .. kMaxPlaces); rounds half away
    // from zero when places shrink. Saturates when growing overflows (see checkedRescaled).
    Decimal rescaled(int places) const;
    // As rescaled(), but nullopt when the value does not fit an int64 at those places.
    std::optional<Decimal> checkedRescaled(int places) const;
    // Number of digits needed for the integer part plus `places` decimals (sign not counted), after
    // rounding to `places`; a zero integer part needs none: 0.5 needs 2 at two places, 0 needs 0.
    int digitsAt(int places) const;
    // "1234.50" for toString(2), "0.50" below one; rounds like rescaled(); no thousands separators;
    // "-" for negatives, never "-0.00". Exact for every value, whatever the places.
    std::string toString(int places) const;
    std::string toString() const { return toString(places_); }

    friend Decimal operator+(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& a, const Decimal& b);
    friend Decimal operator*(const Decimal& a, const Decimal& b); // places add up
    friend bool operator==(const Decimal& a, const Decimal& b);   // by value: 1.50 == 1.5
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b); // exact, always

private:
    constexpr Decimal(std::int64_t units, int places) : units_(units), places_(places) {}
    std::int64_t units_ = 0;
    int places_ = 0;
};

// A sum of many decimals, exact far beyond what one Decimal holds: its units are 128 bits (38
// digits) at the most places of the values added, so a million of the largest 13-digit totals
// (20 digits) stay exact to the cent. A sum that would not fit is marked overflowed and stays so;
// it never wraps or saturates into a number that is wrong.
class DecimalSum {
public:
    constexpr DecimalSum() = default;
    DecimalSum& operator+=(const Decimal& value);
    DecimalSum& operator+=(const DecimalSum& other);
    bool overflowed() const { return overflowed_; }
    int places() const { return places_; }
    // As Decimal::toString(places) writes it; empty when overflowed.
    std::string toString(int places) const;
    std::string toString() const { return toString(places_); }

private:
    __extension__ using Units = __int128;
    void add(Units units, int places);
    Units units_ = 0;
    int places_ = 0;
    bool overflowed_ = false;
};

// The arithmetic with overflow reported: nullopt when the exact result does not fit an int64 at the
// result's places (the larger places of a and b; for a product the sum of places, rounded half away
// from zero to kMaxPlaces when that sum is larger).
std::optional<Decimal> checkedAdd(const Decimal& a, const Decimal& b);
std::optional<Decimal> checkedSubtract(const Decimal& a, const Decimal& b);
std::optional<Decimal> checkedMultiply(const Decimal& a, const Decimal& b);

// Packed decimal of `bytes` bytes with `places` decimals: 2*bytes-1 BCD digits, most significant
// first, then a sign nibble (0xC positive, 0xD negative). 4 bytes hold 7 digits, 7 bytes hold 13.
// pack() refuses (returns false, leaves `out` untouched) a value that needs more digits than fit,
// after rounding to `places`.
bool packDecimal(const Decimal& value, int places, std::span<std::uint8_t> out);
// The same for a count of units already at the places wanted (a stored value read back).
bool packUnits(std::int64_t units, std::span<std::uint8_t> out);
// `out` must be 1 to 9 bytes (17 digits); other sizes are refused too.
// Reads a packed decimal; an invalid nibble (a digit above 9, a sign other than 0xC / 0xD) or a
// size outside 1 to 9 bytes reads as nullopt. A negative zero reads as zero.
std::optional<Decimal> unpackDecimal(std::span<const std::uint8_t> in, int places);
// The packed decimal as unpackDecimal(in, places)->toString() writes it, into out's storage and
// without the detour through a Decimal (a browse formats one for every row it reads); false, and
// `out` untouched, when unpackDecimal would give nullopt.
bool formatPacked(std::span<const std::uint8_t> in, int places, std::string& out);
// The largest magnitude a packed field of this size holds, e.g. 99999.99 for (4, 2); zero for a
// size outside 1 to 9 bytes.
Decimal packedMaximum(int bytes, int places);

} // namespace rt
