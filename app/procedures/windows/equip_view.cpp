#include "app/procedures/windows/form_windows.h"

#include <algorithm>

namespace windows {
namespace {

// The form's window without its lookup buttons, every field read-only, the payment method as a
// read-only copy, "Ok" in Cancel's place, and OK and the status line hidden.
rt::WindowDef equipViewWindow() {
    const rt::WindowDef form = equipFormWindow();
    rt::WindowDef view = form;
    view.name = "EQUIP_VIEW$FORMWINDOW";
    view.title = "View Equipment Record";
    view.helpContext = "~IDH_EQUIPVIEWFORM";
    view.controls.clear();
    for (rt::ControlDef c : form.controls) {
        if (c.number == EquipCategoryLookup || c.number == EquipVendorLookup ||
            c.number == EquipMakeLookup || c.number == EquipPictureAdd ||
            c.number == EquipPictureRemove)
            continue;
        if (c.kind == rt::ControlKind::Entry || c.kind == rt::ControlKind::MultiLine)
            c = c.readOnly();
        switch (c.number) {
        case EquipVendorName:
            c.place.x = 82;
            break;
        case EquipPaymentPrompt:
            c.place.x = 151;
            break;
        case EquipPayment:
            c = rt::def::entry(0, c.place, "s5").readOnly();
            break;
        case EquipOk:
        case EquipStatus:
            c = c.hidden();
            break;
        case EquipCancel:
            c.text = "Ok";
            break;
        default:
            break;
        }
        c.number = int(view.controls.size()) + 1;
        view.controls.push_back(c);
    }
    return view;
}

} // namespace

const rt::WindowDef EQUIP_VIEW_FORMWINDOW = equipViewWindow();

} // namespace windows
