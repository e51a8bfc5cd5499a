#pragma once
// EQUIP_FORM$FORMWINDOW: the equipment form's controls and what its window shows.
#include "toolkit/windows/window_def.h"

namespace windows {

// Equip_Form, in control order.
enum EquipFormControl : int {
    EquipCategoryPrompt = 1,
    EquipCategory = 2,
    EquipCategoryLookup = 3, // "..."
    EquipVendorPrompt = 4,
    EquipVendor = 5,
    EquipVendorLookup = 6,
    EquipVendorName = 7,
    EquipMakePrompt = 8,
    EquipMake = 9,
    EquipModelPrompt = 10,
    EquipModel = 11,
    EquipMakeLookup = 12,
    EquipDatePrompt = 13,
    EquipDate = 14,
    EquipPaymentPrompt = 15,
    EquipPayment = 16, // drop list of the payment methods
    EquipSerialPrompt = 17,
    EquipSerial = 18,
    EquipDescriptionPrompt = 19,
    EquipDescription = 20,
    EquipCostGroup = 21,
    EquipCostPrompt = 22,
    EquipCost = 23,
    EquipCountPrompt = 24,
    EquipCount = 25,
    EquipTotalPrompt = 26,
    EquipTotal = 27,
    EquipNotes = 28,
    EquipNotesPrompt = 29,
    EquipOk = 30,
    EquipCancel = 31,
    EquipStatus = 32,
    // The item's pictures and documents, below the rest.
    EquipPicturesPrompt = 33,
    EquipPictures = 34, // the strip of thumbnails
    EquipPictureAdd = 35,
    EquipPictureRemove = 36,
    EquipPictureShow = 37,
};

// The payment methods of the drop list, in list order.
inline constexpr const char* PaymentMethods = "Cash|Check|AmEx|MC|Visa|P.O.|M.O.|Other";

// The cost each and the total show every value their fields hold: the cost's 7 digits with its
// sign (-99999.99), the total's 13. (The fields' own pictures, "n7.2" and "n10.2", show less.)
inline constexpr const char* CostPicture = "n9.2";
inline constexpr const char* TotalPicture = "n15.2";

// EQUIP_FORM$FORMWINDOW as a value, for the view's window that is made from it.
rt::WindowDef equipFormWindow();
extern const rt::WindowDef EQUIP_FORM_FORMWINDOW;

} // namespace windows
