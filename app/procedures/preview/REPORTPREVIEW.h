#pragma once
// REPORTPREVIEW$WINDOW, the preview of a report's pages (app/reports/preview_call.h says how a
// report hands it its pages).
#include "toolkit/windows/window_def.h"

namespace windows {

// The preview's toolbar and client area.
enum PreviewControl : int {
    PreviewFitWidth = 1,
    PreviewFitHeight = 2,
    PreviewZoom = 3, // percent, 25 to 250 in steps of 5
    PreviewPercentSign = 4,
    PreviewFirstPage = 5,
    PreviewPrevPage = 6,
    PreviewNextPage = 7,
    PreviewLastPage = 8,
    PreviewPage = 9,    // 1 to the number of pages
    PreviewPageOf = 10, // "of  N"
    PreviewPrint = 11,
    PreviewExit = 12,
    PreviewFrame = 13, // the box round the page
    PreviewImage = 14, // the page
};
inline constexpr int PreviewToolbarHeight = 18;

extern const rt::WindowDef REPORTPREVIEW_WINDOW;

} // namespace windows
