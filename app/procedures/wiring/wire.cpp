/*
 * Fills the procedure table, pairing each id with the function that runs it, so that callers need
 * only the id. A report run, for instance, opens its preview by calling the table under
 * REPORTPREVIEW, so the wiring has to be done before the first such call.
 */
#include "app/procedures/wiring/wire.h"

#include "app/procedure/procedure_table.h"
#include "app/procedures/browses/browses.h"
#include "app/procedures/forms/forms.h"
#include "app/procedures/preview/preview.h"
#include "app/procedures/reports/reports.h"

namespace procedures {

// One line per procedure as its instance arrives, e.g.
//     frame::wire(frame::ProcedureId::Equ_Cat_Brw, browse::Equ_Cat_Brw);
void wireProcedures() {
    frame::wire(frame::ProcedureId::Equ_Cat_Brw, browse::Equ_Cat_Brw);
    frame::wire(frame::ProcedureId::Equ_make_Brw, browse::Equ_make_Brw);
    frame::wire(frame::ProcedureId::Vend_Brw, browse::Vend_Brw);
    frame::wire(frame::ProcedureId::Vend_Xref_Brw, browse::Vend_Xref_Brw);
    frame::wire(frame::ProcedureId::Cat_Lup, browse::Cat_Lup);
    frame::wire(frame::ProcedureId::Make_Lup, browse::Make_Lup);
    // A browse despite its name: its list picks one vendor, and the change button of its window is
    // labelled Print.
    frame::wire(frame::ProcedureId::Vnd_Rolo_Rpt_Fil, browse::Vnd_Rolo_Rpt_Fil);
    frame::wire(frame::ProcedureId::Equip_Form, forms::Equip_Form);
    frame::wire(frame::ProcedureId::Equip_View, forms::Equip_View);
    frame::wire(frame::ProcedureId::Cat_Form, forms::Cat_Form);
    frame::wire(frame::ProcedureId::Make_Form, forms::Make_Form);
    frame::wire(frame::ProcedureId::Vend_Form, forms::Vend_Form);
    frame::wire(frame::ProcedureId::Pers_Form, forms::Pers_Form);
    // Wired like any other procedure although it needs pages to show: it takes no parameters, so
    // the caller sets PreviewQueue just before the call and reads the answer from CallResponse.
    frame::wire(frame::ProcedureId::REPORTPREVIEW, reports::REPORTPREVIEW);
    frame::wire(frame::ProcedureId::Choose_Eqp_Rpt, reports::Choose_Eqp_Rpt);
    // Id and function are matched by hand, and the compiler cannot tell a wrong pair: PRINTVENDOR
    // given the function of PRINTVENDORFIL would run the other procedure without an error here.
    // Keep both names on a line identical.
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
    frame::wire(frame::ProcedureId::INSURANCE_RPT, reports::INSURANCE_RPT);
}

} // namespace procedures
