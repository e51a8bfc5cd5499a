/*
 * Hands the About window's description to runLogoProcedure and awaits it to the end; the one
 * reaction supplied here is to AboutOk, which sets the cancelled response and then posts the
 * window's close.
 */
#include "app/shell/logo_animation.h"
#include "app/shell/logo_windows.h"
#include "app/shell/procedures.h"

namespace shell {

using namespace windows;

rt::Task<> About() {
    // The animation settles at tick 4; the timer runs on until "&Ok".
    const LogoProcedure about{
        .name = "About",
        .window = ABOUT_WINDOW,
        .settledLogo = AboutSettledLogo,
        .afterTick = {},
        .accepted =
            [](procedure::Procedure& proc, rt::Window& window) {
                if (window.control() == AboutOk) {
                    proc.ProcResponse = procedure::ResponseCancelled;
                    window.postClose();
                }
            },
    };
    co_await runLogoProcedure(about);
}

} // namespace shell
