/*
 * Prints the equipment list of one vendor; when no record matches VendorFilter, the run ends as
 * cancelled and prints nothing.
 */
#include "reports/instances/equipment_report.h"
#include "reports/instances/reports.h"
#include "resources/reports/report_defs.h"

namespace reports {

rt::Task<> PRINTVENDORFIL() {
    static const ReportParams params =
        equipmentReport(reportdefs::PRINTVENDORFIL, "Equipment List of One Vendor",
                        Grouping::Vendor, Filter::OneGroup);
    return runReport(params);
}

} // namespace reports
