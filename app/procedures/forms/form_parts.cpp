/*
 * Builds window definitions as plain values: formWindow fills in the frame and font, and
 * oneFieldFormWindow adds five controls to it, placed by the caller's rectangles and a fixed
 * bottom row.
 */
#include "app/procedures/forms/form_parts.h"

#include "app/procedures/forms/lookup_forms.h"

namespace windows {

using namespace rt::def;

rt::WindowDef formWindow(std::string name, rt::WindowKind kind, std::string title, rt::Rect place,
                         std::string helpContext) {
    return {
        .name = std::move(name),
        .kind = kind,
        .title = std::move(title),
        .place = place,
        .font = {"Times New Roman", 9},
        .helpContext = std::move(helpContext),
    };
}

rt::WindowDef oneFieldFormWindow(const OneFieldForm& form) {
    rt::WindowDef def =
        formWindow(form.name, rt::WindowKind::MdiChild, form.title, form.place, "~IDH_LOOKUPS");
    // The bottom row is fixed at y 36 with gaps of 5: OK ends at 52, Cancel runs from 57 to 97,
    // the status starts at 102.
    def.controls = {
        prompt(LookupFormPrompt, form.promptAt, form.prompt).bold(),
        entry(LookupFormEntry, form.entryAt, form.picture),
        button(LookupFormOk, {12, 36, 40, 12}, "OK"),
        button(LookupFormCancel, {57, 36, 40, 12}, "Cancel"),
        string(LookupFormStatus, {102, 36}, "S40"),
    };
    return def;
}

} // namespace windows
