// Equipment in category order, with a locator entry on the category.
#include "app/browse/engine.h"
#include "app/procedure/procedure_list.h"
#include "app/procedures/browses/browse_window.h"

namespace browse {
namespace {

// The columns the list shows, and the fields of the row behind them.
constexpr auto Row =
    listedRow("60L|~Category~C@s15@?80L|~Make~C@s20@83L|~Model~C@s20@5R~Total~C@n10.2@",
              data::KIT_CATALOG, data::KIT_MAKE, data::KIT_MODEL, data::KIT_TOTAL);

} // namespace
} // namespace browse

namespace windows {

using browse::Row;
using namespace rt::def;
namespace b = browse_buttons;

const rt::WindowDef EQU_CAT_BRW_BROWSEWINDOW =
    browseWindow("EQU_CAT_BRW$BROWSEWINDOW", "Equipment by Category", {1, -1, 292, 150},
                 "CAMERA.ICO", "~IDH_ADDEQUIPRECS",
                 {
                     list(BrowseList, {5, 5, 271, 100}, Row.format)
                         .status("Equipment Records By Catagory")
                         .grows(),
                     prompt(0, {19, 110}, "Category:").bold(),
                     entry(BrowseLocator, {60, 110}, "s15").status("Locate Catagory"),
                     b::insert(22, 129),
                     b::change(67, 129),
                     b::remove(111, 129),
                     b::select(162, 129),
                     b::close(217, 129),
                     findPrompt(),
                     findEntry(),
                 });

} // namespace windows

namespace browse {
namespace {

const Settings EquCatBrw{
    .procedure = "Equ_Cat_Brw",
    .window = windows::EQU_CAT_BRW_BROWSEWINDOW,
    .order = data::KIT_EQUCATKEY,
    .row = Row.columns(),
    .controls = FindControls,
    .update = procedure::ProcedureId::Equip_Form,
    .typeAhead = locator(data::KIT_CATALOG),
    // The vendors' names are found too.
    .files = {data::KitEqu, data::KitVen},
};

} // namespace

rt::Task<> Equ_Cat_Brw() {
    return run(EquCatBrw);
}

} // namespace browse
