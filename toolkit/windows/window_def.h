#pragma once
// Declarative window definitions: every window and progress window is described once, with its
// kind, title, place, font, icon, help context, timer and numbered controls. A Window is built from
// one of these. Places and sizes of windows and controls are dialog units: a quarter of the font's
// average character width across, an eighth of its height down.
//
// A definition reads like the table of its window: number, kind, place, text, picture, attributes.
//
//     using namespace rt::def;
//     .controls = {
//         prompt(1, {69, 5}, "Category:").bold(),
//         entry(2, {107, 5}, "s15").status("Locate Catagory"),
//         group(5, {13, 24, 258, 91}, "Address"),
//         dropList(16, {216, 62}, "Cash|Check|AmEx|MC|Visa|P.O.|M.O.|Other"),
//         button(3, {22, 129, 40, 12}, "&Insert").key(rt::KeyInsert),
//         string(5, {102, 36}, "S40"),
//     }
#include "core/lists/list_format.h"
#include "toolkit/procedures/event.h"
#include "toolkit/screen/rect.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rt {

enum class WindowKind { AppFrame, MdiChild, Ordinary };

struct Color {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Color&, const Color&) = default;
};

struct FontDef {
    std::string family; // empty: the window's font
    int points = 0;     // 0: the window's size
    bool bold = false;
    std::optional<Color> color;
};

// Every kind of control a window can hold. Which variable a control shows and edits is given by
// the binding with its number (toolkit/windows/binding.h); its picture is the control's own when
// the definition gives one, otherwise the variable's.
enum class ControlKind {
    Text,      // a line of fixed text ("%"); bound, it shows its variable
    Prompt,    // the label before a field ("Category:")
    String,    // display string: a bound variable shown through its picture, never edited
    Box,       // a filled rectangle, optionally bordered
    Group,     // a frame round other controls, with or without a caption
    Picture,   // one of the program's own pictures by name ("QXLOGO1.WMF")
    Image,     // an image file named by the control's text, drawn at the size the procedure sets
    Button,    // a push button with a text or an icon; raises Accepted; may have a hot key
    Entry,     // one line bound to a variable, as wide as its picture; raises Accepted when left
               // changed, the variable having taken the text
    MultiLine, // several lines bound to a text variable of at most the picture's width
    List,      // the rows of a ListSource in columns (format), with its own scroll bar
    DropList,  // a drop-down list: fixed items in its text ("Cash|Check"), a field raising
               // Accepted; or, with a format, the rows of a ListSource, raising NewSelection
    CheckBox,  // bound to a whole number: 1 checked, 0 not; raises Accepted when clicked
    Option,    // groups the Radio controls that follow it; its variable holds the chosen radio's
               // text; raises Accepted when the choice changes
    Radio,     // one choice of the Option before it
    Spin,      // a number with arrows, bound to a variable: the arrows step within the range and
               // raise NewSelection; a typed and confirmed value raises Accepted
    // small pictures with captions in a row that scrolls across (ThumbnailStrip)
    Thumbnails,
};

// Attributes a control may carry; combined as bit flags.
enum ControlAttr : unsigned {
    AttrNone = 0,
    AttrHidden = 1u << 0,   // hidden at open
    AttrCentred = 1u << 1,  // text centred in its width
    AttrBorder = 1u << 2,   // a box with a black border
    AttrDefault = 1u << 3,  // the window's default button
    AttrDisabled = 1u << 4, // disabled at open
    AttrReadOnly = 1u << 5, // shown but not edited; the validate-all pass passes it by
    AttrToolbar = 1u << 6,  // sits on the window's toolbar (place relative to the toolbar)
    AttrGrows = 1u << 7,    // a list that grows with its resizable window beyond the defined
                            // size; the controls below it move down with its bottom edge
    AttrAsTyped = 1u << 8,  // an entry that raises Accepted at every change of its text, and
                            // that Esc empties (when it holds text) instead of closing
};

// The steps of a spin box's arrows.
struct SpinRange {
    int low = 0;
    int high = 0;
    int step = 1;
    friend bool operator==(const SpinRange&, const SpinRange&) = default;
};

struct ControlDef {
    int number = 0; // what events name; 0 for controls no event refers to
    ControlKind kind = ControlKind::Text;
    Rect place; // w/h of 0: the natural size of the contents
    // Fixed text, caption or button text; a drop list's items ("Cash|Check"); an icon button's
    // tip; an image's file.
    std::string text;
    std::string picture; // display picture ("s20", "n7.2"); a Picture control's picture name
    unsigned attrs = AttrNone;
    FontDef font;
    std::optional<Color> fill; // boxes
    std::string format;        // lists and drop lists over rows: the column format
    std::string statusText;    // shown in the frame's status bar while the control has the focus
    Key hotKey = KeyNone; // buttons: the key that presses it (Insert, Delete, Ctrl+Enter, Enter)
    std::string icon;     // buttons shown with an icon ("WIDTH.ICO") instead of their text
    SpinRange range;      // spin boxes
    // What assistive technology calls the control where no prompt beside it says (a lookup
    // button, a control without a prompt); a list: the name of its columns without a heading.
    std::string name;

