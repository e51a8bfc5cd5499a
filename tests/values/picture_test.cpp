/*
 * Checks picture strings such as "n7.2" or "d4" from parsing through to the text they show and the
 * entries they accept. Most tests run a table of cases: the picture text is parsed by a helper,
 * handed to a format or parse function, and the result is compared with a literal, while a trace
 * names the failing row. Formatting rounds and marks overflow, whereas entry refuses what does not
 * fit exactly, so the two sides need separate tables. Later tables add a locale's conventions to
 * the entry functions and check that a refusal message appears exactly when the date is refused.
 * The last tests tie both directions together by reading back rendered dates.
 */
#include "core/values/picture.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <optional>

namespace {

using namespace rt;

// EXPECT does not stop a test, so a text that fails to parse is reported here and a default
// Picture is returned, which lets the remaining rows of the caller's table still run.
Picture picture(const char* text) {
    const auto parsed = Picture::parse(text);
    EXPECT_TRUE(parsed.has_value()) << text;
    return parsed.value_or(Picture{});
}

// The result is dereferenced without a check, so the text must be one that Decimal::parse accepts.
Decimal number(const char* text) {
    return *Decimal::parse(text);
}

// Like number(), this takes only input known to be good: the date must exist in the calendar and
// have a day number.
DayNumber day(int year, unsigned month, unsigned dayOfMonth) {
    return *dayNumber({year, month, dayOfMonth});
}

// Counts hundredths of a second since midnight, so at(0, 0) is 0 and at(15, 7, 42) is ((15 * 60 +
// 7) * 60 + 42) * 100 = 5446200. The arguments are not range-checked.
constexpr TimeOfDay at(int hour, int minute, int second = 0, int hundredths = 0) {
    return ((hour * 60 + minute) * 60 + second) * 100 + hundredths;
}

// One picture text and the parts it must parse into. Parts that a kind does not use are expected
// to be 0, so a date has no width and a number has no variant.
struct PictureCase {
    const char* text;
    Picture::Kind kind;
    // Counts every character shown; for a number that includes the sign and the decimal point.
    int width;
    int decimals;
    // The digit after the letter of a date or time picture: 4 for "d4", 3 for "T3".
    int variant;
};

TEST(PictureParse, ReadsEveryFormTheDefinitionsUse) {
    using K = Picture::Kind;
    // The kind letter counts the same in either case, blanks around the picture are ignored, and a
    // number without a point has 0 decimals.
    const PictureCase cases[] = {
        {"s15", K::Text, 15, 0, 0},     {"S40", K::Text, 40, 0, 0},   {"n7.2", K::Number, 7, 2, 0},
        {"n10.2", K::Number, 10, 2, 0}, {"N5.1", K::Number, 5, 1, 0}, {"n7", K::Number, 7, 0, 0},
        {"N3", K::Number, 3, 0, 0},     {"d4", K::Date, 0, 0, 4},     {"D4", K::Date, 0, 0, 4},
        {"T3", K::Time, 0, 0, 3},       {"t3", K::Time, 0, 0, 3},     {" s5 ", K::Text, 5, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = Picture::parse(c.text);
        // This must be an ASSERT: the lines below dereference the optional.
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(parsed->kind, c.kind);
        EXPECT_EQ(parsed->width, c.width);
        EXPECT_EQ(parsed->decimals, c.decimals);
        EXPECT_EQ(parsed->variant, c.variant);
    }
}

TEST(PictureParse, RefusesWhatIsNoPicture) {
    // Near misses of the accepted forms. "n2.2" leaves no room in two characters for a point and
    // two decimals, "s0" and "n0" have no width at all, and "s 15" has its blank inside, where it
    // is not ignored as it is around " s5 ".
    for (const char* text : {"", "s", "s0", "x5", "n7.", "n.2", "n2.2", "n0", "d5", "d", "T1",
                             "s15x", "n7.2.1", "s1000", "n-7", "s 15", "n7,2"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Picture::parse(text).has_value());
    }
}

struct NumberCase {
    const char* picture;
    const char* value;
    const char* shown;
};

// Rounding comes before the width check. "99.95" in N5.1 becomes "100.0", which just fills five
// characters, while "1000" would need the six of "1000.0" and gives five '#' marks.
TEST(FormatNumber, RightAlignsRoundsAndMarksWhatDoesNotFit) {
    // Halves round away from zero, so 2.5 shows 3 and -2.5 shows -3. The sign takes a place:
    // -123.46 fills seven characters, but -1234.50 needs eight and is marked. A value that rounds
    // to zero loses its sign, as -0.004 does.
    const NumberCase cases[] = {
        {"n7.2", "12.5", "  12.50"},
        {"n7.2", "1234.5", "1234.50"},
        {"n7.2", "-123.456", "-123.46"},
        {"n7.2", "-1234.5", "#######"},
        {"n7.2", "99999.99", "#######"},
        {"n7.2", "-0.004", "   0.00"},
        {"n7.2", "0.005", "   0.01"},
        {"n10.2", "1234567.891", "1234567.89"},
        {"n10.2", "99999999999.99", "##########"},
        {"n10.2", "0", "      0.00"},
        {"N5.1", "33.333", " 33.3"},
        {"N5.1", "99.95", "100.0"},
        {"N5.1", "100", "100.0"},
        {"N5.1", "1000", "#####"},
        {"n7", "42", "     42"},
        {"n7", "2.5", "      3"},
        {"n7", "-2.5", "     -3"},
        {"n7", "1234567", "1234567"},
        {"n7", "12345678", "#######"},
        {"N3", "250", "250"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.picture << " " << c.value);
        EXPECT_EQ(formatNumber(picture(c.picture), number(c.value)), c.shown);
    }
}

// A sum shows through the picture as one Decimal would, whole when wider than the picture, and
// as the picture's '#' marks once it no longer holds the sum.
TEST(FormatNumberWhole, ShowsSumsAsTheirDecimalsAndMarksAnOverflow) {
    // A million times this value is 99999999999990000.00, which takes 20 characters: 17 digits,
    // the point and two decimals. The picture n20.2 therefore fits it exactly and n25.2 pads it
    // with five blanks.
    const Decimal largest = number("99999999999.99");
    DecimalSum million;
    for (int i = 0; i < 1000000; ++i)
        million += largest;
    DecimalSum small;
    small += number("12.345");
    // Nineteen times the largest 64-bit integer is about 1.75e20. Counted in units of 18 decimals
    // that is 1.75e38, more than a signed 128-bit integer holds (about 1.70e38); eighteen times
    // would still fit.
    DecimalSum overflowed;
    for (int i = 0; i < 19; ++i)
        overflowed += Decimal::fromInt(std::numeric_limits<std::int64_t>::max());
    // The tiny last term brings in the 18 decimals; after it the cases below expect the marks
    // instead of a number.
    overflowed += Decimal::fromUnits(1, 18);
    // In contrast to formatNumber, a sum too wide for n10.2 is written out in full. The '#' marks,
    // as many as the picture is wide, appear only for the overflowed sum. The decimals still
    // follow the picture, so n7 shows the same million without a point, and a sum to which nothing
    // was added shows as zero.
    const struct {
        const char* picture;
        DecimalSum sum;
        const char* shown;
    } cases[] = {
        {"n10.2", small, "     12.35"},
        {"n10.2", DecimalSum(), "      0.00"},
        {"n10.2", million, "99999999999990000.00"},
        {"n20.2", million, "99999999999990000.00"},
        {"n25.2", million, "     99999999999990000.00"},
        {"n7", million, "99999999999990000"},
        {"n10.2", overflowed, "##########"},
        {"n7", overflowed, "#######"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.picture << " " << c.shown);
        EXPECT_EQ(formatNumberWhole(picture(c.picture), c.sum), c.shown);
    }
    // The same text as the Decimal of the same value.
    EXPECT_EQ(formatNumberWhole(picture("n10.2"), small),
              formatNumberWhole(picture("n10.2"), number("12.345")));
}

// The width is an upper limit and not a field to fill: trailing blanks go and none are added, so
// "Camera bag" comes back with ten characters from an s15 picture.
TEST(FormatText, ClipsAndCutsByCharacters) {
    EXPECT_EQ(formatText(picture("s15"), "Camera bag          "), "Camera bag");
    EXPECT_EQ(formatText(picture("s15"), "Hasselblad Xpan camera"), "Hasselblad Xpan");
    EXPECT_EQ(formatText(picture("s4"), "Café crème"), "Café"); // 5 bytes, 4 characters
    // Six characters of three bytes each are cut to five characters, which is 15 bytes; a limit
    // counted in bytes would break off inside the second one.
    EXPECT_EQ(formatText(picture("s5"), "日本光学工業"), "日本光学工");
    EXPECT_EQ(formatText(picture("s5"), "     "), "");
}

// Day numbers start with 1 for December 30, 1799, which makes January 1, 1800 day 3. Zero,
// negative numbers and the number after kLastDay are no dates and show as empty text.
TEST(FormatDate, ShowsTheFullMonthDayAndYear) {
    const auto d4 = picture("d4");
    EXPECT_EQ(formatDate(d4, day(2026, 12, 22)), "December 22, 2026");
    EXPECT_EQ(formatDate(picture("D4"), day(2026, 12, 22)), "December 22, 2026");
    EXPECT_EQ(formatDate(d4, day(2024, 2, 29)), "February 29, 2024");
    EXPECT_EQ(formatDate(d4, day(1800, 1, 1)), "January 1, 1800");
    EXPECT_EQ(formatDate(d4, day(2026, 7, 4)), "July 4, 2026");
    EXPECT_EQ(formatDate(d4, 1), "December 30, 1799");
    EXPECT_EQ(formatDate(d4, 0), "");
    EXPECT_EQ(formatDate(d4, -3), "");
    EXPECT_EQ(formatDate(d4, kLastDay + 1), "");
}

// Seconds and hundredths are dropped and never rounded up, so the last tick of 11:59 still reads
// 11:59. Hours 0 and 12 both show as 12. The values just outside the day, -1 and kTicksPerDay,
// show as empty text.
TEST(FormatTime, ShowsTwelveHourClockWithTwoDigitMinutes) {
    const auto t3 = picture("T3");
    const std::pair<TimeOfDay, const char*> cases[] = {
        {at(0, 0), "12:00 AM"},
        {at(0, 59, 59, 99), "12:59 AM"},
        {at(9, 5), "9:05 AM"},
        {at(11, 59, 59, 99), "11:59 AM"},
        {at(12, 0), "12:00 PM"},
        {at(12, 30), "12:30 PM"},
        {at(15, 7, 42), "3:07 PM"},
        {at(23, 59, 59, 99), "11:59 PM"},
        {-1, ""},
        {kTicksPerDay, ""},
    };
    for (const auto& [time, shown] : cases) {
        SCOPED_TRACE(time);
        EXPECT_EQ(formatTime(t3, time), shown);
    }
}

// One typed text, the picture it is entered through and the value expected from it, written with
// the picture's own decimals.
struct EntryCase {
    const char* picture;
    const char* text;
    const char* value; // nullptr: refused
};

TEST(ParseNumber, RefusesExtraDecimalsAndTooWideValues) {
    // Entry never rounds: 1234.567 is refused where formatNumber would shorten it, but 1.500
    // passes because the digit beyond the second decimal is zero. The width is measured with all
    // decimals written, so 12345.6 counts as the eight characters of 12345.60 and is too wide for
    // n7.2. A text picture accepts no number, and empty text is refused rather than read as zero.
    const EntryCase cases[] = {
        {"n7.2", "12.5", "12.50"},
        {"n7.2", " 1234.56 ", "1234.56"},
        {"n7.2", "-123.45", "-123.45"},
        {"n7.2", "1.500", "1.50"},
        {"n7.2", "1234.567", nullptr},
        {"n7.2", "12345.6", nullptr},
        {"n7.2", "-1234.5", nullptr},
        {"n7.2", "abc", nullptr},
        {"n7.2", "", nullptr},
        {"n7", "1234567", "1234567"},
        {"n7", "12345678", nullptr},
        {"n7", "1.5", nullptr},
        {"n7", "3.0", "3"},
        {"N5.1", "99.9", "99.9"},
        {"N5.1", "100.0", "100.0"},
        {"N5.1", "1000", nullptr},
        {"n10.2", "9999999.99", "9999999.99"},
        {"s15", "12", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.picture << " '" << c.text << "'");
        const auto value = parseNumber(picture(c.picture), c.text);
        // Compares acceptance itself first, so that a row expecting refusal ends here and a null
        // value never reaches the comparison below.
        ASSERT_EQ(value.has_value(), c.value != nullptr);
        if (value) {
            EXPECT_EQ(value->toString(), c.value);
            // The value carries the picture's decimals and not those typed: "12.5" through n7.2
            // has two places.
            EXPECT_EQ(value->places(), picture(c.picture).decimals);
        }
    }
}

// Month names are read in either case, whole or as three letters with an optional point, before or
// after the day, and the comma may be left out.
TEST(ParseDate, AcceptsTheUsualWritings) {
    const auto d4 = picture("d4");
    const DayNumber expected = day(2026, 12, 22);
    for (const char* text :
         {"December 22, 2026", "december 22 2026", "Dec 22 2026", "DEC. 22, 2026", "Dec 22, 2026",
          "22 December 2026", "22 dec 2026", "12/22/2026", "2026-12-22", "  2026-12-22  "}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(parseDate(d4, text), expected);
    }
    EXPECT_EQ(parseDate(d4, "2/29/2024"), day(2024, 2, 29));
    EXPECT_EQ(parseDate(d4, "2026-1-5"), day(2026, 1, 5));
    // An empty entry is accepted as day 0, the number that formatDate shows as empty text, so a
    // blank date survives being shown and read again.
    EXPECT_EQ(parseDate(d4, ""), 0);
    EXPECT_EQ(parseDate(d4, "    "), 0);
}

TEST(ParseDate, RefusesImpossibleAndAmbiguousText) {
    const auto d4 = picture("d4");
    // Each text is close to an accepted one. Separators may not be mixed or swapped between forms,
    // the year needs exactly four digits, "Sept" is neither the whole name nor its three letters,
    // and December 22, 1799 lies eight days before the first day that has a number.
    for (const char* text :
         {"February 30, 2026", "2/29/2023", "13/01/2026", "2026-02-30", "22/12/2026",
          "Decembr 22 2026", "Dec 22", "12/22/26", "2026/12/22", "Dec 22 2026 extra",
          "December 22, 2026!", "Dec 22 26", "12-22-2026", "2026-12/22", "December 0, 2026",
          "December 22, 1799", "Sept 22 2026", "22nd December 2026", "12/22/02026"}) {
        SCOPED_TRACE(text);
        // Tests for a missing value and not for 0, because 0 is the valid answer for an empty
        // entry.
        EXPECT_FALSE(parseDate(d4, text).has_value());
    }
}

// The user is told what is wrong with a date that does not exist, not only that it is none.
TEST(ParseDate, SaysWhyATextIsNoDate) {
    // The quoted text comes back as typed, followed by the reason. A text whose shape is not
    // recognised gets the examples of accepted dates instead.
    const struct {
        const char* text;
        const char* why;
    } cases[] = {
        {"February 30, 2026", "\"February 30, 2026\" is not a date: February 2026 has 28 days."},
        {"2/29/2023", "\"2/29/2023\" is not a date: February 2023 has 28 days."},
        {"2024-02-30", "\"2024-02-30\" is not a date: February 2024 has 29 days."},
        {"April 31 2026", "\"April 31 2026\" is not a date: April 2026 has 30 days."},
        {"December 0, 2026", "\"December 0, 2026\" is not a date: December 2026 has 31 days."},
        {"13/01/2026", "\"13/01/2026\" is not a date: there is no such month."},
        {"2026-00-10", "\"2026-00-10\" is not a date: there is no such month."},
        {"Decembr 22 2026", "\"Decembr 22 2026\" is not a date: there is no such month."},
        {"12/22/26", "\"12/22/26\" is not a date: the year needs all four digits."},
        {"1/1/10000",
         "\"1/1/10000\" is not a date: dates run from December 30, 1799 to December 31, 9999."},
        {"May 5, 20260",
         "\"May 5, 20260\" is not a date: dates run from December 30, 1799 to December 31, "
         "9999."},
        {"December 22, 1799",
         "\"December 22, 1799\" is not a date: dates run from December 30, 1799 to December 31, "
         "9999."},
        {"next tuesday", "\"next tuesday\" is not a date. Type a date such as December 22, 2026, "
                         "12/22/2026 or 2026-12-22."},
        {"2026/12/22", "\"2026/12/22\" is not a date. Type a date such as December 22, 2026, "
                       "12/22/2026 or 2026-12-22."},
        {"December 22, 2026", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(dateRefusal(c.text), c.why);
        // Ties the two functions together: the reason is empty exactly when parseDate accepts the
        // text. The comparison with 0 tests for an empty string.
        EXPECT_EQ(parseDate(picture("d4"), c.text).has_value(), *c.why == 0);
    }
}

// Locales as the toolkit describes them: how each writes a short date and an amount.
using Order = EntryConventions::DateOrder;
// The values are the order of the date's parts, the separator between them, the decimal mark and
// the mark between groups of three digits.
const EntryConventions enUS{Order::MonthDayYear, '/', ".", ","};
const EntryConventions deDE{Order::DayMonthYear, '.', ",", "."};
const EntryConventions enGB{Order::DayMonthYear, '/', ".", ","};
const EntryConventions jaJP{Order::YearMonthDay, '/', ".", ","};
// The group mark here is the narrow no-break space, three bytes long in UTF-8, so group marks have
// to be strings and not single characters.
const EntryConventions frFR{Order::DayMonthYear, '/', ",", "\u202f"};
const EntryConventions deCH{Order::DayMonthYear, '.', ".", "\u2019"};
// The dash is also the separator of the year-first form 2026-12-22, so for this locale the two
// must be told apart by which end holds the year.
const EntryConventions nlNL{Order::DayMonthYear, '-', ",", "."};

// A typed date read under one locale. The locale's name only labels a failure; the conventions
// pointer refers to one of the constants above and decides the reading.
struct LocaleDateCase {
    const char* locale;
    const EntryConventions* conventions;
    const char* text;
    std::optional<CivilDate> date; // nullopt: refused
};

TEST(ParseDate, ReadsTheLocalesShortDateBesideThePicturesForms) {
    const CivilDate march14{2024, 3, 14};
    // Where a text fits both orders the locale's wins: 03/04/2024 is April 3 for de_DE even though
    // its own separator is a point. Where the locale's order gives no real date, the month-first
    // slash form is tried, so 3/14/2024 is March 14 there. 30/02/2024 fails both ways under en_GB,
    // since February has no day 30 and there is no month 30. A locale's separator belongs to its
    // own order, hence 2024.03.14 is refused for de_DE.
    const LocaleDateCase cases[] = {
        {"de_DE", &deDE, "14.03.2024", march14},
        {"de_DE", &deDE, "14.3.2024", march14},
        {"de_DE", &deDE, " 14. 03. 2024 ", march14},
        {"de_DE", &deDE, "03.04.2024", CivilDate{2024, 4, 3}},
        {"de_DE", &deDE, "2024-03-14", march14},
        {"de_DE", &deDE, "March 14, 2024", march14},
        {"de_DE", &deDE, "14 Mar. 2024", march14},
        {"de_DE", &deDE, "3/14/2024", march14},                // the pictures' own form still reads
        {"de_DE", &deDE, "03/04/2024", CivilDate{2024, 4, 3}}, // both fit: the locale's order
        {"de_DE", &deDE, "31.02.2024", std::nullopt},
        {"de_DE", &deDE, "14.03.24", std::nullopt},
        {"de_DE", &deDE, "14.03/2024", std::nullopt},
        {"de_DE", &deDE, "2024.03.14", std::nullopt},
        {"de_DE", &deDE, "14-03-2024", std::nullopt},
        {"en_US", &enUS, "3/14/2024", march14},
        {"en_US", &enUS, "03/04/2024", CivilDate{2024, 3, 4}},
        {"en_US", &enUS, "2024-03-14", march14},
        {"en_US", &enUS, "14.03.2024", std::nullopt},
        {"en_US", &enUS, "14/3/2024", std::nullopt},
        {"en_US", &enUS, "2/30/2024", std::nullopt},
        {"en_GB", &enGB, "14/03/2024", march14},
        {"en_GB", &enGB, "03/04/2024", CivilDate{2024, 4, 3}},
        {"en_GB", &enGB, "12/22/2026", CivilDate{2026, 12, 22}}, // only the picture's reading
        {"en_GB", &enGB, "2024-03-14", march14},
        {"en_GB", &enGB, "30/02/2024", std::nullopt},
        {"ja_JP", &jaJP, "2024/03/14", march14},
        {"ja_JP", &jaJP, "3/14/2024", march14},
        {"ja_JP", &jaJP, "2024-03-14", march14},
        {"ja_JP", &jaJP, "24/03/14", std::nullopt},
        {"nl_NL", &nlNL, "14-03-2024", march14},
        {"nl_NL", &nlNL, "2024-03-14", march14},
        {"nl_NL", &nlNL, "03-04-2024", CivilDate{2024, 4, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.locale << " '" << c.text << "'");
        const auto read = parseDate(picture("d4"), c.text, *c.conventions);
        ASSERT_EQ(read.has_value(), c.date.has_value());
        if (c.date) {
            // Turned back into year, month and day so that the comparison is made on the calendar
            // date and not on a bare day number.
            EXPECT_EQ(civilDate(*read), *c.date);
        }
        EXPECT_EQ(dateRefusal(c.text, *c.conventions).empty(), c.date.has_value());
    }
}

TEST(ParseDate, ARefusalNamesTheLocalesShortDate) {
    EXPECT_EQ(dateRefusal("next tuesday", deDE),
              "\"next tuesday\" is not a date. Type a date such as December 22, 2026, 22.12.2026 "
              "or 2026-12-22.");
    EXPECT_EQ(dateRefusal("someday", jaJP),
              "\"someday\" is not a date. Type a date such as December 22, 2026, 2026/12/22 or "
              "2026-12-22.");
    EXPECT_EQ(dateRefusal("31.02.2024", deDE),
              "\"31.02.2024\" is not a date: February 2024 has 29 days.");
    EXPECT_EQ(dateRefusal("14.13.2024", deDE),
              "\"14.13.2024\" is not a date: there is no such month.");
}

// A typed amount with the locale and the picture it is read through; as in LocaleDateCase, the
// name serves only the trace.
struct LocaleNumberCase {
    const char* locale;
    const EntryConventions* conventions;
    const char* picture;
    const char* text;
    const char* value; // nullptr: refused
};

TEST(ParseNumber, ReadsTheLocalesAmountsBesideThePicturesForm) {
    // A group mark counts only when exactly three digits follow it in each group, with at least
    // one digit before the first. So "1.2345,6" and ".234,5" are refused, and "1,23" is no amount
    // for en_US. Marks in the other locale's roles, as in "1,234.56" for de_DE, are refused too. A
    // plain blank may stand for the narrow space of fr_FR, but not for the apostrophe of de_CH.
    const LocaleNumberCase cases[] = {
        {"de_DE", &deDE, "n7.2", "1.234,56", "1234.56"},
        {"de_DE", &deDE, "n7.2", "1234,56", "1234.56"},
        {"de_DE", &deDE, "n7.2", "-12,5", "-12.50"},
        {"de_DE", &deDE, "n7.2", ",5", "0.50"},
        {"de_DE", &deDE, "n7.2", "1234.56", "1234.56"}, // the picture's own form
        {"de_DE", &deDE, "n7.2", "1.23", "1.23"},       // no group of three: the picture's point
        {"de_DE", &deDE, "n7", "1.234", "1234"},        // both could be meant: the locale's
        {"de_DE", &deDE, "n10.2", "1.234.567,89", "1234567.89"},
        {"de_DE", &deDE, "n7.2", "1,234.56", nullptr},
        {"de_DE", &deDE, "n7.2", "1.2345,6", nullptr},
        {"de_DE", &deDE, "n7.2", "12.34,5", nullptr},
        {"de_DE", &deDE, "n7.2", ".234,5", nullptr},
        {"de_DE", &deDE, "n7.2", "1,234", nullptr}, // three decimals for a picture with two
        {"de_DE", &deDE, "n7.2", "1,2,3", nullptr},
        {"de_DE", &deDE, "n7.2", "12.345,67", nullptr}, // wider than seven without the point
        {"en_US", &enUS, "n7.2", "1,234.56", "1234.56"},
        {"en_US", &enUS, "n7.2", "1234.56", "1234.56"},
        {"en_US", &enUS, "n10.2", "1,234,567.89", "1234567.89"},
        {"en_US", &enUS, "n7", "-1,234", "-1234"},
        {"en_US", &enUS, "n7.2", "1.234,56", nullptr},
        {"en_US", &enUS, "n7.2", "1,23", nullptr},
        {"en_US", &enUS, "n7.2", "12,34.5", nullptr},
        {"en_US", &enUS, "n7.2", ",123", nullptr},
        {"en_US", &enUS, "n7.2", "1,234,", nullptr},
        {"fr_FR", &frFR, "n7.2", "1\u202f234,56", "1234.56"},
        {"fr_FR", &frFR, "n7.2", "1 234,56", "1234.56"},
        {"fr_FR", &frFR, "n7.2", "1234.5", "1234.50"},
        {"de_CH", &deCH, "n7.2", "1\u2019234.56", "1234.56"},
        {"de_CH", &deCH, "n7.2", "1 234.56", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.locale << " " << c.picture << " '" << c.text << "'");
        const auto value = parseNumber(picture(c.picture), c.text, *c.conventions);
        ASSERT_EQ(value.has_value(), c.value != nullptr);
        if (value) {
            EXPECT_EQ(value->toString(), c.value);
        }
    }
}

// A date entry takes what the longest rendering needs, and every rendering fits it.
TEST(FormatDate, NoRenderingIsLongerThanTheLongestDate) {
    // September is the longest month name; with a two-digit day, the comma, two blanks and a
    // four-digit year it makes 9 + 1 + 2 + 1 + 1 + 4 = 18 characters.
    EXPECT_EQ(longestDate(), std::string("September 30, 2026").size());
    std::size_t longest = 0;
    // One year is enough to meet every month name with one- and two-digit days, since the year
    // itself takes four characters throughout.
    for (DayNumber d = day(2026, 1, 1); d <= day(2026, 12, 31); ++d)
        longest = std::max(longest, formatDate(picture("d4"), d).size());
    EXPECT_EQ(longest, longestDate());
}

TEST(ParseDate, ReadsBackEveryRenderedDate) {
    const auto d4 = picture("d4");
    // The range crosses 1900 and 2100, which are not leap years, and 2000, which is. ASSERT ends
    // the test at the first mismatch instead of reporting tens of thousands of days.
    for (DayNumber d = day(1899, 12, 1); d <= day(2101, 3, 1); ++d) {
        const std::string shown = formatDate(d4, d);
        ASSERT_EQ(parseDate(d4, shown), d) << shown;
    }
}

} // namespace
