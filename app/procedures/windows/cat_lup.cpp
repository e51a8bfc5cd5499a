/*
 * Describes the lookup window that lists categories in a single 15-character column, with the
 * shared browse buttons below it.
 */
#include "app/procedures/windows/browse_windows.h"

namespace windows {

using namespace rt::def;
namespace b = browse_buttons;

// The buttons stand in two columns, at 6 and 54, with Close on its own row midway between them at
// 30.
const rt::WindowDef CAT_LUP_BROWSEWINDOW =
    browseWindow("CAT_LUP$BROWSEWINDOW", "Catagery Records", {51, 4, 102, 159}, "", "~IDH_LOOKUPS",
                 {
                     list(BrowseList, {18, 5, 67, 100}, "60L@s15@")
                         .named("Category")
                         .status("Catagory Records Records")
                         .grows(),
                     b::insert(6, 110),
                     b::change(54, 110),
                     b::remove(6, 125),
                     b::select(54, 125),
                     b::close(30, 144),
                 });

} // namespace windows
