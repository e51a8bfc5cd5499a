#pragma once
// The common shape of every window procedure: create the window, take the caller's request, open
// the files, show the window at its remembered place, run the event loop, and on the way out store
// the place, close the window and hand a response back. A procedure reads:
//
//     rt::Task<> Vend_Xref_Brw() {
//         procedure::Procedure proc("Vend_Xref_Brw");
//         rt::Window& window = proc.createWindow(VEND_XREF_BRW_BROWSEWINDOW,
//                                                {procedure::bind(1, data::VEN_NAME)});
//         co_await proc.run([&]() -> rt::Task<> {
//             proc.takeRequest();
//             proc.begin();
//             co_await proc.openFiles(data::KitEqu, data::KitVen); // released in this order
//             proc.showWindow();
//             while (co_await window.nextEvent()) {
//                 if (proc.windowEvent()) ...   // first display and refresh
//             }
//         });
//     }
//
// Any routine of the procedure may end it with leave(): the exit step runs there, and control
// returns through the return point that run() establishes, never to the routine. The exit step
// runs exactly once however the procedure ends.
#include "app/access/open.h"
#include "app/procedure/call.h"
#include "toolkit/procedures/task.h"
#include "toolkit/windows/window.h"

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace procedure {

inline constexpr const char* IniFile = "BRD.INI";

class Procedure {
public:
    // The name is also the procedure's section in BRD.INI.
    explicit Procedure(std::string name);
    ~Procedure();
    Procedure(const Procedure&) = delete;
    Procedure& operator=(const Procedure&) = delete;

    const std::string& name() const { return name_; }

    // Creates a window from its definition with the bound variables. The first one created is the
    // procedure's window: the one shown, placed and closed by the common steps.
    rt::Window& createWindow(const rt::WindowDef& def, std::vector<rt::Binding> bindings = {});
    rt::Window& window() const { return *windows_.front(); }

    // Runs `body` under the procedure's return point, then the exit step and the release of the
    // window definitions.
    rt::Task<> run(std::function<rt::Task<>()> body);

    // ProcRequest = CallRequest (procedures that act on requests).
    void takeRequest();
    // ProcResponse = cancelled, RefreshPending = 0, CallRequest = CallResponse = 0.
    void begin();
    // Opens the procedure's files in the order given: each is opened with OpenDataFile when no
    // procedure holds it (UseCount 0), and counted one more user. The exit step releases them in
    // the same order: one user less each, closed when nobody holds it any more. A file whose open
    // fails ends the application inside OpenDataFile.
    //     co_await proc.openFiles(data::KitEqu, data::KitVen);
    // (Not `openFiles({...})`: g++ 12 cannot compile a braced list inside a co_await expression.)
    template <std::same_as<data::File>... Files>
    requires(sizeof...(Files) > 0) rt::Task<> openFiles(Files... files) {
        return openFiles(std::vector<data::File>{files...});
    }
    // The same from a list held by name (an engine's table of files).
    rt::Task<> openFiles(std::vector<data::File> files);
    // What the procedure holds now, in the order opened.
    const std::vector<data::File>& files() const { return files_.files(); }
    // Shows the window, marks it shown and restores its place (placeless procedures skip that).
    void showWindow(bool restorePlace = true);

    // The standard handling of the open-window and gain-focus events: first display once, then
    // refresh on regaining the focus. True when the current event was one of those.
    bool windowEvent();
    // The step run on the first display and when the window regains the focus; procedures with a
    // refresh of their own (browses re-read their page) replace it.
    std::function<void()> firstDisplay;
    std::function<void()> refresh;
    // The standard refresh step: redisplay every control, keeping the focus where it was.
    void refreshStep();

    // Ends the procedure from any depth: exit step, then out through the return point.
    [[noreturn]] void leave();
    void exitStep();
    bool exitDone() const { return exitDone_; }

    std::int32_t ProcRequest = RequestNone;
    std::int32_t ProcResponse = ResponseCancelled;
    bool WindowShown = false;
    bool FirstDisplayDone = false;
    bool RefreshPending = false;
    bool keepsPlace = true; // reports, progress windows and the preview keep none

private:
    std::string name_;
    std::vector<std::unique_ptr<rt::Window>> windows_;
    data::HeldFiles files_;
    bool exitDone_ = false;
};

// Thrown by leave() and caught by the run() of the same procedure.
struct ReturnPoint {
    const Procedure* procedure;
};

} // namespace procedure
