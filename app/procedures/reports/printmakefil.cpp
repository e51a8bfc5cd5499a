/*
 * Defines and runs the equipment list narrowed to a single make.
 */
#include "app/procedure/procedure_list.h"
#include "app/procedures/reports/equipment_report.h"
#include "app/procedures/reports/report_defs.h"

namespace reportdefs {

const rt::ReportDef PRINTMAKEFIL = equipmentReportDef(
    "PRINTMAKEFIL", Format::EquipmentList, reports::Grouping::Make, HeaderRule::KeepWithDetail);

} // namespace reportdefs

namespace reports {

rt::Task<> PRINTMAKEFIL() {
    // The definition does not say that one group is printed; that comes from Filter::OneGroup
    // here.
    static const ReportParams params = equipmentReport(
        reportdefs::PRINTMAKEFIL, "Equipment List of One Make", Grouping::Make, Filter::OneGroup);
    return runEquipmentReport(params);
}

} // namespace reports
