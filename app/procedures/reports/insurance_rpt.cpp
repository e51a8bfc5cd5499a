// The insurance inventory: every item in category order with its vendor, the owner's data on
// every page, a summary ahead of the items and the total value after them.
#include "app/procedure/procedure_list.h"
#include "app/procedures/reports/equipment_report.h"
#include "app/procedures/reports/first_picture.h"
#include "app/procedures/reports/report_defs.h"
#include "app/procedures/reports/report_parts.h"
#include "app/reports/report_procedure.h"
#include "core/values/text.h"

namespace reportdefs {
namespace {

using rt::BandDef;
using rt::BandKind;
using rt::ReportControlDef;

// The summary and the item block share these columns, so a change here moves both.
constexpr int LabelX = 313;  // the labels of a block
constexpr int ValueX = 1563; // and their values
constexpr int SecondLabelX = 2708;
constexpr int SecondValueX = 3542;
constexpr int PictureX = 4427;
constexpr int LineStep = 177;

BandDef pageHeader() {
    BandDef band{.kind = BandKind::PageHeader,
                 .place = {1021, 469, 6000, 1250},
                 .controls = {
                     label(3750, 52, "Insurance Inventory", {true, 14}),
                     label(3750, 313, "Date:", Bold),
                     field(4271, 313, ReportDateVariable, "d4"),
                     label(3750, 469, "Page:", Bold),
                     pageNumber(4271, 469, 521, 208),
                     rule(0, 1146, 6042),
                 }};
    // The owner's box is 2656 wide and 1042 high, so it ends left of the title at 3750 and above
    // the rule at 1146.
    putPersonalData(band);
    return band;
}

// Its three variables are bound to the run's Summary, which has to be filled before this band
// prints. The lines stand at 365, 542 and 719, 177 apart like those of an item.
BandDef summary() {
    return {.kind = BandKind::Detail,
            .place = {0, 0, 0, 1042},
            .controls = {
                label(LabelX, 104, "Summary", {true, 12}),
                label(LabelX, 365, "Items:", Bold),
                field(ValueX, 365, InsuranceItemsVariable, "n10"),
                label(LabelX, 542, "Categories:", Bold),
                field(ValueX, 542, InsuranceCategoriesVariable, "n10"),
                label(LabelX, 719, "Total value:", Bold),
                field(ValueX, 719, InsuranceValueVariable, "n13.2"),
                rule(0, 958, 5990),
            }};
}

// The group breaks where KIT:CATALOG changes from one item to the next, so the items have to
// arrive in category order; insuranceReport sets KIT_EQUCATKEY as the key for that.
BandDef groupHeader() {
    return {.kind = BandKind::GroupHeader,
            .place = {0, 0, 0, 365},
            .attrs = rt::BandKeepWithNext,
            .breakOn = "KIT:CATALOG",
            .controls = {
                field(104, 52, "KIT:CATALOG", "s15", {true, 12}),
                rule(0, 313, 5990),
            }};
}

// A label and its value on line `line` of a block's left or right column.
void row(BandDef& band, int line, const char* text, ReportControlDef value, bool right = false) {
    const int y = 104 + line * LineStep;
    band.controls.push_back(label(right ? SecondLabelX : LabelX, y, text, Bold));
    // The value's position is overwritten here, which is why callers pass field(0, 0, ...); its
    // width, picture and font are kept.
    value.place.x = right ? SecondValueX : ValueX;
    value.place.y = y;
    band.controls.push_back(std::move(value));
}

// One item: its fields left of its picture, its notes under both; as tall as the notes need.
BandDef item() {
    BandDef band{.kind = BandKind::Detail};
    row(band, 0, "Category:", field(0, 0, "KIT:CATALOG", "s15"));
    row(band, 1, "Make:", field(0, 0, "KIT:MAKE", "s20"));
    row(band, 2, "Model:", field(0, 0, "KIT:MODEL", "s20"));
    row(band, 3, "Serial Number:", field(0, 0, "KIT:SERIAL", "s40"));
    row(band, 4, "Description:", field(0, 0, "KIT:DESCRIPTION", "s40"));
    row(band, 5, "Purchased:", field(0, 0, "KIT:DATEOFPURCHASE", "d4"));
    // The width is 4427 - 1563 = 2864, so a long vendor name stops at the left edge of the
    // picture.
    row(band, 6, "From:", field(0, 0, "VEN:NAME", "s35", {}, PictureX - ValueX));
    row(band, 7, "Cost Each:", field(0, 0, "KIT:COSTPER", "n7.2"));
    row(band, 7, "Number Of:", field(0, 0, "KIT:NUMBEROFIEMS", "s5"), true);
    row(band, 8, "Total:", field(0, 0, "KIT:TOTAL", "n10.2", Bold));
    row(band, 8, "Paid By:", field(0, 0, "KIT:PAYMENTMETHOD", "s5"), true);
    band.controls.push_back(label(LabelX, 104 + 9 * LineStep, "Notes:", Bold));
    band.controls.push_back({.kind = rt::ReportControlKind::TextBox,
                             .place = {ValueX, 104 + 9 * LineStep, 5677 - ValueX, 417},
                             .name = "KIT:NOTES"});
    band.controls.push_back({.kind = rt::ReportControlKind::Image,
                             .place = {PictureX, 104, 1250, 1250},
                             .name = FirstPictureVariable});
    band.controls.push_back(rule(LabelX, 104 + 9 * LineStep + 469, 5677 - LabelX));
    return band;
}

// A bold amount inside a box, with its bold label.
std::vector<ReportControlDef> total(int top, const char* text, ReportControlDef amount) {
    // Position and weight are set here whatever the caller passed. The amount shares its line with
    // the label, 104 below the top of the box.
    amount.place.x = 4948;
    amount.place.y = top + 104;
    amount.font.bold = true;
    return {
        box(3750, top, 1979, 365),
        label(3854, top + 104, text, Bold),
        amount,
    };
}

// The category total is a running sum over KIT:TOTAL, so insuranceReport binds no variable for it.
BandDef groupFooter() {
    return {
        .kind = BandKind::GroupFooter,
        .place = {0, 0, 0, 521},
        .controls = total(
            52, "Category Total:",
            {.kind = rt::ReportControlKind::RunningSum, .name = "KIT:TOTAL", .picture = "n10.2"})};
}

// The amount starts at 4948 and is 677 wide, so it ends at 5625, inside the box, whose right edge
// is 3750 + 1979 = 5729.
BandDef grandTotal() {
    return {.kind = BandKind::Detail,
            .place = {0, 0, 0, 531},
            .controls = total(
                156, "Total Value:", field(0, 0, GrandTotalVariable, "n13.2", Bold, 677, 208))};
}

} // namespace

// The order of the bands is fixed by the numbers in report_defs.h: summary 1, item 3, total 5,
// counted from 0. A band inserted or moved here needs those constants changed too.
const rt::ReportDef INSURANCE_RPT{.name = "INSURANCE_RPT",
                                  .area = {1042, 1771, 5969, 8229},
                                  .bands = {
                                      pageHeader(),
                                      summary(),
                                      groupHeader(),
                                      item(),
                                      groupFooter(),
                                      grandTotal(),
                                  }};

} // namespace reportdefs

