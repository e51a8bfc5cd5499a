/*
 * Builds the window for the personal data printed in report headings. A shared form frame is
 * filled with a heading, eight pairs of prompt and entry, and the two buttons, and the result is
 * kept as one constant.
 */
#include "app/procedures/windows/form_parts.h"
#include "app/procedures/windows/form_windows.h"

namespace windows {
namespace {

using namespace rt::def;

rt::WindowDef persFormWindow() {
    rt::WindowDef def =
        formWindow("PERS_FORM$WINDOW", rt::WindowKind::Ordinary, "Update Personal Information",
                   {47, 3, 188, 174}, "~IDH_PERDATA");
    // The numbers run from 1 to 19 in list order. Prompts have the even numbers 2 to 16, written
    // out because PersFormControl names only the heading, entries and buttons. Cancel, 18, comes
    // before OK, 19, though it stands to the right of it.
    def.controls = {
        text(PersHeading, {25, 5}, "Information will appear on Report Headings").bold(),
        prompt(2, {6, 20}, "Company:").bold(),
        entry(PersCompany, {44, 20}, "s35"),
        prompt(4, {6, 39}, "Name:").bold(),
        entry(PersName, {44, 39}, "s30"),
        prompt(6, {6, 59}, "Line 1:").bold(),
        entry(PersAddress1, {44, 59}, "s35"),
        prompt(8, {6, 77}, "Line 2:").bold(),
        entry(PersAddress2, {44, 77}, "s35"),
        prompt(10, {6, 98}, "City:").bold(),
        entry(PersCity, {44, 98}, "s20"),
        prompt(12, {6, 116}, "State:").bold(),
        entry(PersState, {44, 116}, "s2"),
        prompt(14, {69, 116}, "Zip Code:").bold(),
        entry(PersZipCode, {107, 116}, "s15"),
        prompt(16, {6, 135}, "Country:").bold(),
        entry(PersCountry, {44, 135}, "s15"),
        button(PersCancel, {143, 154, 36, 14}, "Cancel"),
        button(PersOk, {82, 155, 35, 14}, "OK"),
    };
    return def;
}

} // namespace

const rt::WindowDef PERS_FORM_WINDOW = persFormWindow();

} // namespace windows
