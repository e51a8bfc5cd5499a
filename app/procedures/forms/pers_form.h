/*
 * Gives the window's layout, the field bindings and the event loop one set of control numbers; the
 * even numbers skipped up to 16 belong to prompts.
 */
#pragma once
// PERS_FORM$WINDOW: the personal data form's controls.
#include "toolkit/windows/window_def.h"

namespace windows {

enum PersFormControl : int {
    PersHeading = 1,
    PersCompany = 3,
    PersName = 5,
    PersAddress1 = 7,
    PersAddress2 = 9,
    PersCity = 11,
    PersState = 13,
    PersZipCode = 15,
    PersCountry = 17,
    PersCancel = 18,
    PersOk = 19,
};

extern const rt::WindowDef PERS_FORM_WINDOW;

} // namespace windows
