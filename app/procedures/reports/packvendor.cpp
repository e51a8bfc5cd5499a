/*
 * Defines the packing list grouped by vendor and starts a run over all vendors.
 */
#include "app/procedure/procedure_list.h"
#include "app/procedures/reports/equipment_report.h"
#include "app/procedures/reports/report_defs.h"

namespace reportdefs {

const rt::ReportDef PACKVENDOR = equipmentReportDef(
    "PACKVENDOR", Format::PackingList, reports::Grouping::Vendor, HeaderRule::KeepWithDetail);

} // namespace reportdefs

namespace reports {

rt::Task<> PACKVENDOR() {
    static const ReportParams params = equipmentReport(
        reportdefs::PACKVENDOR, "Packing List by Vendor", Grouping::Vendor, Filter::AllGroups);
    // Not a coroutine itself: it hands the runner's task to the caller, who has to await it.
    return runEquipmentReport(params);
}

} // namespace reports
