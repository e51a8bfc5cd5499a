#pragma once
// What the three vendor reports share: KitVen alone, read in vendor number order.
#include "app/reports/report_procedure.h"

namespace reports {

ReportParams vendorReport(const rt::ReportDef& definition, std::string documentTitle, int band);

} // namespace reports
