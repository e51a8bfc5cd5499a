#pragma once
// The windows of the reports: the progress window every report procedure shows, the preview
// REPORTPREVIEW$WINDOW and the options window CHOOSE_EQP_RPT$WINDOW.
#include "app/procedures/windows/main_windows.h"
#include "toolkit/windows/window_def.h"

namespace windows {

// The report procedures' progress window: the frame's progress window (its controls are
// numbered as ProgressControl says), titled "Progress..." until the run sets its title.
extern const rt::WindowDef REPORT_PROGRESSWINDOW;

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

// The options window of the equipment reports.
enum ChooseControl : int {
    ChooseFormat = 1,
    ChooseDetail = 2,
    ChoosePackingList = 3,
    ChooseSort = 4,
    ChooseByCategory = 5,
    ChooseByMake = 6,
    ChooseByVendor = 7,
    ChooseFilter = 8,
    ChooseMakeButton = 9,
    ChooseVendorName = 10,
    ChooseCategoryPrompt = 11,
    ChooseMakePrompt = 12,
    ChooseVendorPrompt = 13,
    ChooseCategoryEntry = 14,
    ChooseMakeEntry = 15,
    ChooseVendorEntry = 16,
    ChooseVendorButton = 17,
    ChooseCategoryButton = 18,
    ChooseOk = 19,
    ChooseCancel = 20,
};

extern const rt::WindowDef CHOOSE_EQP_RPT_WINDOW;

} // namespace windows
