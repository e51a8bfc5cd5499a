// The category lookup: categories in order, one typed character jumps; where categories are added,
// changed and deleted.
#include "app/browse/engine.h"
#include "app/procedure/procedure_list.h"
#include "app/procedures/browses/controls.h"

namespace browse {
namespace {

const Settings CatLup{
    .procedure = "Cat_Lup",
    .window = windows::CAT_LUP_BROWSEWINDOW,
    .order = data::CAT_CATALOGKEY,
    .row = {data::CAT_CATALOG},
    .controls = StandardControls,
    .update = frame::ProcedureId::Cat_Form,
    .typeAhead = oneCharacter(data::CAT_CATALOG),
};

} // namespace

rt::Task<> Cat_Lup() {
    return run(CatLup);
}

} // namespace browse
