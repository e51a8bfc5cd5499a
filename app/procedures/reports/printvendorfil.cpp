#include "app/procedure/procedure_list.h"
#include "app/procedures/report_defs/report_defs.h"
#include "app/procedures/reports/equipment_report.h"

namespace reports {

rt::Task<> PRINTVENDORFIL() {
    static const ReportParams params =
        equipmentReport(reportdefs::PRINTVENDORFIL, "Equipment List of One Vendor",
                        Grouping::Vendor, Filter::OneGroup);
    return runReport(params);
}

} // namespace reports
