// The program as it starts, with an equipment form (a new record reserved, something typed) and a
// report preview open; then it waits for SIGTERM. Prints "ready" once both are up, and "asked:
// <caption>" for any box put to the user (answered Cancel, which would keep the form open).
// Usage: termination_probe FOLDER
#include "app/procedure/call.h"
#include "app/procedure/procedure_table.h"
#include "app/shell/launch_table.h"
#include "app/shell/procedures.h"
#include "app/shell/startup.h"
#include "core/dictionary/dictionary.h"
#include "toolkit/procedures/scheduler.h"
#include "toolkit/windows/message.h"
#include "toolkit/windows/window.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <cstdio>

namespace {

rt::Window* openWindow(const char* definition) {
    for (rt::Window* window : rt::Window::openWindows())
        if (!window->isClosed() && window->definition().name == definition)
            return window;
    return nullptr;
}

rt::Task<> insertItem() {
    procedure::CallRequest = procedure::RequestInsert;
    data::KitEqu.clear();
    co_await procedure::entry(procedure::ProcedureId::Equip_Form)();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 || !QDir::setCurrent(QString::fromLocal8Bit(argv[1])))
        return 2;
    QApplication app(argc, argv);
    shell::wireProcedures();
    shell::endOnTermination();
    rt::setMessageAnswerer([](const rt::MessageDef& box) {
        if (box.caption == "Preview")
            return rt::ButtonYes;
        std::printf("asked: %s\n", box.caption.c_str());
        std::fflush(stdout);
        return rt::ButtonCancel;
    });
    rt::startMainChain([]() -> rt::Task<> {
        co_await shell::Main();
        rt::stopScheduling();
        QCoreApplication::exit(0);
    });

    enum class Step { Frame, Open, Typed } step = Step::Frame;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        rt::Window* frame = rt::Window::frame();
        if (step == Step::Frame && frame && !frame->isHidden()) {
            rt::startChain(insertItem);
            rt::startChain(procedure::entry(procedure::ProcedureId::PRINTCATAGORY));
            step = Step::Open;
        } else if (step == Step::Open) {
            rt::Window* form = openWindow("EQUIP_FORM$FORMWINDOW");
            if (!form || !form->isIdle() || !openWindow("REPORTPREVIEW$WINDOW"))
                return;
            {
                const rt::AsChain asForm(form->chain());
                (void)data::KIT_MODEL.set("typed, not saved");
            }
            step = Step::Typed;
            std::printf("ready\n");
            std::fflush(stdout);
        }
    });
    poll.start(20);
    return app.exec();
}
