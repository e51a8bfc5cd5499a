#include "app/procedures/windows/form_parts.h"
#include "app/procedures/windows/form_windows.h"

namespace windows {

// Make_Form extends the title with the make it updates.
const rt::WindowDef MAKE_FORM_FORMWINDOW = oneFieldFormWindow({
    .name = "MAKE_FORM$FORMWINDOW",
    .title = "Update Make",
    .place = {59, 3, 225, 56},
    .prompt = "Make:",
    .promptAt = {63, 10, 20, 10},
    .entryAt = {88, 10},
    .picture = "s20",
});

} // namespace windows
