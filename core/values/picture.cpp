/*
 * Turns picture strings into Picture values, writes values as those pictures show them, and reads
 * typed numbers and dates back. Typed numbers go through the locale's form first and then
 * Decimal::parse, before the picture's decimals and width are checked. Typed dates are cut into
 * tokens, arranged into DateParts, and only then put to the calendar through dayNumber.
 * dateRefusal walks the same DateParts as parseDate, so its message describes the very reading
 * that failed. The functions keep no state between calls, and the tokens are views into the
 * caller's text.
 */
#include "core/values/picture.h"

#include "core/values/text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

namespace rt {
namespace {

// smallNumber lets three digits through, so widths of 256 to 999 get as far as this limit and are
// refused by it.
constexpr int kMaxWidth = 255;
constexpr int kDatePicture = 4;
constexpr int kTimePicture = 3;

constexpr const char* DateRange = "dates run from December 30, 1799 to December 31, 9999.";

constexpr std::array<std::string_view, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
// The cast is needed because isalpha is undefined for a negative char, which bytes above 0x7F can
// be.
bool isLetter(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    // Without this return a text of blanks alone would call substr(npos), which throws.
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A run of 1 to `maxDigits` digits as a number; nullopt for anything else.
std::optional<int> smallNumber(std::string_view digits, std::size_t maxDigits) {
    // all_of is true for an empty range, so emptiness is tested on its own; otherwise "" would
    // read as 0. The length limit also keeps the sum below from overflowing: the callers allow at
    // most four digits.
    if (digits.empty() || digits.size() > maxDigits ||
        !std::all_of(digits.begin(), digits.end(), isDigit))
        return std::nullopt;
    int value = 0;
    for (const char digit : digits)
        value = value * 10 + (digit - '0');
    return value;
}

// "7.2" splits into width 7 and decimals 2. Without a point the whole body is the width and
// decimals are 0, while "7." is refused because its decimals are empty.
std::optional<Picture> numberPicture(std::string_view body) {
    const auto point = body.find('.');
    const auto width = smallNumber(body.substr(0, point), 3);
    const auto decimals = point == std::string_view::npos ? std::optional<int>(0)
                                                          : smallNumber(body.substr(point + 1), 2);
    if (!width || !decimals || *width < 1 || *width > kMaxWidth ||
        *decimals > Decimal::kMaxPlaces || *decimals >= *width)
        return std::nullopt;
    return Picture{Picture::Kind::Number, *width, *decimals, 0};
}

std::optional<Picture> textPicture(std::string_view body) {
    const auto width = smallNumber(body, 3);
    if (!width || *width < 1 || *width > kMaxWidth)
        return std::nullopt;
    return Picture{Picture::Kind::Text, *width, 0, 0};
}

std::optional<Picture> variantPicture(std::string_view body, Picture::Kind kind, int variant) {
    // An empty optional differs from every number, so a missing or malformed variant is refused by
    // the same comparison. The number is compared, not its spelling: "d04" is taken as "d4".
    if (smallNumber(body, 2) != variant)
        return std::nullopt;
    return Picture{kind, 0, 0, variant};
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && fold(a) == fold(b);
}

// January is 1; a full name or its first three letters, in any case.
std::optional<unsigned> monthNamed(std::string_view word) {
    for (std::size_t i = 0; i < kMonthNames.size(); ++i) {
        const auto name = kMonthNames[i];
        // Nothing between the two lengths matches: "Sept" is neither "September" nor "Sep" and
        // gives nullopt.
        if (equalsIgnoringCase(word, name) || equalsIgnoringCase(word, name.substr(0, 3)))
            return static_cast<unsigned>(i + 1);
    }
    return std::nullopt;
}

struct Token {
    // A view into the text given to tokenized(), valid only as long as that text is.
    std::string_view text;
    bool word; // letters, otherwise digits
};

// Words and numbers, with the separators that are not blanks or commas collected apart ("-" for
// 2026-12-22, "//" for 12/22/2026, ".." for 22.12.2026: a period only between two numbers, so
// that "Dec. 22" stays a month's abbreviation). nullopt for any other character.
struct Tokens {
    std::vector<Token> items;
    std::string marks;
};

bool betweenNumbers(std::string_view text, std::size_t at) {
    // Blanks may follow the period but not precede it: "22. 12. 2026" has two such periods, "22
    // .12" has none.
    const auto next = text.find_first_not_of(" \t", at + 1);
    return at > 0 && isDigit(text[at - 1]) && next != std::string_view::npos && isDigit(text[next]);
}

std::optional<Tokens> tokenized(std::string_view text) {
    Tokens tokens;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == ',' || c == '.' || c == '/' || c == '-') {
            // Blanks, commas and other periods separate tokens without leaving a mark, so
            // numericDate and namedDate judge the shape by marks that matter.
            if (c == '/' || c == '-' || (c == '.' && betweenNumbers(text, i)))
                tokens.marks += c;
            ++i;
            continue;
        }
        const bool word = isLetter(c);
        if (!word && !isDigit(c))
            return std::nullopt;
        const std::size_t start = i;
        // A run ends where letters change to digits or back, so "22Dec2026" gives three tokens
        // without any separator.
        while (i < text.size() && (word ? isLetter(text[i]) : isDigit(text[i])))
            ++i;
        tokens.items.push_back({text.substr(start, i - start), word});
    }
    return tokens;
}

// What a text written like a date names, before the calendar is asked whether it exists: a part
// missing means that part was not written as a date's part is.
struct DateParts {
    bool shaped = false; // three parts in one of the accepted arrangements
    std::optional<int> year;
    std::optional<unsigned> month;
    std::optional<int> day;
    std::size_t yearDigits = 0; // as written
};

std::optional<int> year(std::string_view digits);

// Shaped means only that the arrangement fits. A year, month or day that could not be read stays
// empty for dateRefusal to explain: "12/22/26" is shaped, with no year and yearDigits 2.
DateParts partsOf(std::string_view yearDigits, std::optional<unsigned> month,
                  std::optional<int> day) {
    return {true, year(yearDigits), month, day, yearDigits.size()};
}

std::optional<unsigned> monthNumber(std::string_view digits) {
    const auto month = smallNumber(digits, 2);
    return month && *month >= 1 && *month <= 12
               ? std::optional<unsigned>(static_cast<unsigned>(*month))
               : std::nullopt;
}

std::optional<int> year(std::string_view digits) {
    return digits.size() == 4 ? smallNumber(digits, 4) : std::nullopt;
}

using DateOrder = EntryConventions::DateOrder;

// Three numbers read in one order; unshaped when the text does not have that order's shape.
DateParts inOrder(const std::vector<Token>& t, DateOrder order) {
    // Indexing t[0] to t[2] relies on dateParts having counted exactly three tokens. The length of
    // the first number tells a leading year from a leading day or month, so "2026-12-22" is
    // unshaped in the two orders that end with the year.
    switch (order) {
    case DateOrder::YearMonthDay: // 2026-12-22
        if (t[0].text.size() != 4)
            return {};
        return partsOf(t[0].text, monthNumber(t[1].text), smallNumber(t[2].text, 2));
    case DateOrder::MonthDayYear: // 12/22/2026
        if (t[0].text.size() > 2)
            return {};
        return partsOf(t[2].text, monthNumber(t[0].text), smallNumber(t[1].text, 2));
    case DateOrder::DayMonthYear: // 22.12.2026
        if (t[0].text.size() > 2)
            return {};
        return partsOf(t[2].text, monthNumber(t[1].text), smallNumber(t[0].text, 2));
    }
    return {};
}

bool namesADay(const DateParts& parts);

// The locale's short date first (its order of day and month also for slashes, which could mean
// either), then the pictures' own 12/22/2026 and 2026-12-22: the first reading that names a day,
// or the first that fits the shape, to say what is wrong with it.
DateParts numericDate(const Tokens& tokens, const EntryConventions& locale) {
    // Both marks must be there and alike: "12/22-2026" and "12 22 2026" are unshaped.
    if (tokens.marks.size() != 2 || tokens.marks[0] != tokens.marks[1])
        return {};
    const char mark = tokens.marks[0];
    DateParts first;
    // The order of this list settles ambiguous texts. With a day-first locale, "03/04/2026" is
    // April 3 by the second entry, while "12/22/2026" has no month 22 there and falls to the
    // third, December 22. Entries may coincide, as they do for the default locale; the repeated
    // reading changes nothing.
    for (const auto& [separator, order] :
         {std::pair{locale.dateSeparator, locale.dateOrder}, std::pair{'/', locale.dateOrder},
          std::pair{'/', DateOrder::MonthDayYear}, std::pair{'-', DateOrder::YearMonthDay}}) {
        if (mark != separator)
            continue;
        const DateParts parts = inOrder(tokens.items, order);
        if (namesADay(parts))
            return parts;
        // Keeps the reading of highest priority for the message. In a day-first locale
        // "31/02/2026" names no day either way, and the February reading is kept, so the user is
        // told about February's length and not about a month 31.
        if (!first.shaped)
            first = parts;
    }
    return first;
}

DateParts namedDate(const Tokens& tokens) {
    const auto& t = tokens.items;
    // Periods are let through here, since "Dec 22.2026" leaves one as a mark; "22-Dec-2026" is
    // refused. Exactly one of the first two tokens must be a word, and the last must be the year's
    // number.
    if (tokens.marks.find_first_of("/-") != std::string::npos || t[1].word == t[0].word ||
        t[2].word)
        return {};
    if (t[0].word) // December 22, 2026 / Dec 22 2026
        return partsOf(t[2].text, monthNamed(t[0].text), smallNumber(t[1].text, 2));
    return partsOf(t[2].text, monthNamed(t[1].text), smallNumber(t[0].text, 2)); // 22 Dec
}

std::optional<DayNumber> dayOf(const DateParts& parts) {
    // Day 0 has to be stopped before the conversion to unsigned; a day beyond the month's end is
    // left to dayNumber.
    if (!parts.shaped || !parts.year || !parts.month || !parts.day || *parts.day < 1)
        return std::nullopt;
    return dayNumber({*parts.year, *parts.month, static_cast<unsigned>(*parts.day)});
}

bool namesADay(const DateParts& parts) {
    return dayOf(parts).has_value();
}

DateParts dateParts(std::string_view text, const EntryConventions& locale) {
    const auto tokens = tokenized(text);
    // The functions below index three tokens without checking, so this count must come first.
    if (!tokens || tokens->items.size() != 3)
        return {};
    const bool numeric = std::none_of(tokens->items.begin(), tokens->items.end(),
                                      [](const Token& token) { return token.word; });
    return numeric ? numericDate(*tokens, locale) : namedDate(*tokens);
}

// December 22, 2026 in the locale's short form: "12/22/2026", "22.12.2026", "2026-12-22".
std::string sampleShortDate(const EntryConventions& locale) {
    const std::string s(1, locale.dateSeparator);
    switch (locale.dateOrder) {
    case DateOrder::DayMonthYear:
        return "22" + s + "12" + s + "2026";
    case DateOrder::YearMonthDay:
        return "2026" + s + "12" + s + "22";
    case DateOrder::MonthDayYear:
        break;
    }
    return "12" + s + "22" + s + "2026";
}

// "1.234,56" in a locale whose point is a comma, as "1234.56"; nullopt when the text is not
// written the locale's way: digits, the locale's point, and separators only between groups of
// three digits after a first group of one to three (a blank counts as a separator that is a
// space). Signs and blanks around are left for Decimal::parse.
std::optional<std::string> inLocaleForm(std::string_view text, const EntryConventions& locale) {
    const std::string_view point = locale.decimalPoint;
    const std::string_view group = locale.groupSeparator;
    // If point and group were the same text, a separator could not be told from the point;
    // parseAmount then relies on Decimal::parse alone.
    if (point.empty() || point == group)
        return std::nullopt;
    // The two escapes are no-break spaces, which take several bytes in UTF-8; a user typing the
    // ordinary blank instead is understood too.
    const bool spaceGroup = group == " " || group == "\u00a0" || group == "\u202f";
    text = trimmed(text);
    std::string plain;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        plain += text.front();
        text.remove_prefix(1);
    }
    // Traced for "1.234,56" with "." as the group: 1 counts one digit, the separator resets the
    // count, 234 makes three, the comma becomes the point, and "1234.56" results. Digits after the
    // point are counted as well, but no check looks at the count any more.
    std::size_t groupDigits = 0; // digits since the last separator
    bool grouped = false, inFraction = false;
    while (!text.empty()) {
        if (isDigit(text.front())) {
            plain += text.front();
            ++groupDigits;
            text.remove_prefix(1);
        } else if (text.starts_with(point) && !inFraction) {
            if (grouped && groupDigits != 3)
                return std::nullopt;
            plain += '.';
            inFraction = true;
            text.remove_prefix(point.size());
        } else if (!inFraction && !group.empty() &&
                   (text.starts_with(group) || (spaceGroup && text.front() == ' '))) {
            // A separator needs one to three digits before it, and exactly three once another
            // separator has been seen. "1234.567" with "." as the group stops here and is left to
            // Decimal::parse.
            if (groupDigits == 0 || groupDigits > 3 || (grouped && groupDigits != 3))
                return std::nullopt;
            grouped = true;
            groupDigits = 0;
            // Removes the whole separator, or the one byte of a plain blank standing in for it.
            text.remove_prefix(text.starts_with(group) ? group.size() : 1);
        } else {
            return std::nullopt;
        }
    }
    // The last group of a whole number has no point after it to trigger the check above, so it is
    // checked here: "1.234" passes, "1.5" does not.
    if (grouped && !inFraction && groupDigits != 3)
        return std::nullopt;
    return plain;
}

