#include "app/procedure/procedure_list.h"
#include "app/procedures/report_defs/report_defs.h"
#include "app/procedures/reports/equipment_report.h"

namespace reports {

rt::Task<> PRINTMAKEFIL() {
    static const ReportParams params = equipmentReport(
        reportdefs::PRINTMAKEFIL, "Equipment List of One Make", Grouping::Make, Filter::OneGroup);
    return runReport(params);
}

} // namespace reports
