#include "app/procedure/procedure_list.h"
#include "app/procedures/report_defs/report_defs.h"
#include "app/procedures/reports/equipment_report.h"

namespace reports {

rt::Task<> PACKVENDOR() {
    static const ReportParams params = equipmentReport(
        reportdefs::PACKVENDOR, "Packing List by Vendor", Grouping::Vendor, Filter::AllGroups);
    return runReport(params);
}

} // namespace reports
