/*
 * Prints the packing list of the category in CategoryFilter, read anew at each run though the
 * parameters are built once.
 */
#include "reports/instances/equipment_report.h"
#include "reports/instances/reports.h"
#include "resources/reports/report_defs.h"

namespace reports {

rt::Task<> PACKCATAGORYFIL() {
    static const ReportParams params =
        equipmentReport(reportdefs::PACKCATAGORYFIL, "Packing List of One Category",
                        Grouping::Category, Filter::OneGroup);
    return runReport(params);
}

} // namespace reports
