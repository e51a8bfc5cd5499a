#pragma once
// Keeping windows where the user can reach them: a stored or hand-edited place must never put a
// window, or its title bar, out of reach.
#include "toolkit/screen/rect.h"

#include <QMargins>
#include <QRect>

class QWidget;

namespace rt {

// The place a window takes so that all of it lies inside the area: its size is first cut to the
// area's, then the place is moved inside. Any unit, as long as both are given in it; a size below
// 1 counts as 1. An empty area leaves the place as it is.
Rect reachablePlace(const Rect& wanted, const Rect& area);

// The screen's area that windows may take (without panels and docks), of the screen the rectangle
// lies on, else of the window's screen, else of the primary one. Pixels.
QRect availableArea(const QRect& wanted, const QWidget* window);

// The title bar and borders the window manager puts round a top-level widget. Until it has framed
// the widget (it does so a moment after the first show), those of another framed top-level of
// the program, else the style's title bar and frame.
QMargins decorationOf(const QWidget* window);

} // namespace rt
