/*
 * Plays the start-up logo and tells the main thread when to show the frame. The timer's tick count
 * drives the animation, the signal and the close; a flag owned by the outer coroutine records
 * whether the signal went out. That coroutine checks the flag on both the normal and the failing
 * way out, so the frame is signalled once.
 */
#include "resources/windows/logo_windows.h"
#include "runtime/ui/threads.h"
#include "shell/frame/procedure.h"
#include "shell/logo_animation.h"
#include "shell/procedures.h"

namespace shell {
namespace {

using namespace windows;

void postShowFrame() {
    rt::postToThread(rt::MainThread, {rt::EventKind::Notify, 0, ShowFrame});
}

rt::Task<> runSplash(bool& frameSignalled) {
    frame::Procedure proc("Splash");
    rt::Window& window = proc.createWindow(SPLASH_WINDOW);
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
                stepLogoAnimation(window, ticks, SplashSettledLogo);
                if (ticks == 6) {
                    postShowFrame();
                    // Set only after the post has returned: if posting throws, the caller still
                    // sees false and tries again.
                    frameSignalled = true;
                } else if (ticks == 9) {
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

} // namespace

rt::Task<> Splash() {
    // The frame must appear even when the splash is closed early or cannot open.
    bool frameSignalled = false;
    try {
        co_await runSplash(frameSignalled);
    } catch (...) {
        if (!frameSignalled)
            postShowFrame();
        // The failure is passed on once the frame has been signalled.
        throw;
    }
    if (!frameSignalled)
        postShowFrame();
}

} // namespace shell
