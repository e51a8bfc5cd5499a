// The twelve equipment reports: Equipment List and Packing List, each grouped by vendor, category
// or make, over all records or one group (the FIL reports, whose layouts are the same). Bands:
// 0 page header, 1 group header, 2 detail, 3 group footer, 4 grand total, 5 page footer,
// 6 page form.
#include "app/procedures/report_defs/controls.h"
#include "app/procedures/report_defs/report_defs.h"

#include <vector>

namespace reportdefs {
namespace {

using rt::BandDef;
using rt::BandKind;
using rt::ReportControlDef;

enum class Format { EquipmentList, PackingList };
enum class Grouping { Vendor, Category, Make };
enum class HeaderRule { KeepWithDetail, Free };

// Where the report area and the page bands stand: the category and make equipment lists have
// their own, every other equipment report shares the second.
struct PageAreas {
    rt::ReportRect area, footer, form;
};
constexpr PageAreas CategoryAndMakeLists{
    {1042, 1927, 5969, 8063}, {1010, 9979, 6000, 125}, {1010, 1938, 6000, 7875}};
constexpr PageAreas OtherEquipmentReports{
    {1042, 1938, 5969, 7948}, {1000, 9000, 6000, 1000}, {1010, 1938, 6000, 8000}};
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
    return {};
}

// The boxes of a total: the inner and the outer one, and where the amount and its label stand.
struct TotalPlaces {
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
        field(2396, 469, "KIT:NUMBEROFIEMS", "s5"),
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

BandDef grandTotal(Format format) {
    const int labelX = format == Format::EquipmentList ? 4115 : 4271;
    ReportControlDef amount = field(0, 0, GrandTotalVariable, "n10.2", Bold, 677, 208);
    return {.kind = BandKind::Detail,
            .place = {0, 0, 0, 531},
            .controls = total(totalPlaces(format, labelX), 156, "Grand Total:", amount)};
}

rt::ReportDef equipmentReport(const char* name, Format format, Grouping grouping,
                              HeaderRule headerRule) {
    const PageAreas& page = format == Format::EquipmentList && grouping != Grouping::Vendor
                                ? CategoryAndMakeLists
                                : OtherEquipmentReports;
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

using enum Format;
using enum Grouping;
using enum HeaderRule;

} // namespace

const rt::ReportDef PRINTVENDOR =
    equipmentReport("PRINTVENDOR", EquipmentList, Vendor, KeepWithDetail);
const rt::ReportDef PRINTCATAGORY =
    equipmentReport("PRINTCATAGORY", EquipmentList, Category, KeepWithDetail);
const rt::ReportDef PRINTMAKE = equipmentReport("PRINTMAKE", EquipmentList, Make, KeepWithDetail);
const rt::ReportDef PRINTVENDORFIL = equipmentReport("PRINTVENDORFIL", EquipmentList, Vendor, Free);
const rt::ReportDef PRINTCATAGORYFIL =
    equipmentReport("PRINTCATAGORYFIL", EquipmentList, Category, KeepWithDetail);
const rt::ReportDef PRINTMAKEFIL =
    equipmentReport("PRINTMAKEFIL", EquipmentList, Make, KeepWithDetail);
const rt::ReportDef PACKVENDOR = equipmentReport("PACKVENDOR", PackingList, Vendor, KeepWithDetail);
const rt::ReportDef PACKCATAGORY =
    equipmentReport("PACKCATAGORY", PackingList, Category, KeepWithDetail);
const rt::ReportDef PACKMAKE = equipmentReport("PACKMAKE", PackingList, Make, KeepWithDetail);
const rt::ReportDef PACKVENDORFIL =
    equipmentReport("PACKVENDORFIL", PackingList, Vendor, KeepWithDetail);
const rt::ReportDef PACKCATAGORYFIL =
    equipmentReport("PACKCATAGORYFIL", PackingList, Category, KeepWithDetail);
const rt::ReportDef PACKMAKEFIL = equipmentReport("PACKMAKEFIL", PackingList, Make, KeepWithDetail);

} // namespace reportdefs
