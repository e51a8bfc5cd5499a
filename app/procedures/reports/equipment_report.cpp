/*
 * Sets up and lays out the equipment reports. The first half turns a grouping and a filter into
 * the parameters of a run: the key that orders the items, the range, and the bands to print. An
 * extension loads the related records the bands show. The second half builds the matching
 * definition band by band from the format and the grouping. The halves meet in two places: the
 * band positions in the definition, which the parameters refer to by constant, and the grouping,
 * which must be the same for both.
 */
#include "app/procedures/reports/equipment_report.h"

#include "app/procedures/reports/report_defs.h"
#include "app/procedures/reports/report_options.h"
#include "app/procedures/reports/report_parts.h"

#include <vector>

namespace reports {
namespace {

// What one grouping needs from the data: the key that brings equal values together, the field a
// filter limits, and the option holding the wanted value. The pointer refers to a namespace-level
// string, so it stays valid for the whole program.
struct Grouped {
    data::Key key;
    data::TextField field;
    const std::string* filterValue;
};

// The key chosen here has to sort by the same field that partsOf names as the break; otherwise one
// group would come up in several pieces, each with its own total. Make leaves the switch for the
// last return, so every path gives a value.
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

// Loads record 1 of KitPer for the run. The result of the read is ignored, and the buffer is
// cleared beforehand so that a failed read does not depend on what an earlier user left there.
void EquipmentExtension::starting() {
    data::KitPer.clear();
    (void)data::KitPer.getByNumber(1);
}

// Brings in the vendor belonging to the item now in the KIT buffer. If the number cannot be set,
// the read is skipped. The second clear matters because setting the number has already altered the
// buffer, and a vendor that is not found must not leave it there.
void EquipmentExtension::reading() {
    data::KitVen.clear();
    if (!data::VEN_VENDORID.set(data::KIT_VENDORID.get()) ||
        !data::KitVen.getByKey(data::VEN_VENDORIDKEY, false))
        data::KitVen.clear(); // its fields print empty
}

// The task is handed back without being awaited here, so it can outlive this call. The extension
// is static because its address goes with the task; a local one would be gone by then.
rt::Task<> runEquipmentReport(const ReportParams& params) {
    static EquipmentExtension extension;
    return runReport(params, &extension);
}

ReportParams equipmentReport(const rt::ReportDef& definition, std::string documentTitle,
                             Grouping grouping, Filter filter) {
    const Grouped g = groupedBy(grouping);
    ReportParams p;
    p.definition = &definition;
    p.documentTitle = std::move(documentTitle);
    p.primary = data::KitEqu;
    p.key = g.key;
    p.files = {data::KitEqu, data::KitPer, data::KitVen};
    p.detailBand = reportdefs::EquipmentDetailBand;
    p.total = data::KIT_TOTAL;
    p.quickScan = {data::KitEqu, data::KitVen};
    if (filter == Filter::OneGroup) {
        p.fixed = 50;
        // The function holds the pointer, not the text, so the filter value is read when the range
        // is asked for and not when these parameters are built.
        p.range = Range{g.field, [value = g.filterValue] { return *value; }};
    } else {
        // Only an unfiltered report names a grand total band; with a single group it would repeat
        // the group's own total.
        p.grandTotalBand = reportdefs::EquipmentGrandTotalBand;
    }
    return p;
}

} // namespace reports

// The definitions: 0 page header, 1 group header, 2 detail, 3 group footer, 4 grand total,
// 5 page footer, 6 page form.
namespace reportdefs {
namespace {

using rt::BandDef;
using rt::BandKind;
using rt::ReportControlDef;

using reports::Grouping;

// Where the report area and the page bands stand: the category and make equipment lists have
// their own, every other equipment report shares the second.
struct PageAreas {
    rt::ReportRect area, footer, form;
};
constexpr PageAreas CategoryAndMakeLists{
    {1042, 1927, 5969, 8063}, {1010, 9979, 6000, 125}, {1010, 1938, 6000, 7875}};
constexpr PageAreas OtherEquipmentReports{
    {1042, 1938, 5969, 7948}, {1000, 9000, 6000, 1000}, {1010, 1938, 6000, 8000}};
// The header ends at 469 + 1469 = 1938, which is where the area of OtherEquipmentReports begins.
constexpr rt::ReportRect PageHeaderPlace{1021, 469, 6000, 1469};

// The break field of each grouping, and its name in the group footer's label.
struct GroupingParts {
    const char* breakOn;
    const char* totalLabel;
    int listLabelX; // x of the label in the Equipment List
    int packLabelX; // and in the Packing List
};
GroupingParts partsOf(Grouping g) {
    switch (g) {
    case Grouping::Vendor:
        return {"KIT:VENDORID", "Vendor Total:", 4115, 4375};
    case Grouping::Category:
        return {"KIT:CATALOG", "Category Total:", 4063, 4271};
    case Grouping::Make:
        return {"KIT:MAKE", "Make Total:", 4219, 4375};
    }
    // Reached only by a value outside the cases above; the break field and label are then null, so
    // a new grouping needs its own case.
    return {};
}

// The boxes of a total: the inner and the outer one, and where the amount and its label stand.
struct TotalPlaces {
    // The boxes' y values count from the top passed to total, while the x values are used as they
    // stand.
    int amountX, labelX;
    rt::ReportRect inner, outer;
};

BandDef pageHeader(Format format, Grouping grouping) {
    const bool list = format == Format::EquipmentList;
    BandDef band{.kind = BandKind::PageHeader, .place = PageHeaderPlace};
    band.controls = {
        label(4531, 52, list ? "Equipment List" : "Packing List", {true, 14}),
        field(4531, 260, ReportDateVariable, "d4"),
        label(4531, 417, "Page:", Bold),
        pageNumber(4896, 417, 521, 208),
        label(365, 1250, grouping == Grouping::Make ? "Category/Model" : "Make/Model"),
        label(1771, 1250,
              std::string(grouping == Grouping::Vendor ? "Category" : "Vendor") +
                  (list ? "/Date" : "")),
        label(list ? 3229 : 2865, 1250, "Serial Number/Description"),
        rule(0, 1406, 6042),
        rule(0, 1458, 5990),
    };
    putPersonalData(band);
    if (!list)
        band.controls.push_back(label(5260, 1250, "Amount"));
    return band;
}

// Vendor groups break on the vendor number but print the name, which EquipmentExtension::reading
// has to have loaded. The parameter ends in an underscore because a plain `rule` would hide the
// function called below.
BandDef groupHeader(Grouping grouping, HeaderRule rule_) {
    BandDef band{.kind = BandKind::GroupHeader,
                 .place = {0, 0, 0, 292},
                 .attrs =
                     rule_ == HeaderRule::KeepWithDetail ? rt::BandKeepWithNext : rt::BandAttrNone,
                 .breakOn = partsOf(grouping).breakOn};
    switch (grouping) {
    case Grouping::Vendor:
        band.controls.push_back(field(104, 52, "VEN:NAME", "s35", Bold));
        break;
    case Grouping::Category:
        band.controls.push_back(field(313, 52, "KIT:CATALOG", "s15"));
        break;
    case Grouping::Make:
        band.controls.push_back(field(313, 52, "KIT:MAKE", "s20"));
        break;
    }
    band.controls.push_back(rule(0, 208, 5990));
    return band;
}

// The first column shows the make, or the category in the make reports; the second the category
// in the vendor reports, the vendor's name (cut to its field) in the others.
ReportControlDef firstColumn(Grouping grouping, int y) {
    return grouping == Grouping::Make ? field(313, y, "KIT:CATALOG", "s15")
                                      : field(313, y, "KIT:MAKE", "s20");
}
// The vendor's name is cut to stop short of the third column: 1771 + 990 = 2761 before 2865 in the
// Packing List, 1719 + 1406 = 3125 before 3229 in the Equipment List.
ReportControlDef secondColumn(Grouping grouping, int x, int y, int vendorWidth) {
    return grouping == Grouping::Vendor ? field(x, y, "KIT:CATALOG", "s15")
                                        : field(x, y, "VEN:NAME", "s35", {}, vendorWidth, 208);
}

// Two lines an item.
BandDef packingListDetail(Grouping grouping) {
    return {.kind = BandKind::Detail,
            .place = {0, 0, 0, 406},
            .controls = {
                firstColumn(grouping, 52),
                secondColumn(grouping, 1771, 52, 990),
                field(2865, 52, "KIT:DESCRIPTION", "s40"),
                field(5156, 52, "KIT:TOTAL", "n10.2"),
                field(313, 208, "KIT:MODEL", "s20"),
                // Under the description, it ends where the amounts' column begins.
                field(2865, 208, "KIT:SERIAL", "s40", {}, 5156 - 2865),
            }};
}

// Three lines and the notes box an item, as tall as they need.
BandDef equipmentListDetail(Grouping grouping) {
    BandDef band{.kind = BandKind::Detail};
    band.controls = {
        firstColumn(grouping, 156),
        secondColumn(grouping, 1719, 156, 1406),
        field(3229, 156, "KIT:SERIAL", "s40"),
        field(313, 313, "KIT:MODEL", "s20"),
        field(1719, 313, "KIT:DATEOFPURCHASE", "d4"),
        field(3229, 313, "KIT:DESCRIPTION", "s40"),
        label(313, 469, "Cost Each:"),
        field(990, 469, "KIT:COSTPER", "n7.2"),
        label(1719, 469, "Number Of:"),
        field(2396, 469, std::string(data::KIT_NUMBEROFITEMS.name()), "s5"),
        label(3229, 469, "Total:"),
        field(3594, 469, "KIT:TOTAL", "n10.2"),
        label(4323, 469, "Payment Method:"),
        field(5313, 469, "KIT:PAYMENTMETHOD", "s5"),
        {.kind = rt::ReportControlKind::TextBox,
         .place = {313, 677, 5365, 417},
         .name = "KIT:NOTES"},
    };
    return band;
}

// A bold total inside two boxes, with its bold label; `top` lowers the whole of it.
std::vector<ReportControlDef> total(const TotalPlaces& at, int top, const char* text,
                                    ReportControlDef amount) {
    // The caller's position is overwritten, so amounts may come in without one.
    amount.place.x = at.amountX;
    amount.place.y = top + 104;
    amount.font.bold = true;
    return {
        box(at.outer.x, top + at.outer.y, at.outer.w, at.outer.h),
        box(at.inner.x, top + at.inner.y, at.inner.w, at.inner.h),
        label(at.labelX, top + 104, text, Bold),
        amount,
    };
}

TotalPlaces totalPlaces(Format format, int labelX) {
    return format == Format::EquipmentList
               ? TotalPlaces{4948, labelX, {4010, 52, 1667, 260}, {3958, 0, 1771, 365}}
               : TotalPlaces{5156, labelX, {4219, 52, 1667, 260}, {4167, 0, 1771, 365}};
}

BandDef groupFooter(Format format, Grouping grouping) {
    const GroupingParts parts = partsOf(grouping);
    const int labelX = format == Format::EquipmentList ? parts.listLabelX : parts.packLabelX;
    ReportControlDef sum{
        .kind = rt::ReportControlKind::RunningSum, .name = "KIT:TOTAL", .picture = "n10.2"};
    return {.kind = BandKind::GroupFooter,
            .place = {0, 0, 0, 365},
            .controls = total(totalPlaces(format, labelX), 0, parts.totalLabel, sum)};
}

// Lowered by 156, the outer box runs from 156 to 521 and just fits the band's height of 531; the
// amount stands at 260.
BandDef grandTotal(Format format) {
    const int labelX = format == Format::EquipmentList ? 4115 : 4271;
    ReportControlDef amount = field(0, 0, GrandTotalVariable, "n10.2", Bold, 677, 208);
    return {.kind = BandKind::Detail,
            .place = {0, 0, 0, 531},
            .controls = total(totalPlaces(format, labelX), 156, "Grand Total:", amount)};
}

} // namespace

rt::ReportDef equipmentReportDef(const char* name, Format format, Grouping grouping,
                                 HeaderRule headerRule) {
    const PageAreas& page = format == Format::EquipmentList && grouping != Grouping::Vendor
                                ? CategoryAndMakeLists
                                : OtherEquipmentReports;
    // The order of the bands is fixed: equipmentReport picks the detail and grand total bands by
    // position, so a band inserted or moved here requires those constants to change too.
    return {.name = name,
            .area = page.area,
            .bands = {
                pageHeader(format, grouping),
                groupHeader(grouping, headerRule),
                format == Format::EquipmentList ? equipmentListDetail(grouping)
                                                : packingListDetail(grouping),
                groupFooter(format, grouping),
                grandTotal(format),
                pageBand(BandKind::PageFooter, page.footer),
                pageBand(BandKind::PageForm, page.form),
            }};
}

} // namespace reportdefs
