#pragma once
// Wires every procedure the instance libraries provide into the procedure table
// (frame/procedure_table.h). The shell calls it once at start-up, with its own Splash and About.

namespace procedures {

void wireProcedures();

} // namespace procedures
