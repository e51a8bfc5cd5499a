#pragma once
// A window built from its definition, with the event queue its procedure's loop reads.
//
//     auto win = rt::Window::create(ABOUT_WINDOW);
//     win->show();
//     while (co_await win->nextEvent()) {
//         if (win->event() == rt::EventKind::Accepted && win->control() == 15) ...
//     }
//
// Each pass of the loop receives one event. The default action of an event (a close request ends
// the loop) is carried out when the loop asks for the next event, unless the pass called cycle().
#include "runtime/threads/thread.h"
#include "runtime/ui/binding.h"
#include "runtime/ui/event.h"
#include "runtime/ui/window_def.h"

#include <coroutine>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QAction;
namespace rt {
class ListSource;
class ListControl;
} // namespace rt
class QWidget;
class QMdiArea;

namespace rt {

class Window {
public:
    // Builds the window (not shown yet). MDI children go into the open application frame.
    static std::unique_ptr<Window> create(const WindowDef& def, std::vector<Binding> bindings = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    const WindowDef& definition() const { return def_; }

    // --- showing and closing
    void show();
    void setHidden(bool hidden); // the whole window; a hidden window keeps its loop
    bool isHidden() const;
    // Takes the window off the screen and ends its loop. A later show() opens it again with a new
    // loop (the progress window is shown by every rebuild).
    void close();
    bool isClosed() const { return closed_; }
    // Paints the window now, inside a step that does not wait for events.
    void repaintNow();
    // Inert windows take no input; counted, so nested calls and message boxes undo only their own.
    void setInert(bool inert);
    bool isInert() const { return inertDepth_ > 0; }

    // --- the event loop
    struct NextEvent {
        Window* window;
        bool await_ready();
        void await_suspend(std::coroutine_handle<> handle);
        bool await_resume();
    };
    // co_await: true with the next event in event(), false once the loop has ended.
    NextEvent nextEvent() { return NextEvent{this}; }
    const Event& current() const { return current_; }
    EventKind event() const { return current_.kind; }
    int control() const { return current_.control; }
    void cycle() { cycled_ = true; }
    // Queue an event for this window; any chain may post to any window.
    void post(Event event);
    void postClose() { post({EventKind::CloseRequest, 0, 0}); }
    bool loopEnded() const { return loopEnded_; }

    // --- controls
    void display();             // every bound control from its variable
    void display(int control);  // one control
    void select(int control);   // give it the focus
    int focusedControl() const; // 0 when the focus is on no numbered control
    void setText(int control, const std::string& text);
    std::string text(int control) const;
    void setControlHidden(int control, bool hidden);
    bool isControlHidden(int control) const;
    // Controls, toolbar buttons and menu items alike.
    void setControlDisabled(int control, bool disabled);
    bool isControlDisabled(int control) const;
    QAction* menuItem(int control) const;         // a frame's menu item by number
    void setControlWidth(int control, int width); // dialog units
    Rect controlPlace(int control) const;         // dialog units
    QWidget* controlWidget(int control) const;
    void setDefaultButton(int control);

    // --- entries
    // Asks every entry field to validate itself: Accepted is raised for each one in control
    // order, one per pass; a pass that cycles stops it; after the last, AllAccepted.
    void validateAll();
    // What the last accepted entry's variable refused (empty when it took the text).
    const std::string& entryError() const { return entryError_; }
    // Types text into the control that has the focus, as if from the keyboard.
    void feedKeys(const std::string& text);

    // --- lists
    void setListSource(int control, const ListSource* source);
    int visibleRows(int control) const;
    int selectedRow(int control) const; // from 1; 0 for none
    void setSelectedRow(int control, int row);
    void setThumb(int control, int position); // 0 to 100
    int thumb(int control) const;
    void setAlertKeys(int control, std::set<Key> keys);
    std::string lastCharacter() const { return lastCharacter_; } // of the last KeyCharacter

    // --- window properties (places in dialog units; top-level windows relative to the screen,
    // MDI children to the frame's client area)
    void setTitle(const std::string& title);
    std::string title() const;
    void setIcon(const std::string& icon);
    void setTimer(int hundredths); // 0 stops it
    int timer() const { return timer_; }
    Rect place() const; // the normal place, also while maximised
    void moveTo(int x, int y);
    void resizeTo(int w, int h);
    bool isMaximized() const;
    void setMaximized(bool maximized);
    bool isResizable() const { return def_.resizable; }
    void setStatusText(int zone, const std::string& text); // frames: zones from 1
    std::string statusText(int zone) const;

    QWidget* widget() const;   // the top-level widget (the subwindow for MDI children)
    QWidget* client() const;   // where the controls sit
    QMdiArea* mdiArea() const; // frames only
    ThreadId thread() const { return thread_; }

    // Test seams: every redisplay of any window is reported; timers run `scale` times their
    // defined interval (a fast clock).
    static void setDisplayObserver(std::function<void(const Window&)> observer);
    static void setTimerScale(double scale);

    // The open application frame, if any; the window a widget belongs to.
    static Window* frame();
    static Window* containing(const QWidget* widget);
    static const std::vector<Window*>& openWindows();

    // Pixels per dialog unit for a font definition, across and down.
    static double unitsX(const FontDef& font);
    static double unitsY(const FontDef& font);

    struct Parts; // the Qt side, defined in window.cpp

private:
    Window(const WindowDef& def, std::vector<Binding> bindings);
    void wake();
    void centreOverOwner();
    bool mustCloseDownOthers() const;
    void closeDownOthers(std::coroutine_handle<> handle);
    void showBound();
    void applyDefaultAction();
    bool takeNext();
    void takeEntry(int control);
    void postNextValidation();
    ListControl* list(int control) const;
    std::optional<Picture> pictureOf(int control) const;
    std::vector<int> entryControls() const;

    WindowDef def_;
    std::vector<Binding> bindings_;
    std::unique_ptr<Parts> parts_;
    ThreadId thread_;
    std::deque<Event> queue_;
    Event current_;
    bool cycled_ = true;
    bool loopEnded_ = false;
    bool closed_ = false;
    bool shownOnce_ = false;
    int inertDepth_ = 0;
    int timer_ = 0;
    bool othersClosedDown_ = false;
    bool validating_ = false;
    std::size_t validateIndex_ = 0;
    std::string entryError_;
    std::string lastCharacter_;
    std::coroutine_handle<> waiter_;
    ThreadId waiterThread_ = 0;

    friend struct Parts;
};

} // namespace rt
