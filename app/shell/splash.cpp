/*
 * Plays the splash logo and posts ShowFrame to the main chain at a set tick, or once the logo
 * procedure has ended or thrown if that tick never came.
 */
#include "app/shell/logo_animation.h"
#include "app/shell/logo_windows.h"
#include "app/shell/procedures.h"
#include "toolkit/procedures/scheduler.h"

namespace shell {
namespace {

using namespace windows;

void postShowFrame() {
    rt::postToChain(rt::MainChain, {rt::EventKind::Notify, 0, ShowFrame});
}

} // namespace

rt::Task<> Splash() {
    // The frame must appear even when the splash is closed early or cannot open.
    bool frameSignalled = false;
    const LogoProcedure splash{
        .name = "Splash",
        .window = SPLASH_WINDOW,
        .settledLogo = SplashSettledLogo,
        .afterTick =
            [&frameSignalled](rt::Window& window, std::int32_t tick) {
                // The frame is asked for three ticks before the splash is told to close at tick 9.
                if (tick == 6) {
                    postShowFrame();
                    frameSignalled = true;
                } else if (tick == 9) {
                    window.postClose();
                }
            },
        .accepted = {},
    };
    try {
        co_await runLogoProcedure(splash);
    } catch (...) {
        // A throw after tick 6 finds the flag set, so ShowFrame is not posted a second time.
        if (!frameSignalled)
            postShowFrame();
        throw;
    }
    if (!frameSignalled)
        postShowFrame();
}

} // namespace shell
