// A fresh copy of the program on the catalogue in the working directory, run by bench_browse in a
// child process of its own: it starts as the program starts (the frame, the splash, the help key)
// and, once the frame is up and idle, chooses the menu command "Equipment by Catagory". It prints
//
//     ms=<from the command to the first page painted> rows=<rows shown> hwm_kib=<VmHWM>
//
// the peak read once the open browse has been idle a moment.
//
// With the argument "frame" it chooses nothing and prints the frame's own peak (ms=0). The one-copy
// check is left out, so that it runs beside other copies of the program on the machine.
#include "app/procedures/browses/browse_window.h"
#include "app/shell/launch_table.h"
#include "app/shell/main_windows.h"
#include "app/shell/procedures.h"
#include "assets/art.h"
#include "toolkit/help/help.h"
#include "toolkit/procedures/scheduler.h"
#include "toolkit/windows/std_actions.h"
#include "toolkit/windows/window.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTableView>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

long peakKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// Notes a paint of the watched viewport while its list holds rows.
class PaintWatch : public QObject {
public:
    QWidget* viewport = nullptr;
    QAbstractItemModel* model = nullptr;
    bool painted = false;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == viewport && event->type() == QEvent::Paint && model->rowCount() > 0)
            painted = true;
        return false;
    }
};

template <class Done> bool runUntil(Done done, int milliseconds) {
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

rt::Window* browseWindow() {
    for (rt::Window* w : rt::Window::openWindows())
        if (w->definition().name == "EQU_CAT_BRW$BROWSEWINDOW" && !w->isClosed())
            return w;
    return nullptr;
}

bool splashOpen() {
    for (rt::Window* w : rt::Window::openWindows())
        if (w->definition().name == "SPLASH$WINDOW" && !w->isClosed())
            return true;
    return false;
}

} // namespace

int main(int argc, char** argv) {
    const bool openBrowse = !(argc > 1 && std::string(argv[1]) == "frame");
    shell::wireProcedures();
    int count = 1;
    QApplication app(count, argv);
    QCoreApplication::setApplicationName(QStringLiteral("brindle"));
    brindle::initArt();
    rt::help::registerHelpFile(QStringLiteral("BRD.HLP"));
    rt::installHelpKey();
    rt::Window::setTimerScale(0.05); // the splash goes by quickly
    bool ended = false;
    rt::startMainChain([&ended]() -> rt::Task<> {
        co_await shell::Main();
        rt::stopScheduling();
        ended = true;
    });
    if (!runUntil(
            [] { return rt::Window::frame() && !rt::Window::frame()->isHidden() && !splashOpen(); },
            20000)) {
        std::fprintf(stderr, "the frame did not come up\n");
        return 2;
    }
    rt::Window& frame = *rt::Window::frame();
    // Idle first, so that only the command is measured.
    QElapsedTimer idle;
    idle.start();
    while (idle.elapsed() < 200)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

    PaintWatch watch;
    int rows = 0;
    QElapsedTimer clock;
    clock.start();
    if (openBrowse) {
        QAction* item = frame.menuItem(windows::MainEquipmentByCatagory);
        if (!item || !item->isEnabled()) {
            std::fprintf(stderr, "the menu item is not there\n");
            return 2;
        }
        item->trigger();
        const bool shown = runUntil(
            [&] {
                if (!watch.viewport) {
                    rt::Window* browse = browseWindow();
                    if (!browse)
                        return false;
                    QTableView* view = browse->list(windows::BrowseList).view();
                    watch.viewport = view->viewport();
                    watch.model = view->model();
                    watch.viewport->installEventFilter(&watch);
                }
                return watch.painted;
            },
            20000);
        if (!shown) {
            std::fprintf(stderr, "no page was shown\n");
            return 2;
        }
        rows = watch.model->rowCount();
    }
    const double ms = openBrowse ? double(clock.nsecsElapsed()) / 1e6 : 0.0;
    // The peak with the browse open and idle.
    idle.restart();
    while (idle.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    std::printf("ms=%.3f rows=%d hwm_kib=%ld\n", ms, rows, peakKiB());
    std::fflush(stdout);

    frame.postClose();
    runUntil([&ended] { return ended; }, 20000);
    return 0;
}
