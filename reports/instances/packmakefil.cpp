/*
 * Prints the packing list of the one make held in MakeFilter when the run starts, without a grand
 * total.
 */
#include "reports/instances/equipment_report.h"
#include "reports/instances/reports.h"
#include "resources/reports/report_defs.h"

namespace reports {

rt::Task<> PACKMAKEFIL() {
    static const ReportParams params = equipmentReport(
        reportdefs::PACKMAKEFIL, "Packing List of One Make", Grouping::Make, Filter::OneGroup);
    return runReport(params);
}

} // namespace reports
