#pragma once
// What the twelve equipment reports share: they differ in their definition, their grouping and
// whether they print one group only.
#include "app/reports/report_procedure.h"

namespace reports {

enum class Grouping { Vendor, Category, Make };
enum class Filter { AllGroups, OneGroup };

// The parameters of an equipment report: KitEqu read in the key of its grouping with KitPer and
// KitVen open, the vendor of each item looked up, the page header's personal data and date,
// detail band 2; all groups: the record count expected and the grand total (band 4) printed;
// one group: 50 expected, the range of the options window's filter value, no grand total.
ReportParams equipmentReport(const rt::ReportDef& definition, std::string documentTitle,
                             Grouping grouping, Filter filter);

} // namespace reports
