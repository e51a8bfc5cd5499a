// Entries: one line bound to a variable, limited to its picture's width. Leaving it changed, or
// confirming it with Enter, raises Accepted; the variable takes the text first (Window).
#include "runtime/ui/controls/site.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace rt::controls {
namespace {

class EntryEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    // Enter confirms the entry and goes no further: it does not press a button's hot key too.
    void keyPressEvent(QKeyEvent* event) override {
        QLineEdit::keyPressEvent(event);
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            event->accept();
    }
};

// What it hands over is only what the user changed: an entry whose picture shows part of its
// variable (a 20-character make in "s15") must not cut the variable when accepted untouched.
class Entry final : public Control {
public:
    Entry(const ControlDef& def, QLineEdit* edit) : Control(def, edit), edit_(edit) {}
    void showValue(const std::string& value) override {
        // Setting the text it shows unchanged lays it out again; every refresh redisplays it.
        const QString text = qs(value);
        if (edit_->isModified() || edit_->text() != text)
            edit_->setText(text);
        edit_->setModified(false);
        shown_ = edit_->text();
    }
    std::optional<std::string> valueOn(EventKind event) const override {
        if (event != EventKind::Accepted || edit_->text() == shown_)
            return std::nullopt;
        shown_ = edit_->text();
        return shown_.toStdString();
    }
    bool validated() const override { return !edit_->isReadOnly(); }
    void setText(const std::string& text) override { edit_->setText(qs(text)); }
    std::string text() const override { return edit_->text().toStdString(); }
    void setReadOnly(bool readOnly) override {
        edit_->setReadOnly(readOnly);
        showReadOnly(edit_, readOnly);
    }

private:
    QLineEdit* edit_;
    mutable QString shown_; // the text as last shown or handed over
};

} // namespace

std::unique_ptr<Control> makeEntry(const ControlDef& def, Site& site) {
    auto* edit = new EntryEdit(site.parent);
    if (site.picture &&
        (site.picture->kind == Picture::Kind::Text || site.picture->kind == Picture::Kind::Number))
        edit->setMaxLength(site.picture->width);
    auto raise = site.raise;
    QObject::connect(edit, &QLineEdit::editingFinished, edit, [raise, edit] {
        if (edit->isModified()) {
            edit->setModified(false);
            raise(EventKind::Accepted, 0);
        }
    });
    return std::make_unique<Entry>(def, edit);
}

} // namespace rt::controls
