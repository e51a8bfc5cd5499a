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
// An event that concerns a control which hands a value to its variable (an accepted entry, a
// chosen drop-list row, a spin box's arrow) has done so before the procedure sees it.
//
// Controls are numbered as the definition numbers them. Every control answers to the methods
// below; the kinds with more to them are reached through typed handles: list(n), dropList(n),
// spin(n), image(n) (toolkit/windows/control.h).
//
// Bound controls show and take the values of the window's own procedure chain: a redisplay or an
// accepted entry acts as that chain, whichever chain is running (record buffers are per chain).
#include "core/chains/chain.h"
#include "toolkit/procedures/event.h"
#include "toolkit/procedures/scheduler.h"
#include "toolkit/windows/binding.h"
#include "toolkit/windows/control.h"
#include "toolkit/windows/event_queue.h"
#include "toolkit/windows/window_def.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QKeyEvent;
class QWidget;
class QMdiArea;

namespace rt {

class Window : public ChainWindow {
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
    bool isHidden() const override;
    // Takes the window off the screen and ends its loop. A later show() opens it again with a new
    // loop (the progress window is shown by every rebuild).
    void close();
    bool isClosed() const override { return closed_; }
    // Paints the window now, inside a step that does not wait for events.
    void repaintNow();
    // Inert windows take no input; counted, so nested calls and message boxes undo only their own.
    void setInert(bool inert) override;
    bool isInert() const { return inertDepth_ > 0; }
    // What the procedure of an inert window waits for comes to the front: the dialog it asked, or
    // its chain's newest window that takes input (the lookup over a form). A click on an inert
    // window, or its activation, does this instead, so that it never covers what it waits for.
    void frontWaitedFor();

    // --- the event loop (toolkit/windows/event_queue.h)
    // co_await: true with the next event in event(), false once the loop has ended.
    EventQueue::Next nextEvent() { return queue_.next(); }
    const Event& current() const { return queue_.current(); }
    EventKind event() const { return queue_.current().kind; }
    int control() const { return queue_.current().control; }
    void cycle() { queue_.cycle(); }
    // Queue an event for this window; any chain may post to any window.
    void post(Event event) override { queue_.post(event); }
    void postClose() { post({EventKind::CloseRequest, 0, 0}); }
    void discardEvents(EventKind kind) { queue_.discard(kind); }
    bool loopEnded() const { return queue_.ended(); }
    // Its procedure waits for the next event and none is queued: everything sent to the window so
    // far has been handled (a test's driver waits for this).
    bool isIdle() const { return queue_.idle(); }
    // Asks every field to validate itself: Accepted is raised for each one that takes input
    // (entries, multi-line texts, spin boxes, drop lists of fixed items; shown, enabled and not
    // read-only) in control order, one per pass; a pass that cycles stops it; after the last,
    // AllAccepted.
    // The typing not taken yet is taken first (takeTyping).
    void validateAll();
    // Hands every control's typing that its variable has not taken yet to the variable, as leaving
    // the control would: the entry being edited keeps the focus when a button is pressed by a hot
    // key or by assistive technology. The first control whose typing stays refused (it keeps
    // showing it; entryError() says why), 0 when every typing was taken.
    int takeTyping();
    // What the variable of the last control to hand over a value refused (empty when it took it).
    const std::string& entryError() const { return entryError_; }

    // --- controls, by number
    Control& control(int number) const;     // throws std::out_of_range for a number not defined
    Control* findControl(int number) const; // nullptr for a number not defined
    ListControl& list(int number) const;    // throws unless it is a List
    DropList& dropList(int number) const;   // throws unless it is a DropList over rows
    SpinBox& spin(int number) const;        // throws unless it is a Spin
    ImageControl& image(int number) const;  // throws unless it is an Image
    ThumbnailStrip& thumbnails(int number) const; // throws unless it is a Thumbnails

