/*
 * Builds the equipment update window, and hands the same definition to the read-only view as a
 * value. A shared form frame supplies the window, and the control list then fills it from the
 * category down to the strip of pictures. The view copies that list, drops some controls and
 * numbers the rest by position, so the order here decides the view's numbers too.
 */
#include "app/procedures/windows/form_parts.h"
#include "app/procedures/windows/form_windows.h"

namespace windows {

using namespace rt::def;

// Returns a fresh definition at each call, so the view can change its copy without touching the
// update form.
rt::WindowDef equipFormWindow() {
    rt::WindowDef def = formWindow("EQUIP_FORM$FORMWINDOW", rt::WindowKind::MdiChild,
                                   "Update Equipment Record", {1, 2, 340, 228}, "~IDH_EQUIPFORM");
    // Keep the list in EquipFormControl order. The view drops the three lookup buttons and numbers
    // what is left from 1: the vendor entry, 5 here, becomes 4 there, and the strip, 34 here,
    // becomes 31. A control put in the middle shifts every later number in the view, and
    // EquipViewControl must follow. The strip runs from 178 to 222, level with the end of the Show
    // button at 210 + 12, inside the window's height of 228.
    def.controls = {
        prompt(EquipCategoryPrompt, {12, 5}, "Category:").bold(),
        entry(EquipCategory, {48, 5}, "s15"),
        button(EquipCategoryLookup, {113, 5, 12, 12}, "...").named("Category lookup"),
        prompt(EquipVendorPrompt, {12, 24}, "Vendor #:").bold(),
        entry(EquipVendor, {48, 24}, "s4"),
        button(EquipVendorLookup, {75, 24, 12, 12}, "...").named("Vendor lookup"),
        string(EquipVendorName, {94, 24}, "s20"),
        prompt(EquipMakePrompt, {12, 43}, "Make:").bold(),
        entry(EquipMake, {48, 43}, "s20"),
        prompt(EquipModelPrompt, {180, 43}, "Model:").bold(),
        entry(EquipModel, {216, 43}, "s20"),
        button(EquipMakeLookup, {132, 43, 12, 12}, "...").named("Make lookup"),
        prompt(EquipDatePrompt, {12, 62}, "Date:").bold(),
        entry(EquipDate, {48, 62}, "d4"),
        prompt(EquipPaymentPrompt, {156, 62}, "Payment Method:").bold(),
        dropList(EquipPayment, {216, 62}, PaymentMethods),
        prompt(EquipSerialPrompt, {12, 82}, "Serial #:").bold(),
        entry(EquipSerial, {48, 82}, "s40"),
        prompt(EquipDescriptionPrompt, {180, 82}, "Desc.:").bold(),
        entry(EquipDescription, {216, 82}, "s40"),
        group(EquipCostGroup, {24, 101, 264, 29}),
        prompt(EquipCostPrompt, {36, 111}, "Cost each:").bold(),
        entry(EquipCost, {72, 111}, CostPicture),
        prompt(EquipCountPrompt, {108, 111}, "Number of Items:").bold(),
        entry(EquipCount, {168, 111}, "s5"),
        prompt(EquipTotalPrompt, {204, 111}, "Total:").bold(),
        entry(EquipTotal, {228, 111}, TotalPicture).readOnly(),
        multiLine(EquipNotes, {48, 139, 264, 19}).status("Additional Equipment Notes"),
        prompt(EquipNotesPrompt, {12, 144}, "Notes:").bold(),
        button(EquipOk, {14, 163, 40, 12}, "OK"),
        button(EquipCancel, {62, 163, 40, 12}, "Cancel"),
        string(EquipStatus, {110, 163}, "S40"),
        // Below the record's own controls, which keep their places: the window is as much
        // taller as the strip needs.
        prompt(EquipPicturesPrompt, {12, 180}, "Pictures:").bold(),
        thumbnails(EquipPictures, {48, 178, 228, 44}).named("Pictures and documents"),
        button(EquipPictureAdd, {282, 178, 46, 12}, "&Add...")
            .named("Add pictures or documents")
            .status("Add pictures (JPEG, PNG, HEIC) or PDF documents such as receipts"),
        button(EquipPictureRemove, {282, 194, 46, 12}, "&Remove").named("Remove the picture"),
        button(EquipPictureShow, {282, 210, 46, 12}, "&Show").named("Show the picture"),
    };
    return def;
}

// Set during static initialization, whose order between source files is not fixed. Code that runs
// that early, as the view's definition does, must call equipFormWindow() and not copy this
// constant, which might still be empty.
const rt::WindowDef EQUIP_FORM_FORMWINDOW = equipFormWindow();

} // namespace windows
