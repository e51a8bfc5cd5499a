#pragma once
// What the three vendor reports share: KitVen alone, read in vendor number order.
#include "app/reports/report_procedure.h"

namespace reports {

ReportParams vendorReport(const rt::ReportDef& definition, std::string documentTitle, int band);

} // namespace reports

namespace reportdefs {

// The vendor list: 0 page header, 1 one vendor's entry, 2 page footer, 3 page form.
rt::ReportDef vendorListDef();
// Rolodex cards under the name given: band 0, the card, two to a row.
rt::ReportDef rolodexCardsDef(const char* name);

} // namespace reportdefs
