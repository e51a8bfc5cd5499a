#pragma once
// Display pictures as the window and report definitions give them:
//   "s15" / "S40"   text of that many characters
//   "n7.2" / "N5.1" number that many characters wide with that many decimals; "n7" a whole number
//   "d4" / "D4"     a date: "December 22, 2026"
//   "T3" / "t3"     a time of day: "3:07 PM"
#include "core/values/date.h"
#include "core/values/decimal.h"

#include <optional>
#include <string>
#include <string_view>

namespace rt {

struct Picture {
    enum class Kind { Text, Number, Date, Time };
    Kind kind = Kind::Text;
    int width = 0;    // characters (text, number); 0 for date and time
    int decimals = 0; // number only
    int variant = 0;  // date and time pictures: 4 for "d4", 3 for "T3"
    // nullopt for a text that is no picture of the forms above: widths 1 to 255, fewer decimals
    // than the width (at most 18), dates only "d4", times only "T3"; blanks around are ignored.
    static std::optional<Picture> parse(std::string_view text);
};

// Text: the value with trailing blanks removed and cut to `width` characters (UTF-8 aware).
std::string formatText(const Picture& picture, std::string_view value);
// Number: right-aligned in `width` characters with `decimals` places, rounded half away from
// zero; a value that does not fit the width shows as `width` '#' characters.
std::string formatNumber(const Picture& picture, const Decimal& value);
// The same, but a value too wide for the picture shows whole (at its places, unpadded) instead of
// as '#' marks: for lists and printed pages, where a total nobody can read is worse than one that
// stands a little wider than its column.
std::string formatNumberWhole(const Picture& picture, const Decimal& value);
// A sum the same way; one that overflowed shows as `width` '#' characters, never as a number.
std::string formatNumberWhole(const Picture& picture, const DecimalSum& sum);
// Date: blank for day 0 (and any day outside kFirstDay .. kLastDay), otherwise e.g.
// "December 22, 2026": full month name, day without a leading zero, four-digit year.
std::string formatDate(const Picture& picture, DayNumber day);
// The most characters formatDate writes ("September 30, 2026"): what a date entry can show.
std::size_t longestDate();
// Time: e.g. "3:07 PM", "12:00 AM" for midnight, "12:30 PM" after noon; blank outside a day.
std::string formatTime(const Picture& picture, TimeOfDay time);

// Input parsing for entry fields. Number: Decimal::parse, then refused (nullopt) when it needs more
// decimals than the picture has or is wider than the picture, or when the picture is no number
// picture; the result has the picture's decimals ("1.5" for "n7.2" reads as 1.50). Date: accepts
// the picture's own rendering, "Dec 22 2026", "Dec. 22, 2026", "22 December 2026" (month names in
// any case, in full or their first three letters), "12/22/2026", "2026-12-22"; years have four
// digits; impossible dates (February 30) are refused; blank text gives day 0.
std::optional<Decimal> parseNumber(const Picture& picture, std::string_view text);
std::optional<DayNumber> parseDate(const Picture& picture, std::string_view text);
// Why parseDate refuses the text, for the user: what is wrong with it ("February 2026 has 28
// days", "there is no such month", the range of years) or how to write a date. Empty when the
// text is a date.
std::string dateRefusal(std::string_view text);

} // namespace rt
