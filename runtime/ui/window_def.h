#pragma once
// Declarative window definitions: every window and progress window is described once, with its
// kind, title, place, font, icon, help context, timer and numbered controls. A Window is built from
// one of these. Places and sizes of windows and controls are dialog units: a quarter of the font's
// average character width across, an eighth of its height down.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rt {

enum class WindowKind { AppFrame, MdiChild, Ordinary };

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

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

enum class ControlKind {
    Text,    // a fixed or bound line of text
    Box,     // a filled rectangle, optionally bordered
    Picture, // an image from the program's pictures
    Button,  // a push button; raises Accepted
    Entry,   // a one-line entry bound to a variable
    List,    // rows from a list source, with its own scroll bar; see ListSource
};

// One column of a list control.
struct ColumnDef {
    std::string heading;
    int width = 0; // dialog units
    bool rightAligned = false;
};

// Attributes a control may carry; combined as bit flags.
enum ControlAttr : unsigned {
    AttrNone = 0,
    AttrHidden = 1u << 0,   // hidden at open
    AttrCentred = 1u << 1,  // text centred in its width
    AttrBorder = 1u << 2,   // a box with a black border
    AttrDefault = 1u << 3,  // the window's default button
    AttrDisabled = 1u << 4, // disabled at open
};

struct ControlDef {
    int number = 0; // what events name; 0 for controls no event refers to
    ControlKind kind = ControlKind::Text;
    Rect place; // w/h of 0: the natural size of the contents
    std::string text;
    std::string picture; // display picture of a bound control ("s20", "n7.2"), or an image name
    unsigned attrs = AttrNone;
    FontDef font;
    std::optional<Color> fill;      // boxes
    std::vector<ColumnDef> columns; // lists
};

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
    bool systemMenu = true;
    std::vector<ControlDef> controls;
    // Frames only:
    std::vector<MenuDef> menus;
    int toolbarHeight = 0;
    std::vector<ToolButtonDef> toolButtons;
    std::vector<int> statusZones; // widths of the status-bar zones in dialog units; -1 stretches
};

} // namespace rt
