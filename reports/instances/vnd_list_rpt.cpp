/*
 * Starts the vendor list; the static parameters are built on the first call and outlive the
 * returned task.
 */
#include "reports/instances/reports.h"
#include "reports/instances/vendor_report.h"
#include "resources/reports/report_defs.h"

namespace reports {

rt::Task<> VND_LIST_RPT() {
    static const ReportParams params =
        vendorReport(reportdefs::VND_LIST_RPT, "Vendor List", reportdefs::VendorListDetailBand);
    return runReport(params);
}

} // namespace reports
