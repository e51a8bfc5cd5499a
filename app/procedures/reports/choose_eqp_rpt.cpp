// "Equipment Report Options": the user picks the format, the sort order and, optionally, one
// category, make or vendor; OK runs the report that choice names and closes the window.
#include "app/procedures/reports/choose_eqp_rpt.h"

#include "app/procedure/field_binding.h"
#include "app/procedure/procedure.h"
#include "app/procedure/procedure_list.h"
#include "app/procedure/procedure_table.h"
#include "app/procedures/reports/report_options.h"
#include "core/dictionary/field_values.h"
#include "core/values/text.h"

#include <array>

namespace windows {

using namespace rt::def;

const rt::WindowDef CHOOSE_EQP_RPT_WINDOW = {
    .name = "CHOOSE_EQP_RPT$WINDOW",
    .kind = rt::WindowKind::MdiChild,
    .title = "Equipment Report Options",
    .place = rt::Rect{36, 9, 185, 135},
    .font = {"Times New Roman", 9},
    .helpContext = "~IDH_EQUIPREPSEL",
    .controls =
        {
            option(ChooseFormat, {6, 5, 157, 24}, "Format"),
            radio(ChooseDetail, {50, 14}, "Detail").bold(),
            radio(ChoosePackingList, {101, 14}, "Packing List").bold(),
            option(ChooseSort, {6, 34, 157, 24}, "Sort Order"),
            radio(ChooseByCategory, {13, 43}, "Category").bold(),
            radio(ChooseByMake, {63, 43}, "Make").bold(),
            radio(ChooseByVendor, {107, 43}, "Vendor").bold(),
            checkBox(ChooseFilter, {58, 68}, "Filter Report").bold(),
            prompt(ChooseCategoryPrompt, {31, 86}, "Filter:").bold().hidden(),
            prompt(ChooseMakePrompt, {31, 86}, "Filter:").bold().hidden(),
            prompt(ChooseVendorPrompt, {31, 86}, "Filter:").bold().hidden(),
            entry(ChooseCategoryEntry, {63, 86}, "s15").hidden(),
            entry(ChooseMakeEntry, {63, 86}, "s20").hidden(),
            entry(ChooseVendorEntry, {63, 86}, "s4").hidden(),
            button(ChooseCategoryButton, {126, 86, 12, 12}, "...")
                .named("Category lookup")
                .hidden(),
            button(ChooseMakeButton, {151, 86, 12, 12}, "...").named("Make lookup").hidden(),
            button(ChooseVendorButton, {88, 86, 12, 12}, "...").named("Vendor lookup").hidden(),
            string(ChooseVendorName, {107, 86, 0, 10}, "s22").hidden(),
            button(ChooseOk, {14, 111, 35, 14}, "OK"),
            button(ChooseCancel, {134, 111, 36, 14}, "Cancel"),
        },
};

} // namespace windows

