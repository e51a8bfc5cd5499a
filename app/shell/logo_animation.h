#pragma once
// What the splash and about windows share: the logo window procedure with its animation of three
// frames settling into the logo, and the hooks by which each adds its own handling.
#include "app/procedure/procedure.h"
#include "toolkit/procedures/task.h"
#include "toolkit/windows/window.h"

#include <cstdint>
#include <functional>

namespace shell {

// Shows what tick `tick` of the animation shows; ticks past 4 change nothing.
void stepLogoAnimation(rt::Window& window, std::int32_t tick, int settledLogo);

struct LogoProcedure {
    const char* name; // the procedure, and its BRD.INI section
    const rt::WindowDef& window;
    int settledLogo; // the control number of "QXLOGO1.WMF" in that window
    std::function<void(rt::Window&, std::int32_t tick)> afterTick;
    std::function<void(procedure::Procedure&, rt::Window&)> accepted;
};

// Runs the procedure: window shown at its place, the focus on the title, ticking until closed.
rt::Task<> runLogoProcedure(const LogoProcedure& logo);

} // namespace shell
