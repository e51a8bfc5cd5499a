/*
 * Holds what the vendor reports have in common: the parameters for reading the vendor file by
 * vendor number, and the layouts of the vendor list and the rolodex cards. A report procedure
 * builds its definition from a layout, then passes it to vendorReport with the number of the band
 * to print for each vendor. That number has to fit the order of the bands in the layout.
 */
#include "app/procedures/reports/vendor_report.h"

#include "app/procedures/reports/report_parts.h"

namespace reports {

// The parameters are returned by value, so a caller can narrow them before the run, as
// PRINTONEROLO does with its range and fixed count.
ReportParams vendorReport(const rt::ReportDef& definition, std::string documentTitle, int band) {
    ReportParams p;
    // Only the address is kept, so the definition has to outlive the parameters; a temporary would
    // compile but leave the pointer dangling.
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

namespace reportdefs {

using rt::BandDef;
using rt::BandKind;

// Bands: 0 page header, 1 one vendor's entry, 2 page footer, 3 page form.
rt::ReportDef vendorListDef() {
    // The column titles start at 469, 1042 and 3490, over entry fields at 469, 990 and 3542. A
    // column moved in one band has to be moved in the other.
    BandDef header{.kind = BandKind::PageHeader,
                   .place = {500, 490, 7500, 792},
                   .controls = {
                       label(2865, 104, "Vendor List", {true, 18}),
                       label(469, 573, "ID#", Bold),
                       label(1042, 573, "Acct/Contact/Phone/Fax/Email", Bold),
                       label(3490, 573, "Address", Bold),
                       rule(156, 729, 6250),
                   }};
    // As wide as the header's rule, so that no address runs past its end.
    BandDef entry{.kind = BandKind::Detail,
                  .place = {0, 0, 156 + 6250, 0},
                  .controls = {
                      field(469, 104, "VEN:VENDORID", "s4"),
                      field(990, 104, "VEN:ACCOUNTNO", "s35"),
                      field(990, 260, "VEN:CONTACT", "s35"),
                      field(990, 417, "VEN:TELEPHONE", "s15"),
                      field(990, 573, "VEN:FAX", "s15"),
                      field(990, 729, "VEN:EMAIL", "s20"),
                      field(3542, 52, "VEN:NAME", "s35"),
                      field(3542, 208, "VEN:ADDRESS1", "s35"),
                      field(3542, 365, "VEN:ADDRESS2", "s35"),
                      field(3542, 521, "VEN:CITY", "s20"),
                      field(4844, 521, "VEN:STATE", "s4"),
                      // Far enough right that a state of four wide capitals prints whole.
                      field(5365, 521, "VEN:ZIPCODE", "s15"),
                      field(3542, 677, "VEN:COUNTRY", "s20"),
                  }};
    // Starts at 10250, just where the area for the entries ends (1281 + 8969), so the two do not
    // overlap.
    BandDef footer{.kind = BandKind::PageFooter,
                   .place = {500, 10250, 7500, 250},
                   .controls = {label(3438, 52, "Page:"), pageNumber(3802, 52)}};
    // The order here sets the band numbers; VendorListDetailBand relies on the entry being 1.
    return {
        .name = "VND_LIST_RPT",
        .area = {500, 1281, 7500, 8969},
        .bands = {header, entry, footer, pageBand(BandKind::PageForm, {500, 500, 7500, 10000})}};
}

// Band 0, the card: 4 inches wide, two to a row, as many rows as the area holds.
rt::ReportDef rolodexCardsDef(const char* name) {
    // Two cards take 2 * 4000 = 8000 of the area's 8500. Its height of 11000 holds five rows of
    // 2167, 10835 in all, so a page takes ten cards.
    BandDef card{.kind = BandKind::Detail,
                 .place = {0, 0, 4000, 2167},
                 .across = 2,
                 .controls = {
                     field(156, 52, "VEN:VENDORID", "s4", Bold),
                     field(573, 52, "VEN:NAME", "s35", Bold),
                     field(573, 417, "VEN:ACCOUNTNO", "s35"),
                     field(573, 573, "VEN:CONTACT", "s35"),
                     field(573, 729, "VEN:ADDRESS1", "s35"),
                     field(573, 885, "VEN:ADDRESS2", "s35"),
                     field(573, 1042, "VEN:CITY", "s20"),
                     field(1875, 1042, "VEN:STATE", "s4"),
                     // Far enough right that a state of four wide capitals prints whole.
                     field(2396, 1042, "VEN:ZIPCODE", "s15"),
                     field(573, 1198, "VEN:COUNTRY", "s20"),
                     label(573, 1354, "Phone:"),
                     field(938, 1354, "VEN:TELEPHONE", "s15"),
                     label(573, 1510, "Fax:"),
                     field(938, 1510, "VEN:FAX", "s15"),
                     label(573, 1667, "Email:"),
                     field(938, 1667, "VEN:EMAIL", "s20"),
                 }};
    // The name comes from the caller because more than one report can use this layout, and
    // findReport needs them distinct.
    return {.name = name, .area = {250, 1170, 8500, 11000}, .bands = {card}};
}

} // namespace reportdefs
