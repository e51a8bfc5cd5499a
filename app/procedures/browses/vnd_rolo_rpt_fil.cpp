// Vendors in vendor-number order, to print the rolodex card of one: the Change slot prints. No
// update procedure: the hidden Insert and Delete run the engine's steps and call nothing.
#include "app/browse/engine.h"
#include "app/procedure/procedure_list.h"
#include "app/procedures/browses/controls.h"
#include "core/dictionary/field_values.h"

namespace browse {
namespace {

const Settings VndRoloRptFil{
    .procedure = "Vnd_Rolo_Rpt_Fil",
    .window = windows::VND_ROLO_RPT_FIL_BROWSEWINDOW,
    .order = data::VEN_VENDORIDKEY,
    .row = {data::VEN_VENDORID, data::VEN_NAME, data::VEN_CONTACT},
    .controls = StandardControls,
    .typeAhead = oneCharacter(data::VEN_VENDORID, data::vendorIdAsStored),
    .print = frame::ProcedureId::PRINTONEROLO,
};

} // namespace

rt::Task<> Vnd_Rolo_Rpt_Fil() {
    return run(VndRoloRptFil);
}

} // namespace browse
