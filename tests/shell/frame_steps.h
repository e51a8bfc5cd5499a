#pragma once
// Steps of the shell tests that start from the frame as a user would.
#include "app/procedures/browses/browse_window.h"
#include "app/procedures/forms/equip_form.h"
#include "app/procedures/forms/equip_view.h"
#include "app/procedures/forms/lookup_forms.h"
#include "app/procedures/forms/pers_form.h"
#include "app/procedures/forms/vend_form.h"
#include "app/shell/main_windows.h"
#include "app/shell/procedures.h"
#include "tests/support/driver.h"
#include "toolkit/procedures/scheduler.h"
#include "toolkit/windows/window.h"

namespace shell::testing {

// Main started as the program starts it; `ended` turns true when it has returned.
inline void startMain(bool& ended) {
    ended = false;
    rt::startMainChain([&ended]() -> rt::Task<> {
        co_await shell::Main();
        ended = true;
    });
}

// Vend_Brw started from the frame and Insert pressed there: the vendor form, with a name typed.
inline rt::Window* vendorFormWithTyping(rt::Window& frame) {
    support::Driver(frame).press(windows::MainVendors);
    rt::Window* browse = support::waitForWindow("VEND_BRW$BROWSEWINDOW");
    if (!browse)
        return nullptr;
    support::Driver(*browse).press(windows::BrowseInsert);
    rt::Window* form = support::waitForWindow("VEND_FORM$FORMWINDOW");
    if (form)
        support::Driver(*form).type(windows::VendName, "Lantern Row Studio");
    return form;
}

} // namespace shell::testing
