#pragma once
// SPLASH$WINDOW and ABOUT$WINDOW: one design, the About window with an "&Ok" button.
#include "toolkit/windows/window_def.h"

namespace windows {

// Controls by number as the About window numbers them; the splash lacks the button, so its two
// last controls are one lower.
enum LogoControl : int {
    LogoTitle = 1,
    LogoFrame1 = 6,   // "QXLOGO2.WMF"
    LogoWordmark = 7, // "QXLOGO5.WMF"
    LogoFrame3 = 8,   // "QXLOGO4.WMF"
    LogoFrame2 = 9,   // "QXLOGO3.WMF"
    LogoRule = 10,
    LogoAddress1 = 11,
    AboutOk = 15,
    AboutOwnership = 16,
    AboutSettledLogo = 17, // "QXLOGO1.WMF"
    SplashOwnership = 15,
    SplashSettledLogo = 16,
};

extern const rt::WindowDef SPLASH_WINDOW;
extern const rt::WindowDef ABOUT_WINDOW;

} // namespace windows
