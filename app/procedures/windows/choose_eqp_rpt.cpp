/*
 * Describes the window in which the equipment report's format, sort order and optional filter are
 * chosen. Two option boxes hold the radio buttons, and a check box stands above the filter row.
 * That row holds three sets of controls, for category, make and vendor, all of which start hidden.
 */
#include "app/procedures/windows/report_windows.h"

namespace windows {

using namespace rt::def;

// The three filter prompts share the place 31, 86 and the three entries 63, 86, so only one set
// can be shown at a time without overlapping. Each lookup button stands clear of its own entry: at
// 88 after 4 characters, 126 after 15, 151 after 20. List order is not number order here: the
// category prompt, 11, follows the check box, 8.
const rt::WindowDef CHOOSE_EQP_RPT_WINDOW = {
    .name = "CHOOSE_EQP_RPT$WINDOW",
    .kind = rt::WindowKind::MdiChild,
    .title = "Equipment Report Options",
    .place = rt::Rect{36, 9, 185, 135},
    .font = {"Times New Roman", 9},
    .helpContext = "~IDH_EQUIPREPSEL",
    .controls =
        {
            option(ChooseFormat, {6, 5, 157, 24}, "Format"),
            radio(ChooseDetail, {50, 14}, "Detail").bold(),
            radio(ChoosePackingList, {101, 14}, "Packing List").bold(),
            option(ChooseSort, {6, 34, 157, 24}, "Sort Order"),
            radio(ChooseByCategory, {13, 43}, "Category").bold(),
            radio(ChooseByMake, {63, 43}, "Make").bold(),
            radio(ChooseByVendor, {107, 43}, "Vendor").bold(),
            checkBox(ChooseFilter, {58, 68}, "Filter Report").bold(),
            prompt(ChooseCategoryPrompt, {31, 86}, "Filter:").bold().hidden(),
            prompt(ChooseMakePrompt, {31, 86}, "Filter:").bold().hidden(),
            prompt(ChooseVendorPrompt, {31, 86}, "Filter:").bold().hidden(),
            entry(ChooseCategoryEntry, {63, 86}, "s15").hidden(),
            entry(ChooseMakeEntry, {63, 86}, "s20").hidden(),
            entry(ChooseVendorEntry, {63, 86}, "s4").hidden(),
            button(ChooseCategoryButton, {126, 86, 12, 12}, "...")
                .named("Category lookup")
                .hidden(),
            button(ChooseMakeButton, {151, 86, 12, 12}, "...").named("Make lookup").hidden(),
            button(ChooseVendorButton, {88, 86, 12, 12}, "...").named("Vendor lookup").hidden(),
            string(ChooseVendorName, {107, 86, 0, 10}, "s22").hidden(),
            button(ChooseOk, {14, 111, 35, 14}, "OK"),
            button(ChooseCancel, {134, 111, 36, 14}, "Cancel"),
        },
};

} // namespace windows
