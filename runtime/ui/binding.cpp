/*
 * Builds the pairs of functions that carry a variable to its control's text and back. Each pair
 * holds a reference to the variable, which must therefore outlive the binding. A picture is used
 * only when its kind suits the variable; otherwise a plain conversion stands in. The setters
 * assign last, after every check has passed.
 */
#include "runtime/ui/binding.h"

#include "runtime/values/text.h"

#include <charconv>

namespace rt {
namespace {

bool isNumber(const Picture* p) {
    return p && p->kind == Picture::Kind::Number;
}

} // namespace

Binding bind(int control, std::string& text) {
    return {control,
            [&text](const Picture* p) {
                // Without a text picture the value is shown through clip() alone, with no width
                // applied.
                return p && p->kind == Picture::Kind::Text ? formatText(*p, text)
                                                           : std::string(clip(text));
            },
            [&text](const std::string& typed, const Picture* p) -> std::optional<std::string> {
                const std::string_view value = clip(typed);
                // The limit applies to the clipped text, so what clip() removes does not count
                // against the width.
                if (p && p->kind == Picture::Kind::Text &&
                    characterCount(value) > std::size_t(p->width))
                    return "The text is longer than " + std::to_string(p->width) + " characters.";
                text = std::string(value);
                return std::nullopt;
            }};
}

Binding bind(int control, Decimal& number) {
    return {control,
            [&number](const Picture* p) {
                return isNumber(p) ? formatNumber(*p, number) : number.toString();
            },
            [&number](const std::string& typed, const Picture* p) -> std::optional<std::string> {
                const auto value = isNumber(p) ? parseNumber(*p, typed) : Decimal::parse(typed);
                if (!value)
                    return "\"" + typed + "\" is not a number this field can hold.";
                number = *value;
                return std::nullopt;
            }};
}

Binding bindDate(int control, DayNumber& day) {
    // Parsed once and shared by all date bindings; it both shows and reads dates where the control
    // has no date picture, so the two directions agree.
    static const Picture fallback = *Picture::parse("d4");
    return {control,
            [&day](const Picture* p) {
                return formatDate(p && p->kind == Picture::Kind::Date ? *p : fallback, day);
            },
            [&day](const std::string& typed, const Picture* p) -> std::optional<std::string> {
                const auto value =
                    parseDate(p && p->kind == Picture::Kind::Date ? *p : fallback, typed);
                if (!value)
                    return "\"" + typed + "\" is not a date.";
                day = *value;
                return std::nullopt;
            }};
}

// Goes through Decimal so that number pictures work for integers as well.
Binding bindWhole(int control, std::int32_t& number) {
    return {control,
            [&number](const Picture* p) {
                return isNumber(p) ? formatNumber(*p, Decimal::fromInt(number))
                                   : std::to_string(number);
            },
            [&number](const std::string& typed, const Picture* p) -> std::optional<std::string> {
                const auto value = isNumber(p) ? parseNumber(*p, typed) : Decimal::parse(typed);
                std::int32_t whole = 0;
                const std::string digits = value ? value->rescaled(0).toString(0) : std::string();
                // Two refusals beyond unreadable text: 12.5 differs from itself rescaled to no
                // places, and 2147483648 is whole but overflows the 32-bit conversion. The test of
                // value comes first because the later ones dereference it.
                if (!value || value->rescaled(0) != *value ||
                    std::from_chars(digits.data(), digits.data() + digits.size(), whole).ec !=
                        std::errc())
                    return "\"" + typed + "\" is not a whole number this field can hold.";
                number = whole;
                return std::nullopt;
            }};
}

} // namespace rt
