/*
 * Describes the equipment browse that leads with the category. The list, a locator entry and a row
 * of shared browse buttons are laid out from top to bottom, and the shared find controls close the
 * list.
 */
#include "app/procedures/windows/browse_windows.h"

namespace windows {

using namespace rt::def;
namespace b = browse_buttons;

// The locator takes the same 15 characters as the first column, the category, so a change to one
// picture calls for the other. Its prompt has number 0, as it has no control number of its own.
const rt::WindowDef EQU_CAT_BRW_BROWSEWINDOW =
    browseWindow("EQU_CAT_BRW$BROWSEWINDOW", "Equipment by Category", {1, -1, 292, 150},
                 "CAMERA.ICO", "~IDH_ADDEQUIPRECS",
                 {
                     list(BrowseList, {5, 5, 271, 100},
                          "60L|~Category~C@s15@?80L|~Make~C@s20@83L|~Model~C@s20@5R~Total~C@n10.2@")
                         .status("Equipment Records By Catagory")
                         .grows(),
                     prompt(0, {19, 110}, "Category:").bold(),
                     entry(BrowseLocator, {60, 110}, "s15").status("Locate Catagory"),
                     b::insert(22, 129),
                     b::change(67, 129),
                     b::remove(111, 129),
                     b::select(162, 129),
                     b::close(217, 129),
                     findPrompt(),
                     findEntry(),
                 });

} // namespace windows
