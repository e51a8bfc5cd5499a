// Buttons: a text, or an icon with its text as the tip; pressing one raises Accepted. A hot key
// presses it from anywhere in its window (see Window).
#include "toolkit/windows/art_path.h"
#include "toolkit/windows/controls/site.h"

#include <QIcon>
#include <QPushButton>
#include <QToolButton>

namespace rt::controls {
namespace {

// Whether the definition has an icon decides where the text lives, by the same test makeButton
// uses to pick the widget.
class Button final : public Control {
public:
    Button(const ControlDef& def, QAbstractButton* button) : Control(def, button), b_(button) {}
    void setText(const std::string& text) override {
        if (definition().icon.empty())
            b_->setText(qs(text));
        else
            b_->setToolTip(qs(text));
    }
    std::string text() const override {
        return (definition().icon.empty() ? b_->text() : b_->toolTip()).toStdString();
    }

private:
    QAbstractButton* b_;
};

} // namespace

std::unique_ptr<Control> makeButton(const ControlDef& def, Site& site) {
    QAbstractButton* button = nullptr;
    if (def.icon.empty()) {
        auto* push = new QPushButton(qs(def.text), site.parent);
        // Read for text buttons only, since QToolButton has no default state.
        push->setDefault(def.attrs & AttrDefault);
        button = push;
    } else {
        auto* tool = new QToolButton(site.parent);
        tool->setIcon(artIcon(def.icon));
        // The icon is a square that leaves 4 pixels of the shorter side free, but never under 8: a
        // 30 by 20 pixel button gets 16, a 30 by 10 one gets 8.
        const int side = std::max(8, std::min(site.px(def.place.w), site.py(def.place.h)) - 4);
        tool->setIconSize(QSize(side, side));
        tool->setAutoRaise(true);
        tool->setToolTip(qs(def.text));
        tool->setStatusTip(qs(def.text));
        // An icon button shows no words, so screen readers need the text as its name.
        tool->setAccessibleName(qs(def.text));
        button = tool;
    }
    // Clicks come after this function has returned, so the handler keeps its own copy of the
    // callback instead of referring to site.
    auto raise = site.raise;
    QObject::connect(button, &QAbstractButton::clicked, button,
                     [raise] { raise(EventKind::Accepted, 0); });
    return std::make_unique<Button>(def, button);
}

} // namespace rt::controls
