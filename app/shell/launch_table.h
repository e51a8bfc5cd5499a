#pragma once
// What the frame's menu items and toolbar buttons start, each on a chain of its own, by their
// procedure's id in the procedure table. An item whose procedure is not wired stays disabled.
#include "app/procedure/procedure_table.h"

#include <cstddef>
#include <span>

namespace shell {

struct Launch {
    int control;                      // menu item or toolbar button of MAIN$APPFRAME
    procedure::ProcedureId procedure; // what it starts
};

std::span<const Launch> launchTable();

// Every procedure started from the frame gets this stack.
inline constexpr std::size_t LaunchStack = 25000;

// Wires every procedure of the list (app/procedure/procedure_list.h) into the table. The program
// does it once, before it starts.
void wireProcedures();

} // namespace shell
