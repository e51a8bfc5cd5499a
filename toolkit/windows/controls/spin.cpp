// Spin boxes: a number with arrows. The arrows (and the Up and Down keys) step by the range's
// step between its ends and raise NewSelection (nothing at an end); a typed value confirmed with
// Enter or by leaving raises Accepted. Typing is held only to the picture's width, so that a value
// beyond the range reaches the procedure, which brings it into range itself.
#include "toolkit/windows/controls/site.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <algorithm>

namespace rt::controls {
namespace {

class SpinWidget : public QSpinBox {
public:
    SpinWidget(SpinRange range, int widest, QWidget* parent) : QSpinBox(parent), range_(range) {
        setRange(0, widest);
        setValue(std::clamp(range.low, 0, widest));
        connect(lineEdit(), &QLineEdit::textEdited, this, [this] { typed_ = true; });
        connect(this, &QAbstractSpinBox::editingFinished, this, [this] {
            if (typed_ && !stepsAside_) {
                typed_ = false;
                raise(EventKind::Accepted, 0);
            }
        });
    }
    std::function<void(EventKind, int)> raise;
    SpinRange range_;

    // As wide as its largest number needs, arrows included.
    void holdWidest() {
        const int wanted = minimumSizeHint().width();
        if (width() < wanted)
            resize(wanted, height());
    }

    void stepBy(int steps) override {
        const int next = std::clamp(value() + steps * std::max(1, range_.step), range_.low,
                                    std::max(range_.low, range_.high));
        if (next == value())
            return; // at the end of the range: the arrow does nothing
        typed_ = false;
        setValue(next);
        raise(EventKind::NewSelection, 0);
    }

protected:
    StepEnabled stepEnabled() const override {
        StepEnabled enabled = StepNone;
        if (value() < range_.high)
            enabled |= StepUpEnabled;
        if (value() > range_.low)
            enabled |= StepDownEnabled;
        return enabled;
    }
    void focusOutEvent(QFocusEvent* event) override {
        stepsAside_ = !leavesControl(event->reason());
        QSpinBox::focusOutEvent(event);
        stepsAside_ = false;
    }
    void keyPressEvent(QKeyEvent* event) override {
        QSpinBox::keyPressEvent(event);
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            event->accept(); // confirms the value; presses no button's hot key
    }

private:
    bool typed_ = false;
    bool stepsAside_ = false; // the focus is going to a menu or another window, not leaving
};

class Spin final : public SpinBox {
public:
    Spin(const ControlDef& def, SpinWidget* widget) : SpinBox(def, widget), w_(widget) {}
    void showValue(const std::string& value) override {
        const auto number = Decimal::parse(value);
        const QSignalBlocker block(w_);
        if (number)
            w_->setValue(int(number->rescaled(0).units()));
    }
    std::optional<std::string> valueOn(EventKind event) const override {
        if (event != EventKind::Accepted && event != EventKind::NewSelection)
            return std::nullopt;
        return std::to_string(w_->value());
    }
    bool validated() const override { return !w_->isReadOnly(); }
    void setText(const std::string& text) override { showValue(text); }
    std::string text() const override { return std::to_string(w_->value()); }
    void setReadOnly(bool readOnly) override {
        w_->setReadOnly(readOnly);
        showReadOnly(w_, readOnly);
    }
    // A bound beyond what the picture shows widens the box: every page number can be typed and
    // shown whole.
    void setUpperBound(int high) override {
        w_->range_.high = high;
        if (high > w_->maximum()) {
            w_->setMaximum(high);
            w_->holdWidest();
        }
        w_->update();
    }
    SpinRange range() const override { return w_->range_; }

private:
    SpinWidget* w_;
};

} // namespace

std::unique_ptr<Control> makeSpin(const ControlDef& def, Site& site) {
    int widest = 999999;
    if (site.picture && site.picture->kind == Picture::Kind::Number && site.picture->width < 9) {
        widest = 1;
        for (int i = 0; i < site.picture->width; ++i)
            widest *= 10;
        widest -= 1;
    }
    auto* widget = new SpinWidget(def.range, widest, site.parent);
    widget->raise = site.raise;
    return std::make_unique<Spin>(def, widget);
}

} // namespace rt::controls