// The last day of the month, for a year the calendar holds.
int daysIn(int year, unsigned month) {
    // Starts from 28, which every month has, and asks the calendar for one more day at a time.
    // February 2026 stops at once with 28; April accepts 29 and 30 and stops at 31.
    int last = 28;
    while (last < 31 && dayNumber({year, month, static_cast<unsigned>(last + 1)}))
        ++last;
    return last;
}

// Leading blanks up to `width` characters; a longer text stays whole.
std::string rightAligned(std::string text, int width) {
    // A negative width would become a huge size when converted, so it counts as 0. The comparison
    // below precedes the subtraction because that would wrap for a longer text.
    const auto room = static_cast<std::size_t>(std::max(width, 0));
    return text.size() >= room ? text : std::string(room - text.size(), ' ') + text;
}

} // namespace

std::optional<Picture> Picture::parse(std::string_view text) {
    text = trimmed(text);
    // Must precede front() and substr(1), which both need at least one character.
    if (text.empty())
        return std::nullopt;
    const std::string_view body = text.substr(1);
    switch (text.front()) {
    case 's':
    case 'S':
        return textPicture(body);
    case 'n':
    case 'N':
        return numberPicture(body);
    case 'd':
    case 'D':
        return variantPicture(body, Kind::Date, kDatePicture);
    case 't':
    case 'T':
        return variantPicture(body, Kind::Time, kTimePicture);
    default:
        return std::nullopt;
    }
}

