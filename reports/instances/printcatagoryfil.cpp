/*
 * Prints the equipment list of one category, starting at the value of CategoryFilter and stopping
 * at the first record beyond it.
 */
#include "reports/instances/equipment_report.h"
#include "reports/instances/reports.h"
#include "resources/reports/report_defs.h"

namespace reports {

rt::Task<> PRINTCATAGORYFIL() {
    static const ReportParams params =
        equipmentReport(reportdefs::PRINTCATAGORYFIL, "Equipment List of One Category",
                        Grouping::Category, Filter::OneGroup);
    return runReport(params);
}

} // namespace reports
