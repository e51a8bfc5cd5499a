#include "toolkit/windows/window.h"

#include "core/values/text.h"
#include "toolkit/procedures/scheduler.h"
#include "toolkit/windows/accessible.h"
#include "toolkit/windows/art_path.h"
#include "toolkit/windows/controls/site.h"
#include "toolkit/windows/window_parts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFontMetricsF>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace rt {
namespace {

std::vector<Window*>& registry() {
    static std::vector<Window*> windows;
    return windows;
}

constexpr const char* OwnerProperty = "brindleWindow";

std::function<void(const Window&)>& displayObserver() {
    static std::function<void(const Window&)> observer;
    return observer;
}

double timerScale = 1.0;

QFont windowFont(const FontDef& def) {
    return makeFont(def, QApplication::font());
}

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// The hot key a key press stands for, if any.
Key hotKeyOf(const QKeyEvent& key) {
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    switch (key.key()) {
    case Qt::Key_Insert:
        return modifiers == Qt::NoModifier ? KeyInsert : KeyNone;
    case Qt::Key_Delete:
        return modifiers == Qt::NoModifier ? KeyDelete : KeyNone;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (modifiers == Qt::ControlModifier)
            return KeyCtrlEnter;
        return modifiers == Qt::NoModifier ? KeyEnter : KeyNone;
    default:
        return KeyNone;
    }
}

// While a control with a status-bar text has the focus, the frame's first zone shows it.
void trackStatusTexts() {
    static bool tracking = false;
    if (tracking)
        return;
    tracking = true;
    static bool showing = false;
    QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget*, QWidget* now) {
        std::string text;
        if (const Window* window = Window::containing(now))
            if (const Control* control = window->findControl(window->focusedControl()))
                text = control->definition().statusText;
        Window* frame = Window::frame();
        if (!frame || (text.empty() && !showing))
            return;
        frame->setStatusText(1, text);
        showing = !text.empty();
    });
}

// The toolkit's popups (drop-down menus, context menus, tool tips) are windows of their own and
// take no face from the window they belong to: they are given its face, as its bars have.
class PopupFaces : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if ((type != QEvent::ToolTip && type != QEvent::Polish) || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        const Window* window = Window::containing(widget);
        if (!window)
            return false;
        const QFont& face = window->widget()->font();
        if (type == QEvent::ToolTip && QToolTip::font() != face)
            QToolTip::setFont(face);
        else if (type == QEvent::Polish && qobject_cast<QMenu*>(widget))
            widget->setFont(face); // before the menu measures its items
        return false;
    }
};

// A window's alerted keys come before what the control with the focus would do with them (a spin
// box's line takes Ctrl+End and Page Up for itself otherwise): the control is not let claim them.
class AlertKeysFirst : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride || !watched->isWidgetType())
            return false;
        const Window* window = Window::containing(static_cast<QWidget*>(watched));
        if (!window)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers =
            key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
        for (const QShortcut* shortcut :
             window->widget()->findChildren<QShortcut*>(QStringLiteral("alertKey"))) {
            const QKeyCombination wanted = shortcut->key()[0];
            if (wanted.key() == key->key() &&
                (wanted.keyboardModifiers() & ~Qt::KeypadModifier) == modifiers)
                return true; // left unclaimed: the window's shortcut takes it
        }
        return false;
    }
};

// One filter of its kind over every object of the program, from the first call on.
template <class Filter> void filterEverythingOnce() {
    static Filter* filter = nullptr;
    if (filter)
        return;
    filter = new Filter;
    filter->setParent(qApp);
    qApp->installEventFilter(filter);
}

void putAlertKeysFirst() {
    filterEverythingOnce<AlertKeysFirst>();
}

void showPopupsInWindowFaces() {
    filterEverythingOnce<PopupFaces>();
}

// Window managers put the program's name in a title bar given no text; a blank is a title that
// shows as nothing in any face and any encoding a window manager reads titles in.
QString shownTitle(const std::string& title) {
    return title.empty() ? QStringLiteral(" ") : qs(title);
}

// A shown top-level window the window manager has not framed yet. The toolkit places the inside of
// such a window where it is asked to put the outer frame; the frame's corner must be handed to the
// window system as what it is.
QWindow* unframed(const QWidget* top) {
    QWindow* handle = top->windowHandle();
    return handle && top->isWindow() && top->isVisible() && handle->frameMargins().isNull()
               ? handle
               : nullptr;
}

} // namespace

QFont makeFont(const FontDef& def, const QFont& base) {
    QFont font(base);
    if (!def.family.empty())
        font.setFamily(QString::fromStdString(def.family));
    if (def.points > 0)
        font.setPointSize(def.points);
    font.setBold(def.bold);
    return font;
}

