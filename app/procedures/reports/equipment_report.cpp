#include "app/procedures/reports/equipment_report.h"

#include "app/procedures/report_defs/report_defs.h"
#include "app/procedures/reports/report_options.h"

namespace reports {
namespace {

struct Grouped {
    data::Key key;
    data::TextField field;
    const std::string* filterValue;
};

Grouped groupedBy(Grouping grouping) {
    switch (grouping) {
    case Grouping::Vendor:
        return {data::KIT_VENDORIDKEY, data::KIT_VENDORID, &VendorFilter};
    case Grouping::Category:
        return {data::KIT_EQUCATKEY, data::KIT_CATALOG, &CategoryFilter};
    case Grouping::Make:
        break;
    }
    return {data::KIT_EQUMAKEKEY, data::KIT_MAKE, &MakeFilter};
}

} // namespace

ReportParams equipmentReport(const rt::ReportDef& definition, std::string documentTitle,
                             Grouping grouping, Filter filter) {
    const Grouped g = groupedBy(grouping);
    ReportParams p;
    p.definition = &definition;
    p.documentTitle = std::move(documentTitle);
    p.primary = data::KitEqu;
    p.key = g.key;
    p.files = {data::KitEqu, data::KitPer, data::KitVen};
    p.vendorLookup = true;
    p.personalData = true;
    p.detailBand = reportdefs::EquipmentDetailBand;
    p.total = data::KIT_TOTAL;
    p.quickScan = {data::KitEqu, data::KitVen};
    if (filter == Filter::OneGroup) {
        p.fixed = 50;
        p.range = Range{g.field, [value = g.filterValue] { return *value; }};
    } else {
        p.grandTotalBand = reportdefs::EquipmentGrandTotalBand;
    }
    return p;
}

} // namespace reports
