#include "app/shell/launch_table.h"

#include "app/procedures/windows/main_windows.h"
#include "app/procedures/wiring/wire.h"
#include "app/shell/procedures.h"

namespace shell {

using namespace windows;
using frame::ProcedureId;

std::span<const Launch> launchTable() {
    static const Launch table[] = {
        {MainEquipmentByCatagory, ProcedureId::Equ_Cat_Brw},
        {MainToolEquipment, ProcedureId::Equ_Cat_Brw},
        {MainEquipmentByMake, ProcedureId::Equ_make_Brw},
        {MainVendors, ProcedureId::Vend_Brw},
        {MainToolVendors, ProcedureId::Vend_Brw},
        {MainVendorXref, ProcedureId::Vend_Xref_Brw},
        {MainToolXref, ProcedureId::Vend_Xref_Brw},
        {MainPersonalData, ProcedureId::Pers_Form},
        {MainReportEquipment, ProcedureId::Choose_Eqp_Rpt},
        {MainReportVendorList, ProcedureId::VND_LIST_RPT},
        {MainReportRolodexAll, ProcedureId::VND_ROLO_RPT},
        {MainReportRolodexOne, ProcedureId::Vnd_Rolo_Rpt_Fil},
        {MainAbout, ProcedureId::About},
        {MainToolAbout, ProcedureId::About},
        {MainReportInsurance, ProcedureId::INSURANCE_RPT},
    };
    return table;
}

void wireProcedures() {
    frame::wire(ProcedureId::Splash, Splash);
    frame::wire(ProcedureId::About, About);
    procedures::wireProcedures();
}

} // namespace shell
