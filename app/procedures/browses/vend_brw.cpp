// Vendors in vendor-number order; also the vendor lookup of the equipment form and the report
// options window. No type-ahead.
#include "app/browse/engine.h"
#include "app/procedure/procedure_list.h"
#include "app/procedures/browses/browse_window.h"

namespace browse {
namespace {

// The columns the list shows, and the fields of the row behind them.
constexpr auto Row = listedRow("16L|~ID~C@s4@140L|~Name~C@s35@140L|~Contact~C@s35@",
                               data::VEN_VENDORID, data::VEN_NAME, data::VEN_CONTACT);

} // namespace
} // namespace browse

namespace windows {

using browse::Row;
using namespace rt::def;
namespace b = browse_buttons;

const rt::WindowDef VEND_BRW_BROWSEWINDOW = browseWindow(
    "VEND_BRW$BROWSEWINDOW", "Vendors Records", {1, -1, 280, 128}, "VENDOR.ICO",
    "~IDH_ADDVENDORREC",
    {
        list(BrowseList, {5, 5, 265, 100}, Row.format).status("Vendor Records").grows(),
        b::insert(7, 111),
        b::change(51, 111),
        b::remove(95, 111),
        b::select(147, 111),
        b::close(202, 111),
    });

} // namespace windows

namespace browse {
namespace {

const Settings VendBrw{
    .procedure = "Vend_Brw",
    .window = windows::VEND_BRW_BROWSEWINDOW,
    .order = data::VEN_VENDORIDKEY,
    .row = Row.columns(),
    .controls = StandardControls,
    .update = procedure::ProcedureId::Vend_Form,
};

} // namespace

rt::Task<> Vend_Brw() {
    return run(VendBrw);
}

} // namespace browse
