// Equipment in make order, with a locator entry on the make.
#include "app/browse/engine.h"
#include "app/procedure/procedure_list.h"
#include "app/procedures/browses/browse_window.h"

namespace browse {
namespace {

// The columns the list shows, and the fields of the row behind them.
constexpr auto Row =
    listedRow("80L|~Make~C@s20@?60L|~Category~C@s15@83L|~Model~C@s20@5R~Total~C@n10.2@",
              data::KIT_MAKE, data::KIT_CATALOG, data::KIT_MODEL, data::KIT_TOTAL);

} // namespace
} // namespace browse

namespace windows {

using browse::Row;
using namespace rt::def;
namespace b = browse_buttons;

const rt::WindowDef EQU_MAKE_BRW_BROWSEWINDOW = browseWindow(
    "EQU_MAKE_BRW$BROWSEWINDOW", "Equipment by Make", {0, 0, 292, 150}, "CAMERA.ICO",
    "~IDH_ADDEQUIPRECS",
    {
        list(BrowseList, {5, 5, 271, 100}, Row.format).status("Equipment Records By Make").grows(),
        prompt(0, {19, 110}, "Make:").bold(),
        entry(BrowseLocator, {44, 110}, "s20"),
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

const Settings EquMakeBrw{
    .procedure = "Equ_make_Brw",
    .window = windows::EQU_MAKE_BRW_BROWSEWINDOW,
    .order = data::KIT_EQUMAKEKEY,
    .row = Row.columns(),
    .controls = FindControls,
    .update = procedure::ProcedureId::Equip_Form,
    .typeAhead = locator(data::KIT_MAKE),
    // The vendors' names are found too.
    .files = {data::KitEqu, data::KitVen},
};

} // namespace

rt::Task<> Equ_make_Brw() {
    return run(EquMakeBrw);
}

} // namespace browse
