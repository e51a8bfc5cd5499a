#pragma once
// The update forms, wired into the procedure table (procedures/wire.cpp). Each is called as the
// browses and lookups call it: CallRequest set, the record buffer prepared, CallResponse read
// after.
#include "toolkit/procedures/task.h"

namespace forms {

rt::Task<> Equip_Form(); // KitEqu, with the category, vendor and make lookups and the total
rt::Task<> Equip_View(); // KitEqu read-only, from the vendor cross-reference
rt::Task<> Cat_Form();   // KitCat, from Cat_Lup
rt::Task<> Make_Form();  // KitMod, from Make_Lup
rt::Task<> Vend_Form();  // KitVen with its vendor numbers, from Vend_Brw
rt::Task<> Pers_Form();  // record number 1 of KitPer, from the frame on a thread of its own

} // namespace forms
