/*
 * Prints the packing list of all equipment in vendor order, from static parameters that outlive
 * the task using them.
 */
#include "reports/instances/equipment_report.h"
#include "reports/instances/reports.h"
#include "resources/reports/report_defs.h"

namespace reports {

rt::Task<> PACKVENDOR() {
    static const ReportParams params = equipmentReport(
        reportdefs::PACKVENDOR, "Packing List by Vendor", Grouping::Vendor, Filter::AllGroups);
    return runReport(params);
}

} // namespace reports
