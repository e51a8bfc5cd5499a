#pragma once
// Inside the runtime: what each control kind's adaptor is built with, and the one builder per
// kind. window.cpp builds every control of a definition through makeControl().
#include "core/values/picture.h"
#include "toolkit/windows/control.h"

#include <QFont>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <qnamespace.h>

class QGroupBox;
class QWidget;

namespace rt::controls {

struct Site {
    QWidget* parent = nullptr;      // the client area, or the toolbar strip
    QFont font;                     // the control's font
    double ux = 1, uy = 1;          // pixels per dialog unit of the window's font
    std::optional<Picture> picture; // the control's own picture, else its variable's
    std::size_t longest = 0;        // the most characters its variable holds, 0 no limit
    std::size_t bytes = 0;          // the most bytes of UTF-8 its variable holds, 0 no limit
    // Posts an event of this control to its window.
    std::function<void(EventKind kind, int code)> raise;
    Control* option = nullptr; // the last option group built: the radios after it join it
    int room = 0;              // the width of the window's client in pixels, 0 when unknown
    int roomHeight = 0;        // its height as defined, 0 when unknown

    // How many characters typing may put in: the picture's width, else the variable's limit.
    int typingLimit() const {
        if (picture &&
            (picture->kind == Picture::Kind::Text || picture->kind == Picture::Kind::Number))
            return picture->width;
        return int(longest);
    }

    int px(int dlu) const { return int(std::lround(dlu * ux)); }
    int py(int dlu) const { return int(std::lround(dlu * uy)); }
};

// Focus taken by a menu, a popup or another window is not the user leaving a control: what they
// typed waits for a move within the window (Tab, a click) or a button.
inline bool leavesControl(Qt::FocusReason reason) {
    return reason != Qt::PopupFocusReason && reason != Qt::MenuBarFocusReason &&
           reason != Qt::ActiveWindowFocusReason;
}

// Builds the control of `def` at its place with its font and attributes.
std::unique_ptr<Control> makeControl(const ControlDef& def, Site& site);

// One builder per kind; makeControl places what they build.
std::unique_ptr<Control> makeLabel(const ControlDef& def, Site& site); // Text, Prompt, String
std::unique_ptr<Control> makeBox(const ControlDef& def, Site& site);
std::unique_ptr<Control> makeGroup(const ControlDef& def, Site& site);
std::unique_ptr<Control> makePicture(const ControlDef& def, Site& site);
std::unique_ptr<Control> makeImage(const ControlDef& def, Site& site);
std::unique_ptr<Control> makeButton(const ControlDef& def, Site& site);
std::unique_ptr<Control> makeEntry(const ControlDef& def, Site& site);
std::unique_ptr<Control> makeMultiLine(const ControlDef& def, Site& site);
std::unique_ptr<Control> makeList(const ControlDef& def, Site& site);
std::unique_ptr<Control> makeDropList(const ControlDef& def, Site& site);
std::unique_ptr<Control> makeCheckBox(const ControlDef& def, Site& site);
std::unique_ptr<Control> makeOption(const ControlDef& def, Site& site);
std::unique_ptr<Control> makeRadio(const ControlDef& def, Site& site);
std::unique_ptr<Control> makeSpin(const ControlDef& def, Site& site);
std::unique_ptr<Control> makeThumbnails(const ControlDef& def, Site& site);

// A field shown but not edited looks it (the window's face behind its text) and is passed by Tab;
// a click still puts the focus in it, to select and copy.
void showReadOnly(QWidget* field, bool readOnly);

// A group frame's caption sits on its top border, the border half the caption's height down.
void captionOnBorder(QGroupBox* box);

// The text of a control's definition as the toolkit takes it.
QString qs(const std::string& text);

} // namespace rt::controls