bool Window::Parts::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (toolstrip && watched->parent() == toolstrip &&
        (type == QEvent::Resize || type == QEvent::ShowToParent || type == QEvent::HideToParent)) {
        owner->flowToolbar();
        return false;
    }
    if ((watched == top || watched == body) && !mainWindow &&
        (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) &&
        owner->isInert()) {
        // A click on a window whose procedure waits: it stays beneath, what it waits for comes
        // up. (An inert frame still serves the other chains' children inside it.) Once more
        // when the window manager has done with the click, which gives the keyboard to the
        // window clicked.
        owner->frontWaitedFor();
        QTimer::singleShot(100, this, [this] {
            if (owner->isInert())
                owner->frontWaitedFor();
        });
        return true;
    }
    if (watched == body && type == QEvent::KeyPress) {
        const auto& press = *static_cast<QKeyEvent*>(event);
        if (owner->pressKeyButton(press))
            return true;
        const Key key = hotKeyOf(press);
        return key != KeyNone && owner->pressHotKey(key);
    }
    if (watched != top)
        return false;
    switch (event->type()) {
    case QEvent::Close:
        if (closingForReal)
            return false;
        event->ignore();
        owner->postClose();
        return true;
    case QEvent::WindowActivate:
        if (sub)
            return false;
        if (owner->isInert() && !mainWindow)
            owner->frontWaitedFor();
        else
            owner->post({EventKind::GainFocus, 0, 0});
        return false;
    case QEvent::WindowStateChange: {
        // Leaving the normal state: the geometry is still the normal one.
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        if (!sub && !(change->oldState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
            normalFrameOffset = top->geometry().topLeft() - top->pos();
        return false;
    }
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------------------------

double Window::unitsX(const FontDef& font) {
    static const QString letters =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    return QFontMetricsF(windowFont(font)).horizontalAdvance(letters) / letters.size() / 4.0;
}

double Window::unitsY(const FontDef& font) {
    return QFontMetricsF(windowFont(font)).height() / 8.0;
}

std::unique_ptr<Window> Window::create(const WindowDef& def, std::vector<Binding> bindings) {
    return std::unique_ptr<Window>(new Window(def, std::move(bindings)));
}

Window::Window(const WindowDef& def, std::vector<Binding> bindings)
    : def_(def), bindings_(std::move(bindings)), parts_(std::make_unique<Parts>()),
      chain_(currentChain()), queue_(*this) {
    trackStatusTexts();
    showPopupsInWindowFaces();
    accessible::install();
    Parts& p = *parts_;
    p.owner = this;
    p.font = windowFont(def_.font);
    p.ux = unitsX(def_.font);
    p.uy = unitsY(def_.font);

    switch (def_.kind) {
    case WindowKind::AppFrame: {
        p.mainWindow = new QMainWindow;
        p.top = p.mainWindow;
        p.body = new Client;
        p.client = p.body;
        auto* layout = new QVBoxLayout(p.body);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        p.toolstrip = new QWidget(p.body);
        p.toolstrip->setObjectName(QStringLiteral("toolstrip"));
        p.toolstrip->setFixedHeight(p.py(def_.toolbarHeight));
        layout->addWidget(p.toolstrip);
        p.mdi = new QMdiArea(p.body);
        p.mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        p.mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // A closing window hands the focus back to the one the user was in before it (the form
        // that called a lookup), not to the oldest window.
        p.mdi->setActivationOrder(QMdiArea::ActivationHistoryOrder);
        layout->addWidget(p.mdi, 1);
        p.mainWindow->setCentralWidget(p.body);
        p.buildMenus(def_.menus);
        p.buildToolButtons(def_);
        p.buildStatusBar(def_);
        QObject::connect(p.mdi, &QMdiArea::subWindowActivated, &p, [](QMdiSubWindow* sub) {
            Window* child = sub ? Window::containing(sub) : nullptr;
            if (!child)
                return;
            if (child->isInert()) {
                // Reached by the keyboard (Ctrl+Tab, the Window menu): once the area has finished
                // making it the active child, what it waits for goes back over it.
                QMetaObject::invokeMethod(
                    sub,
                    [sub] {
                        if (Window* waiting = Window::containing(sub);
                            waiting && waiting->isInert())
                            waiting->frontWaitedFor();
                    },
                    Qt::QueuedConnection);
            } else
                child->post({EventKind::GainFocus, 0, 0});
        });
        break;
    }
    case WindowKind::MdiChild: {
        Window* owner = frame();
        p.body = new Client;
        if (owner && owner->mdiArea()) {
            p.sub = owner->mdiArea()->addSubWindow(p.body);
            p.top = p.sub;
        } else {
            // No frame (tests of a child on its own): a top-level window stands in.
            p.body->setWindowFlags(Qt::Window);
            p.top = p.body;
        }
        break;
    }
    case WindowKind::Ordinary: {
        // Transient for the frame: the window manager keeps it above the frame, so a click on
        // the frame or on a child waiting for it cannot bury it.
        Window* owner = frame();
        p.body = new Client(owner ? owner->parts_->mainWindow : nullptr, Qt::Dialog);
        p.top = p.body;
        break;
    }
    }
    if (def_.kind != WindowKind::AppFrame) {
        if (def_.toolbarHeight > 0 || def_.scrollable) {
            auto* layout = new QVBoxLayout(p.body);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(0);
            if (def_.toolbarHeight > 0) {
                p.toolstrip = new QWidget(p.body);
                p.toolstrip->setObjectName(QStringLiteral("toolstrip"));
                p.toolstrip->setFixedHeight(p.py(def_.toolbarHeight));
                layout->addWidget(p.toolstrip);
            }
            p.client = new QWidget;
            if (def_.scrollable) {
                p.scroller = new QScrollArea(p.body);
                p.scroller->setFrameShape(QFrame::NoFrame);
                p.scroller->setWidgetResizable(false);
                p.scroller->setWidget(p.client);
                layout->addWidget(p.scroller, 1);
            } else {
                p.client->setParent(p.body);
                layout->addWidget(p.client, 1);
            }
        } else {
            p.client = p.body;
        }
    }

    p.top->setProperty(OwnerProperty, QVariant::fromValue<void*>(this));
    p.body->setProperty(OwnerProperty, QVariant::fromValue<void*>(this));
    p.top->setAttribute(Qt::WA_DeleteOnClose, false);
    setTitle(def_.title);
    p.top->setFont(p.font);
    if (!def_.icon.empty())
        setIcon(def_.icon);
    if (p.top != p.sub) {
        // Over the frame, a dialog: the window system makes only those transient for their parent.
        Qt::WindowFlags flags =
            (p.top->parentWidget() ? Qt::Dialog : Qt::Window) | Qt::WindowTitleHint;
        if (def_.minimizeBox)
            flags |= Qt::WindowMinimizeButtonHint;
        if (def_.systemMenu)
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (def_.maximizeBox)
            flags |= Qt::WindowMaximizeButtonHint;
        if (def_.staysInFront)
            flags |= Qt::WindowStaysOnTopHint;
        p.top->setWindowFlags(flags);
    }

    buildControls();

    // Size and place from the definition.
    const Rect place = def_.place.value_or(Rect{0, 0, 0, 0});
    if (place.w > 0 && place.h > 0) {
        const QSize size(p.px(place.w), p.py(place.h));
        p.body->hint = size;
        if (def_.kind == WindowKind::AppFrame) {
            p.mainWindow->resize(size);
            p.unsized = p.mainWindow->size();
        } else if (!def_.resizable)
            p.body->setFixedSize(size);
        else
            p.body->resize(size);
        if (p.sub)
            p.sub->adjustSize();
    }
    if (def_.place && !def_.placedByPlatform)
        moveTo(place.x, place.y);

    p.top->installEventFilter(&p);
    p.body->installEventFilter(&p);
    QObject::connect(qApp, &QApplication::focusChanged, &p, [this](QWidget*, QWidget* now) {
        if (now && Window::containing(now) == this)
            if (const int control = focusedControl())
                parts_->lastFocus = control;
    });
    if (p.toolstrip)
        for (QWidget* onStrip : p.toolstrip->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            onStrip->installEventFilter(&p);
    QObject::connect(&p.timer, &QTimer::timeout, &p, [this] {
        if (!queue_.holds(EventKind::Timer))
            post({EventKind::Timer, 0, 0});
    });
    timer_ = def_.timer; // runs from the first show

    registry().push_back(this);
    attachWindow(chain_, this);
    showAll();
}

void Window::buildControls() {
    Parts& p = *parts_;
    controls::Site site;
    site.ux = p.ux;
    site.uy = p.uy;
    if (def_.place && !def_.scrollable) {
        site.room = p.px(def_.place->w);
        site.roomHeight = p.py(def_.place->h);
    }
    for (const ControlDef& def : def_.controls) {
        site.parent = (def.attrs & AttrToolbar) && p.toolstrip ? p.toolstrip : p.client;
        site.font = makeFont(def.font, p.font);
        site.picture = def.number != 0 ? pictureOf(def.number) : Picture::parse(def.picture);
        const Binding* binding = bindingOf(def.number);
        site.longest = binding ? binding->longest : 0;
        site.bytes = binding ? binding->bytes : 0;
        const int number = def.number;
        site.raise = [this, number](EventKind kind, int code) { raise({kind, number, code}); };
        std::unique_ptr<Control> control = controls::makeControl(def, site);
        if (number != 0)
            byNumber_[number] = control.get();
        controls_.push_back(std::move(control));
    }
    fitBesideNeighbours();
    alignRows();
    flowToolbar();
    fitScrollClient();
    accessible::nameControls(controls_);
}

// A toolbar control that grows to hold what it shows (a spin box's largest number, a page count)
// moves the ones after it along, rather than running under them.
void Window::flowToolbar() {
    Parts& p = *parts_;
    if (!p.toolstrip)
        return;
    std::vector<std::pair<int, QWidget*>> byPlace;
    for (const auto& control : controls_)
        if (control->widget()->parentWidget() == p.toolstrip)
            byPlace.push_back({p.px(control->definition().place.x), control->widget()});
    std::stable_sort(byPlace.begin(), byPlace.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    int right = -1;
    for (const auto& [defined, widget] : byPlace) {
        const int x = right < 0 ? defined : std::max(defined, right + p.px(2));
        if (widget->x() != x)
            widget->move(x, widget->y());
        if (!widget->isHidden())
            right = std::max(right, x + widget->width() - 1);
    }
}

// A line of text on the row of a field (its prompt, a name shown beside it, a status line beside
// the buttons) stands as high as the field with its text centred, so that both share a baseline.
void Window::alignRows() {
    auto isLine = [](ControlKind kind) {
        return kind == ControlKind::Prompt || kind == ControlKind::String ||
               kind == ControlKind::Text;
    };
    auto isField = [](ControlKind kind) {
        return kind == ControlKind::Entry || kind == ControlKind::DropList ||
               kind == ControlKind::Spin || kind == ControlKind::Button;
    };
    for (const auto& line : controls_) {
        const ControlDef& def = line->definition();
        auto* label = qobject_cast<QLabel*>(line->widget());
        if (!isLine(def.kind) || !label)
            continue;
        const Control* partner = nullptr;
        for (const auto& field : controls_) {
            const ControlDef& f = field->definition();
            if (isField(f.kind) && f.place.y == def.place.y && f.place.x != def.place.x &&
                field->widget()->parentWidget() == label->parentWidget() &&
                (!partner || std::abs(f.place.x - def.place.x) <
                                 std::abs(partner->definition().place.x - def.place.x)))
                partner = field.get();
        }
        if (!partner)
            continue;
        const QRect beside = partner->widget()->geometry();
        if (beside.height() <= label->height())
            continue;
        label->setGeometry(label->x(), beside.y(), label->width(), beside.height());
        label->setAlignment((label->alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
    }
}

// A field given only a position stops short of the next control shown on its row, as the
// definitions place them (a prompt after an entry), rather than running under it. Fitted again
// whenever a control is shown or hidden: rows that take turns in one place (the options window's
// filters) each fit beside their own controls.
void Window::fitBesideNeighbours() {
    auto frames = [](ControlKind kind) {
        return kind == ControlKind::Group || kind == ControlKind::Option ||
               kind == ControlKind::Box;
    };
    for (const auto& control : controls_) {
        const ControlDef& def = control->definition();
        if (def.place.w != 0 || (def.kind != ControlKind::Entry && def.kind != ControlKind::String))
            continue;
        QWidget* widget = control->widget();
        auto natural = naturalWidths_.find(control.get());
        if (natural == naturalWidths_.end())
            natural = naturalWidths_.emplace(control.get(), widget->width()).first;
        const QRect own(widget->pos(), QSize(natural->second, widget->height()));
        int right = own.right();
        for (const auto& other : controls_) {
            const ControlDef& o = other->definition();
            const QRect r = other->widget()->geometry();
            if (frames(o.kind) && other->widget()->parentWidget() == widget->parentWidget() &&
                r.contains(own.topLeft())) {
                // Inside a frame: short of its border.
                right = std::min(right, r.right() - parts_->px(2));
                continue;
            }
            if (other == control || frames(o.kind) || other->widget()->isHidden() ||
                other->widget()->parentWidget() != widget->parentWidget() || r.x() <= own.x() ||
                r.top() > own.bottom() || r.bottom() < own.top())
                continue;
            right = std::min(right, r.x() - parts_->px(2)); // two units apart
        }
        widget->resize(std::max(8, right - own.x() + 1), own.height());
    }
}

Window::~Window() {
    close();
    detachWindow(chain_, this);
    auto& windows = registry();
    windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
    parts_->top->removeEventFilter(parts_.get());
    parts_->body->removeEventFilter(parts_.get());
    if (parts_->toolstrip)
        for (QWidget* onStrip :
             parts_->toolstrip->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            onStrip->removeEventFilter(parts_.get());
    if (parts_->mainWindow) {
        // The windows standing over the frame outlive it: each deletes its own widgets.
        for (Window* window : windows) {
            QWidget* over = window->parts_->top;
            if (over->parentWidget() == parts_->mainWindow)
                over->setParent(nullptr, over->windowFlags());
        }
    }
    if (parts_->sub) {
        if (QMdiArea* area = parts_->sub->mdiArea())
            area->removeSubWindow(parts_->sub);
    }
    delete parts_->top; // the widgets go first: nothing they signal may find its adaptor gone
    byNumber_.clear();
    controls_.clear();
}

// --- showing and closing -----------------------------------------------------------------------

void Window::show() {
    if (closed_) {
        // Opened again after a close: a fresh loop.
        closed_ = false;
        shownOnce_ = false;
        queue_.restart();
        parts_->closingForReal = false;
    }
    if (!shownOnce_ && (!def_.place || def_.placedByPlatform) && !parts_->sub)
        centreOverOwner();
    if (!shownOnce_ && parts_->sub)
        growFrameToHold();
    parts_->top->show();
    // A window of its own takes the keyboard as it opens, with or without a window manager to
    // hand it over; a child's frame already has it.
    if (!parts_->sub) {
        if (QWidget* active = QApplication::activeWindow(); active && active != parts_->top)
            parts_->openedOver = active;
        parts_->top->activateWindow();
    }
    if (!shownOnce_) {
        shownOnce_ = true;
        setTimer(timer_);
        post({EventKind::OpenWindow, 0, 0});
    }
}

// A window the platform places: centred over the frame, or over the screen without one.
void Window::centreOverOwner() {
    const Window* owner = frame();
    const QWidget* over = owner && owner != this && !owner->isHidden() ? owner->widget() : nullptr;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = over     ? over->geometry()
                       : screen ? screen->availableGeometry()
                                : QRect(0, 0, 800, 600);
    const QSize size = parts_->body->hint.isValid() ? parts_->body->hint : parts_->top->sizeHint();
    parts_->top->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
}

// A child that does not fit the frame's client area makes the frame grow, within the screen,
// before it is shown: a form opens whole rather than clipped behind scroll bars. A frame the user
// sized keeps its size; one put back at a stored size grows from there, or a size stored once
// the frame grew for a small form would clip a larger one on every later start.
void Window::growFrameToHold() {
    Window* owner = frame();
    QMdiArea* area = parts_->sub->mdiArea();
    if (!owner || !area || owner->isMaximized() || owner->widget()->isFullScreen())
        return;
    // Sized by the user: more than a unit away from the size the program gave it, which a place
    // stored and put back may miss by a unit's rounding.
    const Parts& o = *owner->parts_;
    const QSize apart = owner->widget()->size() - o.unsized;
    if (std::abs(apart.width()) > o.px(1) || std::abs(apart.height()) > o.py(1))
        return;
    const QRect child = parts_->sub->geometry();
    const QSize room = area->maximumViewportSize();
    const QSize lacking(std::max(0, child.right() + 1 - room.width()),
                        std::max(0, child.bottom() + 1 - room.height()));
    if (lacking.width() == 0 && lacking.height() == 0)
        return;
    QWidget* top = owner->widget();
    const QScreen* screen = top->screen() ? top->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect avail = screen->availableGeometry();
    const QSize decoration = top->frameGeometry().size() - top->size();
    const QSize most = avail.size() - decoration;
    const QSize size = (top->size() + lacking).boundedTo(most);
    if (size == top->size())
        return;
    // Grown past the screen's right or bottom edge, the frame moves back inside it.
    QPoint corner = top->frameGeometry().topLeft();
    corner.setX(std::max(
        avail.left(), std::min(corner.x(), avail.right() + 1 - size.width() - decoration.width())));
    corner.setY(std::max(avail.top(), std::min(corner.y(), avail.bottom() + 1 - size.height() -
                                                               decoration.height())));
    top->resize(size);
    owner->parts_->unsized = top->size();
    if (corner != top->frameGeometry().topLeft())
        top->move(corner);
    if (QLayout* layout = top->layout())
        layout->activate();
}

void Window::setHidden(bool hidden) {
    if (closed_)
        return;
    if (hidden) {
        // Window managers forget the maximised state of a window taken off the screen.
        parts_->maximizedWhenHidden = parts_->top->isMaximized();
        parts_->top->hide();
        return;
    }
    if (parts_->maximizedWhenHidden)
        parts_->top->showMaximized();
    else
        parts_->top->show();
    parts_->top->raise();
    parts_->top->activateWindow();
}

bool Window::isHidden() const {
    return closed_ || !parts_->top->isVisible();
}

void Window::close() {
    if (closed_)
        return;
    closed_ = true;
    parts_->timer.stop();
    parts_->closingForReal = true;
    const bool hadKeyboard = !parts_->sub && parts_->top->isActiveWindow();
    parts_->top->hide();
    // Without a window manager nobody else hands the keyboard back.
    if (hadKeyboard && parts_->openedOver && parts_->openedOver->isVisible())
        parts_->openedOver->activateWindow();
    queue_.end();
}

void Window::setInert(bool inert) {
    inertDepth_ = std::max(0, inertDepth_ + (inert ? 1 : -1));
    const bool enabled = inertDepth_ == 0;
    Parts& p = *parts_;
    if (p.mainWindow) {
        // A frame stays usable for the other chains' children inside it.
        p.mainWindow->menuBar()->setEnabled(enabled);
        p.toolstrip->setEnabled(enabled);
    } else {
        p.body->setEnabled(enabled);
    }
    // A press on an inert child would give the focus to its frame, which makes it the active
    // child and raises it over what it waits for.
    if (p.sub) {
        if (!enabled && p.sub->focusPolicy() != Qt::NoFocus) {
            p.subFocusPolicy = p.sub->focusPolicy();
            p.sub->setFocusPolicy(Qt::NoFocus);
        } else if (enabled) {
            p.sub->setFocusPolicy(p.subFocusPolicy);
        }
    }
}

void Window::frontWaitedFor() {
    if (QWidget* dialog = dialogOf(chain_)) {
        dialog->raise();
        dialog->activateWindow();
        return;
    }
    Window* front = nullptr;
    for (Window* window : registry())
        if (window->chain_ == chain_ && !window->isHidden() && !window->isInert())
            front = window; // the newest
    if (!front)
        return;
    const Parts& f = *front->parts_;
    if (f.sub) {
        if (QMdiArea* area = f.sub->mdiArea())
            area->setActiveSubWindow(f.sub);
        f.sub->raise();
    } else {
        f.top->raise();
        f.top->activateWindow();
    }
}

void Window::repaintNow() {
    // Let the window system map and paint the window without running other chains or taking
    // input: the step that asked goes on at once.
    HoldResumes hold;
    QWindow* handle = parts_->top->windowHandle();
    QElapsedTimer waited;
    waited.start();
    do {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    } while (handle && !handle->isExposed() && waited.elapsed() < 200);
    parts_->top->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void Window::setDisplayObserver(std::function<void(const Window&)> observer) {
    displayObserver() = std::move(observer);
}

void Window::setTimerScale(double scale) {
    timerScale = scale > 0 ? scale : 1.0;
}

// --- controls and their variables --------------------------------------------------------------

const Binding* Window::bindingOf(int control) const {
    if (control == 0)
        return nullptr;
    auto found = std::find_if(bindings_.begin(), bindings_.end(),
                              [control](const Binding& b) { return b.control == control; });
    return found == bindings_.end() ? nullptr : &*found;
}

std::optional<Picture> Window::pictureOf(int control) const {
    if (control != 0)
        for (const ControlDef& def : def_.controls)
            if (def.number == control && def.kind != ControlKind::Picture)
                if (auto own = Picture::parse(def.picture))
                    return own;
    const Binding* binding = bindingOf(control);
    return binding ? binding->picture : std::nullopt;
}

void Window::showAll() {
    for (const auto& control : controls_)
        if (control->number() != 0)
            display(control->number());
}

void Window::display() {
    showAll();
    if (displayObserver())
        displayObserver()(*this);
}

void Window::display(int number) {
    Control* control = findControl(number);
    if (!control)
        return;
    const Binding* binding = bindingOf(number);
    if (!binding || !binding->get) {
        control->refresh();
        return;
    }
    const AsChain as(chain_);
    const std::optional<Picture> picture = pictureOf(number);
    control->showValue(binding->get(picture ? &*picture : nullptr));
}

// A control the user acted on hands its value to its variable at once, before the event waits in
// the queue: a redisplay that runs before the procedure sees the event (a refresh on regaining the
// focus) then shows what the user typed instead of wiping it. What the variable refuses it keeps,
// the control keeps showing the typing, and the refusal reaches the procedure with the event.
void Window::raise(const Event& event) {
    handOver(event);
    if (!entryError_.empty())
        refused_[event.control] = entryError_;
    else
        refused_.erase(event.control);
    post(event);
}

// As the procedure takes the event: a value handed over when it was raised has been taken; a
// control the program posted an event to hands over what it holds now.
void Window::takeValue(const Event& event) {
    entryError_.clear();
    if (auto refused = refused_.find(event.control); refused != refused_.end()) {
        entryError_ = refused->second;
        refused_.erase(refused);
        return;
    }
    handOver(event);
}

void Window::handOver(const Event& event) {
    Control* control = findControl(event.control);
    entryError_.clear();
    if (!control)
        return;
    const std::optional<std::string> value = control->valueOn(event.kind);
    const Binding* binding = bindingOf(event.control);
    if (!value || !binding || !binding->set)
        return;
    const AsChain as(chain_);
    const std::optional<Picture> picture = pictureOf(event.control);
    const Picture* shownBy = picture ? &*picture : nullptr;
    Refusal refused = tooLong(event.control, *value, binding->bytes);
    if (!refused)
        refused = binding->set(*value, shownBy);
    if (refused) {
        entryError_ = *refused;
        control->keepRefused(binding->get(shownBy));
    }
}

// The name the user knows a control by: its prompt, next to it in the definition (before it, or
// after it as "Notes:" follows the notes), without the colon and the hot-key mark.
std::string Window::promptOf(int control) const {
    const auto at = std::find_if(def_.controls.begin(), def_.controls.end(),
                                 [control](const ControlDef& d) { return d.number == control; });
    if (at == def_.controls.end())
        return {};
    const ControlDef* prompt = nullptr;
    if (at != def_.controls.begin() && std::prev(at)->kind == ControlKind::Prompt)
        prompt = &*std::prev(at);
    else if (std::next(at) != def_.controls.end() && std::next(at)->kind == ControlKind::Prompt)
        prompt = &*std::next(at);
    if (!prompt)
        return {};
    std::string name;
    for (const char c : prompt->text)
        if (c != '&')
            name += c;
    while (!name.empty() && (name.back() == ':' || name.back() == ' '))
        name.pop_back();
    return name;
}

// A text longer than the variable's bytes, refused in the user's words: how many characters of
// the kind typed fit (a character of Chinese takes three bytes, a Latin letter one).
Refusal Window::tooLong(int control, std::string_view text, std::size_t bytes) const {
    text = clip(text);
    if (bytes == 0 || text.size() <= bytes || !isValidUtf8(text))
        return std::nullopt;
    std::size_t widest = 1;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t one =
            std::max<std::size_t>(1, prefixWithinCharacters(text.substr(i), 1).size());
        widest = std::max(widest, one);
        i += one;
    }
    std::string name = promptOf(control);
    if (name.empty())
        name = "This field";
    return name + " holds at most " + std::to_string(bytes / widest) + " characters" +
           (widest > 1 ? " of this kind." : ".");
}

void Window::validateAll() {
    takeTyping();
    queue_.validateAll();
}

int Window::takeTyping() {
    int first = 0;
    std::string refusal;
    for (const auto& control : controls_)
        if (control->number() != 0 && control->holdsTyping()) {
            handOver({EventKind::Accepted, control->number(), 0});
            if (first == 0 && !entryError_.empty()) {
                first = control->number();
                refusal = entryError_;
            }
        }
    entryError_ = refusal;
    return first;
}

std::vector<int> Window::validatedControls() const {
    std::vector<int> fields;
    for (const auto& control : controls_) {
        const QWidget* widget = control->widget();
        if (control->number() != 0 && control->validated() && !widget->isHidden() &&
            !widget->testAttribute(Qt::WA_Disabled))
            fields.push_back(control->number());
    }
    return fields;
}

// Enter on a focused push button presses it (the toolkit's push buttons take only Space outside
// a dialog); Escape presses the cancel button.
bool Window::pressKeyButton(const QKeyEvent& key) {
    if ((key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    QAbstractButton* button = nullptr;
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) {
        button = qobject_cast<QPushButton*>(QApplication::focusWidget());
        if (button && Window::containing(button) != this)
            button = nullptr;
    } else if (key.key() == Qt::Key_Escape && parts_->cancelButton != 0) {
        button = qobject_cast<QAbstractButton*>(controlWidget(parts_->cancelButton));
    }
    if (!button || button->isHidden() || !button->isEnabled())
        return false;
    button->click();
    return true;
}

// The button whose hot key it is, shown and enabled; for Enter without one, the default button.
bool Window::pressHotKey(Key key) {
    auto pressable = [](QAbstractButton* button) {
        return button && !button->isHidden() && button->isEnabled();
    };
    for (const auto& control : controls_) {
        auto* button = qobject_cast<QAbstractButton*>(control->widget());
        if (control->definition().hotKey == key && pressable(button)) {
            button->click();
            return true;
        }
    }
    if (key != KeyEnter)
        return false;
    for (const auto& control : controls_) {
        auto* button = qobject_cast<QPushButton*>(control->widget());
        if (pressable(button) && button->isDefault()) {
            button->click();
            return true;
        }
    }
    return false;
}

Control* Window::findControl(int number) const {
    auto found = byNumber_.find(number);
    return found == byNumber_.end() ? nullptr : found->second;
}

Control& Window::control(int number) const {
    Control* found = findControl(number);
    if (!found)
        throw std::out_of_range(def_.name + " has no control " + std::to_string(number));
    return *found;
}

template <class Handle> Handle& Window::typed(int number, const char* kind) const {
    auto* handle = dynamic_cast<Handle*>(findControl(number));
    if (!handle)
        throw std::out_of_range(def_.name + ": control " + std::to_string(number) + " is no " +
                                kind);
    return *handle;
}

ListControl& Window::list(int number) const {
    return typed<ListControl>(number, "list");
}
DropList& Window::dropList(int number) const {
    return typed<DropList>(number, "drop list over rows");
}
SpinBox& Window::spin(int number) const {
    return typed<SpinBox>(number, "spin box");
}
ImageControl& Window::image(int number) const {
    return typed<ImageControl>(number, "image");
}
ThumbnailStrip& Window::thumbnails(int number) const {
    return typed<ThumbnailStrip>(number, "thumbnail strip");
}

void Window::setDefaultButton(int number) {
    for (const auto& control : controls_)
        if (auto* button = qobject_cast<QPushButton*>(control->widget()))
            button->setDefault(control->number() == number);
}

void Window::setCancelButton(int number) {
    parts_->cancelButton = number;
}

void Window::setAlertKeys(const std::vector<Key>& keys) {
    static const std::map<Key, std::vector<QKeySequence>> sequences = {
        {KeyPageUp, {QKeySequence(Qt::Key_PageUp)}},
        {KeyPageDown, {QKeySequence(Qt::Key_PageDown)}},
        {KeyCtrlHome, {QKeySequence(Qt::CTRL | Qt::Key_Home)}},
        {KeyCtrlEnd, {QKeySequence(Qt::CTRL | Qt::Key_End)}},
        {KeyPlus, {QKeySequence(Qt::Key_Plus), QKeySequence(Qt::KeypadModifier | Qt::Key_Plus)}},
        {KeyMinus, {QKeySequence(Qt::Key_Minus), QKeySequence(Qt::KeypadModifier | Qt::Key_Minus)}},
        {KeyCtrlF, {QKeySequence(Qt::CTRL | Qt::Key_F)}},
    };
    putAlertKeysFirst();
    for (QShortcut* old : parts_->top->findChildren<QShortcut*>(QStringLiteral("alertKey")))
        delete old;
    for (const Key key : keys) {
        const auto found = sequences.find(key);
        if (found == sequences.end())
            continue;
        for (const QKeySequence& sequence : found->second) {
            auto* shortcut = new QShortcut(sequence, parts_->top);
            shortcut->setObjectName(QStringLiteral("alertKey"));
            shortcut->setContext(Qt::WindowShortcut);
            QObject::connect(shortcut, &QShortcut::activated, parts_.get(), [this, key] {
                if (!isInert())
                    post({EventKind::AlertKey, 0, int(key)});
            });
        }
    }
}

void Window::feedKeys(const std::string& text) {
    QWidget* target = QApplication::focusWidget();
    if (!target || Window::containing(target) != this)
        return;
    for (const QChar c : QString::fromStdString(text)) {
        QCoreApplication::postEvent(target,
                                    new QKeyEvent(QEvent::KeyPress, 0, Qt::NoModifier, QString(c)));
        QCoreApplication::postEvent(
            target, new QKeyEvent(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c)));
    }
}

QWidget* Window::controlWidget(int number) const {
    if (Control* control = findControl(number))
        return control->widget();
    auto found = parts_->toolButtons.find(number);
    return found == parts_->toolButtons.end() ? nullptr : found->second;
}

// A control that cannot take the focus (the disabled list of an empty browse) passes it to the
// next one that can, in control order: the keys then still reach this window and its hot keys.
void Window::select(int number) {
    QWidget* widget = controlWidget(number);
    if (!widget)
        return;
    const auto takes = [](const QWidget* w) {
        return w->isEnabled() && !w->isHidden() &&
               (w->focusPolicy() != Qt::NoFocus || w->focusProxy() != nullptr);
    };
    if (!takes(widget)) {
        const auto at = std::find_if(controls_.begin(), controls_.end(),
                                     [widget](const auto& c) { return c->widget() == widget; });
        for (auto it = at; it != controls_.end(); ++it)
            if ((*it)->number() != 0 && takes((*it)->widget())) {
                widget = (*it)->widget();
                break;
            }
        if (!takes(widget))
            return;
    }
    widget->setFocus(Qt::OtherFocusReason);
    // Remembered also while the window is not the active one and the focus cannot move yet.
    for (const auto& control : controls_)
        if (control->number() != 0 && control->widget() == widget)
            parts_->lastFocus = control->number();
}

int Window::focusedControl() const {
    const QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return 0;
    for (const auto& control : controls_)
        if (control->number() != 0 &&
            (control->widget() == focus || control->widget()->isAncestorOf(focus)))
            return control->number();
    return 0;
}

int Window::focusToKeep() const {
    if (const int focus = focusedControl())
        return focus;
    const Parts& p = *parts_;
    const QWidget* focus = QApplication::focusWidget();
    if (focus && Window::containing(focus) == this)
        return 0; // on a part of the window that is no control: it stays there
    // Focus given to a child that is not the active one would make it active.
    if (p.sub && p.sub->mdiArea() && p.sub->mdiArea()->activeSubWindow() != p.sub)
        return 0;
    return p.lastFocus;
}

void Window::setText(int number, const std::string& text) {
    if (Control* control = findControl(number))
        control->setText(text);
}

std::string Window::text(int number) const {
    Control* control = findControl(number);
    return control ? control->text() : std::string();
}

void Window::setControlHidden(int number, bool hidden) {
    QWidget* widget = controlWidget(number);
    if (widget && widget->isHidden() != hidden) {
        widget->setVisible(!hidden);
        fitBesideNeighbours();
    }
    fitScrollClient();
}

bool Window::isControlHidden(int number) const {
    QWidget* widget = controlWidget(number);
    return !widget || widget->isHidden();
}

void Window::setControlDisabled(int number, bool disabled) {
    if (QWidget* widget = controlWidget(number))
        widget->setEnabled(!disabled);
    if (auto found = parts_->actions.find(number); found != parts_->actions.end())
        for (QAction* action : found->second)
            action->setEnabled(!disabled);
}

bool Window::isControlDisabled(int number) const {
    if (QWidget* widget = controlWidget(number))
        return widget->testAttribute(Qt::WA_Disabled);
    if (auto found = parts_->actions.find(number); found != parts_->actions.end())
        return !found->second.empty() && !found->second.front()->isEnabled();
    return true;
}

void Window::setControlReadOnly(int number, bool readOnly) {
    if (Control* control = findControl(number))
        control->setReadOnly(readOnly);
}

QAction* Window::menuItem(int number) const {
    auto found = parts_->actions.find(number);
    return found == parts_->actions.end() || found->second.empty() ? nullptr
                                                                   : found->second.front();
}

void Window::setControlWidth(int number, int width) {
    if (QWidget* widget = controlWidget(number))
        widget->resize(parts_->px(std::max(0, width)), widget->height());
    fitScrollClient();
}

void Window::setControlPlace(int number, Rect place) {
    QWidget* widget = controlWidget(number);
    if (!widget)
        return;
    const Parts& p = *parts_;
    const int w = place.w > 0 ? p.px(place.w) : widget->width();
    const int h = place.h > 0 ? p.py(place.h) : widget->height();
    widget->setGeometry(p.px(place.x), p.py(place.y), w, h);
    fitScrollClient();
}

Rect Window::controlPlace(int number) const {
    QWidget* widget = controlWidget(number);
    return widget ? parts_->units(widget->geometry()) : Rect{};
}

// A scrolling client is as large as the controls on it, so that the scroll bars reach them all.
void Window::fitScrollClient() {
    Parts& p = *parts_;
    if (!p.scroller)
        return;
    QRect extent(0, 0, 1, 1);
    for (const auto& control : controls_)
        if (control->widget()->parentWidget() == p.client && !control->widget()->isHidden())
            extent = extent.united(control->widget()->geometry());
    p.client->resize(extent.right() + 1, extent.bottom() + 1);
}

void Window::scrollTo(int x, int y) {
    Parts& p = *parts_;
    if (!p.scroller)
        return;
    p.scroller->horizontalScrollBar()->setValue(p.px(x));
    p.scroller->verticalScrollBar()->setValue(p.py(y));
}

Rect Window::scrollPosition() const {
    const Parts& p = *parts_;
    if (!p.scroller)
        return {};
    const QWidget* view = p.scroller->viewport();
    return p.units(QRect(p.scroller->horizontalScrollBar()->value(),
                         p.scroller->verticalScrollBar()->value(), view->width(), view->height()));
}

// --- window properties -------------------------------------------------------------------------

void Window::setTitle(const std::string& title) {
    parts_->title = title;
    // A child's title bar is the frame's own drawing and shows an empty title as it is.
    parts_->top->setWindowTitle(parts_->sub ? qs(title) : shownTitle(title));
}

std::string Window::title() const {
    return parts_->title;
}

void Window::setIcon(const std::string& icon) {
    const QIcon shown = artIcon(icon);
    if (!shown.isNull())
        parts_->top->setWindowIcon(shown);
}

void Window::setTimer(int hundredths) {
    timer_ = std::max(0, hundredths);
    if (timer_ == 0 || closed_ || !shownOnce_) {
        parts_->timer.stop();
        return;
    }
    parts_->timer.start(std::max(1, int(std::lround(timer_ * 10 * timerScale))));
}

Rect Window::place() const {
    const Parts& p = *parts_;
    QRect g;
    if (p.sub && p.sub->isMaximized()) {
        // A child keeps its normal place to itself: look at it for a moment.
        p.sub->showNormal();
        g = QRect(p.sub->pos(), p.body->size());
        p.sub->showMaximized();
    } else if (p.sub)
        g = QRect(p.sub->pos(), p.body->size());
    else if (p.top->isMaximized())
        g = QRect(p.top->normalGeometry().topLeft() - p.normalFrameOffset,
                  p.top->normalGeometry().size());
    else
        g = QRect(p.top->pos(), p.top->size()); // the outer frame's corner, the inner size
    return p.units(g);
}

void Window::moveTo(int x, int y) {
    Parts& p = *parts_;
    // The place is the outer frame's, title bar included, as for a child inside the frame.
    const QPoint corner(p.px(x), p.py(y));
    p.top->move(corner);
    if (QWindow* handle = unframed(p.top))
        handle->setFramePosition(corner);
}

void Window::resizeTo(int w, int h) {
    Parts& p = *parts_;
    const QSize size(p.px(w), p.py(h));
    if (p.sub) {
        const QSize frameExtra = p.sub->size() - p.body->size();
        p.sub->resize(size + frameExtra);
    } else {
        const QPoint corner = p.top->pos();
        p.top->resize(size);
        if (QWindow* handle = unframed(p.top)) // a resize hands over the inside's corner again
            handle->setFramePosition(corner);
        if (p.mainWindow)
            p.unsized = p.top->size(); // the program's size, a stored one too: it may grow
    }
}

bool Window::isMaximized() const {
    return parts_->top->isMaximized();
}

void Window::setMaximized(bool maximized) {
    if (maximized == isMaximized())
        return;
    if (maximized)
        parts_->top->showMaximized();
    else
        parts_->top->showNormal();
}

void Window::setStatusText(int zone, const std::string& text) {
    if (zone >= 1 && zone <= int(parts_->zones.size()))
        parts_->zones[std::size_t(zone - 1)]->setText(qs(text));
}

std::string Window::statusText(int zone) const {
    if (zone >= 1 && zone <= int(parts_->zones.size()))
        return parts_->zones[std::size_t(zone - 1)]->text().toStdString();
    return {};
}

QWidget* Window::widget() const {
    return parts_->top;
}
QWidget* Window::client() const {
    return parts_->client;
}
QMdiArea* Window::mdiArea() const {
    return parts_->mdi;
}

Window* Window::frame() {
    for (Window* window : registry())
        if (window->def_.kind == WindowKind::AppFrame && !window->closed_)
            return window;
    return nullptr;
}

Window* Window::containing(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant owner = w->property(OwnerProperty);
        if (owner.isValid())
            return static_cast<Window*>(owner.value<void*>());
    }
    return nullptr;
}

const std::vector<Window*>& Window::openWindows() {
    return registry();
}

} // namespace rt
