#include "shell/startup.h"

#include "resources/art.h"
#include "runtime/help/help.h"
#include "runtime/ui/std_actions.h"
#include "runtime/ui/threads.h"
#include "runtime/ui/window.h"
#include "shell/instance/single_instance.h"
#include "shell/procedures.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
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
    if (!widget)
        return;
    if (widget->isMinimized())
        widget->showNormal();
    widget->raise();
    widget->activateWindow();
}

// After Main: every other window gets a close-down so its procedure ends by its exit step, then
// the application ends (waiting at most a few seconds for them).
void endApplication() {
    for (rt::Window* window : rt::Window::openWindows())
        window->post({rt::EventKind::CloseDown, 0, 0});
    auto* waiter = new QTimer(QCoreApplication::instance());
    auto waited = std::make_shared<int>(0);
    QObject::connect(waiter, &QTimer::timeout, waiter, [waiter, waited] {
        if (rt::liveThreads() == 0 || ++*waited > 300) {
            waiter->stop();
            QCoreApplication::exit(0);
        }
    });
    waiter->start(10);
}

} // namespace

int runProgram(int argc, char** argv) {
    QApplication app(argc, argv);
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
        endApplication();
    });
    const int code = app.exec();
    QDir::setCurrent(startDirectory);
    return code;
}

} // namespace shell
