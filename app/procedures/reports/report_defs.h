#pragma once
// The definitions of the fifteen printed reports, one named constant each, with the names of the
// variables their report procedures bind and the bands those procedures print.
#include "app/reports/report_procedure.h"
#include "toolkit/report/report_def.h"

#include <string_view>

namespace reportdefs {

// The report procedure's own variables.
using reports::GrandTotalVariable;
using reports::ReportDateVariable;

// The insurance inventory's own: the summary read ahead of the items, and an item's first
// picture (its file's bytes).
inline constexpr const char* InsuranceItemsVariable = "InsuranceItems";
inline constexpr const char* InsuranceCategoriesVariable = "InsuranceCategories";
inline constexpr const char* InsuranceValueVariable = "InsuranceValue";
inline constexpr const char* FirstPictureVariable = "FirstPicture";

// Bands the equipment reports print by number.
inline constexpr int EquipmentDetailBand = 2;
inline constexpr int EquipmentGrandTotalBand = 4;
// The vendor list's entry, and the rolodex card.
inline constexpr int VendorListDetailBand = 1;
inline constexpr int RolodexCardBand = 0;
// The insurance inventory's summary, its item block and its total value.
inline constexpr int InsuranceSummaryBand = 1;
inline constexpr int InsuranceItemBand = 3;
inline constexpr int InsuranceTotalBand = 5;

// Equipment lists and packing lists, each in the file of its report procedure.
extern const rt::ReportDef PRINTVENDOR;
extern const rt::ReportDef PRINTCATAGORY;
extern const rt::ReportDef PRINTMAKE;
extern const rt::ReportDef PRINTVENDORFIL;
extern const rt::ReportDef PRINTCATAGORYFIL;
extern const rt::ReportDef PRINTMAKEFIL;
extern const rt::ReportDef PACKVENDOR;
extern const rt::ReportDef PACKCATAGORY;
extern const rt::ReportDef PACKMAKE;
extern const rt::ReportDef PACKVENDORFIL;
extern const rt::ReportDef PACKCATAGORYFIL;
extern const rt::ReportDef PACKMAKEFIL;

// The vendor list and the rolodex cards, likewise.
extern const rt::ReportDef VND_LIST_RPT;
extern const rt::ReportDef VND_ROLO_RPT;
extern const rt::ReportDef PRINTONEROLO;

// The insurance inventory (insurance_report.cpp).
extern const rt::ReportDef INSURANCE_RPT;

// The definition of that name; null for none.
const rt::ReportDef* findReport(std::string_view name);

} // namespace reportdefs
