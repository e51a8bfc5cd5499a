/*
 * Defines and runs the equipment list narrowed to a single vendor.
 */
#include "app/procedure/procedure_list.h"
#include "app/procedures/reports/equipment_report.h"
#include "app/procedures/reports/report_defs.h"

namespace reportdefs {

// The header rule is Free, where PRINTVENDOR has KeepWithDetail: here a vendor's header may end a
// page alone.
const rt::ReportDef PRINTVENDORFIL = equipmentReportDef(
    "PRINTVENDORFIL", Format::EquipmentList, reports::Grouping::Vendor, HeaderRule::Free);

} // namespace reportdefs

namespace reports {

rt::Task<> PRINTVENDORFIL() {
    static const ReportParams params =
        equipmentReport(reportdefs::PRINTVENDORFIL, "Equipment List of One Vendor",
                        Grouping::Vendor, Filter::OneGroup);
    return runEquipmentReport(params);
}

} // namespace reports
