// The make lookup: makes in order, shown in 15 of their 20 characters; one typed character jumps.
#include "app/browse/engine.h"
#include "app/procedure/procedure_list.h"
#include "app/procedures/browses/controls.h"

namespace browse {
namespace {

const Settings MakeLup{
    .procedure = "Make_Lup",
    .window = windows::MAKE_LUP_BROWSEWINDOW,
    .order = data::MOD_MAKEKEY,
    .row = {data::MOD_MAKE},
    .controls = StandardControls,
    .update = frame::ProcedureId::Make_Form,
    .typeAhead = oneCharacter(data::MOD_MAKE),
};

} // namespace

rt::Task<> Make_Lup() {
    return run(MakeLup);
}

} // namespace browse
