/*
 * Connects procedure ids to the report functions that carry them out, one frame::wire call for
 * each pair. The preview function comes from its own header and is wired in the same way as the
 * reports.
 */
#include "procedures/wire.h"

#include "frame/procedure_table.h"
#include "reports/instances/reports.h"
#include "reports/preview/preview.h"

namespace procedures {

// One line per procedure as its instance arrives, e.g.
//     frame::wire(frame::ProcedureId::Equ_Cat_Brw, browse::Equ_Cat_Brw);
void wireProcedures() {
    // The pairing is made by hand: the id on the left selects whatever function stands on the
    // right, so both names in a line have to agree. A procedure left out of this list is not
    // connected by this function.
    frame::wire(frame::ProcedureId::REPORTPREVIEW, reports::REPORTPREVIEW);
    frame::wire(frame::ProcedureId::Choose_Eqp_Rpt, reports::Choose_Eqp_Rpt);
    frame::wire(frame::ProcedureId::PRINTVENDOR, reports::PRINTVENDOR);
    frame::wire(frame::ProcedureId::PRINTVENDORFIL, reports::PRINTVENDORFIL);
    frame::wire(frame::ProcedureId::PRINTCATAGORY, reports::PRINTCATAGORY);
    frame::wire(frame::ProcedureId::PRINTCATAGORYFIL, reports::PRINTCATAGORYFIL);
    frame::wire(frame::ProcedureId::PRINTMAKE, reports::PRINTMAKE);
    frame::wire(frame::ProcedureId::PRINTMAKEFIL, reports::PRINTMAKEFIL);
    frame::wire(frame::ProcedureId::PACKVENDOR, reports::PACKVENDOR);
    frame::wire(frame::ProcedureId::PACKVENDORFIL, reports::PACKVENDORFIL);
    frame::wire(frame::ProcedureId::PACKCATAGORY, reports::PACKCATAGORY);
    frame::wire(frame::ProcedureId::PACKCATAGORYFIL, reports::PACKCATAGORYFIL);
    frame::wire(frame::ProcedureId::PACKMAKE, reports::PACKMAKE);
    frame::wire(frame::ProcedureId::PACKMAKEFIL, reports::PACKMAKEFIL);
    frame::wire(frame::ProcedureId::VND_LIST_RPT, reports::VND_LIST_RPT);
    frame::wire(frame::ProcedureId::VND_ROLO_RPT, reports::VND_ROLO_RPT);
    frame::wire(frame::ProcedureId::PRINTONEROLO, reports::PRINTONEROLO);
}

} // namespace procedures
