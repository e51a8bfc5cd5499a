#include "app/procedure/field_binding.h"
#include "app/procedures/forms/equipment.h"
#include "app/procedures/forms/forms.h"
#include "app/procedures/forms/item_pictures.h"
#include "app/procedures/windows/form_windows.h"
#include "core/values/text.h"

namespace forms {
namespace {

using namespace windows;
using frame::bind;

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
        bind(ViewCount, data::KIT_NUMBEROFIEMS),
        bind(ViewTotal, data::KIT_TOTAL),
        bind(ViewNotes, data::KIT_NOTES),
    };
    ItemPictures pictures({.strip = ViewPictures, .show = ViewPictureShow});
    FormHooks hooks{
        .accepted = [&pictures](Form& form, int control) -> rt::Task<> {
            if (!co_await pictures.accepted(form, control))
                co_await computeTotal(form, Controls, control);
        },
        .shown =
            [&payment, &pictures](Form& form) {
                payment =
                    std::string(rt::prefixWithinCharacters(data::KIT_PAYMENTMETHOD.get(), 17));
                (void)data::CAT_CATALOG.set(data::KIT_CATALOG.get());
                pictures.load(form);
            },
    };
    co_await runForm(settings(), std::move(bindings), std::move(hooks));
}

} // namespace forms
