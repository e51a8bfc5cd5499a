#pragma once
// The windows of the browses and lookups: EQU_CAT_BRW$BROWSEWINDOW and the six others. Each is
// an MDI child in "Times New Roman" 9 that the user may enlarge; its list grows with it.
#include "app/browse/settings.h"
#include "toolkit/windows/window_def.h"

namespace windows {

// Every browse window numbers its controls alike; a window lacks those it does not have.
enum BrowseControl : int {
    BrowseList = 1,    // the list of records
    BrowseLocator = 2, // the locator entry under the list
    BrowseInsert = 3,
    BrowseChange = 4, // the Change slot: "&Change", "&View" or "&Print"
    BrowseDelete = 5,
    BrowseSelect = 6,
    BrowseClose = 7,
    XrefVendors = 8, // the cross-reference's vendor drop list
    BrowseFind = 9,  // the equipment browses' find entry
};

// The buttons of a browse, 40 by 12 at their place, each with its own hot key.
namespace browse_buttons {
rt::ControlDef insert(int x, int y);
rt::ControlDef change(int x, int y, const char* text = "&Change");
rt::ControlDef remove(int x, int y);
rt::ControlDef select(int x, int y);
rt::ControlDef close(int x, int y);
} // namespace browse_buttons

// The find entry of the equipment browses, with its prompt, right of the locator.
rt::ControlDef findPrompt();
rt::ControlDef findEntry();

// A browse window of the common kind: an MDI child in "Times New Roman" 9 that may be enlarged.
rt::WindowDef browseWindow(const char* name, const char* title, rt::Rect at, const char* icon,
                           const char* helpContext, std::vector<rt::ControlDef> controls);

extern const rt::WindowDef EQU_CAT_BRW_BROWSEWINDOW;
extern const rt::WindowDef EQU_MAKE_BRW_BROWSEWINDOW;
extern const rt::WindowDef VEND_BRW_BROWSEWINDOW;
extern const rt::WindowDef CAT_LUP_BROWSEWINDOW;
extern const rt::WindowDef MAKE_LUP_BROWSEWINDOW;
extern const rt::WindowDef VND_ROLO_RPT_FIL_BROWSEWINDOW;
extern const rt::WindowDef VEND_XREF_BRW_BROWSEWINDOW;

} // namespace windows

// The controls of the browse windows as the engine knows them.
namespace browse {

inline constexpr Controls StandardControls{
    .list = windows::BrowseList,
    .locator = windows::BrowseLocator,
    .insert = windows::BrowseInsert,
    .change = windows::BrowseChange,
    .remove = windows::BrowseDelete,
    .select = windows::BrowseSelect,
    .close = windows::BrowseClose,
};

// The equipment browses': the standard ones and the find entry.
inline constexpr Controls FindControls = [] {
    Controls c = StandardControls;
    c.find = windows::BrowseFind;
    return c;
}();

} // namespace browse
