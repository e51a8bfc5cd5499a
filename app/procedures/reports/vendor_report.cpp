#include "app/procedures/reports/vendor_report.h"

namespace reports {

ReportParams vendorReport(const rt::ReportDef& definition, std::string documentTitle, int band) {
    ReportParams p;
    p.definition = &definition;
    p.documentTitle = std::move(documentTitle);
    p.primary = data::KitVen;
    p.key = data::VEN_VENDORIDKEY;
    p.files = {data::KitVen};
    p.detailBand = band;
    p.quickScan = {data::KitVen};
    return p;
}

} // namespace reports