std::string formatText(const Picture& picture, std::string_view value) {
    return std::string(
        prefixWithinCharacters(clip(value), static_cast<std::size_t>(std::max(picture.width, 0))));
}

std::string formatNumber(const Picture& picture, const Decimal& value) {
    const auto width = static_cast<std::size_t>(std::max(picture.width, 0));
    std::string text = formatNumberWhole(picture, value);
    // Sign and point take up width too: "n7.2" shows 9999.99 and -999.99, but -1000.00 becomes
    // seven '#'.
    return text.size() > width ? std::string(width, '#') : text;
}

std::string formatNumberWhole(const Picture& picture, const Decimal& value) {
    return rightAligned(value.toString(picture.decimals), picture.width);
}

std::string formatNumberWhole(const Picture& picture, const DecimalSum& sum) {
    // Has to be asked first: an overflowed sum writes an empty text, which would be padded and
    // look like a blank column.
    if (sum.overflowed())
        return std::string(static_cast<std::size_t>(std::max(picture.width, 0)), '#');
    return rightAligned(sum.toString(picture.decimals), picture.width);
}

std::string formatDate(const Picture&, DayNumber day) {
    // Guards the month lookup below, which indexes the table without a check.
    if (day < kFirstDay || day > kLastDay)
        return {};
    const CivilDate date = civilDate(day);
    return std::string(kMonthNames[date.month - 1]) + " " + std::to_string(date.day) + ", " +
           std::to_string(date.year);
}

