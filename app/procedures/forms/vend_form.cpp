#include "app/forms/form.h"
#include "app/guarded/guarded.h"
#include "app/procedure/field_binding.h"
#include "app/procedure/procedure_list.h"
#include "app/procedures/windows/form_windows.h"
#include "core/dictionary/field_values.h"

namespace forms {
namespace {

using namespace windows;

const FormSettings& settings() {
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
    if (form.request() == frame::RequestInsert) {
        title += "  (New)";
    } else if (form.request() == frame::RequestChange) {
        const std::string id = data::VEN_VENDORID.get();
        const auto number = data::vendorIdNumber(id);
        title += "  (" + (number ? std::to_string(*number) : id) + ")";
    }
    form.window().setTitle(title);
}

} // namespace

// No control shows the vendor number: it is given when the form opens for a new vendor.
rt::Task<> Vend_Form() {
    using frame::bind;
    std::vector<rt::Binding> bindings{
        bind(VendName, data::VEN_NAME),           bind(VendContact, data::VEN_CONTACT),
        bind(VendAddress1, data::VEN_ADDRESS1),   bind(VendAddress2, data::VEN_ADDRESS2),
        bind(VendCity, data::VEN_CITY),           bind(VendState, data::VEN_STATE),
        bind(VendZipCode, data::VEN_ZIPCODE),     bind(VendCountry, data::VEN_COUNTRY),
        bind(VendTelephone, data::VEN_TELEPHONE), bind(VendFax, data::VEN_FAX),
        bind(VendEmail, data::VEN_EMAIL),         bind(VendAccountNo, data::VEN_ACCOUNTNO),
    };
    FormHooks hooks{.shown = extendTitle};
    co_await runForm(settings(), std::move(bindings), std::move(hooks));
}

} // namespace forms
