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

// How the user's locale writes dates and amounts, for reading what is typed: plain data that the
// toolkit takes from the platform's locale. What it holds by default adds nothing to the pictures'
// own forms but the thousands separator ("1,234.56").
struct EntryConventions {
    enum class DateOrder { MonthDayYear, DayMonthYear, YearMonthDay };
    DateOrder dateOrder = DateOrder::MonthDayYear;
    char dateSeparator = '/';         // between the numbers of a short date: '/', '.' or '-'
    std::string decimalPoint = ".";   // UTF-8
    std::string groupSeparator = ","; // UTF-8; a blank is taken for it too when it is a space
    friend bool operator==(const EntryConventions&, const EntryConventions&) = default;
};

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

// Input parsing for entry fields, in the pictures' own forms and in the locale's. Number: the
// locale's writing ("1.234,56" where the decimal point is a comma; groups of three digits after
// the first) or else Decimal::parse, so a text both could mean follows the locale ("1.234" is
// 1234 there); then refused (nullopt) when it needs more decimals than the picture has or is wider
// than the picture (separators not counted), or when the picture is no number picture; the result
// has the picture's decimals ("1.5" for "n7.2" reads as 1.50). parseAmount is the same reading
// without a picture. Date: accepts the picture's own rendering, "Dec 22 2026", "Dec. 22, 2026",
// "22 December 2026" (month names in any case, in full or their first three letters),
// "12/22/2026", "2026-12-22", and the locale's short date in its order and with its separator
// ("22.12.2026"); where the locale's order and the picture's month-first one both fit the text,
// the locale's reading is taken unless only the other one names a date. Years have four digits;
// impossible dates (February 30) are refused; blank text gives day 0.
std::optional<Decimal> parseAmount(std::string_view text, const EntryConventions& locale = {});
std::optional<Decimal> parseNumber(const Picture& picture, std::string_view text,
                                   const EntryConventions& locale = {});
std::optional<DayNumber> parseDate(const Picture& picture, std::string_view text,
                                   const EntryConventions& locale = {});
// Why parseDate refuses the text, for the user: what is wrong with it ("February 2026 has 28
// days", "there is no such month", the range of years) or how to write a date, with the locale's
// short form as the example. Empty when the text is a date.
std::string dateRefusal(std::string_view text, const EntryConventions& locale = {});

} // namespace rt
