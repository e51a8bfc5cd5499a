/*
 * Plays the logo animation and runs the window around it for the procedure that a LogoProcedure
 * describes. The event loop counts timer events from 1 and gives the count first to
 * stepLogoAnimation and then to the afterTick hook, so the hook finds the pictures already
 * changed. Accepted events go to the accepted hook alone.
 */
#include "app/shell/logo_animation.h"

#include "app/shell/logo_windows.h"

namespace shell {

using namespace windows;

void stepLogoAnimation(rt::Window& window, std::int32_t tick, int settledLogo) {
    // A step hides just the picture shown by the step before, so the ticks must come in order:
    // tick 3 hides LogoFrame2 and would leave LogoFrame1 showing if tick 2 had been skipped.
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

rt::Task<> runLogoProcedure(const LogoProcedure& logo) {
    procedure::Procedure proc(logo.name);
    rt::Window& window = proc.createWindow(logo.window);
    // The lambda holds references into this coroutine's frame, which the co_await keeps alive
    // until the loop ends; the caller's LogoProcedure must last as long.
    co_await proc.run([&]() -> rt::Task<> {
        proc.begin();
        proc.showWindow();
        std::int32_t ticks = 0;
        while (co_await window.nextEvent()) {
            switch (window.event()) {
            case rt::EventKind::OpenWindow:
                proc.windowEvent();
                window.select(LogoTitle);
                break;
            case rt::EventKind::Timer:
                ++ticks;
                stepLogoAnimation(window, ticks, logo.settledLogo);
                // Both hooks may be left empty; calling an empty std::function would throw.
                if (logo.afterTick)
                    logo.afterTick(window, ticks);
                break;
            case rt::EventKind::Accepted:
                if (logo.accepted)
                    logo.accepted(proc, window);
                break;
            default:
                proc.windowEvent();
                break;
            }
        }
    });
}

} // namespace shell
