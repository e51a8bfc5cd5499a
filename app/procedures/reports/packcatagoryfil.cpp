#include "app/procedure/procedure_list.h"
#include "app/procedures/report_defs/report_defs.h"
#include "app/procedures/reports/equipment_report.h"

namespace reports {

rt::Task<> PACKCATAGORYFIL() {
    static const ReportParams params =
        equipmentReport(reportdefs::PACKCATAGORYFIL, "Packing List of One Category",
                        Grouping::Category, Filter::OneGroup);
    return runReport(params);
}

} // namespace reports