std::size_t longestDate() {
    std::size_t month = 0;
    for (const std::string_view name : kMonthNames)
        month = std::max(month, name.size());
    // The sample has a two-digit day and a four-digit year, nine characters; with the nine of
    // "September" the result is 18.
    return month + std::string_view(" 30, 2026").size();
}

std::string formatTime(const Picture&, TimeOfDay time) {
    if (time < 0 || time >= kTicksPerDay)
        return {};
    // A minute is 6000 ticks, and the rest is dropped, not rounded. 5442000 ticks are 907 minutes,
    // so hour 15 and minute 7: "3:07 PM".
    const int minutes = time / 6000;
    const int hour = minutes / 60;
    const int minute = minutes % 60;
    // Hours 0 and 12 both leave remainder 0 and are written as 12.
    const int clockHour = hour % 12 == 0 ? 12 : hour % 12;
    return std::to_string(clockHour) + (minute < 10 ? ":0" : ":") + std::to_string(minute) +
           (hour < 12 ? " AM" : " PM");
}

// The locale's reading wins when both are possible. With a comma as the point and "." as the
// group, "1.234" gives 1234, whereas "1.5" breaks the grouping rule and the second attempt reads
// it as 1.5.
std::optional<Decimal> parseAmount(std::string_view text, const EntryConventions& locale) {
    if (const auto plain = inLocaleForm(text, locale))
        if (const auto value = Decimal::parse(*plain))
            return value;
    return Decimal::parse(text);
}

