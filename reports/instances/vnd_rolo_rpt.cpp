/*
 * Starts the rolodex card report on band 0, with static parameters that are built once and reused.
 */
#include "reports/instances/reports.h"
#include "reports/instances/vendor_report.h"
#include "resources/reports/report_defs.h"

namespace reports {

rt::Task<> VND_ROLO_RPT() {
    static const ReportParams params =
        vendorReport(reportdefs::VND_ROLO_RPT, "Rolodex Cards", reportdefs::RolodexCardBand);
    return runReport(params);
}

} // namespace reports
