/*
 * Designs the application frame and runs it as the Main procedure. A menu item carries either a
 * control number, which reaches Main as an Accepted event, or a standard action that the runtime
 * performs. Main prepares the art and the windows, starts the splash on its own chain and keeps
 * the frame hidden until ShowFrame arrives. Its loop then keeps the clock current and turns chosen
 * items into a rebuild, a catalogue action or a new chain found through launchTable. Procedures
 * must be wired before Main starts, because it works out the disabled items once.
 */
#include "app/procedure/procedure.h"
#include "app/shell/catalogue_switch.h"
#include "app/shell/launch_table.h"
#include "app/shell/main_windows.h"
#include "app/shell/procedures.h"
#include "assets/art.h"
#include "core/values/picture.h"
#include "core/values/text.h"
#include "toolkit/help/help.h"
#include "toolkit/procedures/scheduler.h"
#include "toolkit/windows/art_path.h"

#include <string_view>

namespace windows {
namespace {

using rt::MenuDef;
using rt::StdAction;

// Number 0 lies outside MainControl, which starts at 1, so the title of a submenu can't match a
// row of launchTable.
MenuDef menu(const char* text, const char* message, std::vector<MenuDef> items) {
    return {0, text, message, StdAction::None, std::move(items)};
}
// An item whose choice raises an event for Main.
MenuDef item(int number, const char* text) {
    return {number, text};
}
// An item the runtime carries out by itself.
MenuDef standard(StdAction action, const char* text, const char* message) {
    return {0, text, message, action};
}
// A default MenuDef has neither number, text nor action, which leaves just a dividing line.
MenuDef separator() {
    return {};
}
MenuDef item(int number, const char* text, const char* message) {
    return {number, text, message};
}
// Filled with the folders at run time; those not used stay hidden.
std::vector<MenuDef> recentItems() {
    std::vector<MenuDef> items;
    // The last number is the first plus 7 and the loop includes it, so eight items are made. The
    // "-" holds the place of a folder name.
    for (int number = MainRecentCatalogue1; number <= MainRecentCatalogueLast; ++number)
        items.push_back(item(number, "-", "Open this catalogue"));
    return items;
}

} // namespace

// The extern declaration in main_windows.h gives this const external linkage; without it the
// object would be private to this source file. The Help and Exit buttons carry a standard action
// beside their number, while the other four buttons have a number alone and are started through
// launchTable. The status zones must keep the order of MainZone, since the date and time are
// written by zone number.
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
            menu(
                "&File", "",
                {
                    item(MainNewCatalogue, "&New Catalogue...", "Make a new catalogue in a folder"),
                    item(MainOpenCatalogue, "&Open Catalogue...",
                         "Open the catalogue in another folder"),
                    menu("Re&cent Catalogues", "Open a catalogue used lately", recentItems()),
                    separator(),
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
                    item(MainExport, "Expor&t...", "Write a file of the catalogue as CSV"),
                    item(MainImport, "&Import...", "Read records from a CSV file"),
                    item(MainBackUp, "Back &Up...", "Write the whole catalogue into one file"),
                    item(MainRestore, "Re&store...", "Make a new catalogue from a backup"),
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

namespace shell {

using namespace windows;

namespace {

// Seven day names of nine characters each, Sunday first.
constexpr std::string_view DayNames =
    "Sunday   Monday   Tuesday  WednesdayThursday Friday   Saturday ";

// Zone 3: the day name and the date; zone 4: the time of day.
void showDateAndTime(rt::Window& frameWindow) {
    // Read once for both zones, so that the date and the time belong to the same moment even
    // around midnight.
    const rt::Clock clock = rt::now();
    // The weekday, 0 for Sunday, times 9 is the start of the name. Tuesday is 2, so the nine
    // characters from 18 are taken and clipped of their padding; Wednesday, from 27, fills its
    // nine exactly. A name of another width would shift those after it.
    const std::string_view dayName = rt::clip(DayNames.substr(rt::weekday(clock.today) * 9, 9));
    // The parse results are dereferenced directly, so a changed text must still be a picture that
    // parse accepts.
    const rt::Picture date = *rt::Picture::parse("D4");
    const rt::Picture time = *rt::Picture::parse("T3");
    frameWindow.setStatusText(MainZoneDate,
                              std::string(dayName) + ", " + rt::formatDate(date, clock.today));
    frameWindow.setStatusText(MainZoneTime, rt::formatTime(time, clock.time));
}

// The runtime's help and pictures are the program's own, compiled in.
void provideArt() {
    // Main calls this before it creates any window, because the frame's design already names icons
    // and the help needs its file.
    brindle::initArt();
    rt::help::provideHelpFile(QStringLiteral("BRD.HLP"), brindle::helpFolder());
    rt::setPictureFolders(brindle::pictureFolders());
}

// Goes over the rows of launchTable only, so Rebuild Files and the catalogue items keep their
// state. Main calls it once; a procedure wired afterwards would leave its control disabled.
void disableMissingProcedures(rt::Window& frameWindow) {
    for (const Launch& launch : launchTable())
        frameWindow.setControlDisabled(launch.control, !procedure::isWired(launch.procedure));
}

// What the menu item or toolbar button starts; empty when it starts nothing (yet).
rt::ProcedureEntry launchFor(int control) {
    // No control appears twice in the table, so the first match is the only one. A number without
    // a row yields an empty entry, which Main tests as false and ignores.
    for (const Launch& launch : launchTable())
        if (launch.control == control)
            return procedure::entry(launch.procedure);
    return {};
}

} // namespace

rt::Task<> Main() {
    provideArt();
    procedure::Procedure proc("Main");
    rt::Window& frameWindow = proc.createWindow(MAIN_APPFRAME);
    // Created with the frame and kept for Main's whole run, though only RebuildFiles uses it.
    rt::Window& progress = proc.createWindow(MAIN_PROGRESSWINDOW);
    // The loop's lambda refers to proc and both windows in this coroutine's frame; awaiting run
    // keeps them alive until the loop has ended.
    co_await proc.run([&]() -> rt::Task<> {
        proc.begin();
        proc.showWindow();
        frameWindow.setIcon("~camera.ico");
        showCatalogue(frameWindow);
        rt::startChain(Splash);
        frameWindow.setHidden(true); // until the splash says so
        // The clock is redrawn on Timer events, so a timer must be running, and at 100 or less. A
        // value of 0 or 250 becomes 100, while 50 is left alone.
        if (frameWindow.timer() < 1 || frameWindow.timer() > 100)
            frameWindow.setTimer(100);
        disableMissingProcedures(frameWindow);
        // Fills the two zones now, so they don't stay blank until the first Timer event.
        showDateAndTime(frameWindow);
        while (co_await frameWindow.nextEvent()) {
            switch (frameWindow.event()) {
            case rt::EventKind::Timer:
                showDateAndTime(frameWindow);
                break;
            case rt::EventKind::Notify:
                // An OfferCatalogue that arrives while the frame is hidden is passed over.
                // ShowFrame makes up for it: once the frame is visible it asks whether a catalogue
                // is still requested and posts the notification again, which then passes the
                // isHidden test. Unhiding must therefore come before the post.
                if (frameWindow.current().code == ShowFrame) {
                    frameWindow.setHidden(false);
                    if (catalogueRequested()) // named by a later start while the splash was up
                        frameWindow.post({rt::EventKind::Notify, 0, OfferCatalogue});
                } else if (frameWindow.current().code == OfferCatalogue &&
                           !frameWindow.isHidden()) {
                    co_await offerRequestedCatalogues(frameWindow);
                }
                break;
            case rt::EventKind::Accepted:
                if (frameWindow.control() == MainRebuildFiles) {
                    // Awaited on Main's own chain, so the loop takes no further event until the
                    // rebuild has returned; progress belongs to Main and is lent to it.
                    co_await rt::call([&] { return RebuildFiles(progress); });
                } else if (isCatalogueItem(frameWindow.control())) {
                    // Tested before launchTable, which has no rows for the catalogue items. It is
                    // awaited too, so the next event is taken after the catalogue action has
                    // finished.
                    co_await catalogueItemChosen(frameWindow, frameWindow.control());
                } else if (rt::ProcedureEntry entry = launchFor(frameWindow.control())) {
                    // Started rather than awaited: the procedure runs on a chain of its own and
                    // the loop goes on, so the frame still answers while the procedure's window is
                    // open.
                    rt::startChain(std::move(entry), LaunchStack);
                    proc.refreshStep();
                }
                break;
            default:
                proc.windowEvent();
                break;
            }
        }
    });
}

} // namespace shell
