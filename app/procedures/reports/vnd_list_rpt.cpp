/*
 * Builds the vendor list's definition once and runs it with parameters made on the first call and
 * kept for every later run.
 */
#include "app/procedure/procedure_list.h"
#include "app/procedures/reports/report_defs.h"
#include "app/procedures/reports/vendor_report.h"

namespace reportdefs {

const rt::ReportDef VND_LIST_RPT = vendorListDef();

} // namespace reportdefs

namespace reports {

// Function and definition share a name in different namespaces, so the definition must be written
// with its `reportdefs::` prefix here.
rt::Task<> VND_LIST_RPT() {
    static const ReportParams params =
        vendorReport(reportdefs::VND_LIST_RPT, "Vendor List", reportdefs::VendorListDetailBand);
    return runReport(params);
}

} // namespace reports
