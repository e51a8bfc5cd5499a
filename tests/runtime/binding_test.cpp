// Variables shown and taken through their control's display picture.
#include "tests/support/locale.h"
#include "toolkit/windows/binding.h"
#include "toolkit/windows/entry_locale.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Text offered to a variable: taken, redisplay shows `shown`; refused (`shown` null), redisplay
// shows what it showed before.
struct Case {
    const char* picture;
    const char* typed;
    // Null and the empty string mean different things: null says the text is refused, while ""
    // says it is taken and the variable then shows as empty.
    const char* shown;
};

// The factory gives a binding together with the owner of its variable, and it is called anew for
// each case, so what one case stores does not reach the next.
template <class Make> void check(const std::vector<Case>& cases, Make make) {
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.picture) + " <- \"" + c.typed + "\"");
        // The holder is not used again, but it has to stay in scope: it owns the variable that the
        // binding was given by reference.
        auto [binding, holder] = make();
        const rt::Picture picture = *rt::Picture::parse(c.picture);
        // Taken before the text is offered, as this is what a refusal must leave standing.
        const std::string before = binding.get(&picture);
        // The result is empty when the text was taken and holds a message when it was refused; the
        // message itself must not be empty.
        const auto refused = binding.set(c.typed, &picture);
        EXPECT_EQ(!refused.has_value(), c.shown != nullptr) << refused.value_or("");
        if (refused) {
            EXPECT_FALSE(refused->empty());
        }
        EXPECT_EQ(binding.get(&picture), c.shown ? std::string(c.shown) : before);
    }
}

TEST(Binding, TextThroughItsPicture) {
    auto make = [] {
        auto value = std::make_shared<std::string>("Leica");
        return std::pair{rt::bind(1, *value), value};
    };
    // "Hasselblad" fills s10 exactly, and two characters more are refused, not cut off. Trailing
    // blanks are dropped. "Köln!" is five characters but six bytes in UTF-8, so it fits s5 only if
    // characters are counted.
    check({{"s10", "Hasselblad", "Hasselblad"},
           {"s10", "Hasselblad X", nullptr},
           {"s10", "Zeiss   ", "Zeiss"},
           {"s5", "Köln!", "Köln!"}},
          make);
}

TEST(Binding, DecimalsThroughANumberPicture) {
    auto make = [] {
        auto value = std::make_shared<rt::Decimal>(rt::Decimal::fromUnits(1250, 2));
        return std::pair{rt::bind(1, *value), value};
    };
    // The number is set right in the picture's width: 99.5 becomes "  99.50", seven characters,
    // while 1234.56 fills all seven. A third decimal is refused and not rounded.
    check({{"n7.2", "99.5", "  99.50"},
           {"n7.2", "1234.56", "1234.56"},
           {"n7.2", "1.234", nullptr},
           {"n7.2", "twelve", nullptr},
           {"n10.2", "99999.99", "  99999.99"}},
          make);
}

TEST(Binding, DatesAndWholeNumbers) {
    auto makeDate = [] {
        auto value = std::make_shared<rt::DayNumber>(*rt::dayNumber({2026, 12, 24}));
        return std::pair{rt::bindDate(1, *value), value};
    };
    // The variable starts at December 24, 2026, which is what it still shows after February 30 is
    // refused. An empty entry is taken and clears the date.
    check(
        {{"d4", "12/25/2026", "December 25, 2026"}, {"d4", "2027-02-30", nullptr}, {"d4", "", ""}},
        makeDate);

    auto makeWhole = [] {
        auto value = std::make_shared<std::int32_t>(3);
        return std::pair{rt::bindWhole(1, *value), value};
    };
    check({{"n5", "42", "   42"}, {"n5", "1.5", nullptr}, {"n5", "x", nullptr}}, makeWhole);
}

TEST(Binding, WholeNumbersOfEachWidthRefuseWhatTheyCannotHold) {
    auto makeByte = [] {
        auto value = std::make_shared<std::uint8_t>(1);
        return std::pair{rt::bindWhole(1, *value), value};
    };
    // The picture n3 has room for 256, so the refusal must come from the range of the byte, 0 to
    // 255.
    check({{"n3", "255", "255"}, {"n3", "256", nullptr}, {"n3", "-1", nullptr}}, makeByte);
    auto makeShort = [] {
        auto value = std::make_shared<std::int16_t>(1);
        return std::pair{rt::bindWhole(1, *value), value};
    };
    // Likewise n6 has room for 32768, one more than a 16-bit variable can hold, while -32768 is
    // its lowest value and fits.
    check({{"n6", "-32768", "-32768"}, {"n6", "32768", nullptr}, {"n3", "12", " 12"}}, makeShort);
}

