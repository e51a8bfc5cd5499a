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

// Bands the equipment reports print by number.
inline constexpr int EquipmentDetailBand = 2;
inline constexpr int EquipmentGrandTotalBand = 4;
// The vendor list's entry, and the rolodex card.
inline constexpr int VendorListDetailBand = 1;
inline constexpr int RolodexCardBand = 0;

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

// The definition of that name; null for none.
const rt::ReportDef* findReport(std::string_view name);

} // namespace reportdefs
