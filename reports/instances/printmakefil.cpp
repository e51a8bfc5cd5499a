/*
 * Prints the equipment list of the make in MakeFilter; its progress is measured against a fixed 50
 * records, not a count.
 */
#include "reports/instances/equipment_report.h"
#include "reports/instances/reports.h"
#include "resources/reports/report_defs.h"

namespace reports {

rt::Task<> PRINTMAKEFIL() {
    static const ReportParams params = equipmentReport(
        reportdefs::PRINTMAKEFIL, "Equipment List of One Make", Grouping::Make, Filter::OneGroup);
    return runReport(params);
}

} // namespace reports
