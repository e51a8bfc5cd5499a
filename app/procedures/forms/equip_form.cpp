#include "app/procedure/field_binding.h"
#include "app/procedures/forms/equipment.h"
#include "app/procedures/forms/forms.h"
#include "app/procedures/forms/item_pictures.h"
#include "app/procedures/windows/form_windows.h"
#include "core/dictionary/field_values.h"

namespace forms {
namespace {

using namespace windows;
using data::CAT_CATALOG;
using data::MOD_MAKE;
using data::VEN_VENDORID;
using frame::bind;

constexpr EquipmentControls Controls{
    .firstEntry = EquipCategory,
    .ok = EquipOk,
    .cancel = EquipCancel,
    .status = EquipStatus,
    .cost = EquipCost,
    .count = EquipCount,
    .total = EquipTotal,
};

std::string vendorIdAsStored(std::string_view typed) {
    return data::vendorIdAsStored(typed);
}

const FormSettings& settings() {
    static const FormSettings form =
        equipmentSettings("Equip_Form", EQUIP_FORM_FORMWINDOW, Controls,
                          {
                              {EquipCategory,
                               EquipCategoryLookup,
                               {data::KIT_CATALOG, CAT_CATALOG, data::CAT_CATALOGKEY},
                               frame::ProcedureId::Cat_Lup},
                              {EquipVendor,
                               EquipVendorLookup,
                               {data::KIT_VENDORID, VEN_VENDORID, data::VEN_VENDORIDKEY},
                               frame::ProcedureId::Vend_Brw,
                               vendorIdAsStored},
                              {EquipMake,
                               EquipMakeLookup,
                               {data::KIT_MAKE, MOD_MAKE, data::MOD_MAKEKEY},
                               frame::ProcedureId::Make_Lup},
                          });
    return form;
}

// The cost of one item, refused in words beyond what its field holds.
rt::Binding costEach(int control) {
    const data::DecimalField cost = data::KIT_COSTPER;
    return rt::decimalBinding(control, {[cost] { return cost.get(); },
                                        [cost](const rt::Decimal& value) -> rt::Refusal {
                                            if (value > cost.maximum() ||
                                                value < rt::Decimal() - cost.maximum())
                                                return "The cost of one item can be at most " +
                                                       cost.maximum().toString(2) + ".";
                                            if (auto set = cost.set(value); !set)
                                                return set.message;
                                            return std::nullopt;
                                        }});
}

} // namespace

rt::Task<> Equip_Form() {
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
        bind(EquipCount, data::KIT_NUMBEROFIEMS),
        bind(EquipTotal, data::KIT_TOTAL),
        bind(EquipNotes, data::KIT_NOTES),
    };
    ItemPictures pictures({.strip = EquipPictures,
                           .add = EquipPictureAdd,
                           .remove = EquipPictureRemove,
                           .show = EquipPictureShow,
                           .ok = EquipOk});
    FormHooks hooks{
        .accepted = [&pictures](Form& form, int control) -> rt::Task<> {
            if (!co_await pictures.accepted(form, control))
                co_await computeTotal(form, Controls, control);
        },
        .shown = [&pictures](Form& form) { pictures.load(form); },
        .changed = [&pictures](const Form&) { return pictures.changed(); },
    };
    co_await runForm(settings(), std::move(bindings), std::move(hooks));
}

} // namespace forms
