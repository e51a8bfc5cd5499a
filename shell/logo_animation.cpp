/*
 * Turns a tick number into changes of what the logo window shows. A step hides only the frame
 * shown just before it, so the caller must count up from 1 without skipping: a missed tick 2 would
 * leave LogoFrame1 visible.
 */
#include "shell/logo_animation.h"

#include "resources/windows/logo_windows.h"

namespace shell {

using namespace windows;

void stepLogoAnimation(rt::Window& window, std::int32_t tick, int settledLogo) {
    switch (tick) {
    case 1:
        window.setControlHidden(LogoFrame1, false);
        break;
    case 2:
        window.setControlHidden(LogoFrame1, true);
        window.setControlHidden(LogoFrame2, false);
        break;
    case 3:
        window.setControlHidden(LogoFrame2, true);
        window.setControlHidden(LogoFrame3, false);
        break;
    case 4:
        window.setControlHidden(LogoFrame3, true);
        window.setControlHidden(settledLogo, false);
        window.setControlHidden(LogoWordmark, false);
        break;
    default:
        break;
    }
}

} // namespace shell
