#pragma once
// The variables a report's controls show: the caller's own variables, and names the caller's
// resolver finds (the program's record fields), each read through a function when its band prints.
#include "core/values/date.h"
#include "core/values/decimal.h"
#include "core/values/picture.h"

#include <functional>
#include <optional>
#include <string>
#include <variant>

namespace rt {

struct ReportDay {
    DayNumber day = 0; // 0: no date
    friend bool operator==(const ReportDay&, const ReportDay&) = default;
};

// Text, an exact number (whole numbers have 0 places), a date, or a sum of many numbers.
using ReportValue = std::variant<std::string, Decimal, ReportDay, DecimalSum>;

struct ReportVariable {
    std::string name;
    std::function<ReportValue()> read;
};

// The caller's variables, read where they stand whenever a band that shows them prints.
ReportVariable reportVariable(std::string name, const std::string& text);
ReportVariable reportVariable(std::string name, const Decimal& number);
ReportVariable reportVariable(std::string name, const DecimalSum& sum);
ReportVariable reportDateVariable(std::string name, const DayNumber& day);

// Finds a variable the caller's list does not hold ("KIT:MAKE"); nullopt when it knows none.
using VariableResolver = std::function<std::optional<ReportVariable>(const std::string& name)>;

// A value as a control shows it: through its picture, or as it stands without one. A number too
// wide for its picture shows whole, not as the picture's '#' marks.
std::string displayValue(const ReportValue& value, const Picture* picture);

// The value as an exact amount for a running sum: a number or a sum, or text that reads as one.
std::optional<DecimalSum> numberOf(const ReportValue& value);

} // namespace rt
