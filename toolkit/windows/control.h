#pragma once
// The controls of a window. Each kind of control is one adaptor between its definition, its
// widget and its variable: it is built from its ControlDef, shows the value its binding formats,
// hands back the text its variable takes, and says whether the validate-all pass visits it.
// Procedures reach the kinds with more to them through typed handles of their window:
//
//     rt::ListControl& list = window.list(BrowseList);
//     list.setSource(&page);
//     if (list.selectedRow() == 0) ...
//     window.spin(PageSpin).setUpperBound(pages);
//     const rt::Rect natural = window.image(PageImage).naturalSize();
#include "core/lists/list_source.h"
#include "toolkit/procedures/event.h"
#include "toolkit/windows/window_def.h"

#include <QRectF>
#include <QSizeF>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QPainter;
class QWidget;
class QTableView;
class QScrollBar;

namespace rt {

class Control {
public:
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    const ControlDef& definition() const { return def_; }
    int number() const { return def_.number; }
    ControlKind kind() const { return def_.kind; }
    // The toolkit side: for the runtime and for tests that act as the user.
    QWidget* widget() const { return widget_; }

    // Shows a value as the control's binding formatted it.
    virtual void showValue(const std::string& value);
    // The text the control hands to its variable when `event` concerns it (an entry on Accepted,
    // a spin box also on NewSelection); nullopt when it hands nothing on that event.
    virtual std::optional<std::string> valueOn(EventKind event) const;
    // Whether the validate-all pass raises Accepted for it (when shown and enabled).
    virtual bool validated() const { return false; }
    // It shows typing its variable has not taken: edited since it was last shown or handed over
    // (the entry still being edited), or refused by the variable.
    virtual bool holdsTyping() const { return false; }
    // The variable refused what the control handed over and still holds its old value, which it
    // shows as `variableShows`. Controls that take typing keep the typing shown, to be handed over
    // again, until the variable shows something else; the others show the variable again.
    virtual void keepRefused(const std::string& variableShows) { showValue(variableShows); }
    // The control's own text: caption, button text, typed text, an image's file name.
    virtual void setText(const std::string& text);
    virtual std::string text() const;
    virtual void setReadOnly(bool readOnly);
    // Lists and drop lists over rows show their source again.
    virtual void refresh() {}

protected:
    Control(const ControlDef& def, QWidget* widget);

private:
    const ControlDef& def_;
    QWidget* widget_;
};

// A list over a ListSource. It shows one page and never scrolls by itself: moving past either end
// of the page, paging, jumping to the ends and releasing the thumb become events for the
// procedure, which refills its page; the thumb shows where the procedure puts it (0 to 100).
// Events: NewSelection (a row clicked or moved to inside the page), ScrollUp, ScrollDown,
// PageUp, PageDown, ScrollTop, ScrollBottom, ThumbReleased, AlertKey (code: the Key).
class ListControl : public Control {
public:
    virtual void setSource(const ListSource* source) = 0;
    virtual int visibleRows() const = 0;      // rows that fit the control's height now
    virtual int rowsShown() const = 0;        // rows of its source it shows since its last refresh
    virtual int selectedRow() const = 0;      // from 1; 0 when nothing is highlighted
    virtual void setSelectedRow(int row) = 0; // raises no event
    virtual void setThumb(int position) = 0;  // 0 to 100
    virtual int thumb() const = 0;            // where the user left it, after ThumbReleased
    virtual void setAlertKeys(std::set<Key> keys) = 0;
    virtual std::string lastCharacter() const = 0; // of the last KeyCharacter alert
    // For tests that act as the user.
    virtual QTableView* view() const = 0;
    virtual QScrollBar* scrollBar() const = 0;

protected:
    using Control::Control;
};

// A drop list over a ListSource (a format in its definition): the closed list shows the first
// column of the chosen row; choosing a row raises NewSelection after the variable has taken that
// first column. Redisplay shows the row whose first column is the variable's value.
class DropList : public Control {
public:
    virtual void setSource(const ListSource* source) = 0;
    virtual int selectedRow() const = 0;      // from 1; 0 for none
    virtual void setSelectedRow(int row) = 0; // raises no event
    virtual int rowCount() const = 0;

protected:
    using Control::Control;
};

// A spin box: its arrows step by the range's step between its low and high end, and its high end
// can move (the preview's last page).
class SpinBox : public Control {
public:
    virtual void setUpperBound(int high) = 0;
    virtual SpinRange range() const = 0;

protected:
    using Control::Control;
};

// A strip of small pictures with their captions, one highlighted, in a row that scrolls across.
// A thumbnail is drawn from its encoded bytes (PNG, JPEG) only when it first comes into view,
// fetched then through the loader, so that a window with many opens as fast as one with none.
// Files dragged from the desktop onto any part of the strip's window are taken by the strip.
// Events: NewSelection (another one highlighted), Accepted with code Opened (double click or
// Enter on one) or FilesDropped (takeDroppedFiles() says which).
class ThumbnailStrip : public Control {
public:
    enum Code { Opened = 0, FilesDropped = 1 };
    // The encoded thumbnail of item `index`; empty when there is none (a placeholder shows).
    using Loader = std::function<std::string(int index)>;
    virtual void setItems(std::vector<std::string> captions, Loader loader) = 0;
    virtual int count() const = 0;
    virtual std::string caption(int index) const = 0;
    virtual int current() const = 0;         // from 0; -1 when none is highlighted
    virtual void setCurrent(int index) = 0;  // raises no event
    virtual int thumbnailsDrawn() const = 0; // how many have been fetched through the loader
    virtual std::vector<std::string> takeDroppedFiles() = 0;

protected:
    using Control::Control;
};

// An image control: the image file named by its text, drawn scaled to the control's size, which
// the procedure sets (Window::setControlPlace).
class ImageControl : public Control {
public:
    // The image's own size in dialog units (w and h; 0 when no image could be read).
    virtual Rect naturalSize() const = 0;

    // Paints the drawing at `size` (the control's size in its widget's pixels) on a white
    // ground; only what reaches into `visible` needs painting.
    using Drawing = std::function<void(QPainter& painter, QSizeF size, const QRectF& visible)>;
    // A drawing in place of an image file, drawn afresh at the control's size and the screen's
    // pixel ratio whenever it shows (the preview's page, from its layout). `natural` is its own
    // size in pixels at 96 dots per inch; `name` becomes the control's text. An empty drawing
    // says, where the picture would be, that `name` could not be drawn.
    virtual void setDrawing(std::string name, QSizeF natural, Drawing draw) = 0;

protected:
    using Control::Control;
};

} // namespace rt
