/*
 * Prints the packing list of all categories; the parameters are static because runReport's task
 * still refers to them after the return.
 */
#include "reports/instances/equipment_report.h"
#include "reports/instances/reports.h"
#include "resources/reports/report_defs.h"

namespace reports {

rt::Task<> PACKCATAGORY() {
    static const ReportParams params =
        equipmentReport(reportdefs::PACKCATAGORY, "Packing List by Category", Grouping::Category,
                        Filter::AllGroups);
    return runReport(params);
}

} // namespace reports
