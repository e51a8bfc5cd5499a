#include "procedures/wire.h"

#include "frame/procedure_table.h"

namespace procedures {

// One line per procedure as its instance arrives, e.g.
//     frame::wire(frame::ProcedureId::Equ_Cat_Brw, browse::Equ_Cat_Brw);
void wireProcedures() {}

} // namespace procedures
