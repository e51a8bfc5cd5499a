#include "app/procedures/windows/browse_windows.h"

namespace windows {

using namespace rt::def;
namespace b = browse_buttons;

// No help context: F1 opens the help at its contents.
const rt::WindowDef VND_ROLO_RPT_FIL_BROWSEWINDOW = browseWindow(
    "VND_ROLO_RPT_FIL$BROWSEWINDOW", "Print Rolodex Card For One Vendor", {0, 0, 247, 130}, "", "",
    {
        list(BrowseList, {5, 5, 235, 100}, "16L|~ID~@s4@140L|~Name~@s35@140L|~Contact~@s35@")
            .status("Browsing Records")
            .grows(),
        b::insert(5, 110).hidden(),
        b::change(151, 110, "&Print"),
        b::remove(6, 110).hidden(),
        b::select(6, 110).hidden(),
        b::close(200, 110),
    });

} // namespace windows
