/*
 * Describes the two windows of the CSV exchange. One offers a single choice of what to export; the
 * other previews an import line by line before it is carried out. Each has a default button for
 * going ahead and a Cancel button.
 */
#include "app/procedures/windows/exchange_windows.h"

namespace windows {

using namespace rt::def;

// The radio buttons stand 13 units apart, from 16 to 81, in a box that ends at 97. Another choice
// would need a taller box, and the buttons at 104 and the window's height moved with it.
const rt::WindowDef EXPORT_CSV_WINDOW = {
    .name = "EXPORT_CSV$WINDOW",
    .kind = rt::WindowKind::MdiChild,
    .title = "Export to CSV",
    .place = rt::Rect{30, 12, 196, 126},
    .font = {"Times New Roman", 9},
    .controls =
        {
            option(ExportTable, {6, 5, 182, 92}, "File to Export"),
            radio(ExportEquipment, {14, 16}, "Equipment"),
            radio(ExportJoined, {14, 29}, "Equipment with category, make and vendor names"),
            radio(ExportCategories, {14, 42}, "Categories"),
            radio(ExportMakes, {14, 55}, "Makes"),
            radio(ExportVendors, {14, 68}, "Vendors"),
            radio(ExportPersonal, {14, 81}, "Personal Data"),
            button(ExportOk, {40, 104, 44, 14}, "&Export...").defaultButton(),
            button(ExportCancel, {112, 104, 44, 14}, "Cancel"),
        },
};

// The columns' widths, 28 + 42 + 248, add up to the list's 318, so widening one means narrowing
// another or the list. The summary line starts empty, and the list is the part that grows when the
// window is resized.
const rt::WindowDef IMPORT_CSV_WINDOW = {
    .name = "IMPORT_CSV$WINDOW",
    .kind = rt::WindowKind::MdiChild,
    .title = "Import Preview",
    .place = rt::Rect{8, 4, 330, 172},
    .font = {"Times New Roman", 9},
    .resizable = true,
    .maximizeBox = true,
    .controls =
        {
            text(ImportSummary, {6, 4, 318, 10}, ""),
            list(ImportList, {6, 16, 318, 118},
                 "28R|~Line~C@n7@42L|~Action~L@s10@248L|~Record or Reason~L@s255@")
                .status("What the import will add, change or refuse")
                .grows(),
            checkBox(ImportAddMissing, {6, 139}, "Add unknown categories, makes and vendors"),
            button(ImportOk, {206, 152, 56, 14}, "&Import").defaultButton(),
            button(ImportCancel, {268, 152, 56, 14}, "Cancel"),
        },
};

} // namespace windows
