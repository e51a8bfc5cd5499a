/*
 * Describes the lookup window that lists makes in one column, with Close centred at 34 between the
 * button columns at 10 and 58.
 */
#include "app/procedures/windows/browse_windows.h"

namespace windows {

using namespace rt::def;
namespace b = browse_buttons;

const rt::WindowDef MAKE_LUP_BROWSEWINDOW = browseWindow(
    "MAKE_LUP$BROWSEWINDOW", "Make Records", {51, 4, 105, 159}, "", "~IDH_LOOKUPS",
    {
        list(BrowseList, {19, 5, 69, 100}, "60L@s15@").named("Make").status("Make Records").grows(),
        b::insert(10, 110),
        b::change(58, 110),
        b::remove(10, 125),
        b::select(58, 125),
        b::close(34, 146),
    });

} // namespace windows
