#pragma once
// The browses and lookups, each a procedure of the browse engine with the settings of its own
// file. The procedures target wires them into the procedure table.
#include "toolkit/procedures/task.h"

namespace browse {

rt::Task<> Equ_Cat_Brw();
rt::Task<> Equ_make_Brw();
rt::Task<> Vend_Brw();
rt::Task<> Cat_Lup();
rt::Task<> Make_Lup();
rt::Task<> Vnd_Rolo_Rpt_Fil();
rt::Task<> Vend_Xref_Brw();

} // namespace browse
