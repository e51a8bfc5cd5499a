/*
 * Implements decimal numbers held as a 64-bit count of units and a number of decimal places, with
 * parsing, arithmetic, text output and a packed form of two digits a byte. Sums and comparisons
 * first bring both operands to the larger number of places in 128 bits, where they are exact, and
 * products are formed in 128 bits too. The result is then narrowed to 64 bits: the checked
 * functions return nullopt when it does not fit, the operators saturate. Dropping places rounds
 * half away from zero. Place counts are clamped before they index the table of powers, which has
 * no bounds check of its own.
 */
#include "core/values/decimal.h"

#include <algorithm>
#include <array>
#include <limits>

namespace rt {
namespace {

using Int = std::int64_t;
using Magnitude = std::uint64_t;
__extension__ using Wide = __int128; // the product on its way, and sums of many values
__extension__ using WideMagnitude = unsigned __int128;

constexpr Int kIntMax = std::numeric_limits<Int>::max();
constexpr Int kIntMin = std::numeric_limits<Int>::min();

constexpr std::array<Int, Decimal::kMaxPlaces + 1> kPowersOfTen = [] {
    std::array<Int, Decimal::kMaxPlaces + 1> powers{};
    Int power = 1;
    for (auto& entry : powers) {
        entry = power;
        if (power <= kIntMax / 10) // 10^18 is the last entry; 10^19 does not fit
            power *= 10;
    }
    return powers;
}();

int clampPlaces(int places) {
    return std::clamp(places, 0, Decimal::kMaxPlaces);
}

// Negates in unsigned arithmetic, because the lowest Int has no positive counterpart: -2^63 comes
// out as 2^63 without signed overflow.
Magnitude magnitudeOf(Int units) {
    return units < 0 ? Magnitude{0} - static_cast<Magnitude>(units) : static_cast<Magnitude>(units);
}

WideMagnitude magnitudeOf(Wide units) {
    return units < 0 ? WideMagnitude{0} - static_cast<WideMagnitude>(units)
                     : static_cast<WideMagnitude>(units);
}

// Zero has no digits here, not one; digitsAt raises the count to the number of places where
// needed.
int digitCount(Magnitude value) {
    int digits = 0;
    for (; value != 0; value /= 10)
        ++digits;
    return digits;
}

Int saturated(bool negative) {
    return negative ? kIntMin : kIntMax;
}

// units * 10^steps, nullopt on overflow.
std::optional<Int> scaledUp(Int units, int steps) {
    // `steps` must lie in 0 .. kMaxPlaces, since it indexes the table directly.
    Int result = 0;
    if (__builtin_mul_overflow(units, kPowersOfTen[static_cast<std::size_t>(steps)], &result))
        return std::nullopt;
    return result;
}

// units / 10^steps rounded half away from zero; never overflows (the quotient is smaller).
template <typename Signed> Signed scaledDown(Signed units, int steps) {
    const Signed divisor = kPowersOfTen[static_cast<std::size_t>(steps)];
    Signed quotient = units / divisor;
    // Division truncates toward zero and leaves a remainder with the sign of `units`, so the half
    // test uses its magnitude and the correction follows the sign. -125 by one step gives quotient
    // -12 and remainder -5; 5 * 2 reaches 10, so the result is -13. With no steps the divisor is
    // 1, the remainder 0, and nothing changes.
    const auto remainder = magnitudeOf(static_cast<Signed>(units % divisor));
    if (remainder * 2 >= static_cast<decltype(remainder)>(divisor))
        quotient += units < 0 ? -1 : 1;
    return quotient;
}

std::string digitsOf(Magnitude magnitude) {
    return std::to_string(magnitude);
}

std::string digitsOf(WideMagnitude magnitude) {
    std::array<char, 40> text; // 2^128 has 39 digits
    std::size_t first = text.size();
    // The loop body runs before the test so that zero still yields "0".
    do {
        text[--first] = static_cast<char>('0' + static_cast<int>(magnitude % 10));
        magnitude /= 10;
    } while (magnitude != 0);
    return std::string(text.data() + first, text.size() - first);
}

// Units at `from` places written at `places` (both within 0 .. kMaxPlaces), rounded half away
// from zero when places shrink: "-" for negatives, never "-0.00", at least one whole digit.
template <typename Signed> std::string textAt(Signed units, int from, int places) {
    // Rounding comes before the sign is looked at: -0.004 at two places becomes 0 units and prints
    // "0.00". Added places are appended as text, not multiplied in, so they cannot overflow. For
    // -5 units going from 2 to 3 places the digits grow from "5" to "50", are padded to "0050",
    // and end as "-0.050".
    if (places < from)
        units = scaledDown(units, from - places);
    std::string digits = digitsOf(magnitudeOf(units));
    if (places > from)
        digits.append(static_cast<std::size_t>(places - from), '0');
    const auto needed = static_cast<std::size_t>(places) + 1;
    if (digits.size() < needed)
        digits.insert(0, needed - digits.size(), '0');
    if (places > 0)
        digits.insert(digits.size() - static_cast<std::size_t>(places), 1, '.');
    return units < 0 ? "-" + digits : digits;
}

std::optional<Decimal> atPlaces(const Decimal& value, int places) {
    const int from = clampPlaces(value.places());
    // Only adding places can overflow; dropping them makes the units smaller, so that branch has
    // no failure.
    if (places >= from) {
        const auto units = scaledUp(value.units(), places - from);
        if (!units)
            return std::nullopt;
        return Decimal::fromUnits(*units, places);
    }
    return Decimal::fromUnits(scaledDown(value.units(), from - places), places);
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// True for an empty text as well, which lets parse accept ".5" and "5."; parse itself rejects a
// number with neither part.
bool allDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string_view withoutLeadingZeros(std::string_view digits) {
    while (!digits.empty() && digits.front() == '0')
        digits.remove_prefix(1);
    return digits;
}

// The value's units at `places` (not fewer than its own), exactly: 10^18 * 2^63 fits a Wide.
Wide wideAt(const Decimal& value, int places) {
    // `places` below the value's own would turn negative here and wrap to a huge index; callers
    // pass the common places of both operands.
    const auto steps = static_cast<std::size_t>(places - clampPlaces(value.places()));
    return static_cast<Wide>(value.units()) * kPowersOfTen[steps];
}

int commonPlaces(const Decimal& a, const Decimal& b) {
    return std::max(clampPlaces(a.places()), clampPlaces(b.places()));
}

std::optional<Decimal> fitted(Wide units, int places) {
    if (units > kIntMax || units < kIntMin)
        return std::nullopt;
    return Decimal::fromUnits(static_cast<Int>(units), places);
}

// The sign of the wide result picks the limit, so a sum that is too low becomes the lowest Int and
// not the highest.
Decimal saturatedFit(Wide units, int places) {
    return fitted(units, places).value_or(Decimal::fromUnits(saturated(units < 0), places));
}

// `sign` is 1 or -1. Each operand is at most 2^63 * 10^18, about 9.2 * 10^36, so their sum stays
// far below the 128-bit limit of about 1.7 * 10^38.
Wide exactSum(const Decimal& a, const Decimal& b, int sign) {
    const int places = commonPlaces(a, b);
    return wideAt(a, places) + sign * wideAt(b, places);
}

// The product at min(places sum, kMaxPlaces), rounded half away from zero when cut.
Wide exactProduct(const Decimal& a, const Decimal& b, int* places) {
    const int sum = clampPlaces(a.places()) + clampPlaces(b.places());
    *places = std::min(sum, Decimal::kMaxPlaces);
    // Two 64-bit factors give at most 2^126, so the product is exact before any cut.
    Wide product = static_cast<Wide>(a.units()) * static_cast<Wide>(b.units());
    // Factors with 10 and 12 places give 22; with the limit at 18, the product is divided by 10^4
    // and rounded on the remainder. The excess is never more than kMaxPlaces, as both counts were
    // clamped, so the table index holds.
    if (sum > *places) {
        const Wide divisor = kPowersOfTen[static_cast<std::size_t>(sum - *places)];
        const Wide remainder = product % divisor;
        product /= divisor;
        if ((remainder < 0 ? -remainder : remainder) * 2 >= divisor)
            product += remainder < 0 ? -1 : 1;
    }
    return product;
}

} // namespace

std::optional<Decimal> Decimal::parse(std::string_view text) {
    text = trimmed(text);
    const bool negative = !text.empty() && text.front() == '-';
    // One sign at most is removed. A second sign, a second point, an exponent or an inner blank
    // stays in the text and fails the digit test below.
    if (!text.empty() && (text.front() == '-' || text.front() == '+'))
        text.remove_prefix(1);
    const auto point = text.find('.');
    std::string_view whole = text.substr(0, point);
    std::string_view fraction = point == std::string_view::npos ? "" : text.substr(point + 1);
    if ((whole.empty() && fraction.empty()) || !allDigits(whole) || !allDigits(fraction))
        return std::nullopt;
    // Leading zeros do not count against kMaxDigits. "0.50" leaves an empty whole part and the
    // fraction "50", giving 50 units at 2 places.
    whole = withoutLeadingZeros(whole);
    // Zeros at the end of the decimals are kept as written unless the digits would not fit.
    while (whole.size() + fraction.size() > kMaxDigits && !fraction.empty() &&
           fraction.back() == '0')
        fraction.remove_suffix(1);
    if (whole.size() + fraction.size() > kMaxDigits)
        return std::nullopt;
    Int units = 0;
    for (const char digit : std::string(whole) + std::string(fraction))
        units = units * 10 + (digit - '0');
    return Decimal(negative ? -units : units, static_cast<int>(fraction.size()));
}

std::optional<Decimal> Decimal::checkedRescaled(int places) const {
    return atPlaces(*this, clampPlaces(places));
}

Decimal Decimal::rescaled(int places) const {
    places = clampPlaces(places);
    // Saturates where checkedRescaled gives nullopt, which happens only when places are added.
    return checkedRescaled(places).value_or(Decimal(saturated(units_ < 0), places));
}

// Counts the digits without scaling up, so the count is right even when the units at `places`
// would not fit 64 bits: 10^18 whole, asked at 4 places, gives 19 + 4 = 23. Decimals count even
// when they are leading zeros, so 0.05 at two places has 2 digits.
int Decimal::digitsAt(int places) const {
    places = clampPlaces(places);
    const int from = clampPlaces(places_);
    if (places < from)
        return std::max(digitCount(magnitudeOf(scaledDown(units_, from - places))), places);
    if (units_ == 0)
        return 0;
    return std::max(digitCount(magnitudeOf(units_)) + (places - from), places);
}

std::string Decimal::toString(int places) const {
    return textAt(units_, clampPlaces(places_), clampPlaces(places));
}

DecimalSum& DecimalSum::operator+=(const Decimal& value) {
    add(value.units(), clampPlaces(value.places()));
    return *this;
}

DecimalSum& DecimalSum::operator+=(const DecimalSum& other) {
    // An overflowed sum has no usable units, so only the mark is taken over.
    if (other.overflowed_)
        overflowed_ = true;
    else
        add(other.units_, other.places_);
    return *this;
}

void DecimalSum::add(Units units, int places) {
    // Overflow is final: later values of the opposite sign do not bring the sum back, since what
    // was lost is unknown.
    if (overflowed_)
        return;
    const int common = std::max(places_, places);
    Units mine = 0, theirs = 0;
    // units_ is written only by the last step, after both scalings have succeeded. Adding 0.25 to
    // a sum of 1.5 scales 15 to 150, leaves 25 as it is, and stores 175 at 2 places.
    overflowed_ =
        __builtin_mul_overflow(
            units_, Units{kPowersOfTen[static_cast<std::size_t>(common - places_)]}, &mine) ||
        __builtin_mul_overflow(
            units, Units{kPowersOfTen[static_cast<std::size_t>(common - places)]}, &theirs) ||
        __builtin_add_overflow(mine, theirs, &units_);
    places_ = common;
}

std::string DecimalSum::toString(int places) const {
    // The empty text is how a caller sees an overflowed sum; a sum that holds always prints at
    // least one digit.
    return overflowed_ ? std::string() : textAt(units_, places_, clampPlaces(places));
}

std::optional<Decimal> checkedAdd(const Decimal& a, const Decimal& b) {
    // The result keeps the larger number of places even if fewer would make it fit: 10 plus a
    // value with 18 places needs over 10^19 units and gives nullopt.
    return fitted(exactSum(a, b, 1), commonPlaces(a, b));
}

std::optional<Decimal> checkedSubtract(const Decimal& a, const Decimal& b) {
    return fitted(exactSum(a, b, -1), commonPlaces(a, b));
}

std::optional<Decimal> checkedMultiply(const Decimal& a, const Decimal& b) {
    int places = 0;
    const Wide product = exactProduct(a, b, &places);
    return fitted(product, places);
}

Decimal operator+(const Decimal& a, const Decimal& b) {
    return saturatedFit(exactSum(a, b, 1), commonPlaces(a, b));
}

Decimal operator-(const Decimal& a, const Decimal& b) {
    return saturatedFit(exactSum(a, b, -1), commonPlaces(a, b));
}

Decimal operator*(const Decimal& a, const Decimal& b) {
    int places = 0;
    const Wide product = exactProduct(a, b, &places);
    return saturatedFit(product, places);
}

bool operator==(const Decimal& a, const Decimal& b) {
    // Equality is by value, not by representation: 1.5 equals 1.50, though the two keep different
    // places.
    return (a <=> b) == 0;
}

std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) {
    const int places = commonPlaces(a, b);
    const Wide left = wideAt(a, places);
    const Wide right = wideAt(b, places);
    if (left < right)
        return std::strong_ordering::less;
    return left > right ? std::strong_ordering::greater : std::strong_ordering::equal;
}

bool packDecimal(const Decimal& value, int places, std::span<std::uint8_t> out) {
    // Rounds to the field's places first, so a value can fail twice: in rescaling to 64 bits, or
    // in packUnits for having too many digits.
    const auto rounded = value.checkedRescaled(places);
    return rounded && packUnits(rounded->units(), out);
}

bool packUnits(std::int64_t units, std::span<std::uint8_t> out) {
    constexpr std::size_t kMaxBytes = 9;
    if (out.empty() || out.size() > kMaxBytes)
        return false;
    // Two digits a byte, from the right; the last byte holds the lowest digit and the sign.
    static constexpr auto kTwoDigits = [] {
        std::array<std::uint8_t, 100> nibbles{};
        for (int n = 0; n < 100; ++n)
            nibbles[static_cast<std::size_t>(n)] =
                static_cast<std::uint8_t>((n / 10) << 4 | n % 10);
        return nibbles;
    }();
    Magnitude magnitude = magnitudeOf(units);
    // The bytes are built aside and copied only on success, so a failure leaves `out` as it was.
    std::array<std::uint8_t, kMaxBytes> bytes{};
    const std::size_t last = out.size() - 1;
    // -1234 in three bytes: the last byte takes digit 4 and the sign as 4D, the loop then writes
    // 23 and 01, giving 01 23 4D. In two bytes the 1 is left over and the call fails.
    bytes[last] = static_cast<std::uint8_t>((magnitude % 10) << 4 | (units < 0 ? 0x0D : 0x0C));
    magnitude /= 10;
    for (std::size_t index = last; index-- > 0 && magnitude != 0; magnitude /= 100)
        bytes[index] = kTwoDigits[magnitude % 100]; // the bytes before stay zero
    if (magnitude != 0)
        return false; // more digits than the bytes hold
    std::copy_n(bytes.begin(), out.size(), out.begin());
    return true;
}

std::optional<Decimal> unpackDecimal(std::span<const std::uint8_t> in, int places) {
    if (in.empty() || in.size() > 9)
        return std::nullopt;
    const std::uint8_t sign = in.back() & 0x0F;
    // Only the two sign values packUnits writes are accepted; any other last half-byte means the
    // bytes are no packed number.
    if (sign != 0x0C && sign != 0x0D)
        return std::nullopt;
    Int units = 0;
    // The final half-byte is the sign, so three bytes hold five digits. Even `n` reads the high
    // half of a byte, odd `n` the low half.
    const std::size_t nibbles = 2 * in.size() - 1;
    for (std::size_t n = 0; n < nibbles; ++n) {
        const std::uint8_t byte = in[n / 2];
        const int digit = n % 2 ? byte & 0x0F : byte >> 4;
        if (digit > 9)
            return std::nullopt;
        units = units * 10 + digit; // at most 17 digits: cannot overflow
    }
    return Decimal::fromUnits(sign == 0x0D ? -units : units, clampPlaces(places));
}

// Gives the text that unpackDecimal followed by toString at the same places would give, without
// building a Decimal. On failure `out` is left unchanged.
bool formatPacked(std::span<const std::uint8_t> in, int places, std::string& out) {
    if (in.empty() || in.size() > 9)
        return false;
    const std::uint8_t sign = in.back() & 0x0F;
    if (sign != 0x0C && sign != 0x0D)
        return false;
    places = clampPlaces(places);
    // The digits as one number, two to a byte: 17 digits at most, so it fits 64 bits. Leading
    // zero bytes (most of a wide field's) add nothing to it.
    std::size_t i = 0;
    while (i + 1 < in.size() && in[i] == 0)
        ++i;
    std::uint64_t units = 0;
    // Stops before the last byte, whose low half is the sign and not a digit; its high half is
    // added afterwards.
    for (; i + 1 < in.size(); ++i) {
        const unsigned high = in[i] >> 4, low = in[i] & 0x0Fu;
        if (high > 9 || low > 9)
            return false;
        units = units * 100 + high * 10 + low;
    }
    const unsigned last = in.back() >> 4;
    if (last > 9)
        return false;
    units = units * 10 + last;
    // The text written from its end: the places, the point, the whole digits, the sign.
    const bool negative = sign == 0x0D && units != 0;
    std::array<char, 2 * 9 - 1 + Decimal::kMaxPlaces + 3> text;
    std::size_t first = text.size();
    // 01 23 4D at two places has 1234 units: "4" and "3" are written, then the point, "2", "1" and
    // the minus, giving "-12.34". When the units run out early, zeros fill the places.
    for (int place = 0; place < places; ++place) {
        text[--first] = static_cast<char>('0' + units % 10);
        units /= 10;
    }
    if (places > 0)
        text[--first] = '.';
    // Runs at least once, so 5 units at two places print "0.05" with a digit before the point.
    do {
        text[--first] = static_cast<char>('0' + units % 10);
        units /= 10;
    } while (units != 0);
    if (negative)
        text[--first] = '-';
    out.assign(text.data() + first, text.size() - first);
    return true;
}

Decimal packedMaximum(int bytes, int places) {
    if (bytes < 1 || bytes > 9)
        return Decimal{};
    // One half-byte goes to the sign: three bytes hold 5 digits, so the maximum is 99999 units, or
    // 999.99 at two places. Nine bytes need 10^17, which the table still holds.
    const auto digits = static_cast<std::size_t>(2 * bytes - 1);
    return Decimal::fromUnits(kPowersOfTen[digits] - 1, clampPlaces(places));
}

} // namespace rt
