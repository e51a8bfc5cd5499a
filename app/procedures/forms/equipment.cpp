#include "app/procedures/forms/equipment.h"

#include "app/guarded/guarded.h"
#include "core/dictionary/field_values.h"

namespace forms {

using namespace data;

FormSettings equipmentSettings(std::string name, const rt::WindowDef& window,
                               const EquipmentControls& controls,
                               std::vector<LookupField> lookups) {
    return {
        .name = std::move(name),
        .window = window,
        .primary = KitEqu,
        .files = {KitCat, KitEqu, KitMod, KitVen, KitPic},
        .numbering = EquipmentNumbering,
        .duplicateKey = "kit:RecordNoKey",
        .update = GuardedUpdate_KitEqu,
        .remove = GuardedDelete_KitEqu,
        .firstEntry = controls.firstEntry,
        .ok = controls.ok,
        .cancel = controls.cancel,
        .status = controls.status,
        .insert = SaveNewEquipment,
        .related = {{KIT_MAKE, MOD_MAKE, MOD_MAKEKEY},
                    {KIT_CATALOG, CAT_CATALOG, CAT_CATALOGKEY},
                    {KIT_VENDORID, VEN_VENDORID, VEN_VENDORIDKEY}},
        .lookups = std::move(lookups),
    };
}

rt::Task<> computeTotal(Form& form, const EquipmentControls& controls, int accepted) {
    if (accepted != controls.cost && accepted != controls.count)
        co_return;
    const auto count = numberOfItems(KIT_NUMBEROFIEMS.get());
    if (!count) {
        // Refused where it is typed; an accepted cost leaves the total to the number's check.
        if (accepted == controls.count)
            co_await form.refuse(controls.count,
                                 "The number of items must be a whole number of at most 5 "
                                 "digits, such as 1 or 12.");
        co_return;
    }
    (void)KIT_TOTAL.set(equipmentTotal(KIT_COSTPER.get(), *count));
    form.window().display(controls.total);
}

} // namespace forms
