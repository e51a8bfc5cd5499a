/*
 * Runs the vendors' Rolodex cards: a shared card definition, given this report's own name, is
 * joined to title and card band on first use.
 */
#include "app/procedure/procedure_list.h"
#include "app/procedures/reports/report_defs.h"
#include "app/procedures/reports/vendor_report.h"

namespace reportdefs {

const rt::ReportDef VND_ROLO_RPT = rolodexCardsDef("VND_ROLO_RPT");

} // namespace reportdefs

namespace reports {

rt::Task<> VND_ROLO_RPT() {
    // Static, so the parameters outlive this call and are still there while the returned task
    // runs.
    static const ReportParams params =
        vendorReport(reportdefs::VND_ROLO_RPT, "Rolodex Cards", reportdefs::RolodexCardBand);
    return runReport(params);
}

} // namespace reports
