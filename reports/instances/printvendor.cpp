/*
 * Prints the equipment list of all vendors in vendor order, with progress measured against the
 * record count of the equipment file.
 */
#include "reports/instances/equipment_report.h"
#include "reports/instances/reports.h"
#include "resources/reports/report_defs.h"

namespace reports {

rt::Task<> PRINTVENDOR() {
    static const ReportParams params = equipmentReport(
        reportdefs::PRINTVENDOR, "Equipment List by Vendor", Grouping::Vendor, Filter::AllGroups);
    return runReport(params);
}

} // namespace reports
