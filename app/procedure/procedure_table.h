#pragma once
// Every procedure of the system, reached through one table instead of by linking: an engine names
// the procedure it calls (a browse its update form, a form its lookups, the options window its
// reports) by its id, and the procedures target wires the ids to the procedures at start-up. So
// no engine links another, and nothing links upward.
//
//     if (procedure::isWired(procedure::ProcedureId::Equip_Form)) ...   // else its button stays
//     disabled procedure::CallRequest = procedure::RequestInsert; co_await
//     procedure::call(procedure::ProcedureId::Equip_Form);
//
// The procedures are listed once, in procedure_list.h. A procedure not built yet has no entry:
// callers keep what would start it disabled, as the frame's menu does; nothing stands in for it.
#include "app/procedure/procedure_list.h"
#include "toolkit/procedures/scheduler.h"
#include "toolkit/procedures/task.h"

#include <cstddef>
#include <string_view>

namespace procedure {

#define BRINDLE_PROCEDURE_ID(ns, name) name,
enum class ProcedureId { BRINDLE_PROCEDURES(BRINDLE_PROCEDURE_ID) };
#undef BRINDLE_PROCEDURE_ID

#define BRINDLE_PROCEDURE_ONE(ns, name) +1
inline constexpr std::size_t ProcedureCount = 0 BRINDLE_PROCEDURES(BRINDLE_PROCEDURE_ONE);
#undef BRINDLE_PROCEDURE_ONE

// The procedure's name as the system spells it ("Equ_Cat_Brw"), also its BRD.INI section.
std::string_view procedureName(ProcedureId id);

// Wires a procedure into the table (an empty entry unwires it).
void wire(ProcedureId id, rt::ProcedureEntry entry);
// The procedure's entry, empty while it is not wired.
rt::ProcedureEntry entry(ProcedureId id);
bool isWired(ProcedureId id);

// Calls the procedure synchronously on the caller's chain (rt::call): the caller's windows are
// inert meanwhile and the caller gets a gained-focus event after. A procedure not wired is not
// called and CallResponse is left as it is.
rt::Task<> call(ProcedureId id);

} // namespace procedure
