#include "toolkit/windows/binding.h"

#include "core/values/text.h"
#include "toolkit/windows/entry_locale.h"

#include <limits>

namespace rt {
namespace {

bool isNumber(const Picture* p) {
    return p && p->kind == Picture::Kind::Number;
}

// Typing in the pictures' own forms or the way the user's locale writes numbers.
std::optional<Decimal> typedNumber(const std::string& typed, const Picture* p) {
    const EntryConventions locale = entryConventions();
    return isNumber(p) ? parseNumber(*p, typed, locale) : parseAmount(typed, locale);
}

// A variable that is the referenced object itself: it takes every value offered.
template <class T, class V = T> Variable<V> plain(T& object) {
    return {[&object] { return V(object); },
            [&object](const V& value) -> Refusal {
                object = T(value);
                return std::nullopt;
            }};
}

} // namespace

Binding textBinding(int control, Variable<std::string> variable, std::optional<Picture> own,
                    std::size_t longest, std::size_t bytes) {
    return {control,
            [get = variable.get](const Picture* p) {
                return p && p->kind == Picture::Kind::Text ? formatText(*p, get())
                                                           : std::string(clip(get()));
            },
            [set = variable.set](const std::string& typed, const Picture* p) -> Refusal {
                const std::string_view value = clip(typed);
                if (p && p->kind == Picture::Kind::Text &&
                    characterCount(value) > std::size_t(p->width))
                    return "The text is longer than " + std::to_string(p->width) + " characters.";
                return set(std::string(value));
            },
            own,
            longest,
            bytes};
}

Binding decimalBinding(int control, Variable<Decimal> variable, std::optional<Picture> own) {
    return {control,
            [get = variable.get](const Picture* p) {
                return isNumber(p) ? formatNumber(*p, get()) : get().toString();
            },
            [set = variable.set](const std::string& typed, const Picture* p) -> Refusal {
                const auto value = typedNumber(typed, p);
                if (!value)
                    return "\"" + typed + "\" is not a number this field can hold.";
                return set(*value);
            },
            own};
}

Binding dateBinding(int control, Variable<DayNumber> variable, std::optional<Picture> own) {
    static const Picture fallback = *Picture::parse("d4");
    return {control,
            [get = variable.get](const Picture* p) {
                return formatDate(p && p->kind == Picture::Kind::Date ? *p : fallback, get());
            },
            [set = variable.set](const std::string& typed, const Picture* p) -> Refusal {
                const EntryConventions locale = entryConventions();
                const auto value =
                    parseDate(p && p->kind == Picture::Kind::Date ? *p : fallback, typed, locale);
                if (!value)
                    return dateRefusal(typed, locale);
                return set(*value);
            },
            own};
}

Binding wholeBinding(int control, Variable<std::int64_t> variable, std::int64_t low,
                     std::int64_t high, std::optional<Picture> own) {
    return {control,
            [get = variable.get](const Picture* p) {
                return isNumber(p) ? formatNumber(*p, Decimal::fromInt(get()))
                                   : std::to_string(get());
            },
            [set = variable.set, low, high](const std::string& typed, const Picture* p) -> Refusal {
                const auto value = typedNumber(typed, p);
                const auto whole = value ? value->checkedRescaled(0) : std::nullopt;
                if (!whole || *whole != *value || whole->units() < low || whole->units() > high)
                    return "\"" + typed + "\" is not a whole number this field can hold.";
                return set(whole->units());
            },
            own};
}

Binding bind(int control, std::string& text) {
    return textBinding(control, plain(text));
}

Binding bind(int control, Decimal& number) {
    return decimalBinding(control, plain(number));
}

Binding bindDate(int control, DayNumber& day) {
    return dateBinding(control, plain(day));
}

template <class T> Binding bindWholeOf(int control, T& number) {
    return wholeBinding(control, plain<T, std::int64_t>(number), std::numeric_limits<T>::min(),
                        std::numeric_limits<T>::max());
}

Binding bindWhole(int control, std::int32_t& number) {
    return bindWholeOf(control, number);
}
Binding bindWhole(int control, std::int16_t& number) {
    return bindWholeOf(control, number);
}
Binding bindWhole(int control, std::uint8_t& number) {
    return bindWholeOf(control, number);
}

} // namespace rt
