#pragma once
// What Equip_Form and Equip_View share: the engine's settings of an equipment form and the total.
#include "app/forms/form.h"

namespace forms {

// KIT:RECORDNO: the next record number after the last.
extern const Numbering EquipmentNumbering;

// The controls an equipment window numbers differently.
struct EquipmentControls {
    int firstEntry, ok, cancel, status;
    int cost, count, total;
};

// KitEqu with its category, make and vendor: the files in their order, numbering of KIT:RECORDNO,
// the guarded routines, the related records RefreshForm re-reads (make, category, vendor) and the
// write of a new item that checks them.
FormSettings equipmentSettings(std::string name, const rt::WindowDef& window,
                               const EquipmentControls& controls,
                               std::vector<LookupField> lookups = {});

// The accepted cost each or number of items: KIT:TOTAL is their exact product, shown at once. A
// number of items that is no whole number of at most 5 digits is refused at its field.
rt::Task<> computeTotal(Form& form, const EquipmentControls& controls, int accepted);

} // namespace forms
