/*
 * Ties the frame's controls to procedure ids and fills the procedure table in which those ids are
 * looked up. The main frame reads launchTable to disable controls whose procedure is not wired,
 * and later to find what a chosen control starts. A menu item and a toolbar button for the same
 * job are two rows with one id, such as MainVendors and MainToolVendors.
 */
#include "app/shell/launch_table.h"

#include "app/shell/main_windows.h"
#include "app/shell/procedures.h"

namespace shell {

using namespace windows;
using procedure::ProcedureId;

std::span<const Launch> launchTable() {
    // Static because the returned span only points at the array; a local one would be gone on
    // return.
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
        {MainExport, ProcedureId::Export_Csv},
        {MainImport, ProcedureId::Import_Csv},
        {MainBackUp, ProcedureId::Back_Up},
        {MainRestore, ProcedureId::Restore_Backup},
        {MainReportInsurance, ProcedureId::INSURANCE_RPT},
    };
    return table;
}

void wireProcedures() {
// The list passes a namespace and a name, so (shell, Export_Csv) wires ProcedureId::Export_Csv to
// shell::Export_Csv; id and function must be spelled alike.
#define BRINDLE_WIRE(ns, name) procedure::wire(ProcedureId::name, ns::name);
    BRINDLE_PROCEDURES(BRINDLE_WIRE)
#undef BRINDLE_WIRE
}

} // namespace shell
