/*
 * Describes the category update window by filling in the shared one-field form: a prompt and a
 * 15-character entry on one row.
 */
#include "app/procedures/windows/form_parts.h"
#include "app/procedures/windows/form_windows.h"

namespace windows {

const rt::WindowDef CAT_FORM_FORMWINDOW = oneFieldFormWindow({
    .name = "CAT_FORM$FORMWINDOW",
    .title = "Update Category",
    .place = {57, 4, 225, 56},
    .prompt = "Category:",
    .promptAt = {69, 5},
    .entryAt = {107, 5},
    .picture = "s15",
});

} // namespace windows
