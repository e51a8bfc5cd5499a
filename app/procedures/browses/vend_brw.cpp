// Vendors in vendor-number order; also the vendor lookup of the equipment form and the report
// options window. No type-ahead.
#include "app/browse/engine.h"
#include "app/procedure/procedure_list.h"
#include "app/procedures/browses/controls.h"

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
