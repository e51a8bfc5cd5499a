/*
 * Prints the packing list of the vendor in VendorFilter, which the parameters reach by pointer and
 * so read at each start.
 */
#include "reports/instances/equipment_report.h"
#include "reports/instances/reports.h"
#include "resources/reports/report_defs.h"

namespace reports {

rt::Task<> PACKVENDORFIL() {
    static const ReportParams params =
        equipmentReport(reportdefs::PACKVENDORFIL, "Packing List of One Vendor", Grouping::Vendor,
                        Filter::OneGroup);
    return runReport(params);
}

} // namespace reports
