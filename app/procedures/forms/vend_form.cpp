/*
 * Lays out the vendor window, numbers new vendors and runs the form that edits one KitVen record.
 * Vend_Form binds the entries to the record's fields, then hands the bindings, settings() and a
 * title extension to runForm, which drives the form from there. The numbering rule reaches runForm
 * through settings() and is also visible outside, so that other code can number vendors the same
 * way.
 */
#include "app/procedures/forms/vend_form.h"

#include "app/forms/form.h"
#include "app/guarded/guarded.h"
#include "app/procedure/field_binding.h"
#include "app/procedure/procedure_list.h"
#include "app/procedures/forms/form_parts.h"
#include "core/dictionary/field_values.h"

namespace windows {
namespace {

using namespace rt::def;

// The prompts take literal numbers that VendFormControl leaves free (1, 3, 6, 8 and so on), so a
// control added here needs a number that neither the enum nor a prompt uses.
rt::WindowDef vendFormWindow() {
    rt::WindowDef def = formWindow("VEND_FORM$FORMWINDOW", rt::WindowKind::MdiChild,
                                   "Update Vendor Record", {15, 4, 322, 174}, "~IDH_VENDORFORM");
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

namespace forms {
namespace {

// VEN:VENDORID, the number right-aligned in its 4 characters (core/dictionary/field_values.h);
// the next one after 9999 does not fit. Items refer to vendors.
bool nextVendorId(const rec::Record* last, rec::Record& record, std::string& why) {
    // A last vendor number that holds no number counts as 0, as the text reads as a number.
    const std::int64_t next =
        last ? data::vendorIdNumber(data::VEN_VENDORID.get(*last)).value_or(0) + 1 : 1;
    // After vendor 12 this is 13, and with no last vendor it is 1. After 9999 it is 10000, which
    // gets no text, so the record is left untouched and the reason goes back in why.
    const auto text = data::vendorIdText(next);
    if (!text) {
        why = "Vendor numbers run to " + std::to_string(data::HighestVendorNumber) +
              "; the next one, " + std::to_string(next) + ", does not fit";
        return false;
    }
    // The outcome of storing the text is the answer, so a number the field does not accept counts
    // as a failure too.
    return bool(data::VEN_VENDORID.set(record, *text));
}

} // namespace

// Ties the rule to the vendor number key, whose last record it counts on from, and to KitEqu,
// whose items refer to vendors.
const Numbering VendorNumbering{data::VEN_VENDORIDKEY, nextVendorId, data::KitEqu};

namespace {

using namespace windows;

const FormSettings& settings() {
    // Built once, on the first call rather than at program start, so it does not depend on the
    // order in which the globals of other source files are set up.
    static const FormSettings form{
        .name = "Vend_Form",
        .window = VEND_FORM_FORMWINDOW,
        .primary = data::KitVen,
        .files = {data::KitVen},
        .numbering = VendorNumbering,
        .duplicateKey = "Ven:VendorIDKey",
        .update = data::GuardedUpdate_KitVen,
        .remove = data::GuardedDelete_KitVen,
        .firstEntry = VendName,
        .ok = VendOk,
        .cancel = VendCancel,
        .status = VendStatus,
    };
    return form;
}

// "Update Vendor Record  (New)" for a new vendor, "Update Vendor Record  (12)" for vendor 12.
void extendTitle(Form& form) {
    std::string title = VEND_FORM_FORMWINDOW.title;
    // Any request other than these two leaves the window's plain title.
    if (form.request() == procedure::RequestInsert) {
        title += "  (New)";
    } else if (form.request() == procedure::RequestChange) {
        const std::string id = data::VEN_VENDORID.get();
        const auto number = data::vendorIdNumber(id);
        // Going through the number drops the padding that right-aligns the stored text; an id that
        // holds no number is shown as it stands.
        title += "  (" + (number ? std::to_string(*number) : id) + ")";
    }
    form.window().setTitle(title);
}

} // namespace

// No control shows the vendor number: it is given when the form opens for a new vendor.
rt::Task<> Vend_Form() {
    using procedure::bind;
    std::vector<rt::Binding> bindings{
        bind(VendName, data::VEN_NAME),           bind(VendContact, data::VEN_CONTACT),
        bind(VendAddress1, data::VEN_ADDRESS1),   bind(VendAddress2, data::VEN_ADDRESS2),
        bind(VendCity, data::VEN_CITY),           bind(VendState, data::VEN_STATE),
        bind(VendZipCode, data::VEN_ZIPCODE),     bind(VendCountry, data::VEN_COUNTRY),
        bind(VendTelephone, data::VEN_TELEPHONE), bind(VendFax, data::VEN_FAX),
        bind(VendEmail, data::VEN_EMAIL),         bind(VendAccountNo, data::VEN_ACCOUNTNO),
    };
    // The extension is passed by address and lives in this coroutine's frame, so it must stay
    // declared here, where it outlasts the awaited runForm.
    struct Titled final : Extension {
        void shown(Form& form) override { extendTitle(form); }
    } titled;
    co_await runForm(settings(), std::move(bindings), &titled);
}

} // namespace forms
