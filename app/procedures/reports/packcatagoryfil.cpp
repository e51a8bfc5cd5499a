/*
 * Defines and runs the packing list narrowed to a single category, with a definition and
 * parameters of its own.
 */
#include "app/procedure/procedure_list.h"
#include "app/procedures/reports/equipment_report.h"
#include "app/procedures/reports/report_defs.h"

namespace reportdefs {

const rt::ReportDef PACKCATAGORYFIL =
    equipmentReportDef("PACKCATAGORYFIL", Format::PackingList, reports::Grouping::Category,
                       HeaderRule::KeepWithDetail);

} // namespace reportdefs

namespace reports {

rt::Task<> PACKCATAGORYFIL() {
    // Built on the first call and shared by later runs, so nothing that differs between runs
    // belongs here.
    static const ReportParams params =
        equipmentReport(reportdefs::PACKCATAGORYFIL, "Packing List of One Category",
                        Grouping::Category, Filter::OneGroup);
    return runEquipmentReport(params);
}

} // namespace reports
