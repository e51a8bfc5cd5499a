/*
 * Defines the equipment list grouped by vendor and starts a run over all vendors.
 */
#include "app/procedure/procedure_list.h"
#include "app/procedures/reports/equipment_report.h"
#include "app/procedures/reports/report_defs.h"

namespace reportdefs {

const rt::ReportDef PRINTVENDOR = equipmentReportDef(
    "PRINTVENDOR", Format::EquipmentList, reports::Grouping::Vendor, HeaderRule::KeepWithDetail);

} // namespace reportdefs

namespace reports {

rt::Task<> PRINTVENDOR() {
    // The grouping is given twice, here and in the definition, and both have to change together.
    static const ReportParams params = equipmentReport(
        reportdefs::PRINTVENDOR, "Equipment List by Vendor", Grouping::Vendor, Filter::AllGroups);
    return runEquipmentReport(params);
}

} // namespace reports
