/*
 * Connects the category file to the form engine with a single entry. It sets no numbering, lookups
 * or insert routine, so a new category is simply appended, and a name already on file is reported
 * as a duplicate key.
 */
#include "data/guarded/guarded.h"
#include "forms/engine/form.h"
#include "forms/instances/forms.h"
#include "frame/field_binding.h"
#include "resources/windows/form_windows.h"

namespace forms {
namespace {

using namespace windows;

const FormSettings& settings() {
    // Static, because the form keeps a reference to it while it runs.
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
    std::vector<rt::Binding> bindings{frame::bind(LookupFormEntry, data::CAT_CATALOG)};
    co_await runForm(settings(), std::move(bindings));
}

} // namespace forms
