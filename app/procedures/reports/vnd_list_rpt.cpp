#include "app/procedure/procedure_list.h"
#include "app/procedures/report_defs/report_defs.h"
#include "app/procedures/reports/vendor_report.h"

namespace reports {

rt::Task<> VND_LIST_RPT() {
    static const ReportParams params =
        vendorReport(reportdefs::VND_LIST_RPT, "Vendor List", reportdefs::VendorListDetailBand);
    return runReport(params);
}

} // namespace reports
