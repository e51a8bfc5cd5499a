/*
 * Defines and runs the packing list narrowed to a single vendor.
 */
#include "app/procedure/procedure_list.h"
#include "app/procedures/reports/equipment_report.h"
#include "app/procedures/reports/report_defs.h"

namespace reportdefs {

// The name has to differ from PACKVENDOR's, since findReport returns the first definition whose
// name matches; the layout arguments are the same.
const rt::ReportDef PACKVENDORFIL = equipmentReportDef(
    "PACKVENDORFIL", Format::PackingList, reports::Grouping::Vendor, HeaderRule::KeepWithDetail);

} // namespace reportdefs

namespace reports {

rt::Task<> PACKVENDORFIL() {
    static const ReportParams params =
        equipmentReport(reportdefs::PACKVENDORFIL, "Packing List of One Vendor", Grouping::Vendor,
                        Filter::OneGroup);
    return runEquipmentReport(params);
}

} // namespace reports
