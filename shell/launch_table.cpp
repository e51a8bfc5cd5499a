/*
 * Ties the frame's controls to the names of the procedures they start. A menu item and a toolbar
 * button that do the same have a row each, so a search by control finds one row while a
 * procedure's name may recur.
 */
#include "shell/launch_table.h"

#include "resources/windows/main_windows.h"
#include "shell/procedures.h"

namespace shell {

using namespace windows;

std::span<const Launch> launchTable() {
    // Static, because the returned span only points into the array.
    static const Launch table[] = {
        {MainEquipmentByCatagory, "Equ_Cat_Brw", {}},
        {MainToolEquipment, "Equ_Cat_Brw", {}},
        {MainEquipmentByMake, "Equ_make_Brw", {}},
        {MainVendors, "Vend_Brw", {}},
        {MainToolVendors, "Vend_Brw", {}},
        {MainVendorXref, "Vend_Xref_Brw", {}},
        {MainToolXref, "Vend_Xref_Brw", {}},
        {MainPersonalData, "Pers_Form", {}},
        {MainReportEquipment, "Choose_Eqp_Rpt", {}},
        {MainReportVendorList, "VND_LIST_RPT", {}},
        {MainReportRolodexAll, "VND_ROLO_RPT", {}},
        {MainReportRolodexOne, "Vnd_Rolo_Rpt_Fil", {}},
        {MainAbout, "About", About},
        {MainToolAbout, "About", About},
    };
    return table;
}

} // namespace shell
