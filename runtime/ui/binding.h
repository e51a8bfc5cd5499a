#pragma once
// Controls bound to variables. Redisplay shows a variable through its control's display picture;
// an accepted entry hands the typed text back, read through the same picture. A value the
// variable cannot take is refused with a message and the variable keeps what it had.
#include "runtime/values/date.h"
#include "runtime/values/decimal.h"
#include "runtime/values/picture.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace rt {

struct Binding {
    int control = 0;
    // The variable as the control shows it; `picture` is null for a control without one.
    std::function<std::string(const Picture* picture)> get;
    // Takes typed text into the variable; an error text when refused.
    std::function<std::optional<std::string>(const std::string& text, const Picture* picture)> set;
};

Binding bind(int control, std::string& text);
Binding bind(int control, Decimal& number);
Binding bindDate(int control, DayNumber& day);
Binding bindWhole(int control, std::int32_t& number);

} // namespace rt
