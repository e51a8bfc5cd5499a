// The category lookup: categories in order, one typed character jumps; where categories are added,
// changed and deleted.
#include "app/browse/engine.h"
#include "app/procedure/procedure_list.h"
#include "app/procedures/browses/browse_window.h"

namespace browse {
namespace {

// The columns the list shows, and the fields of the row behind them.
constexpr auto Row = listedRow("60L@s15@", data::CAT_CATALOG);

} // namespace
} // namespace browse

namespace windows {

using browse::Row;
using namespace rt::def;
namespace b = browse_buttons;

const rt::WindowDef CAT_LUP_BROWSEWINDOW =
    browseWindow("CAT_LUP$BROWSEWINDOW", "Catagery Records", {51, 4, 102, 159}, "", "~IDH_LOOKUPS",
                 {
                     list(BrowseList, {18, 5, 67, 100}, Row.format)
                         .named("Category")
                         .status("Catagory Records Records")
                         .grows(),
                     b::insert(6, 110),
                     b::change(54, 110),
                     b::remove(6, 125),
                     b::select(54, 125),
                     b::close(30, 144),
                 });

} // namespace windows

namespace browse {
namespace {

const Settings CatLup{
    .procedure = "Cat_Lup",
    .window = windows::CAT_LUP_BROWSEWINDOW,
    .order = data::CAT_CATALOGKEY,
    .row = Row.columns(),
    .controls = StandardControls,
    .update = procedure::ProcedureId::Cat_Form,
    .typeAhead = oneCharacter(data::CAT_CATALOG),
};

} // namespace

rt::Task<> Cat_Lup() {
    return run(CatLup);
}

} // namespace browse
