#pragma once
// CAT_FORM$FORMWINDOW and MAKE_FORM$FORMWINDOW, one design.
#include "toolkit/windows/window_def.h"

namespace windows {

// Cat_Form and Make_Form alike.
enum LookupFormControl : int {
    LookupFormPrompt = 1,
    LookupFormEntry = 2,
    LookupFormOk = 3,
    LookupFormCancel = 4,
    LookupFormStatus = 5,
};

extern const rt::WindowDef CAT_FORM_FORMWINDOW;
extern const rt::WindowDef MAKE_FORM_FORMWINDOW;

} // namespace windows
