#pragma once
// Exact decimal numbers: a signed count of units at a fixed number of decimal places.
// No binary floating point anywhere: money and counts stay exact.
#include <compare>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace rt {

class Decimal {
public:
    constexpr Decimal() = default;
    // units / 10^places, e.g. fromUnits(12345, 2) == 123.45
    static constexpr Decimal fromUnits(std::int64_t units, int places) { return Decimal(units, places); }
    static constexpr Decimal fromInt(std::int64_t whole) { return Decimal(whole, 0); }
    // Accepts optional blanks, an optional sign, digits, an optional point and digits ("12", "-3.5",
    // " 99999.99 ", ".5"). Anything else, or more than 18 significant digits, gives nullopt.
    static std::optional<Decimal> parse(std::string_view text);

    constexpr std::int64_t units() const { return units_; }
    constexpr int places() const { return places_; }
    bool isZero() const { return units_ == 0; }

    // The same value at another number of places; rounds half away from zero when places shrink.
    Decimal rescaled(int places) const;
    // Number of digits needed for the integer part plus `places` decimals (sign not counted).
    int digitsAt(int places) const;
    // "1234.50" for toString(2); no thousands separators; "-" for negatives.
    std::string toString(int places) const;
    std::string toString() const { return toString(places_); }

    friend Decimal operator+(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& a, const Decimal& b);
    friend Decimal operator*(const Decimal& a, const Decimal& b); // places add up
    friend bool operator==(const Decimal& a, const Decimal& b);   // by value: 1.50 == 1.5
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b);

private:
    constexpr Decimal(std::int64_t units, int places) : units_(units), places_(places) {}
    std::int64_t units_ = 0;
    int places_ = 0;
};

// Packed decimal of `bytes` bytes with `places` decimals: 2*bytes-1 BCD digits, most significant
// first, then a sign nibble (0xC positive, 0xD negative). 4 bytes hold 7 digits, 7 bytes hold 13.
// pack() refuses (returns false, leaves `out` untouched) a value that needs more digits than fit,
// after rounding to `places`.
bool packDecimal(const Decimal& value, int places, std::span<std::uint8_t> out);
// Reads a packed decimal; an invalid nibble reads as nullopt.
std::optional<Decimal> unpackDecimal(std::span<const std::uint8_t> in, int places);
// The largest magnitude a packed field of this size holds, e.g. 99999.99 for (4, 2).
Decimal packedMaximum(int bytes, int places);

} // namespace rt
