/*
 * Describes the application's main frame window as constant data: its place, font, icon, menu bar,
 * toolbar and status bar. Nothing is opened or drawn here; the definition only has to exist before
 * a window is built from it. A command is expressed either by a Main identifier, by a standard
 * action, or by both, and submenu headings carry neither. The same command can be offered by the
 * menu and by the toolbar.
 */
#include "resources/windows/main_windows.h"

namespace windows {

using rt::MenuDef;
using rt::StdAction;

// Menus nest through the last braces of an entry: &File holds &Equipment, which holds By &Make. An
// entry with id 0 and StdAction::None only heads a submenu, and an empty {} stands between groups
// of entries. The Help and Exit buttons carry their own ids and also the standard actions
// HelpContents and Close, the same ones their menu entries use. The first number of the buttons
// steps by 36 (12, 48, 84), then starts again at 228 (228, 264, 300), which makes two groups of
// three.
const rt::WindowDef MAIN_APPFRAME = {
    .name = "MAIN$APPFRAME",
    .kind = rt::WindowKind::AppFrame,
    .title = "Brindle",
    .place = rt::Rect{5, 10, 345, 195},
    .font = {"Times New Roman", 9},
    .icon = "~camera.ico",
    .resizable = true,
    .maximizeBox = true,
    .menus =
        {
            {0, "&File", "", StdAction::None,
             {
                 {0, "&Equipment", "", StdAction::None,
                  {
                      {MainEquipmentByCatagory, "By &Catagory"},
                      {MainEquipmentByMake, "By &Make"},
                  }},
                 {MainVendors, "&Vendors"},
                 {MainVendorXref, "Vendor/Equip X-&Ref"},
                 {MainPersonalData, "&Personal Data"},
                 {},
                 {MainRebuildFiles, "Re&build Files"},
                 {0, "P&rint Setup...", "Setup Printer", StdAction::PrintSetup},
                 {},
                 {0, "E&xit", "Exit this application", StdAction::Close},
             }},
            {0, "&Edit", "", StdAction::None,
             {
                 {0, "Cu&t", "Remove item to Windows Clipboard", StdAction::Cut},
                 {0, "&Copy", "Copy item to Windows Clipboard", StdAction::Copy},
                 {0, "&Paste", "Paste contents of Windows Clipboard", StdAction::Paste},
             }},
            {0, "&Reports", "", StdAction::None,
             {
                 {MainReportEquipment, "&Equipment"},
                 {0, "&Vendor", "", StdAction::None,
                  {
                      {MainReportVendorList, "&Vendor List"},
                      {0, "Rolodex", "", StdAction::None,
                       {
                           {MainReportRolodexAll, "All Vendors"},
                           {MainReportRolodexOne, "One Vendor"},
                       }},
                  }},
             }},
            {0, "&Window", "Create and Arrange windows", StdAction::None,
             {
                 {0, "T&ile", "Make all open windows visible", StdAction::Tile},
                 {0, "&Cascade", "Stack all open windows", StdAction::Cascade},
                 {0, "&Arrange Icons", "Align all window icons", StdAction::ArrangeIcons},
             }},
            {0, "&Help", "Windows Help", StdAction::None,
             {
                 {0, "&Contents", "View the contents of the help file", StdAction::HelpContents},
                 {0, "&Search for Help On...", "Search for help on a subject", StdAction::HelpSearch},
                 {0, "&How to Use Help", "How to use Windows Help", StdAction::HelpOnHelp},
                 {},
                 {MainAbout, "&About"},
             }},
        },
    .toolbarHeight = 27,
    .toolButtons =
        {
            {MainToolEquipment, 12, 4, 23, 19, "CAMERA.ICO", "Equipment by Catagory"},
            {MainToolVendors, 48, 4, 23, 19, "VENDOR.ICO", "Vendors"},
            {MainToolXref, 84, 4, 23, 19, "XREF.ICO", "Vendor/Equipment Cross Reference"},
            {MainToolAbout, 228, 4, 23, 19, "ABOUT.ICO", "About Brindle"},
            {MainToolHelp, 264, 4, 23, 19, "HELP.ICO", "Help - Contents", StdAction::HelpContents},
            {MainToolExit, 300, 4, 23, 19, "EXITSIGN.ICO", "Exit Program", StdAction::Close},
        },
    // Message, spare, day and date, time.
    .statusZones = {-1, 30, 125, 45},
};

} // namespace windows
