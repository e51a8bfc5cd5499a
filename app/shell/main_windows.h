#pragma once
// The main frame MAIN$APPFRAME and its progress window MAIN$PROGRESSWINDOW.
#include "toolkit/windows/progress_window.h"
#include "toolkit/windows/window_def.h"

namespace windows {

// Menu items and toolbar buttons of the frame that raise events for Main.
enum MainControl : int {
    MainEquipmentByCatagory = 1,
    MainEquipmentByMake,
    MainVendors,
    MainVendorXref,
    MainPersonalData,
    MainRebuildFiles,
    MainReportEquipment,
    MainReportVendorList,
    MainReportRolodexAll,
    MainReportRolodexOne,
    MainAbout,
    MainToolEquipment,
    MainToolVendors,
    MainToolXref,
    MainToolAbout,
    MainToolHelp,
    MainToolExit,
    // File: the catalogue in use and others.
    MainNewCatalogue,
    MainOpenCatalogue,
    MainRecentCatalogue1, // the recent list, newest first
    MainRecentCatalogueLast = MainRecentCatalogue1 + 7,
    // File: the exchange.
    MainExport,
    MainImport,
    MainBackUp,
    MainRestore,
    // Reports: the insurance inventory.
    MainReportInsurance,
};

// Status-bar zones of the frame.
enum MainZone : int { MainZoneMessage = 1, MainZoneSpare = 2, MainZoneDate = 3, MainZoneTime = 4 };

extern const rt::WindowDef MAIN_APPFRAME;
extern const rt::WindowDef MAIN_PROGRESSWINDOW;
// The progress window's design under another name and title (the report procedures' copy).
rt::WindowDef progressWindow(std::string name, std::string title);

} // namespace windows
