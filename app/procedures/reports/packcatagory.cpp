#include "app/procedure/procedure_list.h"
#include "app/procedures/report_defs/report_defs.h"
#include "app/procedures/reports/equipment_report.h"

namespace reports {

rt::Task<> PACKCATAGORY() {
    static const ReportParams params =
        equipmentReport(reportdefs::PACKCATAGORY, "Packing List by Category", Grouping::Category,
                        Filter::AllGroups);
    return runReport(params);
}

} // namespace reports
