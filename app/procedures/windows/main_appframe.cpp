/*
 * Describes the application's main window: its menus, toolbar and status bar. Small helpers turn
 * each menu entry into a MenuDef, and nested calls build the tree from the innermost items
 * outward. Entries fall into two groups: those with a number, which Main must answer, and those
 * with a standard action, which the runtime carries out. The toolbar buttons follow the same
 * division.
 */
#include "app/procedures/windows/main_windows.h"

namespace windows {
namespace {

using rt::MenuDef;
using rt::StdAction;

// A submenu has number 0 and no action, since choosing it only opens its items. The list is taken
// by value and moved into the result, so a nested menu is not copied again at this step.
MenuDef menu(const char* text, const char* message, std::vector<MenuDef> items) {
    return {0, text, message, StdAction::None, std::move(items)};
}
// An item whose choice raises an event for Main.
MenuDef item(int number, const char* text) {
    // Message, action and items keep MenuDef's defaults. The number is what Main tells the choice
    // by, so two items may share one only if they are to do the same thing.
    return {number, text};
}
// An item the runtime carries out by itself.
MenuDef standard(StdAction action, const char* text, const char* message) {
    // The number is 0 because Main gets no event of its own to handle; the action alone says what
    // happens. The values are given by position, so they must stay in the order of MenuDef's
    // fields.
    return {0, text, message, action};
}
// A separator is a MenuDef with every field at its default: no number, text, action or items. An
// item left without those values would be the same thing.
MenuDef separator() {
    return {};
}

} // namespace

// Menus nest to any depth through menu(): "All Vendors" lies under Reports, Vendor and Rolodex,
// three calls deep, and is itself a plain item. The toolbar buttons stand in two groups of three,
// 36 units apart within each, from 12 and from 228; at 4 + 19 they end at 23, inside the toolbar's
// 27. Help and Exit carry the same standard actions as the Contents and Exit menu items, so they
// need no handling in Main, while the other four give only their numbers.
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
            menu("&File", "",
                 {
                     menu("&Equipment", "",
                          {
                              item(MainEquipmentByCatagory, "By &Catagory"),
                              item(MainEquipmentByMake, "By &Make"),
                          }),
                     item(MainVendors, "&Vendors"),
                     item(MainVendorXref, "Vendor/Equip X-&Ref"),
                     item(MainPersonalData, "&Personal Data"),
                     separator(),
                     item(MainRebuildFiles, "Re&build Files"),
                     standard(StdAction::PrintSetup, "P&rint Setup...", "Setup Printer"),
                     separator(),
                     standard(StdAction::Close, "E&xit", "Exit this application"),
                 }),
            menu("&Edit", "",
                 {
                     standard(StdAction::Cut, "Cu&t", "Remove item to Windows Clipboard"),
                     standard(StdAction::Copy, "&Copy", "Copy item to Windows Clipboard"),
                     standard(StdAction::Paste, "&Paste", "Paste contents of Windows Clipboard"),
                 }),
            menu("&Reports", "",
                 {
                     item(MainReportEquipment, "&Equipment"),
                     menu("&Vendor", "",
                          {
                              item(MainReportVendorList, "&Vendor List"),
                              menu("Rolodex", "",
                                   {
                                       item(MainReportRolodexAll, "All Vendors"),
                                       item(MainReportRolodexOne, "One Vendor"),
                                   }),
                          }),
                     item(MainReportInsurance, "&Insurance Inventory"),
                 }),
            menu("&Window", "Create and Arrange windows",
                 {
                     standard(StdAction::Tile, "T&ile", "Make all open windows visible"),
                     standard(StdAction::Cascade, "&Cascade", "Stack all open windows"),
                     standard(StdAction::ArrangeIcons, "&Arrange Icons", "Align all window icons"),
                 }),
            menu("&Help", "Windows Help",
                 {
                     standard(StdAction::HelpContents, "&Contents",
                              "View the contents of the help file"),
                     standard(StdAction::HelpSearch, "&Search for Help On...",
                              "Search for help on a subject"),
                     standard(StdAction::HelpOnHelp, "&How to Use Help", "How to use Windows Help"),
                     separator(),
                     item(MainAbout, "&About"),
                 }),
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
