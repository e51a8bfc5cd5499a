/*
 * Runs the program's main window: it prepares art and help, opens the frame hidden behind the
 * splash, then handles events until the frame closes. Timer events refresh the status bar,
 * notifications reveal the frame and offer catalogues, and accepted controls rebuild files, switch
 * catalogue or start a procedure on its own thread. The launch table drives both the disabling of
 * controls at the start and the lookup when one is chosen.
 */
#include "frame/procedure.h"
#include "resources/art.h"
#include "resources/windows/main_windows.h"
#include "runtime/help/help.h"
#include "runtime/ui/art_path.h"
#include "runtime/ui/threads.h"
#include "runtime/values/picture.h"
#include "runtime/values/text.h"
#include "shell/catalogue_switch.h"
#include "shell/launch_table.h"
#include "shell/procedures.h"

#include <string_view>

namespace shell {

using namespace windows;

namespace {

// Seven day names of nine characters each, Sunday first.
constexpr std::string_view DayNames =
    "Sunday   Monday   Tuesday  WednesdayThursday Friday   Saturday ";

// Zone 3: the day name and the date; zone 4: the time of day.
void showDateAndTime(rt::Window& frameWindow) {
    // One reading serves both zones, so the date and the time belong to the same moment.
    const rt::Clock clock = rt::now();
    // The weekday counts from 0 for Sunday: 3 gives offset 27 and "Wednesday", which fills its
    // nine characters. A name of another width would shift all that follow it.
    const std::string_view dayName = rt::clip(DayNames.substr(rt::weekday(clock.today) * 9, 9));
    const rt::Picture date = *rt::Picture::parse("D4");
    const rt::Picture time = *rt::Picture::parse("T3");
    frameWindow.setStatusText(MainZoneDate,
                              std::string(dayName) + ", " + rt::formatDate(date, clock.today));
    frameWindow.setStatusText(MainZoneTime, rt::formatTime(time, clock.time));
}

// The runtime's help and pictures are the program's own, compiled in.
void provideArt() {
    brindle::initArt();
    rt::help::provideHelpFile(QStringLiteral("BRD.HLP"), brindle::helpFolder());
    rt::setPictureFolders(brindle::pictureFolders());
}

void disableMissingProcedures(rt::Window& frameWindow) {
    // Sets the state both ways: a control whose procedure is wired is enabled here.
    for (const Launch& launch : launchTable())
        frameWindow.setControlDisabled(launch.control, !frame::isWired(launch.procedure));
}

// What the menu item or toolbar button starts; empty when it starts nothing (yet).
rt::ProcedureEntry launchFor(int control) {
    for (const Launch& launch : launchTable())
        if (launch.control == control)
            return frame::entry(launch.procedure);
    // An empty entry tests as false, so Main starts no thread for it.
    return {};
}

} // namespace

rt::Task<> Main() {
    provideArt();
    frame::Procedure proc("Main");
    rt::Window& frameWindow = proc.createWindow(MAIN_APPFRAME);
    rt::Window& progress = proc.createWindow(MAIN_PROGRESSWINDOW);
    co_await proc.run([&]() -> rt::Task<> {
        proc.begin();
        proc.showWindow();
        frameWindow.setIcon("~camera.ico");
        showCatalogue(frameWindow);
        rt::startThread(Splash);
        frameWindow.setHidden(true); // until the splash says so
        // A timer already between 1 and 100 is kept; 0 or 250 becomes 100. The clock in the status
        // bar depends on these events.
        if (frameWindow.timer() < 1 || frameWindow.timer() > 100)
            frameWindow.setTimer(100);
        disableMissingProcedures(frameWindow);
        showDateAndTime(frameWindow);
        while (co_await frameWindow.nextEvent()) {
            switch (frameWindow.event()) {
            case rt::EventKind::Timer:
                showDateAndTime(frameWindow);
                break;
            case rt::EventKind::Notify:
                // An OfferCatalogue that arrives while the frame is hidden is dropped by the test
                // below, so showing the frame posts it again if a request is waiting.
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
                    // Awaited here, so the frame takes its next event only after the rebuild has
                    // returned; launched procedures run beside this loop instead.
                    co_await rt::call([&] { return RebuildFiles(progress); });
                } else if (isCatalogueItem(frameWindow.control())) {
                    co_await catalogueItemChosen(frameWindow, frameWindow.control());
                } else if (rt::ProcedureEntry entry = launchFor(frameWindow.control())) {
                    rt::startThread(std::move(entry), LaunchStack);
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
