#pragma once
// The logo animation the splash and about windows share: three frames, then the settled logo.
#include "runtime/ui/window.h"

#include <cstdint>

namespace shell {

// Shows what tick `tick` of the animation shows; ticks past 4 change nothing.
void stepLogoAnimation(rt::Window& window, std::int32_t tick, int settledLogo);

} // namespace shell
