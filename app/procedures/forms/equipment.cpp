/*
 * Supplies the parts that the equipment windows have in common: how a new record is numbered, the
 * engine settings filled in with a window's own control numbers, and the recalculation of the
 * total. The settings carry the numbering and the guarded routines to the engine, while
 * computeTotal is called by a form when a control is accepted and works on the current record's
 * fields.
 */
#include "app/procedures/forms/equipment.h"

#include "app/guarded/guarded.h"
#include "core/dictionary/field_values.h"

#include <limits>

namespace forms {

using namespace data;

namespace {

// KIT:RECORDNO, a 32-bit number.
bool nextRecordNo(const rec::Record* last, rec::Record& record, std::string& why) {
    // Widened to 64 bits before adding 1, so that a last number of 2147483647 gives 2147483648 and
    // is caught below instead of overflowing. With no last record the numbering starts at 1.
    const std::int64_t next = last ? std::int64_t(KIT_RECORDNO.get(*last)) + 1 : 1;
    if (next > std::numeric_limits<std::int32_t>::max()) {
        why = "The next record number, " + std::to_string(next) + ", is beyond the highest one";
        return false;
    }
    return bool(KIT_RECORDNO.set(record, static_cast<std::int32_t>(next)));
}

} // namespace

const Numbering EquipmentNumbering{KIT_RECORDNOKEY, nextRecordNo};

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
        .carriedByLookups = true,
    };
}

rt::Task<> computeTotal(Form& form, const EquipmentControls& controls, int accepted) {
    if (accepted != controls.cost && accepted != controls.count)
        co_return;
    const auto count = numberOfItems(KIT_NUMBEROFITEMS.get());
    if (!count) {
        // Refused where it is typed; an accepted cost leaves the total to the number's check.
        if (accepted == controls.count)
            co_await form.refuse(controls.count,
                                 "The number of items must be a whole number of at most 5 "
                                 "digits, such as 1 or 12.");
        // KIT:TOTAL keeps its earlier value when the count is not usable.
        co_return;
    }
    (void)KIT_TOTAL.set(equipmentTotal(KIT_COSTPER.get(), *count));
    // Setting the field changes only the record, so the control is redrawn here. A cost of 12.50
    // and a count of 3 show 37.50; the largest, 99999.99 times 99999, is 9999899000.01, within the
    // total's 13 digits.
    form.window().display(controls.total);
}

} // namespace forms
