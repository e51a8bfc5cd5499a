#include "app/shell/startup.h"

#include "app/reports/report_procedure.h"
#include "app/shell/catalogue/catalogue.h"
#include "app/shell/catalogue/command_line.h"
#include "app/shell/catalogue_switch.h"
#include "app/shell/password_dialog.h"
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
#include <cstdio>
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

namespace {

QStringList argumentsOf(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

int refuse(const QString& why) {
    std::fprintf(stderr, "%s\nTry 'brindle --help' for more information.\n", qPrintable(why));
    return RefusedExitCode;
}

} // namespace

void answerLaterStarts(SingleInstance& instance) {
    QObject::connect(&instance, &SingleInstance::activationRequested, &instance,
                     activateRunningCopy);
    QObject::connect(&instance, &SingleInstance::openRequested, &instance,
                     [](const QString& folder) {
                         activateRunningCopy();
                         requestCatalogue(folder);
                     });
}

int runProgram(int argc, char** argv) {
    const CommandLine line = parseCommandLine(argumentsOf(argc, argv));
    switch (line.action) {
    case CommandLine::Action::Help:
        std::fputs(qPrintable(usageText()), stdout);
        return 0;
    case CommandLine::Action::Version:
        std::fputs(qPrintable(versionText()), stdout);
        return 0;
    case CommandLine::Action::Refuse:
        return refuse(line.message);
    case CommandLine::Action::Run:
        break;
    }
    // A folder is resolved here, against this start's working folder: the running copy has
    // another one.
    // The full path, not cut to a fixed length: a long folder name must still be found again.
    const QString startDirectory = QDir::currentPath();
    QString named;
    if (!line.folder.isEmpty()) {
        QString error;
        named = catalogueFolder(line.folder, startDirectory, error);
        if (named.isEmpty())
            return refuse(QStringLiteral("brindle: ") + error);
    }

    // Nothing of the command line reaches the toolkit: it is given the program's name alone, so
    // that options such as -reverse, -style or -platform cannot change it.
    char* programName = argc > 0 ? argv[0] : nullptr;
    char fallbackName[] = "brindle";
    char* arguments[] = {programName ? programName : fallbackName, nullptr};
    int count = 1;
    QApplication app(count, arguments);
    QCoreApplication::setApplicationName(QStringLiteral("brindle"));
    QCoreApplication::setApplicationVersion(QStringLiteral(BRINDLE_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral(BRINDLE_APP_ID));

    SingleInstance instance;
    if (!instance.claim(named))
        return 0; // the running copy shows itself (and offers the folder); this one opens nothing

    // Only now, as the running copy: the settings say which catalogue was used last.
    const CatalogueChoice choice =
        chooseCatalogue(named, startDirectory, lastCatalogue(), QDir::homePath());
    if (choice.folder.isEmpty())
        return refuse(QStringLiteral("brindle: ") + choice.error);
    if (choice.make && !QDir().mkpath(choice.folder))
        return refuse(QStringLiteral("brindle: cannot make the folder %1").arg(choice.folder));
    if (!QDir::setCurrent(choice.folder))
        return refuse(QStringLiteral("brindle: cannot open the folder %1").arg(choice.folder));
    noteCatalogueOpened(currentCatalogue());

    // What copies killed earlier left: report folders, and PDF part files where PDF files are
    // suggested and in the catalogue folder (any other folder's go with its next PDF file).
    rt::removeAbandonedReportFolders();
    rt::removeAbandonedPartFiles(reports::suggestedPdfFolder());
    rt::removeAbandonedPartFiles(".");
    endOnTermination();
    brindle::initArt();
    rt::help::registerHelpFile(QStringLiteral("BRD.HLP"));
    rt::installHelpKey();
    answerLaterStarts(instance);
    askForServerPasswords();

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
