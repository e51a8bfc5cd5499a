// What every browse window shares: its kind, font and growth, and its five buttons.
#include "app/procedures/browses/browse_window.h"

namespace windows {
namespace browse_buttons {

namespace {
// The number, not the text, ties a button to its slot in StandardControls, so a button shown under
// another text still does its slot's work.
rt::ControlDef button(int number, int x, int y, const char* text, rt::Key key) {
    return rt::def::button(number, {x, y, 40, 12}, text).key(key);
}
} // namespace

rt::ControlDef insert(int x, int y) {
    return button(BrowseInsert, x, y, "&Insert", rt::KeyInsert);
}
// "&View" and "&Print" replace the text alone; the number BrowseChange and Ctrl+Enter stay the
// same.
rt::ControlDef change(int x, int y, const char* text) {
    return button(BrowseChange, x, y, text, rt::KeyCtrlEnter);
}
rt::ControlDef remove(int x, int y) {
    return button(BrowseDelete, x, y, "&Delete", rt::KeyDelete);
}
rt::ControlDef select(int x, int y) {
    return button(BrowseSelect, x, y, "&Select", rt::KeyEnter);
}
// Built without the helper above because Close gets no key.
rt::ControlDef close(int x, int y) {
    return rt::def::button(BrowseClose, {x, y, 40, 12}, "Close");
}

} // namespace browse_buttons

rt::ControlDef findPrompt() {
    return rt::def::prompt(0, {152, 110}, "Find:").bold();
}

// Fixed for windows whose locator row is at 110: the entry ends at 176 + 100 = 276, flush with the
// equipment lists, 5 + 271.
rt::ControlDef findEntry() {
    return rt::def::entry(BrowseFind, {176, 110, 100, 0}, "s40")
        .asTyped()
        .status("Find in any field (Ctrl+F); Esc shows every record");
}

// The list is taken by value and moved into the definition; the designators must keep the order of
// WindowDef's members.
rt::WindowDef browseWindow(const char* name, const char* title, rt::Rect at, const char* icon,
                           const char* helpContext, std::vector<rt::ControlDef> controls) {
    return {
        .name = name,
        .kind = rt::WindowKind::MdiChild,
        .title = title,
        .place = at,
        .font = {"Times New Roman", 9},
        .icon = icon,
        .helpContext = helpContext,
        .resizable = true,
        .maximizeBox = true,
        .controls = std::move(controls),
    };
}

} // namespace windows
