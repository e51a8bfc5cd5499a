#pragma once
// Controls bound to variables. Redisplay shows a variable through its control's display picture
// (or, when the control's definition gives none, the variable's own); an accepted control hands
// its text back, read through the same picture. A value the variable cannot take is refused with a
// message and the variable keeps what it had (Window::entryError()); the control keeps the typing.
//
//     std::string filter;  rt::Decimal zoom;  std::uint8_t filterOn = 0;
//     rt::Window::create(DEF, {rt::bind(14, filter), rt::bind(3, zoom), rt::bindWhole(8,
//     filterOn)});
//
// Fields of record buffers bind the same way through frame/field_binding.h.
#include "core/values/date.h"
#include "core/values/decimal.h"
#include "core/values/picture.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace rt {

// Why a variable refused a value; nullopt when it took it.
using Refusal = std::optional<std::string>;

struct Binding {
    int control = 0;
    // The variable as the control shows it; `picture` is null for a control without one.
    std::function<std::string(const Picture* picture)> get;
    // Takes the control's text into the variable; why not when refused.
    std::function<Refusal(const std::string& text, const Picture* picture)> set;
    // The variable's own picture, used when the control's definition gives none.
    std::optional<Picture> picture;
    // The most characters a text variable without a picture holds (a memo): typing stops there;
    // 0 for no limit. The variable's own set still refuses what it cannot hold.
    std::size_t longest = 0;
    // The most bytes of UTF-8 a text variable holds (a STRING field's size), 0 for no limit:
    // typing stops there, and a longer text is refused in the words of the control's prompt.
    std::size_t bytes = 0;
};

// Variables of the procedure.
Binding bind(int control, std::string& text);
Binding bind(int control, Decimal& number);
Binding bindDate(int control, DayNumber& day);
Binding bindWhole(int control, std::int32_t& number);
Binding bindWhole(int control, std::int16_t& number); // SHORT
Binding bindWhole(int control, std::uint8_t& number); // BYTE: check boxes

// A variable reached through accessors: `set` stores a value or says why it cannot.
template <class T> struct Variable {
    std::function<T()> get;
    std::function<Refusal(const T& value)> set;
};
Binding textBinding(int control, Variable<std::string> variable,
                    std::optional<Picture> own = std::nullopt, std::size_t longest = 0,
                    std::size_t bytes = 0);
Binding decimalBinding(int control, Variable<Decimal> variable,
                       std::optional<Picture> own = std::nullopt);
Binding dateBinding(int control, Variable<DayNumber> variable,
                    std::optional<Picture> own = std::nullopt);
// Whole numbers between `low` and `high`.
Binding wholeBinding(int control, Variable<std::int64_t> variable, std::int64_t low,
                     std::int64_t high, std::optional<Picture> own = std::nullopt);

} // namespace rt
