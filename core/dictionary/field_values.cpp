/*
 * Converts vendor numbers and item counts between the text that records hold and integers, and
 * multiplies a count by a unit cost. Both readers strip outer blanks and share one digits-only
 * parser, so a sign, an inner blank or a letter gives nullopt.
 */
#include "core/dictionary/field_values.h"

#include <algorithm>

namespace data {
namespace {

constexpr std::size_t VendorIdWidth = 4;
constexpr std::size_t NumberOfItemsWidth = 5;

std::string_view withoutBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Digits only, at most `width` of them.
std::optional<std::int64_t> digitsOf(std::string_view text, std::size_t width) {
    if (text.empty() || text.size() > width ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::int64_t value = 0;
    for (const char c : text)
        value = value * 10 + (c - '0');
    return value;
}

} // namespace

std::optional<std::string> vendorIdText(std::int64_t number) {
    if (number < 1 || number > HighestVendorNumber)
        return std::nullopt;
    const std::string digits = std::to_string(number);
    // The range check above keeps this subtraction from wrapping: 12 has two digits, so 4 - 2 = 2
    // blanks go in front.
    return std::string(VendorIdWidth - digits.size(), ' ') + digits;
}

std::optional<std::int64_t> vendorIdNumber(std::string_view text) {
    const auto number = digitsOf(withoutBlanks(text), VendorIdWidth);
    return number && *number >= 1 ? number : std::nullopt;
}

// "0012" is read as 12 and comes back as "  12"; "0" and "A12" come back unchanged. The unchecked
// dereference relies on reader and formatter accepting the same range.
std::string vendorIdAsStored(std::string_view typed) {
    if (const auto number = vendorIdNumber(typed))
        return *vendorIdText(*number);
    return std::string(typed);
}

std::optional<std::int64_t> numberOfItems(std::string_view text) {
    // Measured before the blanks go, so "   123", six characters long, is refused.
    if (text.size() > NumberOfItemsWidth)
        return std::nullopt;
    return digitsOf(withoutBlanks(text), NumberOfItemsWidth);
}

rt::Decimal equipmentTotal(const rt::Decimal& costPer, std::int64_t numberOfItems) {
    // Both factors are exact; the product of two places and a whole number has two places.
    return (costPer * rt::Decimal::fromInt(numberOfItems)).rescaled(2);
}

} // namespace data
