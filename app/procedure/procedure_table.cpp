/*
 * Maps procedure ids to names and to the entries wired at run time. The id's numeric value indexes
 * both arrays, and call() does nothing for an id whose entry is empty.
 */
#include "app/procedure/procedure_table.h"

#include <array>

namespace frame {
namespace {

// The order must follow ProcedureId, because the compiler does not check it: Equip_Form is 9 and
// finds the tenth name. Too many names fail to compile, but too few leave empty names at the end.
constexpr std::array<std::string_view, ProcedureCount> Names = {
    "Splash",          "About",         "Equ_Cat_Brw",    "Equ_make_Brw",     "Vend_Brw",
    "Vend_Xref_Brw",   "Cat_Lup",       "Make_Lup",       "Vnd_Rolo_Rpt_Fil", "Equip_Form",
    "Equip_View",      "Cat_Form",      "Make_Form",      "Vend_Form",        "Pers_Form",
    "Choose_Eqp_Rpt",  "PRINTVENDOR",   "PRINTVENDORFIL", "PRINTCATAGORY",    "PRINTCATAGORYFIL",
    "PRINTMAKE",       "PRINTMAKEFIL",  "PACKVENDOR",     "PACKVENDORFIL",    "PACKCATAGORY",
    "PACKCATAGORYFIL", "PACKMAKE",      "PACKMAKEFIL",    "VND_LIST_RPT",     "VND_ROLO_RPT",
    "PRINTONEROLO",    "REPORTPREVIEW", "INSURANCE_RPT",
};

std::array<rt::ProcedureEntry, ProcedureCount>& table() {
    // Built on first use, so wiring does not depend on the order of static initialisation.
    static std::array<rt::ProcedureEntry, ProcedureCount> entries;
    return entries;
}

} // namespace

std::string_view procedureName(ProcedureId id) {
    return Names[std::size_t(id)];
}

void wire(ProcedureId id, rt::ProcedureEntry entry) {
    table()[std::size_t(id)] = std::move(entry);
}

rt::ProcedureEntry entry(ProcedureId id) {
    return table()[std::size_t(id)];
}

bool isWired(ProcedureId id) {
    return bool(table()[std::size_t(id)]);
}

rt::Task<> call(ProcedureId id) {
    // A copy: the procedure may rewire the table while it runs (tests do).
    const rt::ProcedureEntry procedure = entry(id);
    if (procedure)
        co_await rt::call(procedure);
}

} // namespace frame
