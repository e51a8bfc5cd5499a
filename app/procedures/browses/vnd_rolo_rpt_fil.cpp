// Vendors in vendor-number order, to print the rolodex card of one: the Change slot prints. No
// update procedure: the hidden Insert and Delete run the engine's steps and call nothing.
#include "app/browse/engine.h"
#include "app/procedure/procedure_list.h"
#include "app/procedures/browses/browse_window.h"
#include "core/dictionary/field_values.h"

namespace browse {
namespace {

// The columns the list shows, and the fields of the row behind them.
constexpr auto Row = listedRow("16L|~ID~@s4@140L|~Name~@s35@140L|~Contact~@s35@",
                               data::VEN_VENDORID, data::VEN_NAME, data::VEN_CONTACT);

} // namespace
} // namespace browse

namespace windows {

using browse::Row;
using namespace rt::def;
namespace b = browse_buttons;

// No help context: F1 opens the help at its contents.
const rt::WindowDef VND_ROLO_RPT_FIL_BROWSEWINDOW = browseWindow(
    "VND_ROLO_RPT_FIL$BROWSEWINDOW", "Print Rolodex Card For One Vendor", {0, 0, 247, 130}, "", "",
    {
        list(BrowseList, {5, 5, 235, 100}, Row.format).status("Browsing Records").grows(),
        b::insert(5, 110).hidden(),
        b::change(151, 110, "&Print"),
        b::remove(6, 110).hidden(),
        b::select(6, 110).hidden(),
        b::close(200, 110),
    });

} // namespace windows

namespace browse {
namespace {

const Settings VndRoloRptFil{
    .procedure = "Vnd_Rolo_Rpt_Fil",
    .window = windows::VND_ROLO_RPT_FIL_BROWSEWINDOW,
    .order = data::VEN_VENDORIDKEY,
    .row = Row.columns(),
    .controls = StandardControls,
    .typeAhead = oneCharacter(data::VEN_VENDORID, data::vendorIdAsStored),
    .print = procedure::ProcedureId::PRINTONEROLO,
};

} // namespace

rt::Task<> Vnd_Rolo_Rpt_Fil() {
    return run(VndRoloRptFil);
}

} // namespace browse
