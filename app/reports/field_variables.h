#pragma once
// The record fields a report shows, for the report layout, which knows no catalogue: a field or
// memo of the five files by its name ("KIT:MAKE", "KIT:NOTES"), read from the running chain's
// buffer when its band prints.
//
//     report.open(definition, {rt::reportVariable("GrandTotal", total)}, reports::fieldVariable);
#include "toolkit/report/variables.h"

#include <optional>
#include <string>

namespace reports {

// nullopt when no file has a field of that name.
std::optional<rt::ReportVariable> fieldVariable(const std::string& name);

} // namespace reports
