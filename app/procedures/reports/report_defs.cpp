// Every report definition by name.
#include "app/procedures/reports/report_defs.h"

#include <array>

namespace reportdefs {

const rt::ReportDef* findReport(std::string_view name) {
    // The size is written out: a new report needs its address added and the count raised. A count
    // larger than the list would leave a null pointer for the loop to dereference.
    static const std::array<const rt::ReportDef*, 16> all = {
        &PRINTVENDOR,      &PRINTCATAGORY, &PRINTMAKE,       &PRINTVENDORFIL,
        &PRINTCATAGORYFIL, &PRINTMAKEFIL,  &PACKVENDOR,      &PACKCATAGORY,
        &PACKMAKE,         &PACKVENDORFIL, &PACKCATAGORYFIL, &PACKMAKEFIL,
        &VND_LIST_RPT,     &VND_ROLO_RPT,  &PRINTONEROLO,    &INSURANCE_RPT,
    };
    // The match is exact, letter case included.
    for (const rt::ReportDef* def : all)
        if (def->name == name)
            return def;
    return nullptr;
}

} // namespace reportdefs
