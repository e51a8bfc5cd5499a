/*
 * Lays out the equipment form and runs it, with three lookups, a cost check, a computed total and
 * a strip of pictures. Equip_Form binds the entries to the item's fields and hands runForm the
 * shared settings and an extension. Through that extension the form loads the pictures when shown,
 * passes on accepted controls and asks whether the pictures changed. An accepted control goes to
 * the pictures first and to the total only when they leave it alone. The control numbers tie
 * window, settings, bindings and extension together, so they must agree in all four.
 */
#include "app/procedures/forms/equip_form.h"

#include "app/procedure/field_binding.h"
#include "app/procedure/procedure_list.h"
#include "app/procedures/forms/equipment.h"
#include "app/procedures/forms/form_parts.h"
#include "app/procedures/forms/item_pictures.h"
#include "core/dictionary/field_values.h"

namespace windows {

using namespace rt::def;

rt::WindowDef equipFormWindow() {
    // formWindow supplies the common frame; the list of controls is then assigned whole, replacing
    // whatever the frame held. The picture strip starts at 178, below the button row that ends at
    // 163 + 12 = 175, and ends at 178 + 44 = 222, level with Show at 210 + 12, inside the height
    // of 228. Moving a row means checking these sums again.
    rt::WindowDef def = formWindow("EQUIP_FORM$FORMWINDOW", rt::WindowKind::MdiChild,
                                   "Update Equipment Record", {1, 2, 340, 228}, "~IDH_EQUIPFORM");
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

const rt::WindowDef EQUIP_FORM_FORMWINDOW = equipFormWindow();

} // namespace windows

namespace forms {
namespace {

using namespace windows;
using data::CAT_CATALOG;
using data::MOD_MAKE;
using data::VEN_VENDORID;
using procedure::bind;

// Used twice, by the settings and by computeTotal, so that both work on the same cost, count and
// total entries.
constexpr EquipmentControls Controls{
    .firstEntry = EquipCategory,
    .ok = EquipOk,
    .cancel = EquipCancel,
    .status = EquipStatus,
    .cost = EquipCost,
    .count = EquipCount,
    .total = EquipTotal,
};

// The call must keep its data:: qualifier: without it the name would find this function itself and
// recurse without end.
std::string vendorIdAsStored(std::string_view typed) {
    return data::vendorIdAsStored(typed);
}

const FormSettings& settings() {
    // A lookup joins an entry, the "..." button beside it, the item's field with its counterpart
    // and key in the lookup file, and the browse to choose from. The vendor's alone adds a
    // conversion, because a typed vendor number must take its stored form.
    static const FormSettings form =
        equipmentSettings("Equip_Form", EQUIP_FORM_FORMWINDOW, Controls,
                          {
                              {EquipCategory,
                               EquipCategoryLookup,
                               {data::KIT_CATALOG, CAT_CATALOG, data::CAT_CATALOGKEY},
                               procedure::ProcedureId::Cat_Lup},
                              {EquipVendor,
                               EquipVendorLookup,
                               {data::KIT_VENDORID, VEN_VENDORID, data::VEN_VENDORIDKEY},
                               procedure::ProcedureId::Vend_Brw,
                               vendorIdAsStored},
                              {EquipMake,
                               EquipMakeLookup,
                               {data::KIT_MAKE, MOD_MAKE, data::MOD_MAKEKEY},
                               procedure::ProcedureId::Make_Lup},
                          });
    return form;
}

// The cost of one item, refused in words beyond what its field holds.
rt::Binding costEach(int control) {
    // A local copy that both lambdas capture by value: the binding outlives this call, so a
    // captured reference would dangle.
    const data::DecimalField cost = data::KIT_COSTPER;
    return rt::decimalBinding(control, {[cost] { return cost.get(); },
                                        [cost](const rt::Decimal& value) -> rt::Refusal {
                                            // The range is the same on both sides of zero, the
                                            // lower limit being zero minus the maximum. With a
                                            // maximum of 999.99, for example, 1000.00 and -1000.00
                                            // are refused while -999.99 passes. Returning here
                                            // leaves the field as it was.
                                            if (value > cost.maximum() ||
                                                value < rt::Decimal() - cost.maximum())
                                                return "The cost of one item can be at most " +
                                                       cost.maximum().toString(2) + ".";
                                            // The field may still refuse a value within the range;
                                            // its own message is then passed on.
                                            if (auto set = cost.set(value); !set)
                                                return set.message;
                                            // An empty refusal means that the value was taken.
                                            return std::nullopt;
                                        }});
}

} // namespace

rt::Task<> Equip_Form() {
    // The vendor's name is bound to the vendor file, not to the item, so it shows what that file's
    // record holds.
    std::vector<rt::Binding> bindings{
        bind(EquipCategory, data::KIT_CATALOG),
        bind(EquipVendor, data::KIT_VENDORID),
        bind(EquipVendorName, data::VEN_NAME),
        bind(EquipMake, data::KIT_MAKE),
        bind(EquipModel, data::KIT_MODEL),
        bind(EquipDate, data::KIT_DATEOFPURCHASE),
        bind(EquipPayment, data::KIT_PAYMENTMETHOD),
        bind(EquipSerial, data::KIT_SERIAL),
        bind(EquipDescription, data::KIT_DESCRIPTION),
        costEach(EquipCost),
        bind(EquipCount, data::KIT_NUMBEROFITEMS),
        bind(EquipTotal, data::KIT_TOTAL),
        bind(EquipNotes, data::KIT_NOTES),
    };
    // The item's pictures beside the total.
    struct Equipment final : Extension {
        // The strip also gets the number of OK, so that it can recognise that button among the
        // accepted controls.
        ItemPictures pictures{{.strip = EquipPictures,
                               .add = EquipPictureAdd,
                               .remove = EquipPictureRemove,
                               .show = EquipPictureShow,
                               .ok = EquipOk}};
        void shown(Form& form) override { pictures.load(form); }
        rt::Task<> accepted(Form& form, int control) override {
            // The pictures must come first: a control they handle ends here, and the total is
            // computed only for the others.
            const bool handled = co_await pictures.accepted(form, control);
            if (!handled)
                co_await computeTotal(form, Controls, control);
        }
        // Answers for the pictures alone; the bound fields are not looked at here.
        bool changed(const Form&) const override { return pictures.changed(); }
    } equipment;
    // Awaited rather than returned, because the form works through a pointer to the local
    // extension: it must live in this coroutine until the form has ended.
    co_await runForm(settings(), std::move(bindings), &equipment);
}

} // namespace forms
