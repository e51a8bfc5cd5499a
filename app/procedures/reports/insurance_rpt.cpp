// The insurance inventory: every item in category order with its vendor, the owner's data on
// every page, a summary ahead of the items and the total value after them.
#include "app/procedures/report_defs/report_defs.h"
#include "app/procedures/reports/reports.h"
#include "app/reports/item_pictures.h"
#include "app/reports/report_procedure.h"
#include "core/values/text.h"

namespace reports {
namespace {

struct Summary {
    rt::Decimal items, categories;
    rt::DecimalSum value;

    // Read ahead of the items, on the file's scan buffer so the run's own reading stands.
    void read() {
        std::int64_t count = 0, groups = 0;
        value = rt::DecimalSum();
        const data::View scan = data::KitEqu.scan();
        const data::FieldsOnly only(scan, {data::KIT_CATALOG, data::KIT_TOTAL});
        std::string last;
        if (scan.setStart(data::KIT_EQUCATKEY.index()))
            while (scan.next(false)) {
                ++count;
                // Categories compare as the key orders them: letter case does not count.
                std::string category = rt::fold(data::KIT_CATALOG.get(scan.record()));
                if (count == 1 || category != last)
                    ++groups;
                last = std::move(category);
                value += data::KIT_TOTAL.get(scan.record());
            }
        items = rt::Decimal::fromInt(count);
        categories = rt::Decimal::fromInt(groups);
    }
};

ReportParams insuranceReport(Summary& summary) {
    ReportParams p;
    p.definition = &reportdefs::INSURANCE_RPT;
    p.documentTitle = "Insurance Inventory";
    p.primary = data::KitEqu;
    p.key = data::KIT_EQUCATKEY;
    p.files = {data::KitEqu, data::KitPer, data::KitVen};
    p.vendorLookup = true;
    p.personalData = true;
    p.detailBand = reportdefs::InsuranceItemBand;
    p.total = data::KIT_TOTAL;
    p.grandTotalBand = reportdefs::InsuranceTotalBand;
    p.quickScan = {data::KitEqu, data::KitVen};
    p.openingBand = reportdefs::InsuranceSummaryBand;
    p.prepare = [&summary] { summary.read(); };
    p.variables = {
        rt::reportVariable(reportdefs::InsuranceItemsVariable, summary.items),
        rt::reportVariable(reportdefs::InsuranceCategoriesVariable, summary.categories),
        rt::reportVariable(reportdefs::InsuranceValueVariable, summary.value),
        {reportdefs::FirstPictureVariable,
         [] { return rt::ReportValue(firstPicture(data::KIT_RECORDNO.get())); }},
    };
    return p;
}

} // namespace

rt::Task<> INSURANCE_RPT() {
    // The run's own: two runs at once each count for themselves.
    Summary summary;
    const ReportParams params = insuranceReport(summary);
    co_await runReport(params);
}

} // namespace reports
