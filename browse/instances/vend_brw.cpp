// Vendors in vendor-number order; also the vendor lookup of the equipment form and the report
// options window. No type-ahead.
#include "browse/engine/engine.h"
#include "browse/instances/browses.h"
#include "browse/instances/controls.h"

namespace browse {
namespace {

const Settings VendBrw{
    .procedure = "Vend_Brw",
    .window = windows::VEND_BRW_BROWSEWINDOW,
    .order = data::VEN_VENDORIDKEY,
    .row = {data::VEN_VENDORID, data::VEN_NAME, data::VEN_CONTACT},
    .controls = StandardControls,
    .update = frame::ProcedureId::Vend_Form,
};

} // namespace

rt::Task<> Vend_Brw() {
    return run(VendBrw);
}

} // namespace browse
