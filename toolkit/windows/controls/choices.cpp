// Check boxes and option groups with their radio buttons.
//   check box: bound to a whole number, 1 checked and 0 not; a change of its state by the user or
//   by assistive technology raises Accepted.
//   option: the radios that follow it in the definition are its choices; its variable holds the
//   chosen radio's text (without its '&'); a click on another radio raises Accepted.
#include "core/values/text.h"
#include "toolkit/windows/controls/site.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <charconv>

namespace rt::controls {
namespace {

// A radio's text as its option's value.
std::string choiceText(const QAbstractButton* radio) {
    QString text = radio->text();
    text.remove('&');
    return text.toStdString();
}

class CheckBox final : public Control {
public:
    CheckBox(const ControlDef& def, QCheckBox* box) : Control(def, box), box_(box) {}
    void showValue(const std::string& value) override {
        long number = 0;
        const std::string_view v = clip(value);
        const auto start = v.find_first_not_of(' ');
        if (start != std::string_view::npos)
            std::from_chars(v.data() + start, v.data() + v.size(), number);
        const QSignalBlocker block(box_);
        box_->setChecked(number != 0);
    }
    std::optional<std::string> valueOn(EventKind event) const override {
        if (event != EventKind::Accepted)
            return std::nullopt;
        return box_->isChecked() ? "1" : "0";
    }
    void setText(const std::string& text) override { box_->setText(qs(text)); }
    std::string text() const override { return box_->text().toStdString(); }

private:
    QCheckBox* box_;
};

class Option final : public Control {
public:
    Option(const ControlDef& def, QGroupBox* box, std::function<void(EventKind, int)> raise)
        : Control(def, box), box_(box), group_(new QButtonGroup(box)), raise_(std::move(raise)) {
        QObject::connect(group_, &QButtonGroup::buttonClicked, box, [this](QAbstractButton* radio) {
            const std::string chosen = choiceText(radio);
            if (chosen == shown_)
                return;
            shown_ = chosen;
            raise_(EventKind::Accepted, 0);
        });
    }
    void adopt(QRadioButton* radio) { group_->addButton(radio); }
    void showValue(const std::string& value) override {
        shown_ = std::string(clip(value));
        QAbstractButton* match = nullptr;
        for (QAbstractButton* radio : group_->buttons())
            if (choiceText(radio) == shown_)
                match = radio;
        if (match) {
            match->setChecked(true);
            return;
        }
        group_->setExclusive(false); // an exclusive group cannot show no choice
        for (QAbstractButton* radio : group_->buttons())
            radio->setChecked(false);
        group_->setExclusive(true);
    }
    std::optional<std::string> valueOn(EventKind event) const override {
        if (event != EventKind::Accepted)
            return std::nullopt;
        const QAbstractButton* chosen = group_->checkedButton();
        return chosen ? choiceText(chosen) : std::string();
    }
    void setText(const std::string& text) override {
        box_->setTitle(qs(text));
        captionOnBorder(box_);
    }
    std::string text() const override { return box_->title().toStdString(); }

private:
    QGroupBox* box_;
    QButtonGroup* group_;
    std::function<void(EventKind, int)> raise_;
    std::string shown_;
};

class Radio final : public Control {
public:
    Radio(const ControlDef& def, QRadioButton* radio) : Control(def, radio), radio_(radio) {}
    void setText(const std::string& text) override { radio_->setText(qs(text)); }
    std::string text() const override { return radio_->text().toStdString(); }

private:
    QRadioButton* radio_;
};

} // namespace

std::unique_ptr<Control> makeCheckBox(const ControlDef& def, Site& site) {
    auto* box = new QCheckBox(qs(def.text), site.parent);
    auto raise = site.raise;
    // Toggled, not clicked: assistive technology toggles a check box without a click. Redisplays
    // set it with its signals blocked.
    QObject::connect(box, &QCheckBox::toggled, box, [raise] { raise(EventKind::Accepted, 0); });
    return std::make_unique<CheckBox>(def, box);
}

std::unique_ptr<Control> makeOption(const ControlDef& def, Site& site) {
    auto* box = new QGroupBox(qs(def.text), site.parent);
    box->setFont(site.font);
    captionOnBorder(box);
    box->setFocusPolicy(Qt::NoFocus);
    auto option = std::make_unique<Option>(def, box, site.raise);
    site.option = option.get();
    return option;
}

std::unique_ptr<Control> makeRadio(const ControlDef& def, Site& site) {
    auto* radio = new QRadioButton(qs(def.text), site.parent);
    if (auto* option = dynamic_cast<Option*>(site.option))
        option->adopt(radio);
    return std::make_unique<Radio>(def, radio);
}

} // namespace rt::controls
