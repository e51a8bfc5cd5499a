/*
 * Prints the equipment list of all makes; its parameters are built on the first call and reused by
 * later ones.
 */
#include "reports/instances/equipment_report.h"
#include "reports/instances/reports.h"
#include "resources/reports/report_defs.h"

namespace reports {

rt::Task<> PRINTMAKE() {
    static const ReportParams params = equipmentReport(
        reportdefs::PRINTMAKE, "Equipment List by Make", Grouping::Make, Filter::AllGroups);
    return runReport(params);
}

} // namespace reports
