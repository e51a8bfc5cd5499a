// The card of one vendor: the one whose number is in the vendor record buffer when the run
// starts (Vnd_Rolo_Rpt_Fil puts the highlighted vendor there). Vendor numbers are unique, so the
// range holds one card, or none when that vendor is gone.
#include "app/procedure/procedure_list.h"
#include "app/procedures/reports/report_defs.h"
#include "app/procedures/reports/vendor_report.h"

namespace reportdefs {

const rt::ReportDef PRINTONEROLO = rolodexCardsDef("PRINTONEROLO");

} // namespace reportdefs

namespace reports {
namespace {

ReportParams oneCard() {
    ReportParams p =
        vendorReport(reportdefs::PRINTONEROLO, "Rolodex Card", reportdefs::RolodexCardBand);
    p.fixed = 1;
    p.range = Range{data::VEN_VENDORID, [] { return data::VEN_VENDORID.get(); }};
    return p;
}

} // namespace

rt::Task<> PRINTONEROLO() {
    static const ReportParams params = oneCard();
    return runReport(params);
}

} // namespace reports
