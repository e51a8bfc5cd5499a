/*
 * Builds the vendor update window from the shared form frame. Name and contact come first, then
 * the address in a group box, then telephone, fax, email and account number, with the buttons and
 * a status line at the bottom.
 */
#include "app/procedures/windows/form_parts.h"
#include "app/procedures/windows/form_windows.h"

namespace windows {
namespace {

using namespace rt::def;

rt::WindowDef vendFormWindow() {
    rt::WindowDef def = formWindow("VEND_FORM$FORMWINDOW", rt::WindowKind::MdiChild,
                                   "Update Vendor Record", {15, 4, 322, 174}, "~IDH_VENDORFORM");
    // The group box takes number 5 and so turns the numbering round: entries are even before it,
    // as the name, 2, and odd after it, as the first address line, 7. Prompts have the numbers
    // between, written out as VendFormControl does not name them. The box spans 24 to 115, and the
    // telephone row starts below it at 120, so another address row would push down everything
    // after it.
    def.controls = {
        prompt(1, {13, 5}, "Name:").bold(),
        entry(VendName, {38, 5}, "s35"),
        prompt(3, {163, 5}, "Contact:").bold(),
        entry(VendContact, {195, 5}, "s35"),
        group(VendAddressGroup, {13, 24, 258, 91}, "Address"),
        prompt(6, {19, 38}, "Line 1:").bold(),
        entry(VendAddress1, {51, 38}, "s35"),
        prompt(8, {19, 58}, "Line 2:").bold(),
        entry(VendAddress2, {51, 58}, "s35"),
        prompt(10, {19, 77}, "City:").bold(),
        entry(VendCity, {51, 77}, "s20"),
        // As wide as its bold text, which the definition's 16 units would cut to "State".
        prompt(12, {132, 77}, "State:").bold(),
        entry(VendState, {157, 77}, "s4"),
        prompt(14, {183, 77, 12, 10}, "Zip:").bold(),
        entry(VendZipCode, {201, 77}, "s15"),
        prompt(16, {19, 96}, "Country:").bold(),
        entry(VendCountry, {51, 96}, "s20"),
        prompt(18, {13, 120}, "Telephone:").bold(),
        entry(VendTelephone, {50, 120}, "s15"),
        prompt(20, {119, 120}, "Fax:").bold(),
        entry(VendFax, {138, 120}, "s15"),
        prompt(22, {207, 120}, "Email:").bold(),
        entry(VendEmail, {233, 120}, "s20"),
        prompt(24, {13, 139}, "Account #:").bold(),
        entry(VendAccountNo, {50, 139}, "s35"),
        button(VendOk, {7, 159, 40, 12}, "OK"),
        button(VendCancel, {52, 159, 40, 12}, "Cancel"),
        string(VendStatus, {97, 159}, "S40"),
    };
    return def;
}

} // namespace

const rt::WindowDef VEND_FORM_FORMWINDOW = vendFormWindow();

} // namespace windows
