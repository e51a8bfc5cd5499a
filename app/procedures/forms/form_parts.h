#pragma once
// What the forms' window definitions share: the window itself, and the one-field windows of the
// category and make forms.
#include "toolkit/windows/window_def.h"

#include <string>

namespace windows {

// A form's window in "Times New Roman" 9 points, of a fixed size.
rt::WindowDef formWindow(std::string name, rt::WindowKind kind, std::string title, rt::Rect place,
                         std::string helpContext);

// Cat_Form and Make_Form: a bold prompt and its entry, then OK, Cancel and the status line in a
// row along the bottom.
struct OneFieldForm {
    std::string name, title;
    rt::Rect place;
    std::string prompt;
    rt::Rect promptAt, entryAt;
    std::string picture;
};
rt::WindowDef oneFieldFormWindow(const OneFieldForm& form);

} // namespace windows
