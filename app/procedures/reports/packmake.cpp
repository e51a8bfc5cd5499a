/*
 * Pairs a packing list layout grouped by make with parameters that cover all makes, and runs them.
 */
#include "app/procedure/procedure_list.h"
#include "app/procedures/reports/equipment_report.h"
#include "app/procedures/reports/report_defs.h"

namespace reportdefs {

const rt::ReportDef PACKMAKE = equipmentReportDef(
    "PACKMAKE", Format::PackingList, reports::Grouping::Make, HeaderRule::KeepWithDetail);

} // namespace reportdefs

namespace reports {

rt::Task<> PACKMAKE() {
    // The grouping has to match the definition's, or the group breaks would not follow the reading
    // order.
    static const ReportParams params = equipmentReport(reportdefs::PACKMAKE, "Packing List by Make",
                                                       Grouping::Make, Filter::AllGroups);
    return runEquipmentReport(params);
}

} // namespace reports
