/*
 * Shows one category for adding, changing or deleting, in a window with a single entry bound to
 * the category field. The settings name the window, the file and the guarded update and delete;
 * runForm takes them with the binding and drives the form.
 */
#include "app/forms/form.h"
#include "app/guarded/guarded.h"
#include "app/procedure/field_binding.h"
#include "app/procedure/procedure_list.h"
#include "app/procedures/forms/form_parts.h"
#include "app/procedures/forms/lookup_forms.h"

namespace windows {

const rt::WindowDef CAT_FORM_FORMWINDOW = oneFieldFormWindow({
    .name = "CAT_FORM$FORMWINDOW",
    .title = "Update Category",
    .place = {57, 4, 225, 56},
    .prompt = "Category:",
    .promptAt = {69, 5},
    .entryAt = {107, 5},
    .picture = "s15",
});

} // namespace windows

namespace forms {
namespace {

using namespace windows;

const FormSettings& settings() {
    // Built at the first call rather than at program start, so it does not depend on the order in
    // which other source files initialise their objects.
    static const FormSettings form{
        .name = "Cat_Form",
        .window = CAT_FORM_FORMWINDOW,
        .primary = data::KitCat,
        .files = {data::KitCat},
        .duplicateKey = "Cat:CatalogKey",
        .update = data::GuardedUpdate_KitCat,
        .remove = data::GuardedDelete_KitCat,
        .firstEntry = LookupFormEntry,
        .ok = LookupFormOk,
        .cancel = LookupFormCancel,
        .status = LookupFormStatus,
    };
    return form;
}

} // namespace

rt::Task<> Cat_Form() {
    std::vector<rt::Binding> bindings{procedure::bind(LookupFormEntry, data::CAT_CATALOG)};
    co_await runForm(settings(), std::move(bindings));
}

} // namespace forms
