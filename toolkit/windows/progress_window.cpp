/*
 * Describes, as plain data, a small window with a message, a bar drawn as overlapping boxes, a
 * percentage and a Cancel button; Window::create can build a live window from it.
 */
#include "toolkit/windows/progress_window.h"

namespace rt {

WindowDef progressWindow(std::string name, std::string title) {
    // The platform places the window, so only the size in its place counts, not the 0, 0 corner.
    // The grey track and the red bar share one rectangle and controls are built in list order, so
    // the bar must come after the track to cover it. At 100 units wide, 50% is a width of 50.
    return {
        .name = std::move(name),
        .kind = WindowKind::Ordinary,
        .title = std::move(title),
        .place = Rect{0, 0, 142, 59},
        .placedByPlatform = true,
        .font = {"Times New Roman", 9},
        .timer = 1,
        .controls =
            {
                ControlDef{.number = ProgressMessage,
                           .kind = ControlKind::Text,
                           .place = {0, 3, 141, 10},
                           .attrs = AttrCentred},
                ControlDef{.kind = ControlKind::Box,
                           .place = {15, 15, 111, 12},
                           .attrs = AttrBorder,
                           .fill = Color{255, 255, 255}},
                ControlDef{.kind = ControlKind::Box,
                           .place = {21, 18, 100, 6},
                           .attrs = AttrBorder,
                           .fill = Color{192, 192, 192}},
                ControlDef{.number = ProgressBar,
                           .kind = ControlKind::Box,
                           .place = {21, 18, 100, 6},
                           .fill = Color{255, 0, 0}},
                ControlDef{.number = ProgressPercent,
                           .kind = ControlKind::Text,
                           .place = {0, 30, 141, 10},
                           .attrs = AttrCentred},
                ControlDef{.number = ProgressCancel,
                           .kind = ControlKind::Button,
                           .place = {45, 42, 50, 15},
                           .text = "Cancel"},
            },
    };
}

} // namespace rt