std::optional<Decimal> parseNumber(const Picture& picture, std::string_view text,
                                   const EntryConventions& locale) {
    const auto value = parseAmount(text, locale);
    if (!value || picture.kind != Picture::Kind::Number)
        return std::nullopt;
    const auto fitted = value->checkedRescaled(picture.decimals);
    // Rescaling rounds, so a changed value reveals decimals that would be lost: at two places
    // "1.505" becomes 1.51 and is refused, "1.500" equals 1.50 and is accepted.
    if (!fitted || *fitted != *value)
        return std::nullopt; // more decimals than the picture shows
    // Measures the text formatNumber would write, sign and point included, so an accepted value
    // does not show as '#' in the same picture.
    if (fitted->toString().size() > static_cast<std::size_t>(std::max(picture.width, 0)))
        return std::nullopt;
    return fitted;
}

std::optional<DayNumber> parseDate(const Picture&, std::string_view text,
                                   const EntryConventions& locale) {
    text = trimmed(text);
    // A blank entry is a valid answer and must be told apart from nullopt, which means refused.
    if (text.empty())
        return DayNumber{0};
    return dayOf(dateParts(text, locale));
}

std::string dateRefusal(std::string_view text, const EntryConventions& locale) {
    text = trimmed(text);
    const std::string quoted = "\"" + std::string(text) + "\" is not a date";
    const DateParts parts = dateParts(text, locale);
    // The checks run from shape to calendar, and the later ones dereference the year and month
    // that the earlier ones have established, so their order matters.
    if (!parts.shaped || !parts.day)
        return quoted + ". Type a date such as December 22, 2026, " + sampleShortDate(locale) +
               " or 2026-12-22.";
    // A year longer than four digits lies beyond the calendar; a shorter one, as in "12/22/26",
    // gets the next message.
    if (!parts.year && parts.yearDigits > 4)
        return quoted + ": " + DateRange;
    if (!parts.year)
        return quoted + ": the year needs all four digits.";
    if (!parts.month)
        return quoted + ": there is no such month.";
    const std::string month(kMonthNames[*parts.month - 1]);
    // The 1st and the 28th exist in every month, so a refusal of either means the calendar's range
    // and not the month's length. It also makes sure that daysIn starts from a day the calendar
    // holds.
    if (!dayNumber({*parts.year, *parts.month, 1}) || !dayNumber({*parts.year, *parts.month, 28}))
        return quoted + ": " + DateRange;
    // What remains is a day the month lacks, such as February 30, or day 0.
    if (!dayOf(parts))
        return quoted + ": " + month + " " + std::to_string(*parts.year) + " has " +
               std::to_string(daysIn(*parts.year, *parts.month)) + " days.";
    return {};
}

} // namespace rt
