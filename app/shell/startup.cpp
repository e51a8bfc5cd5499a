#include "app/shell/startup.h"

#include "app/reports/report_procedure.h"
#include "app/shell/procedures.h"
#include "assets/art.h"
#include "toolkit/help/help.h"
#include "toolkit/instance/activate_window.h"
#include "toolkit/instance/single_instance.h"
#include "toolkit/procedures/scheduler.h"
#include "toolkit/report/report.h"
#include "toolkit/windows/message.h"
#include "toolkit/windows/std_actions.h"
#include "toolkit/windows/window.h"

#include <QApplication>
#include <QDir>
#include <QSocketNotifier>
#include <QWidget>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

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

// The signal's end of a pair of sockets: the handler only writes a byte, the event loop does
// the rest.
int terminationSocket[2] = {-1, -1};

extern "C" void onTerminate(int) {
    const char byte = 1;
    (void)!::write(terminationSocket[0], &byte, 1);
}

// As File > Exit, without a question: every box now and from now on takes the answer that
// leaves things as they are, so forms cancel their new records, previews and reports end.
void endAsExit() {
    if (rt::endingWithoutQuestions())
        return; // already ending
    rt::endWithoutQuestions();
    if (rt::Window* frame = rt::Window::frame(); frame && !frame->isClosed())
        frame->postClose();
    else
        QCoreApplication::exit(0);
}

} // namespace

void endOnTermination() {
    if (terminationSocket[0] >= 0)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, terminationSocket) != 0)
        return; // without it the system's default for SIGTERM holds
    auto* notifier = new QSocketNotifier(terminationSocket[1], QSocketNotifier::Read,
                                         QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char byte = 0;
        (void)!::read(terminationSocket[1], &byte, 1);
        endAsExit();
    });
    struct sigaction action {};
    action.sa_handler = onTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
}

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

    // What copies killed earlier left: report folders, and PDF part files where PDF files are
    // suggested and in the catalogue folder (any other folder's go with its next PDF file).
    rt::removeAbandonedReportFolders();
    rt::removeAbandonedPartFiles(reports::suggestedPdfFolder());
    rt::removeAbandonedPartFiles(".");
    endOnTermination();
    brindle::initArt();
    rt::help::registerHelpFile(QStringLiteral("BRD.HLP"));
    rt::installHelpKey();
    QObject::connect(&instance, &SingleInstance::activationRequested, &app, activateRunningCopy);

    // The full path, not cut to a fixed length: a long folder name must still be found again.
    const QString startDirectory = QDir::currentPath();
    rt::startMainChain([]() -> rt::Task<> {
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
