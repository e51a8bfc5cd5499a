/*
 * Shows the logo window and handles its events until it closes. Timer events advance a tick count
 * local to each run and hand it to the shared animation step, so reopening the window plays the
 * animation from the start. Ok records the response before it posts the close.
 */
#include "resources/windows/logo_windows.h"
#include "shell/frame/procedure.h"
#include "shell/logo_animation.h"
#include "shell/procedures.h"

namespace shell {

using namespace windows;

rt::Task<> About() {
    frame::Procedure proc("About");
    rt::Window& window = proc.createWindow(ABOUT_WINDOW);
    co_await proc.run([&]() -> rt::Task<> {
        proc.begin();
        proc.showWindow();
        // Raised before it is passed on: the first timer event is tick 1, the first one that shows
        // a picture.
        std::int32_t ticks = 0;
        while (co_await window.nextEvent()) {
            switch (window.event()) {
            case rt::EventKind::OpenWindow:
                proc.windowEvent();
                window.select(LogoTitle);
                break;
            case rt::EventKind::Timer:
                // The animation settles at tick 4; the timer runs on.
                stepLogoAnimation(window, ++ticks, AboutSettledLogo);
                break;
            case rt::EventKind::Accepted:
                if (window.control() == AboutOk) {
                    proc.ProcResponse = frame::ResponseCancelled;
                    window.postClose();
                }
                break;
            default:
                proc.windowEvent();
                break;
            }
        }
    });
}

} // namespace shell
