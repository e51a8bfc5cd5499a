#include "app/forms/form.h"
#include "app/guarded/guarded.h"
#include "app/procedure/field_binding.h"
#include "app/procedure/procedure_list.h"
#include "app/procedures/forms/form_parts.h"
#include "app/procedures/forms/lookup_forms.h"

namespace windows {

// Make_Form extends the title with the make it updates.
const rt::WindowDef MAKE_FORM_FORMWINDOW = oneFieldFormWindow({
    .name = "MAKE_FORM$FORMWINDOW",
    .title = "Update Make",
    .place = {59, 3, 225, 56},
    .prompt = "Make:",
    .promptAt = {63, 10, 20, 10},
    .entryAt = {88, 10},
    .picture = "s20",
});

} // namespace windows

namespace forms {
namespace {

using namespace windows;

const FormSettings& settings() {
    static const FormSettings form{
        .name = "Make_Form",
        .window = MAKE_FORM_FORMWINDOW,
        .primary = data::KitMod,
        .files = {data::KitMod},
        .duplicateKey = "Mod:MakeKey",
        .update = data::GuardedUpdate_KitMod,
        .remove = data::GuardedDelete_KitMod,
        .firstEntry = LookupFormEntry,
        .ok = LookupFormOk,
        .cancel = LookupFormCancel,
        .status = LookupFormStatus,
    };
    return form;
}

// The title names the make being updated, as it was read: "Update Make  (Nikon)", or
// "Update Make  (New)" for a new one.
void nameTheMake(Form& form) {
    std::string title = MAKE_FORM_FORMWINDOW.title;
    if (form.request() == procedure::RequestInsert)
        title += "  (New)";
    else if (form.request() == procedure::RequestChange)
        title += "  (" + data::MOD_MAKE.get(form.savedRecord()) + ")";
    form.window().setTitle(title);
}

} // namespace

rt::Task<> Make_Form() {
    std::vector<rt::Binding> bindings{procedure::bind(LookupFormEntry, data::MOD_MAKE)};
    struct Named final : Extension {
        void shown(Form& form) override { nameTheMake(form); }
    } named;
    co_await runForm(settings(), std::move(bindings), &named);
}

} // namespace forms
