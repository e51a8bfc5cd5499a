#include "app/procedure/procedure_list.h"
#include "app/procedures/report_defs/report_defs.h"
#include "app/procedures/reports/equipment_report.h"

namespace reports {

rt::Task<> PACKVENDORFIL() {
    static const ReportParams params =
        equipmentReport(reportdefs::PACKVENDORFIL, "Packing List of One Vendor", Grouping::Vendor,
                        Filter::OneGroup);
    return runReport(params);
}

} // namespace reports
