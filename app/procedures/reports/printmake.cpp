#include "app/procedure/procedure_list.h"
#include "app/procedures/report_defs/report_defs.h"
#include "app/procedures/reports/equipment_report.h"

namespace reports {

rt::Task<> PRINTMAKE() {
    static const ReportParams params = equipmentReport(
        reportdefs::PRINTMAKE, "Equipment List by Make", Grouping::Make, Filter::AllGroups);
    return runReport(params);
}

} // namespace reports
