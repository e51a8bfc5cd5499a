// Entries: one line bound to a variable, limited to its picture's width. Leaving it changed, or
// confirming it with Enter, raises Accepted; the variable takes the text first (Window).
#include "core/values/text.h"
#include "toolkit/windows/controls/site.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QValidator>
#include <functional>

namespace rt::controls {
namespace {

class EntryEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    std::function<void()> raiseAccepted;
    bool stepsAside = false; // the focus is going to a menu or another window, not leaving
    bool immediate = false;  // Accepted at every change; Esc empties it

    // Enter or leaving confirms what was typed: Accepted once per change.
    void confirm() {
        if (isModified()) {
            setModified(false);
            raiseAccepted();
        }
    }

protected:
    void focusOutEvent(QFocusEvent* event) override {
        const bool leaves = leavesControl(event->reason());
        stepsAside = !leaves;
        QLineEdit::focusOutEvent(event);
        stepsAside = false;
        // The toolkit finishes an edit once: after a step aside it stays quiet on the real leave.
        if (leaves)
            confirm();
    }
    // Enter confirms the entry and goes no further: it does not press a button's hot key too.
    void keyPressEvent(QKeyEvent* event) override {
        if (immediate && event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier &&
            !text().isEmpty() && !isReadOnly()) {
            clear();
            setModified(true);
            confirm();
            event->accept(); // the window's cancel button stays where it is
            return;
        }
        QLineEdit::keyPressEvent(event);
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            event->accept();
    }
};

// No more bytes of UTF-8 than the variable holds: typing stops at the limit, and of a paste only
// what fits goes in, whole characters, the text around it kept.
class ByteLimit final : public QValidator {
public:
    ByteLimit(std::size_t bytes, QObject* parent) : QValidator(parent), bytes_(bytes) {}
    State validate(QString& input, int& pos) const override {
        if (std::size_t(input.toUtf8().size()) <= bytes_) {
            before_ = input;
            return Acceptable;
        }
        // What the change put in: the text between what it kept of the start and of the end.
        const qsizetype shorter = std::min(input.size(), before_.size());
        qsizetype head = 0;
        while (head < shorter && input[head] == before_[head])
            ++head;
        qsizetype tail = 0;
        while (tail < shorter - head &&
               input[input.size() - 1 - tail] == before_[before_.size() - 1 - tail])
            ++tail;
        if (head > 0 && input[head - 1].isHighSurrogate())
            --head;
        if (tail > 0 && input[input.size() - tail].isLowSurrogate())
            --tail;
        const QString kept = input.left(head) + input.right(tail);
        const std::size_t used = std::size_t(kept.toUtf8().size());
        if (used >= bytes_)
            return Invalid;
        const std::string added = input.mid(head, input.size() - head - tail).toStdString();
        const QString fits =
            QString::fromStdString(std::string(prefixWithinBytes(added, bytes_ - used)));
        if (fits.isEmpty())
            return Invalid;
        input = input.left(head) + fits + input.right(tail);
        pos = int(head + fits.size());
        before_ = input;
        return Acceptable;
    }

private:
    std::size_t bytes_;
    mutable QString before_; // the text as it stood before the change being validated
};

// A number's width counts its digits, sign and point but not the thousands separators the locale
// writes between them ("1.234,56" fits seven characters): typing stops at the width.
class NumberWidth final : public QValidator {
public:
    NumberWidth(int width, QObject* parent)
        : QValidator(parent), width_(width), group_(QLocale().groupSeparator()) {}
    State validate(QString& input, int&) const override {
        qsizetype counted = input.size();
        if (!group_.isEmpty())
            counted -= input.count(group_) * group_.size();
        if (group_.size() == 1 && group_[0].isSpace() && group_[0] != u' ')
            counted -= input.count(u' '); // a blank stands for a no-break space
        return counted <= width_ ? Acceptable : Invalid;
    }

private:
    int width_;
    QString group_;
};

// What it hands over is only what the user changed: an entry whose picture shows part of its
// variable (a 20-character make in "s15") must not cut the variable when accepted untouched.
class Entry final : public Control {
public:
    Entry(const ControlDef& def, QLineEdit* edit) : Control(def, edit), edit_(edit) {}
    void showValue(const std::string& value) override {
        if (refused_ && value == refusedShows_)
            return; // the typing the variable refused stays until the variable changes
        refused_ = false;
        // Setting the text it shows unchanged lays it out again; every refresh redisplays it.
        const QString text = qs(value);
        if (edit_->isModified() || edit_->text() != text)
            edit_->setText(text);
        edit_->setModified(false);
        shown_ = edit_->text();
    }
    std::optional<std::string> valueOn(EventKind event) const override {
        if (event != EventKind::Accepted || !holdsTyping())
            return std::nullopt;
        refused_ = false;
        shown_ = edit_->text();
        return shown_.toStdString();
    }
    bool holdsTyping() const override { return refused_ || edit_->text() != shown_; }
    void keepRefused(const std::string& variableShows) override {
        refused_ = true;
        refusedShows_ = variableShows;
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
    mutable bool refused_ = false;
    std::string refusedShows_; // what the variable showed when it refused the typing
};

} // namespace

std::unique_ptr<Control> makeEntry(const ControlDef& def, Site& site) {
    auto* edit = new EntryEdit(site.parent);
    if (site.picture && site.picture->kind == Picture::Kind::Text)
        edit->setMaxLength(site.picture->width);
    else if (site.picture && site.picture->kind == Picture::Kind::Number && site.bytes == 0) {
        edit->setMaxLength(site.picture->width + (site.picture->width - 1) / 3);
        edit->setValidator(new NumberWidth(site.picture->width, edit));
    } else if (site.picture && site.picture->kind == Picture::Kind::Number)
        edit->setMaxLength(site.picture->width);
    else if (site.picture && site.picture->kind == Picture::Kind::Date)
        edit->setMaxLength(int(longestDate())); // what its picture can show, no more
    if (site.bytes > 0)
        edit->setValidator(new ByteLimit(site.bytes, edit));
    edit->raiseAccepted = [raise = site.raise] { raise(EventKind::Accepted, 0); };
    if (def.attrs & AttrAsTyped) {
        edit->immediate = true;
        QObject::connect(edit, &QLineEdit::textEdited, edit, [edit] { edit->confirm(); });
    }
    QObject::connect(edit, &QLineEdit::editingFinished, edit, [edit] {
        if (!edit->stepsAside)
            edit->confirm();
    });
    return std::make_unique<Entry>(def, edit);
}

} // namespace rt::controls
