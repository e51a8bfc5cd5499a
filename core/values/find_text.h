#pragma once
// The fold that finding text uses on both sides, the text searched and the text typed: letters
// to lower case and without their accents ("Café" and "CAFE" are "cafe"), for the Latin letters
// (ASCII, Latin-1 and Latin Extended-A, their ligatures spelled out: "Æ" is "ae", "ß" "ss");
// combining accents dropped; every other character unchanged. Not the key fold: keys order by
// rt::fold, which leaves accents alone.
#include <string>
#include <string_view>

namespace rt {

std::string findFold(std::string_view text);

} // namespace rt
