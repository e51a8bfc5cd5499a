/*
 * Lays out the window that browses one vendor's equipment by category, make and model: a vendor
 * drop list above the record list, with View and Close below.
 */
#include "app/procedures/windows/browse_windows.h"

namespace windows {

using namespace rt::def;
namespace b = browse_buttons;

// Insert, remove and select stay among the controls but hidden, so only View and Close show.
const rt::WindowDef VEND_XREF_BRW_BROWSEWINDOW = browseWindow(
    "VEND_XREF_BRW$BROWSEWINDOW", "Vendor Equipment Cross Reference", {14, 4, 292, 150}, "XREF.ICO",
    "~IDH_USEVENDORXREF",
    {
        dropListOfRows(XrefVendors, {18, 6, 126, 14}, "140L|~Name~@s35@16L|~Vendorid~@s4@")
            .named("Vendor"),
        list(BrowseList, {6, 24, 271, 100},
             "60L|~Category~C@s15@?80L|~Make~C@s20@83L|~Model~C@s20@5R~Total~C@n10.2@")
            .status("Equipment Records By Catagory")
            .grows(),
        b::insert(22, 129).hidden(),
        b::change(94, 130, "&View"),
        b::remove(19, 130).hidden(),
        b::select(19, 130).hidden(),
        b::close(145, 130),
    });

} // namespace windows
