// Equipment in make order, with a locator entry on the make.
#include "app/browse/engine.h"
#include "app/procedure/procedure_list.h"
#include "app/procedures/browses/controls.h"

namespace browse {
namespace {

const Settings EquMakeBrw{
    .procedure = "Equ_make_Brw",
    .window = windows::EQU_MAKE_BRW_BROWSEWINDOW,
    .order = data::KIT_EQUMAKEKEY,
    .row = {data::KIT_MAKE, data::KIT_CATALOG, data::KIT_MODEL, data::KIT_TOTAL},
    .controls = StandardControls,
    .update = frame::ProcedureId::Equip_Form,
    .typeAhead = locator(data::KIT_MAKE),
};

} // namespace

rt::Task<> Equ_make_Brw() {
    return run(EquMakeBrw);
}

} // namespace browse
