#include "app/procedure/procedure_list.h"
#include "app/procedures/report_defs/report_defs.h"
#include "app/procedures/reports/vendor_report.h"

namespace reports {

rt::Task<> VND_ROLO_RPT() {
    static const ReportParams params =
        vendorReport(reportdefs::VND_ROLO_RPT, "Rolodex Cards", reportdefs::RolodexCardBand);
    return runReport(params);
}

} // namespace reports
