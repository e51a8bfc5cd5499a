#pragma once
// The application shell's procedures.
#include "app/procedure/procedure_list.h"
#include "toolkit/procedures/task.h"
#include "toolkit/windows/window.h"

namespace shell {

// Program-defined notifications.
enum Notification : int {
    ShowFrame = 1,      // the splash tells the main chain to show the frame
    OfferCatalogue = 2, // a later start named a catalogue folder
};

// The main frame: menus, toolbar, status-bar clock; starts the other top-level procedures.
rt::Task<> Main();
// Splash (the start-up logo: shows the frame at tick 6, closes at tick 9) and About (the same logo
// until "&Ok") are in the procedure list.
// Rebuilds the keys of the related files, showing the progress in `progress`.
rt::Task<> RebuildFiles(rt::Window& progress);
// File > Export...: one file of the catalogue (or the equipment with its parents' names) as CSV.
rt::Task<> Export_Csv();
// File > Import...: a CSV file read, its preview shown, then imported in one transaction.
rt::Task<> Import_Csv();
// File > Back Up...: the whole catalogue into one file.
rt::Task<> Back_Up();
// File > Restore...: a backup made a new catalogue folder.
rt::Task<> Restore_Backup();

} // namespace shell
