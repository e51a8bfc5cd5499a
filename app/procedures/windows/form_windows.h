#pragma once
// The update forms' windows: EQUIP_FORM$FORMWINDOW, EQUIP_VIEW$FORMWINDOW, CAT_FORM$FORMWINDOW,
// MAKE_FORM$FORMWINDOW, VEND_FORM$FORMWINDOW and PERS_FORM$WINDOW.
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

// Equip_View: Equip_Form's controls without the three "..." buttons, numbered on in the same
// order; a read-only copy of the payment method stands in for the drop list, and "Ok" where
// Cancel stands.
enum EquipViewControl : int {
    ViewCategory = 2,
    ViewVendor = 4,
    ViewVendorName = 5,
    ViewMake = 7,
    ViewModel = 9,
    ViewDate = 11,
    ViewPaymentPrompt = 12,
    ViewPayment = 13, // the 17-character copy of KIT:PAYMENTMETHOD
    ViewSerial = 15,
    ViewDescription = 17,
    ViewCost = 20,
    ViewCount = 22,
    ViewTotal = 24,
    ViewNotes = 25,
    ViewOk = 27,     // "OK", hidden
    ViewDone = 28,   // "Ok", as Equip_Form's Cancel
    ViewStatus = 29, // hidden
    ViewPicturesPrompt = 30,
    ViewPictures = 31, // the strip, to look at: no Add or Remove
    ViewPictureShow = 32,
};

// Cat_Form and Make_Form alike.
enum LookupFormControl : int {
    LookupFormPrompt = 1,
    LookupFormEntry = 2,
    LookupFormOk = 3,
    LookupFormCancel = 4,
    LookupFormStatus = 5,
};

enum VendFormControl : int {
    VendName = 2,
    VendContact = 4,
    VendAddressGroup = 5,
    VendAddress1 = 7,
    VendAddress2 = 9,
    VendCity = 11,
    VendState = 13,
    VendZipCode = 15,
    VendCountry = 17,
    VendTelephone = 19,
    VendFax = 21,
    VendEmail = 23,
    VendAccountNo = 25,
    VendOk = 26,
    VendCancel = 27,
    VendStatus = 28,
};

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

// The payment methods of the drop list, in list order.
inline constexpr const char* PaymentMethods = "Cash|Check|AmEx|MC|Visa|P.O.|M.O.|Other";

// The cost each and the total show every value their fields hold: the cost's 7 digits with its
// sign (-99999.99), the total's 13. (The fields' own pictures, "n7.2" and "n10.2", show less.)
inline constexpr const char* CostPicture = "n9.2";
inline constexpr const char* TotalPicture = "n15.2";

// EQUIP_FORM$FORMWINDOW as a value, for the view's window that is made from it.
rt::WindowDef equipFormWindow();

extern const rt::WindowDef EQUIP_FORM_FORMWINDOW;
extern const rt::WindowDef EQUIP_VIEW_FORMWINDOW;
extern const rt::WindowDef CAT_FORM_FORMWINDOW;
extern const rt::WindowDef MAKE_FORM_FORMWINDOW;
extern const rt::WindowDef VEND_FORM_FORMWINDOW;
extern const rt::WindowDef PERS_FORM_WINDOW;

} // namespace windows
