#include "procedures/wire.h"

#include "browse/instances/browses.h"
#include "forms/instances/forms.h"
#include "frame/procedure_table.h"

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
    frame::wire(frame::ProcedureId::Vnd_Rolo_Rpt_Fil, browse::Vnd_Rolo_Rpt_Fil);
    frame::wire(frame::ProcedureId::Equip_Form, forms::Equip_Form);
    frame::wire(frame::ProcedureId::Equip_View, forms::Equip_View);
    frame::wire(frame::ProcedureId::Cat_Form, forms::Cat_Form);
    frame::wire(frame::ProcedureId::Make_Form, forms::Make_Form);
    frame::wire(frame::ProcedureId::Vend_Form, forms::Vend_Form);
    frame::wire(frame::ProcedureId::Pers_Form, forms::Pers_Form);
}

} // namespace procedures
