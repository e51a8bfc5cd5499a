// Multi-line text bound to a text variable of at most the picture's width, or as many characters
// as the variable holds (the notes memo's 400).
// Leaving it changed raises Accepted; the validate-all pass visits it like an entry.
#include "core/values/text.h"
#include "toolkit/windows/controls/site.h"

#include <QPlainTextEdit>
#include <QScrollBar>

namespace rt::controls {
namespace {

class MultiLineEdit : public QPlainTextEdit {
public:
    MultiLineEdit(int limit, QWidget* parent) : QPlainTextEdit(parent), limit_(limit) {
        setTabChangesFocus(true);
        connect(this, &QPlainTextEdit::textChanged, this, [this] { keepWithinLimit(); });
    }
    std::function<void()> left;
    QString accepted; // the text as it stood when it was last shown or taken

protected:
    void focusOutEvent(QFocusEvent* event) override {
        QPlainTextEdit::focusOutEvent(event);
        if (toPlainText() != accepted && left && leavesControl(event->reason()))
            left();
    }

private:
    // Typing or pasting past the limit keeps only what fits.
    void keepWithinLimit() {
        if (limit_ <= 0)
            return;
        const QString text = toPlainText();
        const std::string utf8 = text.toStdString();
        if (characterCount(utf8) <= std::size_t(limit_))
            return;
        const QString kept =
            QString::fromStdString(std::string(prefixWithinCharacters(utf8, std::size_t(limit_))));
        const QSignalBlocker block(this);
        setPlainText(kept);
        moveCursor(QTextCursor::End);
    }
    int limit_;
};

class MultiLine final : public Control {
public:
    MultiLine(const ControlDef& def, MultiLineEdit* edit) : Control(def, edit), edit_(edit) {}
    void showValue(const std::string& value) override {
        if (refused_ && value == refusedShows_)
            return; // as an entry: the refused typing stays
        refused_ = false;
        const QSignalBlocker block(edit_);
        showFromTop(qs(value));
        edit_->accepted = edit_->toPlainText();
    }
    // Only what the user changed, as entries do.
    std::optional<std::string> valueOn(EventKind event) const override {
        if (event != EventKind::Accepted || !holdsTyping())
            return std::nullopt;
        refused_ = false;
        edit_->accepted = edit_->toPlainText();
        return edit_->accepted.toStdString();
    }
    bool holdsTyping() const override {
        return refused_ || edit_->toPlainText() != edit_->accepted;
    }
    void keepRefused(const std::string& variableShows) override {
        refused_ = true;
        refusedShows_ = variableShows;
    }
    bool validated() const override { return !edit_->isReadOnly(); }
    void setText(const std::string& text) override { showFromTop(qs(text)); }
    std::string text() const override { return edit_->toPlainText().toStdString(); }
    void setReadOnly(bool readOnly) override {
        edit_->setReadOnly(readOnly);
        showReadOnly(edit_, readOnly);
    }

private:
    // Text set while the window is shown is scrolled to keep a cursor in view that the layout has
    // not placed yet, which can leave the box showing its last line: it opens at its first.
    void showFromTop(const QString& text) {
        edit_->setPlainText(text);
        edit_->moveCursor(QTextCursor::Start);
        edit_->verticalScrollBar()->setValue(0);
    }
    MultiLineEdit* edit_;
    mutable bool refused_ = false;
    std::string refusedShows_;
};

} // namespace

std::unique_ptr<Control> makeMultiLine(const ControlDef& def, Site& site) {
    auto* edit = new MultiLineEdit(site.typingLimit(), site.parent);
    auto raise = site.raise;
    edit->left = [raise] { raise(EventKind::Accepted, 0); };
    return std::make_unique<MultiLine>(def, edit);
}

} // namespace rt::controls