namespace reports {

std::string FormatChoice;
std::string SortChoice;
std::uint8_t FilterSwitch = 0;
std::string CategoryFilter;
std::string MakeFilter;
std::string VendorFilter;

namespace {

using namespace windows;
using procedure::ProcedureId;

// One filter row: its controls, its value, and the file that holds the values it may take.
struct FilterRow {
    const char* sort; // the sort choice that shows it
    int prompt, entry, button;
    std::string* value;
    data::TextField keyField;
    data::Key key;
    ProcedureId lookup;
    // A typed value in the form the file holds it (vendor numbers right-aligned); none: as typed.
    std::string (*asStored)(std::string_view) = nullptr;
};

const std::array<FilterRow, 3>& filterRows() {
    static const std::array<FilterRow, 3> rows = {{
        {"Category", ChooseCategoryPrompt, ChooseCategoryEntry, ChooseCategoryButton,
         &CategoryFilter, data::CAT_CATALOG, data::CAT_CATALOGKEY, ProcedureId::Cat_Lup},
        {"Make", ChooseMakePrompt, ChooseMakeEntry, ChooseMakeButton, &MakeFilter, data::MOD_MAKE,
         data::MOD_MAKEKEY, ProcedureId::Make_Lup},
        {"Vendor", ChooseVendorPrompt, ChooseVendorEntry, ChooseVendorButton, &VendorFilter,
         data::VEN_VENDORID, data::VEN_VENDORIDKEY, ProcedureId::Vend_Brw, data::vendorIdAsStored},
    }};
    return rows;
}

const FilterRow* rowOfEntry(int control) {
    for (const FilterRow& row : filterRows())
        if (row.entry == control)
            return &row;
    return nullptr;
}

const FilterRow* rowOfButton(int control) {
    for (const FilterRow& row : filterRows())
        if (row.button == control)
            return &row;
    return nullptr;
}

// The report OK runs, by format, sort order and filter switch.
struct Choice {
    const char* format;
    const char* sort;
    ProcedureId all, one;
};
constexpr Choice Choices[] = {
    {"Detail", "Vendor", ProcedureId::PRINTVENDOR, ProcedureId::PRINTVENDORFIL},
    {"Detail", "Category", ProcedureId::PRINTCATAGORY, ProcedureId::PRINTCATAGORYFIL},
    {"Detail", "Make", ProcedureId::PRINTMAKE, ProcedureId::PRINTMAKEFIL},
    {"Packing List", "Vendor", ProcedureId::PACKVENDOR, ProcedureId::PACKVENDORFIL},
    {"Packing List", "Category", ProcedureId::PACKCATAGORY, ProcedureId::PACKCATAGORYFIL},
    {"Packing List", "Make", ProcedureId::PACKMAKE, ProcedureId::PACKMAKEFIL},
};

const Choice* chosenReport() {
    const std::string_view format = rt::clip(FormatChoice);
    const std::string_view sort = rt::clip(SortChoice);
    for (const Choice& choice : Choices)
        if (format == choice.format && sort == choice.sort)
            return &choice;
    return nullptr;
}

// One set of filter controls shows at a time: the row of the sort order while the filter is on.
void applyFilterRule(rt::Window& w) {
    for (const FilterRow& row : filterRows()) {
        const bool shown = FilterSwitch != 0 && rt::clip(SortChoice) == row.sort;
        for (int control : {row.prompt, row.entry, row.button})
            w.setControlHidden(control, !shown);
        w.setControlDisabled(row.button, !procedure::isWired(row.lookup));
        if (row.entry == ChooseVendorEntry)
            w.setControlHidden(ChooseVendorName, !shown);
    }
}

// The look-up browse of the row's file, started at its value; true when the user selected a
// record, which the value then takes.
rt::Task<bool> lookUp(const FilterRow& row) {
    (void)row.keyField.set(*row.value);
    procedure::CallRequest = procedure::RequestSelect;
    procedure::CallResponse = procedure::ResponseNone;
    co_await procedure::call(row.lookup);
    if (procedure::CallResponse != procedure::ResponseCompleted) {
        // The browse read other records through the buffer; what it shows beside the entry (the
        // vendor's name) is the entered value's record again, or nothing when there is none.
        row.key.file().clear();
        if (row.keyField.set(*row.value))
            (void)row.key.file().getByKey(row.key, false);
        co_return false;
    }
    *row.value = row.keyField.get();
    co_return true;
}

// A typed value stands when its file holds it; otherwise the look-up offers the values there.
rt::Task<bool> checkTyped(const FilterRow& row) {
    if (row.asStored)
        *row.value = row.asStored(*row.value);
    if (row.keyField.set(*row.value) && row.key.file().getByKey(row.key, false))
        co_return true;
    co_return co_await lookUp(row);
}

} // namespace

rt::Task<> Choose_Eqp_Rpt() {
    procedure::Procedure proc("Choose_Eqp_Rpt");
    rt::Window& w = proc.createWindow(
        CHOOSE_EQP_RPT_WINDOW,
        {rt::bind(ChooseFormat, FormatChoice), rt::bind(ChooseSort, SortChoice),
         rt::bindWhole(ChooseFilter, FilterSwitch), rt::bind(ChooseCategoryEntry, CategoryFilter),
         rt::bind(ChooseMakeEntry, MakeFilter), rt::bind(ChooseVendorEntry, VendorFilter),
         procedure::bind(ChooseVendorName, data::VEN_NAME)});
    co_await proc.run([&]() -> rt::Task<> {
        proc.begin();
        co_await proc.openFiles(data::KitCat, data::KitMod, data::KitVen);
        proc.showWindow();
        FormatChoice = "Detail";
        SortChoice = "Category";
        FilterSwitch = 0;
        CategoryFilter.clear();
        MakeFilter.clear();
        VendorFilter.clear();
        applyFilterRule(w);
        while (co_await w.nextEvent()) {
            if (w.event() == rt::EventKind::OpenWindow && !proc.FirstDisplayDone) {
                proc.windowEvent();
                w.display();
                w.select(ChooseDetail);
                continue;
            }
            if (proc.windowEvent() || w.event() != rt::EventKind::Accepted)
                continue;
            const int control = w.control();
            if (control == ChooseSort || control == ChooseFilter) {
                applyFilterRule(w);
            } else if (const FilterRow* row = rowOfEntry(control)) {
                if (!co_await checkTyped(*row))
                    w.select(row->entry); // the value stays as typed; the window waits
                proc.refreshStep();
            } else if (const FilterRow* row = rowOfButton(control)) {
                co_await lookUp(*row);
                proc.refreshStep();
            } else if (control == ChooseOk) {
                if (const Choice* choice = chosenReport())
                    co_await procedure::call(FilterSwitch != 0 ? choice->one : choice->all);
                w.postClose();
            } else if (control == ChooseCancel) {
                w.postClose();
            }
        }
    });
}

} // namespace reports