    // Modifiers, so that a definition reads like its table row.
    ControlDef with(unsigned more) const {
        ControlDef c = *this;
        c.attrs |= more;
        return c;
    }
    ControlDef hidden() const { return with(AttrHidden); }
    ControlDef disabled() const { return with(AttrDisabled); }
    ControlDef readOnly() const { return with(AttrReadOnly); }
    ControlDef centred() const { return with(AttrCentred); }
    ControlDef bordered() const { return with(AttrBorder); }
    ControlDef defaultButton() const { return with(AttrDefault); }
    ControlDef inToolbar() const { return with(AttrToolbar); }
    ControlDef grows() const { return with(AttrGrows); }
    ControlDef asTyped() const { return with(AttrAsTyped); }
    ControlDef bold() const {
        ControlDef c = *this;
        c.font.bold = true;
        return c;
    }
    ControlDef withFont(FontDef f) const {
        ControlDef c = *this;
        c.font = std::move(f);
        return c;
    }
    ControlDef filled(Color colour) const {
        ControlDef c = *this;
        c.fill = colour;
        return c;
    }
    ControlDef status(std::string text) const {
        ControlDef c = *this;
        c.statusText = std::move(text);
        return c;
    }
    ControlDef named(std::string spoken) const {
        ControlDef c = *this;
        c.name = std::move(spoken);
        return c;
    }
    ControlDef key(Key k) const {
        ControlDef c = *this;
        c.hotKey = k;
        return c;
    }
};

// The controls by kind, as the window tables name them.
namespace def {
ControlDef text(int number, Rect at, std::string text);
ControlDef prompt(int number, Rect at, std::string text);
ControlDef string(int number, Rect at, std::string picture);
ControlDef box(int number, Rect at);
ControlDef group(int number, Rect at, std::string caption = {});
ControlDef picture(int number, Rect at, std::string name);
ControlDef image(int number, Rect at);
ControlDef button(int number, Rect at, std::string text);
ControlDef iconButton(int number, Rect at, std::string icon, std::string tip);
ControlDef entry(int number, Rect at, std::string picture);
ControlDef multiLine(int number, Rect at);
ControlDef list(int number, Rect at, std::string format);
ControlDef dropList(int number, Rect at, std::string items);
ControlDef dropListOfRows(int number, Rect at, std::string format);
ControlDef checkBox(int number, Rect at, std::string text);
ControlDef option(int number, Rect at, std::string caption);
ControlDef radio(int number, Rect at, std::string text);
ControlDef spin(int number, Rect at, std::string picture, SpinRange range);
ControlDef thumbnails(int number, Rect at);
} // namespace def

// Actions the runtime carries out itself when their menu item or toolbar button is chosen.
enum class StdAction {
    None,
    PrintSetup,
    Close,
    Cut,
    Copy,
    Paste,
    Tile,
    Cascade,
    ArrangeIcons,
    HelpContents,
    HelpSearch,
    HelpOnHelp,
};

struct MenuDef {
    int number = 0;      // raised as Accepted when chosen (items without a standard action)
    std::string text;    // "&File"; empty text with no items makes a separator
    std::string message; // status-bar text while highlighted
    StdAction action = StdAction::None;
    std::vector<MenuDef> items; // a submenu when not empty
    bool isSeparator() const { return text.empty() && items.empty(); }
};

struct ToolButtonDef {
    int number = 0;
    int x = 0, y = 0, w = 0, h = 0; // dialog units within the toolbar strip
    std::string icon;               // "CAMERA.ICO"
    std::string tip;                // tool tip and status-bar text
    StdAction action = StdAction::None;
};

struct WindowDef {
    std::string name; // "MAIN$APPFRAME"
    WindowKind kind = WindowKind::Ordinary;
    std::string title;
    std::optional<Rect> place;
    bool placedByPlatform = false; // x and y of the place are ignored: centred over the frame
    FontDef font;                  // the window's default font
    std::string icon;
    std::string helpContext; // "~IDH_ABOUT"; empty: the help file's contents
    int timer = 0;           // hundredths of a second; 0 none
    bool resizable = false;
    bool maximizeBox = false;
    bool minimizeBox = true; // top-level windows
    bool systemMenu = true;
    bool staysInFront = false; // above the program's other windows while shown (the splash)
    std::vector<ControlDef> controls;
    bool scrollable = false;    // the client area scrolls to show controls placed beyond the window
    std::vector<MenuDef> menus; // frames
    int toolbarHeight =
        0; // a strip across the top: a frame's tool buttons, or AttrToolbar controls
    std::vector<ToolButtonDef> toolButtons; // frames
    std::vector<int> statusZones;           // frames: zone widths in dialog units; -1 stretches
};

} // namespace rt
