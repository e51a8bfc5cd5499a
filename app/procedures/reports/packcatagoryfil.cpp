#include "app/procedures/report_defs/report_defs.h"
#include "app/procedures/reports/equipment_report.h"
#include "app/procedures/reports/reports.h"

namespace reports {

rt::Task<> PACKCATAGORYFIL() {
    static const ReportParams params =
        equipmentReport(reportdefs::PACKCATAGORYFIL, "Packing List of One Category",
                        Grouping::Category, Filter::OneGroup);
    return runReport(params);
}

} // namespace reports
