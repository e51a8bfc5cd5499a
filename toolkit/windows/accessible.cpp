#include "toolkit/windows/accessible.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QWidget>
#include <algorithm>

namespace rt::accessible {
namespace {

// A top-level window of plain widgets would read as a filler: a window the user can resize is a
// frame, one of a fixed size a dialog.
class TopLevel final : public QAccessibleWidget {
public:
    explicit TopLevel(QWidget* widget)
        : QAccessibleWidget(widget, widget->minimumSize() == widget->maximumSize()
                                        ? QAccessible::Dialog
                                        : QAccessible::Window) {}
};

// An MDI child larger than the frame's client, or only partly inside it, is still on the screen:
// it shows while it is visible and some of it is inside the MDI area.
class MdiChild final : public QAccessibleWidget {
public:
    explicit MdiChild(QMdiSubWindow* sub) : QAccessibleWidget(sub, QAccessible::Window) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return sub()->windowTitle().remove(QStringLiteral("[*]"));
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        const QMdiSubWindow* s = sub();
        state.invisible = !s->isVisible();
        if (const QWidget* area = s->parentWidget())
            state.offscreen = !area->rect().intersects(s->geometry());
        state.movable = !s->isMaximized();
        state.sizeable = !s->isMaximized();
        return state;
    }

private:
    QMdiSubWindow* sub() const { return static_cast<QMdiSubWindow*>(widget()); }
};

// The toolkit names a drop list by its current item on this platform; it is named by its prompt
// here, and its item is its value and its text.
class DropListBox final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit DropListBox(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value)
            return item();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = box()->view()->isVisible();
        state.collapsed = !state.expanded;
        state.readOnly = !box()->isEditable();
        return state;
    }
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(box()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && child->object() == box()->view() ? 0 : -1;
    }
    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString& action) override {
        if (action == showMenuAction() || action == pressAction())
            box()->showPopup();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    // The item as read-only text.
    QString text(int startOffset, int endOffset) const override {
        return item().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(item().size()); }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    void selection(int, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        return {};
    }

private:
    QComboBox* box() const { return static_cast<QComboBox*>(widget()); }
    QString item() const { return box()->currentText(); }
};

QAccessibleInterface* factory(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String("QComboBox"))
        return new DropListBox(static_cast<QComboBox*>(widget));
    if (className == QLatin1String("QMdiSubWindow"))
        return new MdiChild(static_cast<QMdiSubWindow*>(widget));
    // The frame round a list's rows and scroll bar groups them; read as a frame, it would be
    // announced as a window of its own inside the browse.
    if (className == QLatin1String("QFrame") &&
        qobject_cast<QAbstractItemView*>(widget->focusProxy()))
        return new QAccessibleWidget(widget, QAccessible::Grouping);
    const Qt::WindowType type = widget->windowType();
    if (className == QLatin1String("QWidget") && (type == Qt::Window || type == Qt::Dialog))
        return new TopLevel(widget);
    return nullptr;
}

bool isInput(ControlKind kind) {
    switch (kind) {
    case ControlKind::Entry:
    case ControlKind::MultiLine:
    case ControlKind::List:
    case ControlKind::DropList:
    case ControlKind::Spin:
        return true;
    default:
        return false;
    }
}

// The widget assistive technology reads as the control: a list's rows, not the frame round them.
QWidget* readWidget(const Control& control) {
    QWidget* widget = control.widget();
    return widget->focusProxy() ? widget->focusProxy() : widget;
}

bool sameRow(const Rect& a, const Rect& b) {
    const int aBottom = a.y + std::max(a.h, 10);
    const int bBottom = b.y + std::max(b.h, 10);
    return a.y < bBottom && b.y < aBottom;
}

// The prompt that labels `input`: the nearest one before it on its row, with no other input
// between them.
const Control* promptOf(const Control& input, const std::vector<std::unique_ptr<Control>>& all) {
    const ControlDef& in = input.definition();
    const bool onToolbar = in.attrs & AttrToolbar;
    const Control* best = nullptr;
    for (const auto& candidate : all) {
        const ControlDef& p = candidate->definition();
        if (p.kind != ControlKind::Prompt || p.place.x >= in.place.x ||
            bool(p.attrs & AttrToolbar) != onToolbar || !sameRow(p.place, in.place))
            continue;
        if (best && best->definition().place.x >= p.place.x)
            continue;
        best = candidate.get();
    }
    if (!best)
        return nullptr;
    const int from = best->definition().place.x;
    for (const auto& other : all) {
        const ControlDef& o = other->definition();
        if (other.get() != &input && isInput(o.kind) && o.place.x > from &&
            o.place.x < in.place.x && bool(o.attrs & AttrToolbar) == onToolbar &&
            sameRow(o.place, in.place))
            return nullptr;
    }
    return best;
}

} // namespace

void install() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(factory);
}

QString spokenName(const std::string& prompt) {
    QString name = QString::fromStdString(prompt).trimmed();
    name.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    while (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    return name.trimmed();
}

void nameControls(const std::vector<std::unique_ptr<Control>>& controls) {
    for (const auto& control : controls) {
        const ControlDef& def = control->definition();
        QWidget* widget = readWidget(*control);
        if (!def.name.empty() && def.kind != ControlKind::List) {
            widget->setAccessibleName(QString::fromStdString(def.name));
            continue;
        }
        if (!isInput(def.kind) || !widget->accessibleName().isEmpty())
            continue;
        if (const Control* prompt = promptOf(*control, controls)) {
            widget->setAccessibleName(spokenName(prompt->definition().text));
            if (auto* label = qobject_cast<QLabel*>(prompt->widget()))
                label->setBuddy(widget);
        }
    }
}

} // namespace rt::accessible
