#include "shell/startup.h"

#include "resources/art.h"
#include "runtime/help/help.h"
#include "runtime/ui/std_actions.h"
#include "runtime/ui/threads.h"
#include "runtime/ui/window.h"
#include "shell/instance/activate_window.h"
#include "shell/instance/single_instance.h"
#include "shell/procedures.h"

#include <QApplication>
#include <QDir>
#include <QWidget>

namespace shell {
namespace {

// A later start asked for this copy: bring its window forward, restored if minimised.
void activateRunningCopy() {
    rt::Window* window = rt::Window::frame();
    QWidget* widget = window && !window->isHidden() ? window->widget() : nullptr;
    if (!widget) {
        for (rt::Window* open : rt::Window::openWindows())
            if (!open->isHidden() && open->widget()->isWindow())
                widget = open->widget();
    }
    activateWindow(widget);
}

} // namespace

int runProgram(int argc, char** argv) {
    // The program takes no arguments: the toolkit is given the program's name alone, so that
    // options such as -reverse, -style or -platform cannot change it.
    char* programName = argc > 0 ? argv[0] : nullptr;
    char fallbackName[] = "brindle";
    char* arguments[] = {programName ? programName : fallbackName, nullptr};
    int count = 1;
    QApplication app(count, arguments);
    QCoreApplication::setApplicationName(QStringLiteral("brindle"));

    SingleInstance instance;
    if (!instance.claim())
        return 0; // the running copy shows itself; this one opens nothing

    brindle::initArt();
    rt::help::registerHelpFile(QStringLiteral("BRD.HLP"));
    rt::installHelpKey();
    QObject::connect(&instance, &SingleInstance::activationRequested, &app, activateRunningCopy);

    // The full path, not cut to a fixed length: a long folder name must still be found again.
    const QString startDirectory = QDir::currentPath();
    rt::startMainThread([]() -> rt::Task<> {
        co_await Main();
        // The frame's close has ended every other procedure; nothing may resume now.
        rt::stopScheduling();
        QCoreApplication::exit(0);
    });
    const int code = app.exec();
    QDir::setCurrent(startDirectory);
    return code;
}

} // namespace shell
