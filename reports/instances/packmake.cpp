/*
 * Prints the packing list of all equipment in order of make, ending with a grand total over all
 * makes.
 */
#include "reports/instances/equipment_report.h"
#include "reports/instances/reports.h"
#include "resources/reports/report_defs.h"

namespace reports {

rt::Task<> PACKMAKE() {
    static const ReportParams params = equipmentReport(reportdefs::PACKMAKE, "Packing List by Make",
                                                       Grouping::Make, Filter::AllGroups);
    return runReport(params);
}

} // namespace reports
