// The make lookup: makes in order, shown in 15 of their 20 characters; one typed character jumps.
#include "app/browse/engine.h"
#include "app/procedure/procedure_list.h"
#include "app/procedures/browses/browse_window.h"

namespace browse {
namespace {

// The columns the list shows, and the fields of the row behind them.
constexpr auto Row = listedRow("60L@s15@", data::MOD_MAKE);

} // namespace
} // namespace browse

namespace windows {

using browse::Row;
using namespace rt::def;
namespace b = browse_buttons;

const rt::WindowDef MAKE_LUP_BROWSEWINDOW = browseWindow(
    "MAKE_LUP$BROWSEWINDOW", "Make Records", {51, 4, 105, 159}, "", "~IDH_LOOKUPS",
    {
        list(BrowseList, {19, 5, 69, 100}, Row.format).named("Make").status("Make Records").grows(),
        b::insert(10, 110),
        b::change(58, 110),
        b::remove(10, 125),
        b::select(58, 125),
        b::close(34, 146),
    });

} // namespace windows

namespace browse {
namespace {

const Settings MakeLup{
    .procedure = "Make_Lup",
    .window = windows::MAKE_LUP_BROWSEWINDOW,
    .order = data::MOD_MAKEKEY,
    .row = Row.columns(),
    .controls = StandardControls,
    .update = procedure::ProcedureId::Make_Form,
    .typeAhead = oneCharacter(data::MOD_MAKE),
};

} // namespace

rt::Task<> Make_Lup() {
    return run(MakeLup);
}

} // namespace browse
