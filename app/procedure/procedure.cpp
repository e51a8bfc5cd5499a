/*
 * Runs the life of a window procedure, from its windows and files to the response it leaves for
 * the caller. run() wraps the body and brings its normal end, leave() and foreign exceptions to
 * the same exitStep(), where a flag makes repeated calls harmless.
 */
#include "app/procedure/procedure.h"

#include "app/procedure/window_place.h"

namespace procedure {

std::int32_t CallRequest = RequestNone;
std::int32_t CallResponse = ResponseNone;

Procedure::Procedure(std::string name) : name_(std::move(name)) {
    refresh = [this] { refreshStep(); };
    // Calls through the refresh member, so a procedure that replaces refresh also changes its
    // first display.
    firstDisplay = [this] { refresh(); };
}

Procedure::~Procedure() = default;

rt::Window& Procedure::createWindow(const rt::WindowDef& def, std::vector<rt::Binding> bindings) {
    windows_.push_back(rt::Window::create(def, std::move(bindings)));
    return *windows_.back();
}

rt::Task<> Procedure::run(std::function<rt::Task<>()> body) {
    try {
        co_await body();
    } catch (const ReturnPoint& point) {
        // A return point of another procedure must travel on to its own run(), after this
        // procedure has cleaned up.
        if (point.procedure != this) {
            exitStep();
            throw;
        }
    } catch (...) {
        exitStep();
        throw;
    }
    exitStep();
    windows_.clear(); // the definitions are released
}

void Procedure::takeRequest() {
    // Must come before begin(), which resets CallRequest to none.
    ProcRequest = CallRequest;
}

void Procedure::begin() {
    ProcResponse = ResponseCancelled;
    RefreshPending = false;
    CallRequest = RequestNone;
    CallResponse = ResponseNone;
}

rt::Task<> Procedure::openFiles(std::vector<data::File> files) {
    co_await files_.open(std::move(files));
}

void Procedure::showWindow(bool restorePlace) {
    window().show();
    WindowShown = true;
    if (restorePlace && keepsPlace)
        RestoreWindowPlace(window(), IniFile, name_);
}

bool Procedure::windowEvent() {
    switch (window().event()) {
    case rt::EventKind::OpenWindow:
        if (!FirstDisplayDone) {
            FirstDisplayDone = true;
            firstDisplay();
        }
        return true;
    // If the focus arrives before the open event, it does the first display, and the later open
    // event then skips it.
    case rt::EventKind::GainFocus:
        if (!FirstDisplayDone) {
            FirstDisplayDone = true;
            firstDisplay();
        } else {
            RefreshPending = true;
            refresh();
        }
        return true;
    default:
        return false;
    }
}

void Procedure::refreshStep() {
    rt::Window& win = window();
    const int focus = win.focusToKeep();
    win.display();
    RefreshPending = false;
    if (focus != 0 && win.focusedControl() != focus)
        win.select(focus);
}

void Procedure::leave() {
    exitStep();
    throw ReturnPoint{this};
}

void Procedure::exitStep() {
    if (exitDone_)
        return;
    // Set before the work, so a step that fails or re-enters is not started again.
    exitDone_ = true;
    files_.release();
    if (WindowShown && !windows_.empty()) {
        if (keepsPlace)
            StoreWindowPlace(window(), IniFile, name_);
        window().close();
    }
    // A procedure that ends with no response set reports cancelled.
    CallResponse = ProcResponse != ResponseNone ? ProcResponse : ResponseCancelled;
}

} // namespace procedure
