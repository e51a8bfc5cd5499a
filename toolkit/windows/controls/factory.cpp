// One builder per kind, then what every control shares: font and colour, place and size,
// attributes.
#include "toolkit/windows/controls/site.h"

#include <QApplication>
#include <QDebug>
#include <QFontMetrics>
#include <QWidget>

namespace rt::controls {
namespace {

std::unique_ptr<Control> build(const ControlDef& def, Site& site) {
    switch (def.kind) {
    case ControlKind::Text:
    case ControlKind::Prompt:
    case ControlKind::String:
        return makeLabel(def, site);
    case ControlKind::Box:
        return makeBox(def, site);
    case ControlKind::Group:
        return makeGroup(def, site);
    case ControlKind::Picture:
        return makePicture(def, site);
    case ControlKind::Image:
        return makeImage(def, site);
    case ControlKind::Button:
        return makeButton(def, site);
    case ControlKind::Entry:
        return makeEntry(def, site);
    case ControlKind::MultiLine:
        return makeMultiLine(def, site);
    case ControlKind::List:
        return makeList(def, site);
    case ControlKind::DropList:
        return makeDropList(def, site);
    case ControlKind::CheckBox:
        return makeCheckBox(def, site);
    case ControlKind::Option:
        return makeOption(def, site);
    case ControlKind::Radio:
        return makeRadio(def, site);
    case ControlKind::Spin:
        return makeSpin(def, site);
    case ControlKind::Thumbnails:
        return makeThumbnails(def, site);
    }
    return makeLabel(def, site);
}

// Fields stop this many dialog units short of the window's right edge, as far as the forms' left
// margins.
constexpr int EdgeMargin = 6;
constexpr int ShortCode = 2; // a state: "MN"

QColor qcolor(const Color& c) {
    return QColor(c.r, c.g, c.b);
}

// An entry or display string given only a position is as wide as its picture (a date as its
// longest rendering), within the window.
void fitToPicture(QWidget* widget, const ControlDef& def, const Site& site) {
    if (def.kind != ControlKind::Entry && def.kind != ControlKind::String)
        return;
    int characters = site.typingLimit();
    if (site.picture && site.picture->kind == Picture::Kind::Date)
        characters = 18; // "September 30, 2026"
    if (characters <= 0)
        return;
    // An average character is four dialog units across; a short code (a state)
    // holds as many of the widest capitals, which averages would cut ("MN").
    const int frame = def.kind == ControlKind::Entry ? 8 : 0;
    int text = site.px(4 * characters);
    if (characters <= ShortCode && site.picture && site.picture->kind == Picture::Kind::Text)
        text = std::max(
            text,
            QFontMetrics(widget->font()).horizontalAdvance(QString(characters, QLatin1Char('M'))));
    int width = text + frame;
    if (site.room > 0)
        width = std::min(width, site.room - site.px(def.place.x) - site.px(EdgeMargin));
    widget->resize(std::max(width, 8), widget->height());
}

} // namespace

void showReadOnly(QWidget* field, bool readOnly) {
    QPalette palette = field->palette();
    const QPalette standard = QApplication::palette(field);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        const QPalette::ColorRole face = readOnly ? QPalette::Window : QPalette::Base;
        palette.setColor(group, QPalette::Base, standard.color(group, face));
    }
    field->setPalette(palette);
    field->setFocusPolicy(readOnly ? Qt::ClickFocus : Qt::StrongFocus);
}

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

std::unique_ptr<Control> makeControl(const ControlDef& def, Site& site) {
    if (!def.format.empty() && !parseListFormat(def.format))
        qWarning("control %d: \"%s\" is no list format", def.number, def.format.c_str());
    std::unique_ptr<Control> control = build(def, site);
    QWidget* widget = control->widget();
    widget->setFont(site.font);
    if (def.font.color) {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::WindowText, qcolor(*def.font.color));
        palette.setColor(QPalette::ButtonText, qcolor(*def.font.color));
        palette.setColor(QPalette::Text, qcolor(*def.font.color));
        widget->setPalette(palette);
    }
    if (def.place.w > 0 && def.place.h > 0) {
        // Controls measure in the window's font, whatever font their text uses.
        widget->setGeometry(site.px(def.place.x), site.py(def.place.y), site.px(def.place.w),
                            site.py(def.place.h));
    } else {
        if (def.kind != ControlKind::Picture)
            widget->adjustSize();
        if (def.place.w == 0)
            fitToPicture(widget, def, site);
        if (def.place.w > 0)
            widget->resize(site.px(def.place.w), widget->height());
        if (def.place.h > 0)
            widget->resize(widget->width(), site.py(def.place.h));
        widget->move(site.px(def.place.x), site.py(def.place.y));
    }
    if (def.kind == ControlKind::Spin && widget->width() < widget->minimumSizeHint().width())
        widget->resize(widget->minimumSizeHint().width(), widget->height()); // its value whole
    if (def.attrs & AttrHidden)
        widget->hide();
    if (def.attrs & AttrDisabled)
        widget->setEnabled(false);
    if (def.attrs & AttrReadOnly)
        control->setReadOnly(true);
    if (!def.statusText.empty())
        widget->setStatusTip(qs(def.statusText));
    widget->setProperty("brindleNumber", def.number);
    return control;
}

} // namespace rt::controls
