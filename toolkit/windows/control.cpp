/*
 * Supplies the do-nothing behaviour a control falls back on, and the builders that window
 * definitions are written with. Each builder gets a ControlDef from make() and passes it by value
 * through helpers that fill what its kind needs; the rest keeps ControlDef's own defaults. The
 * control factories later read these fields, and one field can mean different things for different
 * kinds.
 */
#include "toolkit/windows/control.h"

#include "toolkit/windows/window_def.h"

namespace rt {

// Keeps a reference to the definition, not a copy, so the ControlDef must outlive the control. The
// widget is held as a plain pointer and is not deleted here.
Control::Control(const ControlDef& def, QWidget* widget) : def_(def), widget_(widget) {}
Control::~Control() = default;

// A kind without an override drops the value, and the default keepRefused(), which calls this,
// then changes nothing either.
void Control::showValue(const std::string&) {}
std::optional<std::string> Control::valueOn(EventKind) const {
    return std::nullopt;
}
void Control::setText(const std::string&) {}
std::string Control::text() const {
    return {};
}
void Control::setReadOnly(bool) {}

namespace def {

namespace {
ControlDef make(int number, ControlKind kind, Rect at) {
    ControlDef c;
    c.number = number;
    c.kind = kind;
    c.place = at;
    return c;
}
ControlDef withText(ControlDef c, std::string text) {
    c.text = std::move(text);
    return c;
}
ControlDef withPicture(ControlDef c, std::string picture) {
    c.picture = std::move(picture);
    return c;
}
ControlDef withFormat(ControlDef c, std::string format) {
    c.format = std::move(format);
    return c;
}
} // namespace

ControlDef text(int number, Rect at, std::string text) {
    return withText(make(number, ControlKind::Text, at), std::move(text));
}
ControlDef prompt(int number, Rect at, std::string text) {
    return withText(make(number, ControlKind::Prompt, at), std::move(text));
}
ControlDef string(int number, Rect at, std::string picture) {
    return withPicture(make(number, ControlKind::String, at), std::move(picture));
}
ControlDef box(int number, Rect at) {
    return make(number, ControlKind::Box, at);
}
ControlDef group(int number, Rect at, std::string caption) {
    return withText(make(number, ControlKind::Group, at), std::move(caption));
}
// The image name travels in the same field that holds a display picture for strings, entries and
// spin boxes.
ControlDef picture(int number, Rect at, std::string name) {
    return withPicture(make(number, ControlKind::Picture, at), std::move(name));
}
ControlDef image(int number, Rect at) {
    return make(number, ControlKind::Image, at);
}
ControlDef button(int number, Rect at, std::string text) {
    return withText(make(number, ControlKind::Button, at), std::move(text));
}
ControlDef iconButton(int number, Rect at, std::string icon, std::string tip) {
    ControlDef c = withText(make(number, ControlKind::Button, at), std::move(tip));
    c.icon = std::move(icon);
    return c;
}
ControlDef entry(int number, Rect at, std::string picture) {
    return withPicture(make(number, ControlKind::Entry, at), std::move(picture));
}
ControlDef multiLine(int number, Rect at) {
    return make(number, ControlKind::MultiLine, at);
}
ControlDef list(int number, Rect at, std::string format) {
    return withFormat(make(number, ControlKind::List, at), std::move(format));
}
// Items are parted by '|', so "Cash|Check|AmEx" gives three. The format stays empty, which is how
// makeDropList tells fixed items from rows.
ControlDef dropList(int number, Rect at, std::string items) {
    return withText(make(number, ControlKind::DropList, at), std::move(items));
}
// Needs a non-empty format; with an empty one makeDropList would build a fixed-items list instead.
ControlDef dropListOfRows(int number, Rect at, std::string format) {
    return withFormat(make(number, ControlKind::DropList, at), std::move(format));
}
ControlDef checkBox(int number, Rect at, std::string text) {
    return withText(make(number, ControlKind::CheckBox, at), std::move(text));
}
ControlDef option(int number, Rect at, std::string caption) {
    return withText(make(number, ControlKind::Option, at), std::move(caption));
}
// The text is also the value its option stores, less any '&': "&Cash" is stored as "Cash".
ControlDef radio(int number, Rect at, std::string text) {
    return withText(make(number, ControlKind::Radio, at), std::move(text));
}
ControlDef thumbnails(int number, Rect at) {
    return make(number, ControlKind::Thumbnails, at);
}
ControlDef spin(int number, Rect at, std::string picture, SpinRange range) {
    ControlDef c = withPicture(make(number, ControlKind::Spin, at), std::move(picture));
    c.range = range;
    return c;
}

} // namespace def
} // namespace rt
