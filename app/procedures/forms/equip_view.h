#pragma once
// EQUIP_VIEW$FORMWINDOW, made from the equipment form's window.
#include "app/procedures/forms/equip_form.h"
#include "toolkit/windows/window_def.h"

namespace windows {

// Equip_View: Equip_Form's controls without the three "..." buttons (nor Add and Remove of the
// pictures), numbered on in the same
// order; a read-only copy of the payment method stands in for the drop list, and "Ok" where
// Cancel stands.
constexpr int viewNumber(EquipFormControl control) {
    int number = control;
    for (int dropped : {EquipCategoryLookup, EquipVendorLookup, EquipMakeLookup, EquipPictureAdd,
                        EquipPictureRemove})
        if (dropped < control)
            --number;
    return number;
}

enum EquipViewControl : int {
    ViewCategory = viewNumber(EquipCategory),
    ViewVendor = viewNumber(EquipVendor),
    ViewVendorName = viewNumber(EquipVendorName),
    ViewMake = viewNumber(EquipMake),
    ViewModel = viewNumber(EquipModel),
    ViewDate = viewNumber(EquipDate),
    ViewPaymentPrompt = viewNumber(EquipPaymentPrompt),
    ViewPayment = viewNumber(EquipPayment), // the 17-character copy of KIT:PAYMENTMETHOD
    ViewSerial = viewNumber(EquipSerial),
    ViewDescription = viewNumber(EquipDescription),
    ViewCost = viewNumber(EquipCost),
    ViewCount = viewNumber(EquipCount),
    ViewTotal = viewNumber(EquipTotal),
    ViewNotes = viewNumber(EquipNotes),
    ViewOk = viewNumber(EquipOk),         // "OK", hidden
    ViewDone = viewNumber(EquipCancel),   // "Ok", as Equip_Form's Cancel
    ViewStatus = viewNumber(EquipStatus), // hidden
    ViewPicturesPrompt = viewNumber(EquipPicturesPrompt),
    ViewPictures = viewNumber(EquipPictures), // the strip, to look at: no Add or Remove
    ViewPictureShow = viewNumber(EquipPictureShow),
};

extern const rt::WindowDef EQUIP_VIEW_FORMWINDOW;

} // namespace windows
