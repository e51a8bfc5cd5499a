/*
 * Defines the equipment list grouped by make and starts a run of it over all makes.
 */
#include "app/procedure/procedure_list.h"
#include "app/procedures/reports/equipment_report.h"
#include "app/procedures/reports/report_defs.h"

namespace reportdefs {

const rt::ReportDef PRINTMAKE = equipmentReportDef(
    "PRINTMAKE", Format::EquipmentList, reports::Grouping::Make, HeaderRule::KeepWithDetail);

} // namespace reportdefs

namespace reports {

rt::Task<> PRINTMAKE() {
    // Initialised once, on the first call; later runs reuse the same parameters.
    static const ReportParams params = equipmentReport(
        reportdefs::PRINTMAKE, "Equipment List by Make", Grouping::Make, Filter::AllGroups);
    return runEquipmentReport(params);
}

} // namespace reports
