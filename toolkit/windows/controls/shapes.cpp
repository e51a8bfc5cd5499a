// Boxes, group frames and the program's own pictures: controls that only show.
#include "toolkit/windows/art_path.h"
#include "toolkit/windows/controls/site.h"

#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QSvgRenderer>
#include <QSvgWidget>

namespace rt::controls {
namespace {

// Each builder makes a Qt widget under site.parent, styles or sizes it from the definition and
// returns it wrapped in a Control adaptor. None of them uses site.raise, so nothing here posts an
// event. Boxes and pictures need no more than the base Control; a group also passes its caption
// through, and both building it and retitling it end in captionOnBorder.
class Shape final : public Control {
public:
    Shape(const ControlDef& def, QWidget* widget) : Control(def, widget) {}
};

class Group final : public Control {
public:
    Group(const ControlDef& def, QGroupBox* box) : Control(def, box), box_(box) {}
    void setText(const std::string& text) override {
        box_->setTitle(qs(text));
        // The top margin depends on whether there is a caption, so it is worked out again after
        // the title changes.
        captionOnBorder(box_);
    }
    std::string text() const override { return box_->title().toStdString(); }

private:
    QGroupBox* box_;
};

} // namespace

std::unique_ptr<Control> makeBox(const ControlDef& def, Site& site) {
    auto* box = new QFrame(site.parent);
    const QString fill = def.fill ? QColor(def.fill->r, def.fill->g, def.fill->b).name()
                                  : QStringLiteral("transparent");
    box->setStyleSheet(QStringLiteral("QFrame { background-color: %1; border: %2; }")
                           .arg(fill, (def.attrs & AttrBorder) ? QStringLiteral("1px solid black")
                                                               : QStringLiteral("none")));
    return std::make_unique<Shape>(def, box);
}

// Half the font height, rounded up: a height of 15 gives (15 + 1) / 2 = 8, so the border starts 8
// pixels down and the caption is indented by 8. Call it again after a change of title or font.
void captionOnBorder(QGroupBox* box) {
    // A frame without a caption starts at its top.
    const int half = box->title().isEmpty() ? 0 : (QFontMetrics(box->font()).height() + 1) / 2;
    box->setStyleSheet(
        QStringLiteral("QGroupBox { border: 1px solid palette(mid); border-radius: 2px;"
                       " margin-top: %1px; }"
                       "QGroupBox::title { subcontrol-origin: margin;"
                       " subcontrol-position: top left; left: %2px;"
                       " padding: 0px 2px; }")
            .arg(half)
            .arg(half));
}

std::unique_ptr<Control> makeGroup(const ControlDef& def, Site& site) {
    auto* box = new QGroupBox(qs(def.text), site.parent);
    // Set before captionOnBorder, which measures this font.
    box->setFont(site.font);
    captionOnBorder(box);
    // Behind the controls it encloses, which are built after it; clicks go through to them.
    box->setFocusPolicy(Qt::NoFocus);
    return std::make_unique<Group>(def, box);
}

std::unique_ptr<Control> makePicture(const ControlDef& def, Site& site) {
    auto* picture = new QSvgWidget(artPath(def.picture), site.parent);
    picture->renderer()->setAspectRatioMode(Qt::KeepAspectRatio);
    // If either side is zero, both come from the SVG's default size, read as dialog units: 40 wide
    // at ux 1.5 gives 60 pixels.
    if (def.place.w == 0 || def.place.h == 0) {
        const QSize natural = picture->renderer()->defaultSize();
        picture->resize(site.px(natural.width()), site.py(natural.height()));
    }
    return std::make_unique<Shape>(def, picture);
}

} // namespace rt::controls
