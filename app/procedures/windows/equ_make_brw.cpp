/*
 * Describes the equipment browse that leads with the make, laid out like the browse by category
 * but with the first two columns exchanged and a make locator.
 */
#include "app/procedures/windows/browse_windows.h"

namespace windows {

using namespace rt::def;
namespace b = browse_buttons;

// The locator's 20 characters match the make column's picture. It starts at 44, nearer the left
// edge than a category locator would, because its prompt "Make:" is shorter.
const rt::WindowDef EQU_MAKE_BRW_BROWSEWINDOW =
    browseWindow("EQU_MAKE_BRW$BROWSEWINDOW", "Equipment by Make", {0, 0, 292, 150}, "CAMERA.ICO",
                 "~IDH_ADDEQUIPRECS",
                 {
                     list(BrowseList, {5, 5, 271, 100},
                          "80L|~Make~C@s20@?60L|~Category~C@s15@83L|~Model~C@s20@5R~Total~C@n10.2@")
                         .status("Equipment Records By Make")
                         .grows(),
                     prompt(0, {19, 110}, "Make:").bold(),
                     entry(BrowseLocator, {44, 110}, "s20"),
                     b::insert(22, 129),
                     b::change(67, 129),
                     b::remove(111, 129),
                     b::select(162, 129),
                     b::close(217, 129),
                     findPrompt(),
                     findEntry(),
                 });

} // namespace windows