using support::InLocale;

TEST(Binding, TheLocaleIsReadAsItWritesShortDatesAndAmounts) {
    using Order = rt::EntryConventions::DateOrder;
    // The expected values stand in the order date order, date separator, decimal point, group
    // separator. The "C" locale must give the defaults. The French group separator is a narrow
    // no-break space, several bytes in UTF-8, so it could not be held in a single char.
    const struct {
        const char* locale;
        rt::EntryConventions expected;
    } cases[] = {
        {"C", {}},
        {"en_US", {Order::MonthDayYear, '/', ".", ","}},
        {"de_DE", {Order::DayMonthYear, '.', ",", "."}},
        {"en_GB", {Order::DayMonthYear, '/', ".", ","}},
        {"ja_JP", {Order::YearMonthDay, '/', ".", ","}},
        {"nl_NL", {Order::DayMonthYear, '-', ",", "."}},
        {"fr_FR", {Order::DayMonthYear, '/', ",", "\u202f"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        const rt::EntryConventions read =
            rt::entryConventions(QLocale(QString::fromLatin1(c.locale)));
        EXPECT_EQ(read.dateOrder, c.expected.dateOrder);
        EXPECT_EQ(read.dateSeparator, c.expected.dateSeparator);
        EXPECT_EQ(read.decimalPoint, c.expected.decimalPoint);
        EXPECT_EQ(read.groupSeparator, c.expected.groupSeparator);
    }
}

// Entries read typing the way the default locale writes it; what they show stays the pictures'.
TEST(Binding, TypingIsReadTheWayTheLocaleWritesIt) {
    auto makeDecimal = [] {
        auto value = std::make_shared<rt::Decimal>(rt::Decimal::fromUnits(1250, 2));
        return std::pair{rt::bind(1, *value), value};
    };
    auto makeDate = [] {
        auto value = std::make_shared<rt::DayNumber>(*rt::dayNumber({2026, 12, 24}));
        return std::pair{rt::bindDate(1, *value), value};
    };
    auto makeWhole = [] {
        auto value = std::make_shared<std::int32_t>(3);
        return std::pair{rt::bindWhole(1, *value), value};
    };
    {
        // Held for this block alone, so the German reading has ended before the American one
        // starts.
        const InLocale german("de_DE");
        // The point groups and the comma marks the decimals, so "1.234,56" is 1234.56 and the
        // American "1,234.56" is refused. A plain "99.5" is still taken as 99.50.
        check({{"n7.2", "1.234,56", "1234.56"},
               {"n7.2", "1234,5", "1234.50"},
               {"n7.2", "99.5", "  99.50"},
               {"n7.2", "1,234.56", nullptr}},
              makeDecimal);
        // The order of day and month follows the locale even when slashes are typed: 03/04/2024 is
        // April 3 here and March 4 in the American block. The year-first form reads the same in
        // both.
        check({{"d4", "14.03.2024", "March 14, 2024"},
               {"d4", "03/04/2024", "April 3, 2024"},
               {"d4", "2024-03-14", "March 14, 2024"},
               {"d4", "31.02.2024", nullptr}},
              makeDate);
        // "1.000" is one thousand, shown without its separator, while "1,5" has a fraction that a
        // whole number cannot take.
        check({{"n5", "1.000", " 1000"}, {"n5", "1,5", nullptr}}, makeWhole);
    }
    {
        const InLocale american("en_US");
        check({{"n7.2", "1,234.56", "1234.56"}, {"n7.2", "1.234,56", nullptr}}, makeDecimal);
        check({{"d4", "3/14/2024", "March 14, 2024"},
               {"d4", "03/04/2024", "March 4, 2024"},
               {"d4", "2024-03-14", "March 14, 2024"},
               {"d4", "14.03.2024", nullptr}},
              makeDate);
        check({{"n5", "1,000", " 1000"}}, makeWhole);
    }
}

} // namespace
