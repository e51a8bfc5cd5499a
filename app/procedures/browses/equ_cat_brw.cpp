// Equipment in category order, with a locator entry on the category.
#include "app/browse/engine.h"
#include "app/procedures/browses/browses.h"
#include "app/procedures/browses/controls.h"

namespace browse {
namespace {

const Settings EquCatBrw{
    .procedure = "Equ_Cat_Brw",
    .window = windows::EQU_CAT_BRW_BROWSEWINDOW,
    .order = data::KIT_EQUCATKEY,
    .row = {data::KIT_CATALOG, data::KIT_MAKE, data::KIT_MODEL, data::KIT_TOTAL},
    .controls = FindControls,
    .update = frame::ProcedureId::Equip_Form,
    .typeAhead = locator(data::KIT_CATALOG),
    // The vendors' names are found too.
    .files = {data::KitEqu, data::KitVen},
};

} // namespace

rt::Task<> Equ_Cat_Brw() {
    return run(EquCatBrw);
}

} // namespace browse
