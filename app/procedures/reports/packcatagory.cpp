/*
 * Defines the packing list grouped by category and starts a run of it over all categories.
 */
#include "app/procedure/procedure_list.h"
#include "app/procedures/reports/equipment_report.h"
#include "app/procedures/reports/report_defs.h"

namespace reportdefs {

const rt::ReportDef PACKCATAGORY = equipmentReportDef(
    "PACKCATAGORY", Format::PackingList, reports::Grouping::Category, HeaderRule::KeepWithDetail);

} // namespace reportdefs

namespace reports {

rt::Task<> PACKCATAGORY() {
    // Static because the parameters are passed on by reference, and the returned task can outlast
    // this call.
    static const ReportParams params =
        equipmentReport(reportdefs::PACKCATAGORY, "Packing List by Category", Grouping::Category,
                        Filter::AllGroups);
    return runEquipmentReport(params);
}

} // namespace reports
