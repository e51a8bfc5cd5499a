#pragma once
// Every procedure of the system, reached through one table instead of by linking: an engine names
// the procedure it calls (a browse its update form, a form its lookups, the options window its
// reports) by its id, and the procedures target wires the ids to the procedures at start-up. So
// no engine links another, and nothing links upward.
//
//     if (frame::isWired(frame::ProcedureId::Equip_Form)) ...   // else its button stays disabled
//     frame::CallRequest = frame::RequestInsert;
//     co_await frame::call(frame::ProcedureId::Equip_Form);
//
// A procedure not built yet has no entry: callers keep what would start it disabled, as the
// frame's menu does; nothing stands in for it.
#include "toolkit/procedures/scheduler.h"
#include "toolkit/procedures/task.h"

#include <cstddef>
#include <string_view>

namespace frame {

enum class ProcedureId {
    // The shell's
    Splash,
    About,
    // Browses and lookups
    Equ_Cat_Brw,
    Equ_make_Brw,
    Vend_Brw,
    Vend_Xref_Brw,
    Cat_Lup,
    Make_Lup,
    Vnd_Rolo_Rpt_Fil,
    // Forms
    Equip_Form,
    Equip_View,
    Cat_Form,
    Make_Form,
    Vend_Form,
    Pers_Form,
    // Reports
    Choose_Eqp_Rpt,
    PRINTVENDOR,
    PRINTVENDORFIL,
    PRINTCATAGORY,
    PRINTCATAGORYFIL,
    PRINTMAKE,
    PRINTMAKEFIL,
    PACKVENDOR,
    PACKVENDORFIL,
    PACKCATAGORY,
    PACKCATAGORYFIL,
    PACKMAKE,
    PACKMAKEFIL,
    VND_LIST_RPT,
    VND_ROLO_RPT,
    PRINTONEROLO,
    REPORTPREVIEW,
    INSURANCE_RPT,
};
inline constexpr std::size_t ProcedureCount = std::size_t(ProcedureId::INSURANCE_RPT) + 1;

// The procedure's name as the system spells it ("Equ_Cat_Brw"), also its BRD.INI section.
std::string_view procedureName(ProcedureId id);

// Wires a procedure into the table (an empty entry unwires it).
void wire(ProcedureId id, rt::ProcedureEntry entry);
// The procedure's entry, empty while it is not wired.
rt::ProcedureEntry entry(ProcedureId id);
bool isWired(ProcedureId id);

// Calls the procedure synchronously on the caller's thread (rt::call): the caller's windows are
// inert meanwhile and the caller gets a gained-focus event after. A procedure not wired is not
// called and CallResponse is left as it is.
rt::Task<> call(ProcedureId id);

} // namespace frame
