#pragma once
// VEND_FORM$FORMWINDOW: the vendor form's controls.
#include "app/forms/form.h"
#include "toolkit/windows/window_def.h"

namespace windows {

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

extern const rt::WindowDef VEND_FORM_FORMWINDOW;

} // namespace windows

namespace forms {

// VEN:VENDORID: the next vendor number after the last, refused after 9999.
extern const Numbering VendorNumbering;

} // namespace forms
