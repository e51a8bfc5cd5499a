#pragma once
// The application shell's procedures.
#include "runtime/ui/task.h"
#include "runtime/ui/window.h"

namespace shell {

// Program-defined notifications.
enum Notification : int {
    ShowFrame = 1,      // the splash tells the main thread to show the frame
    OfferCatalogue = 2, // a later start named a catalogue folder
};

// The main frame: menus, toolbar, status-bar clock; starts the other top-level procedures.
rt::Task<> Main();
// The start-up logo animation; shows the frame at tick 6 and closes at tick 9.
rt::Task<> Splash();
// The same logo on demand, until "&Ok".
rt::Task<> About();
// Rebuilds the keys of the related files, showing the progress in `progress`.
rt::Task<> RebuildFiles(rt::Window& progress);

} // namespace shell
