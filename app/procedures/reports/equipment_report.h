#pragma once
// What the twelve equipment reports share: they differ in their definition, their grouping and
// whether they print one group only.
#include "app/reports/report_procedure.h"

namespace reports {

enum class Grouping { Vendor, Category, Make };
enum class Filter { AllGroups, OneGroup };

// The parameters of an equipment report: KitEqu read in the key of its grouping with KitPer and
// KitVen open, the vendor of each item looked up, the page header's personal data and date,
// detail band 2; all groups: the record count expected and the grand total (band 4) printed;
// one group: 50 expected, the range of the options window's filter value, no grand total.
ReportParams equipmentReport(const rt::ReportDef& definition, std::string documentTitle,
                             Grouping grouping, Filter filter);
// The owner's data for the page header, each item's vendor for its line.
class EquipmentExtension : public Extension {
public:
    void starting() override;
    void reading() override;
};

// Runs one of them, with the owner's data and each item's vendor read for its lines.
rt::Task<> runEquipmentReport(const ReportParams& params);

} // namespace reports

namespace reportdefs {

enum class Format { EquipmentList, PackingList };
// Whether a group header may stand alone at the foot of a page.
enum class HeaderRule { KeepWithDetail, Free };

// The definition of an equipment list or packing list, grouped by vendor, category or make: the
// FIL reports share their layouts with the others.
rt::ReportDef equipmentReportDef(const char* name, Format format, reports::Grouping grouping,
                                 HeaderRule headerRule);

} // namespace reportdefs
