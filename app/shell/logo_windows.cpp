/*
 * Builds the designs of the splash and About windows from one function, so that a change of layout
 * reaches both. The withButton flag decides whether the button is there, how the controls after it
 * are numbered and whether the window stays in front. The logo pictures all start hidden, and
 * stepLogoAnimation reveals them by the numbers given here, which must therefore agree with
 * LogoControl.
 */
#include "app/shell/logo_windows.h"

namespace windows {
namespace {

using rt::ControlDef;
using rt::ControlKind;

constexpr rt::Color Red{255, 0, 0};

// The two windows differ only in the button and the numbers after it.
rt::WindowDef logoWindow(const char* name, bool withButton) {
    // With the button at 15, the ownership line is 16 and the settled logo 17; without it they
    // move down to 15 and 16, as the Splash names in LogoControl expect.
    const int afterButton = withButton ? 16 : 15;
    rt::WindowDef def{
        .name = name,
        .kind = rt::WindowKind::Ordinary,
        .title = "",
        .place = rt::Rect{55, 23, 260, 152},
        .font = {"Times New Roman", 9},
        .helpContext = "~IDH_ABOUT",
        .timer = 50,
        .minimizeBox = false,        // a picture to look at, not a window to keep
        .staysInFront = !withButton, // the splash, over the frame that appears while it is up
    };
    auto& c = def.controls;
    c.push_back({.number = LogoTitle,
                 .kind = ControlKind::Text,
                 .place = {12, 0, 0, 0},
                 .text = "Brindle For Windows Ver 5.0",
                 .font = {"", 14, true}});
    // The three frames and the wordmark share a bottom edge at 63, where the rule is drawn: 56+7,
    // 51+12, 44+19 and 39+24. The logo thus seems to grow upwards from the rule; a picture of
    // another height needs its top moved to match.
    c.push_back({.number = LogoFrame1,
                 .kind = ControlKind::Picture,
                 .place = {64, 56, 7, 7},
                 .picture = "QXLOGO2.WMF",
                 .attrs = rt::AttrHidden});
    c.push_back({.number = LogoWordmark,
                 .kind = ControlKind::Picture,
                 .place = {64, 39, 24, 24},
                 .picture = "QXLOGO5.WMF",
                 .attrs = rt::AttrHidden});
    c.push_back({.number = LogoFrame3,
                 .kind = ControlKind::Picture,
                 .place = {65, 44, 19, 19},
                 .picture = "QXLOGO4.WMF",
                 .attrs = rt::AttrHidden});
    c.push_back({.number = LogoFrame2,
                 .kind = ControlKind::Picture,
                 .place = {64, 51, 12, 12},
                 .picture = "QXLOGO3.WMF",
                 .attrs = rt::AttrHidden});
    c.push_back({.number = LogoRule,
                 .kind = ControlKind::Box,
                 .place = {60, 63, 127, 3},
                 .fill = rt::Color{0, 0, 0}});
    const char* address[] = {
        "Brindle Software, 18 Lantern Row",
        "Portland, OR 97205",
        "Support: (503) 555-0142",
        "support@brindle.example",
    };
    const int lineY[] = {91, 101, 111, 122};
    // The four lines take numbers 11 to 14, right up to the 15 that follows. A fifth would need a
    // third kind of shift in the later numbers, besides its own entry in lineY.
    for (int i = 0; i < 4; ++i)
        c.push_back({.number = LogoAddress1 + i,
                     .kind = ControlKind::Text,
                     .place = {60, lineY[i], 0, 0},
                     .text = address[i],
                     .font = {"", 13, true}});
    if (withButton)
        c.push_back({.number = AboutOk,
                     .kind = ControlKind::Button,
                     .place = {209, 126, 40, 14},
                     .text = "&Ok",
                     .attrs = rt::AttrDefault});
    c.push_back({.number = afterButton,
                 .kind = ControlKind::Text,
                 .place = {36, 142, 0, 0},
                 .text = "Copyright 2026 Brindle Software. All rights reserved.",
                 .font = {"", 0, false, Red}});
    // Lies over the area of the animation frames and stays hidden until tick 4, when LogoFrame3
    // goes. Its number differs between the windows, which is why the animation takes it as
    // settledLogo.
    c.push_back({.number = afterButton + 1,
                 .kind = ControlKind::Picture,
                 .place = {100, 45, 71, 17},
                 .picture = "QXLOGO1.WMF",
                 .attrs = rt::AttrHidden});
    return def;
}

} // namespace

// Filled by a function call while the program starts, so static initialisers in other source files
// can't count on finding them built.
const rt::WindowDef SPLASH_WINDOW = logoWindow("SPLASH$WINDOW", false);
const rt::WindowDef ABOUT_WINDOW = logoWindow("ABOUT$WINDOW", true);

} // namespace windows
