#include "app/procedure/procedure_list.h"
#include "app/procedures/report_defs/report_defs.h"
#include "app/procedures/reports/equipment_report.h"

namespace reports {

rt::Task<> PACKMAKEFIL() {
    static const ReportParams params = equipmentReport(
        reportdefs::PACKMAKEFIL, "Packing List of One Make", Grouping::Make, Filter::OneGroup);
    return runReport(params);
}

} // namespace reports
