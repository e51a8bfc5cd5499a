/*
 * Turns the equipment form's window definition into one for looking only, and runs it on the
 * shared form engine. The definition is copied control by control and renumbered through
 * viewNumber, so the view's enum, the bindings and the settings all agree on the new numbers.
 * While the form runs, an extension supplies what the bindings don't: the shortened payment
 * method, the category record's field and the item's pictures.
 */
#include "app/procedures/forms/equip_view.h"

#include "app/procedure/field_binding.h"
#include "app/procedure/procedure_list.h"
#include "app/procedures/forms/equipment.h"
#include "app/procedures/forms/item_pictures.h"
#include "core/values/text.h"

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
        // Kept before the switch, because the payment case replaces the whole control with one
        // numbered 0. Its form number 16 then still gives viewNumber(16) = 13, as 3, 6 and 12 are
        // dropped below it.
        const auto formNumber = EquipFormControl(c.number);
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
        c.number = viewNumber(formNumber);
        view.controls.push_back(c);
    }
    return view;
}

} // namespace

// Made by calling equipFormWindow() and not from EQUIP_FORM_FORMWINDOW: constants in different
// source files have no fixed order of initialization, so that one might still be empty here.
const rt::WindowDef EQUIP_VIEW_FORMWINDOW = equipViewWindow();

} // namespace windows

namespace forms {
namespace {

using namespace windows;
using procedure::bind;

constexpr EquipmentControls Controls{
    .firstEntry = ViewCategory,
    .ok = ViewOk,
    .cancel = ViewDone,
    .status = ViewStatus,
    .cost = ViewCost,
    .count = ViewCount,
    .total = ViewTotal,
};

const FormSettings& settings() {
    // Built once, on the first call, when the constants of other source files that it draws on
    // have been initialized.
    static const FormSettings view =
        equipmentSettings("Equip_View", EQUIP_VIEW_FORMWINDOW, Controls);
    return view;
}

} // namespace

rt::Task<> Equip_View() {
    std::string payment; // shown instead of the drop list, 17 characters
    std::vector<rt::Binding> bindings{
        bind(ViewCategory, data::KIT_CATALOG),
        bind(ViewVendor, data::KIT_VENDORID),
        bind(ViewVendorName, data::VEN_NAME),
        bind(ViewMake, data::KIT_MAKE),
        bind(ViewModel, data::KIT_MODEL),
        bind(ViewDate, data::KIT_DATEOFPURCHASE),
        rt::bind(ViewPayment, payment),
        bind(ViewSerial, data::KIT_SERIAL),
        bind(ViewDescription, data::KIT_DESCRIPTION),
        bind(ViewCost, data::KIT_COSTPER),
        bind(ViewCount, data::KIT_NUMBEROFITEMS),
        bind(ViewTotal, data::KIT_TOTAL),
        bind(ViewNotes, data::KIT_NOTES),
    };
    // The payment method as its 17-character copy, the category for the lookup's display, and the
    // item's pictures to look at.
    struct Viewed final : Extension {
        explicit Viewed(std::string& payment) : payment_(payment) {}
        void shown(Form& form) override {
            // Refilled each time the engine shows the record; the entry is bound to this string,
            // not to KIT:PAYMENTMETHOD.
            payment_ = std::string(rt::prefixWithinCharacters(data::KIT_PAYMENTMETHOD.get(), 17));
            (void)data::CAT_CATALOG.set(data::KIT_CATALOG.get());
            pictures.load(form);
        }
        rt::Task<> accepted(Form& form, int control) override {
            // The pictures get the control first. What they don't handle goes to computeTotal,
            // which ignores all but the cost and the count.
            const bool handled = co_await pictures.accepted(form, control);
            if (!handled)
                co_await computeTotal(form, Controls, control);
        }
        std::string& payment_;
        // Without an add control ItemPictures keeps no edits, so files dropped on the strip are
        // not taken.
        ItemPictures pictures{{.strip = ViewPictures, .show = ViewPictureShow}};
    } viewed(payment);
    // Awaited here so that payment and viewed, which the form uses by reference and pointer, live
    // in this coroutine until the form has ended.
    co_await runForm(settings(), std::move(bindings), &viewed);
}

} // namespace forms
