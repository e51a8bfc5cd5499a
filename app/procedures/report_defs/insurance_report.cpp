// The insurance inventory: the owner's data heading every page, a summary of what the catalogue
// holds, then one block an item with everything an adjuster asks for and its first picture,
// grouped by category with the category's total, and the total value at the end.
#include "app/procedures/report_defs/controls.h"
#include "app/procedures/report_defs/report_defs.h"

namespace reportdefs {
namespace {

using rt::BandDef;
using rt::BandKind;
using rt::ReportControlDef;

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
    putPersonalData(band);
    return band;
}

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
    amount.place.x = 4948;
    amount.place.y = top + 104;
    amount.font.bold = true;
    return {
        box(3750, top, 1979, 365),
        label(3854, top + 104, text, Bold),
        amount,
    };
}

BandDef groupFooter() {
    return {
        .kind = BandKind::GroupFooter,
        .place = {0, 0, 0, 521},
        .controls = total(
            52, "Category Total:",
            {.kind = rt::ReportControlKind::RunningSum, .name = "KIT:TOTAL", .picture = "n10.2"})};
}

BandDef grandTotal() {
    return {.kind = BandKind::Detail,
            .place = {0, 0, 0, 531},
            .controls = total(
                156, "Total Value:", field(0, 0, GrandTotalVariable, "n13.2", Bold, 677, 208))};
}

} // namespace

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
