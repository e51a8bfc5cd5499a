/*
 * Defines and runs the packing list narrowed to a single make.
 */
#include "app/procedure/procedure_list.h"
#include "app/procedures/reports/equipment_report.h"
#include "app/procedures/reports/report_defs.h"

namespace reportdefs {

// Has the format, grouping and header rule of PACKMAKE; what differs is the name, by which
// findReport tells them apart.
const rt::ReportDef PACKMAKEFIL = equipmentReportDef(
    "PACKMAKEFIL", Format::PackingList, reports::Grouping::Make, HeaderRule::KeepWithDetail);

} // namespace reportdefs

namespace reports {

rt::Task<> PACKMAKEFIL() {
    static const ReportParams params = equipmentReport(
        reportdefs::PACKMAKEFIL, "Packing List of One Make", Grouping::Make, Filter::OneGroup);
    return runEquipmentReport(params);
}

} // namespace reports
