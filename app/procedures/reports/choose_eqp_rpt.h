#pragma once
// CHOOSE_EQP_RPT$WINDOW, "Equipment Report Options": format, sort order and filter.
#include "toolkit/windows/window_def.h"

namespace windows {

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
