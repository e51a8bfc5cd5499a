#pragma once
// What the frame's menu items and toolbar buttons start, each on a thread of its own. An item
// whose procedure is not part of the program yet stays disabled.
#include "runtime/ui/threads.h"

#include <span>

namespace shell {

struct Launch {
    int control;              // menu item or toolbar button of MAIN$APPFRAME
    const char* procedure;    // its name, as in BRD.INI
    rt::ProcedureEntry entry; // empty: not available
};

std::span<const Launch> launchTable();

// Every procedure started from the frame gets this stack.
inline constexpr std::size_t LaunchStack = 25000;

} // namespace shell
