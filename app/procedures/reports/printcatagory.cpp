/*
 * Defines the equipment list grouped by category and starts a run of it over all categories.
 */
#include "app/procedure/procedure_list.h"
#include "app/procedures/reports/equipment_report.h"
#include "app/procedures/reports/report_defs.h"

namespace reportdefs {

// Differs from PACKCATAGORY in name and format; the grouping and header rule are the same.
const rt::ReportDef PRINTCATAGORY =
    equipmentReportDef("PRINTCATAGORY", Format::EquipmentList, reports::Grouping::Category,
                       HeaderRule::KeepWithDetail);

} // namespace reportdefs

namespace reports {

rt::Task<> PRINTCATAGORY() {
    static const ReportParams params =
        equipmentReport(reportdefs::PRINTCATAGORY, "Equipment List by Category", Grouping::Category,
                        Filter::AllGroups);
    return runEquipmentReport(params);
}

} // namespace reports