namespace reports {
namespace {

// The counts and the sum that the summary band prints. insuranceReport passes the members to the
// report's variables before read() fills them, so the struct has to stay in place for the whole
// run.
struct Summary {
    rt::Decimal items, categories;
    rt::DecimalSum value;

    // Read ahead of the items, on the file's scan buffer so the run's own reading stands.
    void read() {
        std::int64_t count = 0, groups = 0;
        value = rt::DecimalSum();
        const data::View scan = data::KitEqu.scan();
        // Limits the scan to the two fields used in the loop, for as long as this object lives. A
        // further field read there has to be added to this list.
        const data::FieldsOnly only(scan, {data::KIT_CATALOG, data::KIT_TOTAL});
        std::string last;
        // Key order matters: a category is counted by comparing it with the previous item only, so
        // equal ones must be adjacent. If the scan cannot start, the counts and the sum stay zero.
        if (scan.setStart(data::KIT_EQUCATKEY.index()))
            while (scan.next(false)) {
                ++count;
                // Categories compare as the key orders them: letter case does not count.
                std::string category = rt::fold(data::KIT_CATALOG.get(scan.record()));
                // The first item opens a group even when its category is blank and so equals the
                // still empty `last`. Items in "Audio", "AUDIO" and "Video" give a count of 3 and
                // 2 groups.
                if (count == 1 || category != last)
                    ++groups;
                last = std::move(category);
                value += data::KIT_TOTAL.get(scan.record());
            }
        items = rt::Decimal::fromInt(count);
        categories = rt::Decimal::fromInt(groups);
    }
};

// Ties the parameters to one Summary, which must outlive them; they are built before its values
// are read.
ReportParams insuranceReport(Summary& summary) {
    ReportParams p;
    p.definition = &reportdefs::INSURANCE_RPT;
    p.documentTitle = "Insurance Inventory";
    p.primary = data::KitEqu;
    p.key = data::KIT_EQUCATKEY;
    p.files = {data::KitEqu, data::KitPer, data::KitVen, data::KitPic};
    p.detailBand = reportdefs::InsuranceItemBand;
    p.total = data::KIT_TOTAL;
    p.grandTotalBand = reportdefs::InsuranceTotalBand;
    p.quickScan = {data::KitEqu, data::KitVen};
    p.openingBand = reportdefs::InsuranceSummaryBand;
    // The first three variables are bound to the summary's members. The picture is fetched by a
    // call instead: it takes the record number from the equipment record buffer at that moment, so
    // it follows the item being printed.
    p.variables = {
        rt::reportVariable(reportdefs::InsuranceItemsVariable, summary.items),
        rt::reportVariable(reportdefs::InsuranceCategoriesVariable, summary.categories),
        rt::reportVariable(reportdefs::InsuranceValueVariable, summary.value),
        {reportdefs::FirstPictureVariable,
         [] { return rt::ReportValue(firstPicture(data::KIT_RECORDNO.get())); }},
    };
    return p;
}

// The equipment reports' steps, and the summary read once the files are open.
class InsuranceExtension final : public EquipmentExtension {
public:
    explicit InsuranceExtension(Summary& summary) : summary_(summary) {}
    void starting() override {
        // The override replaces the base step, so that step has to be called here or its work
        // would be lost; reading() is inherited unchanged.
        EquipmentExtension::starting();
        summary_.read();
    }

private:
    Summary& summary_;
};

} // namespace

rt::Task<> INSURANCE_RPT() {
    // The run's own: two runs at once each count for themselves.
    Summary summary;
    // Not static as in the equipment reports, since these parameters belong to this run's summary.
    // The locals live in the coroutine's frame until the awaited report ends, and the summary,
    // declared first, is destroyed last.
    const ReportParams params = insuranceReport(summary);
    InsuranceExtension extension(summary);
    co_await runReport(params, &extension);
}

} // namespace reports