    void display();             // every control from its variable; lists from their sources
    void display(int control);  // one control
    void select(int control);   // give it the focus
    int focusedControl() const; // 0 when the focus is on no numbered control
    // What a refresh keeps the focus on: the control that has it, or, when the focus has gone from
    // the window while a lookup or a message box stood over it, the control that had it last (once
    // the window is the one in use again: an MDI child the frame's active one). 0: leave it.
    int focusToKeep() const;
    void setText(int control, const std::string& text);
    std::string text(int control) const;
    void setControlHidden(int control, bool hidden);
    bool isControlHidden(int control) const;
    // Controls, toolbar buttons and menu items alike.
    void setControlDisabled(int control, bool disabled);
    bool isControlDisabled(int control) const;
    void setControlReadOnly(int control, bool readOnly);
    QAction* menuItem(int control) const;          // a frame's menu item by number
    void setControlWidth(int control, int width);  // dialog units
    void setControlPlace(int control, Rect place); // dialog units; a w or h of 0 keeps that one
    Rect controlPlace(int control) const;          // dialog units
    QWidget* controlWidget(int control) const;
    // Enter presses the focused push button; otherwise the one with Enter for its hot key, or the
    // default button when no shown button has it.
    void setDefaultButton(int control);
    // Escape presses this button (a form's Cancel, a browse's Close) while it is shown and enabled,
    // so that it goes the way that button goes, to the close request and the questions it asks.
    void setCancelButton(int control);
    // While the window is active, these keys raise AlertKey (control 0, the key in Event::code)
    // instead of what the control with the focus would do with them.
    void setAlertKeys(const std::vector<Key>& keys);
    // Types text into the control that has the focus, as if from the keyboard.
    void feedKeys(const std::string& text);

    // --- window properties (places in dialog units; top-level windows relative to the screen,
    // MDI children to the frame's client area). A place is the outer frame's corner, title bar and
    // borders included, with the size of what lies inside them.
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
    // Windows with a scrollable client area: the part of the client shown at the top left.
    void scrollTo(int x, int y);
    Rect scrollPosition() const; // x and y; w and h are the part of the client in view

    QWidget* widget() const;   // the top-level widget (the subwindow for MDI children)
    QWidget* client() const;   // where the controls sit
    QMdiArea* mdiArea() const; // frames only
    ChainId chain() const { return chain_; }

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

    struct Parts; // the toolkit side, toolkit/windows/window_parts.h

private:
    friend class EventQueue;
    friend struct Parts;
    Window(const WindowDef& def, std::vector<Binding> bindings);
    void buildControls();
    void showAll();
    void centreOverOwner();
    void growFrameToHold();
    void raise(const Event& event);
    void takeValue(const Event& event);
    void handOver(const Event& event);
    std::vector<int> validatedControls() const;
    std::string promptOf(int control) const;
    Refusal tooLong(int control, std::string_view text, std::size_t bytes) const;
    const Binding* bindingOf(int control) const;
    std::optional<Picture> pictureOf(int control) const;
    template <class Handle> Handle& typed(int number, const char* kind) const;
    bool pressHotKey(Key key);
    bool pressKeyButton(const QKeyEvent& key);
    void fitScrollClient();
    void fitBesideNeighbours();
    void alignRows();
    void flowToolbar();

    WindowDef def_;
    std::vector<Binding> bindings_;
    std::unique_ptr<Parts> parts_;
    std::vector<std::unique_ptr<Control>> controls_; // in definition order
    std::map<int, Control*> byNumber_;
    ChainId chain_;
    EventQueue queue_;
    bool closed_ = false;
    bool shownOnce_ = false;
    int inertDepth_ = 0;
    int timer_ = 0;
    std::string entryError_;
    std::map<int, std::string> refused_; // by control: refusals of values handed over when raised
    std::map<const Control*, int> naturalWidths_; // fields given no width, before fitting
};

} // namespace rt
