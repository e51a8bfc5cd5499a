#pragma once
// How some fields hold their values, for every writer of them (the forms, the sample generator):
// vendor numbers as text, the number of items as text, and the total computed from them.
#include "core/values/decimal.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace data {

// VEN:VENDORID and KIT:VENDORID hold a whole number from 1 to 9999 as 4 characters of text,
// right-aligned ("   7", "  12"), so that the text order of their key is the numbers' order and
// the last vendor in that key holds the highest number.
inline constexpr std::int64_t HighestVendorNumber = 9999;
// The text of a vendor number; nullopt for a number that does not fit the 4 characters.
std::optional<std::string> vendorIdText(std::int64_t number);
// The number a vendor number's text holds, blanks around it allowed ("  12", "12"); nullopt when
// it holds no whole number of 1 to 9999.
std::optional<std::int64_t> vendorIdNumber(std::string_view text);
// A vendor number as typed, in the form the files hold it: a whole number right-aligned, anything
// else as it was typed.
std::string vendorIdAsStored(std::string_view typed);

// KIT:NUMBEROFIEMS holds the number of items as text: a whole number of at most 5 digits, blanks
// around it allowed. nullopt for anything else (a blank field included).
std::optional<std::int64_t> numberOfItems(std::string_view text);
// KIT:TOTAL: the number of items times the cost of one, in exact decimal arithmetic, rounded half
// away from zero to two places. Every product of a KIT:COSTPER and a number of items fits
// KIT:TOTAL.
rt::Decimal equipmentTotal(const rt::Decimal& costPer, std::int64_t numberOfItems);

} // namespace data
