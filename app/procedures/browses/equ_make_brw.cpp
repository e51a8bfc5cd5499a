// Equipment in make order, with a locator entry on the make.
#include "app/browse/engine.h"
#include "app/procedures/browses/browses.h"
#include "app/procedures/browses/controls.h"

namespace browse {
namespace {

const Settings EquMakeBrw{
    .procedure = "Equ_make_Brw",
    .window = windows::EQU_MAKE_BRW_BROWSEWINDOW,
    .order = data::KIT_EQUMAKEKEY,
    .row = {data::KIT_MAKE, data::KIT_CATALOG, data::KIT_MODEL, data::KIT_TOTAL},
    .controls = FindControls,
    .update = frame::ProcedureId::Equip_Form,
    .typeAhead = locator(data::KIT_MAKE),
    // The vendors' names are found too.
    .files = {data::KitEqu, data::KitVen},
};

} // namespace

rt::Task<> Equ_make_Brw() {
    return run(EquMakeBrw);
}

} // namespace browse
