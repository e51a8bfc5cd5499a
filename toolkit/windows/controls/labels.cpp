// Text, prompts and display strings: lines of text the user reads and never edits.
#include "toolkit/windows/controls/site.h"

#include <QLabel>

namespace rt::controls {
namespace {

class Label final : public Control {
public:
    Label(const ControlDef& def, QLabel* label) : Control(def, label), label_(label) {}
    void showValue(const std::string& value) override { label_->setText(qs(value)); }
    // A line given no width is as wide as what it shows ("of  14289").
    void setText(const std::string& text) override {
        label_->setText(qs(text));
        if (definition().place.w == 0)
            label_->resize(label_->sizeHint().width(), label_->height());
    }
    std::string text() const override { return label_->text().toStdString(); }

private:
    QLabel* label_;
};

} // namespace

std::unique_ptr<Control> makeLabel(const ControlDef& def, Site& site) {
    auto* label = new QLabel(qs(def.text), site.parent);
    label->setTextFormat(Qt::PlainText);
    if (def.attrs & AttrCentred)
        label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    return std::make_unique<Label>(def, label);
}

} // namespace rt::controls
