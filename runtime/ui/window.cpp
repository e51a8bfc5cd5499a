/*
 * Builds windows and their Qt widgets from definitions and turns user actions into a queue of
 * events for a waiting coroutine. Signals and filtered Qt events go through post(), which queues
 * the event and wakes the waiter; NextEvent first applies the default action of the previous
 * event, then takes the next one. Bindings carry values both ways: takeEntry() stores accepted
 * text and display() shows the variables. Places are given in units of the window's font, which
 * Parts converts to pixels. A window is registered from construction to destruction, so a closed
 * one stays listed and can be shown again.
 */
#include "runtime/ui/window.h"

#include "runtime/ui/art_path.h"
#include "runtime/ui/list_control.h"
#include "runtime/ui/std_actions.h"
#include "runtime/ui/threads.h"
#include "runtime/values/picture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFontMetricsF>
#include <QFrame>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QSvgRenderer>
#include <QSvgWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <map>

namespace rt {
namespace {

std::vector<Window*>& registry() {
    static std::vector<Window*> windows;
    return windows;
}

// Marks a window's top widget and client area with its Window pointer; containing() climbs the
// parents until it meets this mark.
constexpr const char* OwnerProperty = "brindleWindow";

std::function<void(const Window&)>& displayObserver() {
    static std::function<void(const Window&)> observer;
    return observer;
}

// Read only when setTimer() starts a timer, so a change does not touch one that is already
// running.
double timerScale = 1.0;

// A client area that asks for the size its definition gives.
class Client : public QWidget {
public:
    explicit Client(QWidget* parent = nullptr, Qt::WindowFlags flags = {})
        : QWidget(parent, flags) {}
    // Invalid until the definition gives a size; until then the ordinary layout hint applies.
    QSize hint;
    QSize sizeHint() const override { return hint.isValid() ? hint : QWidget::sizeHint(); }
};

// An empty family or a size of 0 keeps the base font's value, but bold is always overwritten: a
// control without bold in a bold window is drawn plain.
QFont makeFont(const FontDef& def, const QFont& base) {
    QFont font(base);
    if (!def.family.empty())
        font.setFamily(QString::fromStdString(def.family));
    if (def.points > 0)
        font.setPointSize(def.points);
    font.setBold(def.bold);
    return font;
}

QFont windowFont(const FontDef& def) {
    return makeFont(def, QApplication::font());
}

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

QColor qcolor(const Color& c) {
    return QColor(c.r, c.g, c.b);
}

} // namespace

// Holds the Qt side of a window. As a QObject it serves as event filter for the top widget and as
// context of the signal connections, which therefore end when it is destroyed.
struct Window::Parts : QObject {
    Window* owner = nullptr;
    QMainWindow* mainWindow = nullptr;
    QMdiArea* mdi = nullptr;
    QMdiSubWindow* sub = nullptr;
    QWidget* top = nullptr;
    Client* client = nullptr;
    QWidget* toolstrip = nullptr;
    std::vector<QLabel*> zones;
    std::map<int, QWidget*> controls;
    // Points into def_.controls, so that vector must not be changed or moved while the window
    // lives.
    std::map<int, const ControlDef*> controlDefs;
    std::map<int, std::vector<QAction*>> actions; // menu items by number
    QTimer timer;
    QFont font;
    // Pixels per horizontal and vertical unit, set from the window's font before anything is
    // built.
    double ux = 1, uy = 1;
    bool closingForReal = false;
    bool maximizedWhenHidden = false;

    // Rounds to the nearest pixel: with ux 1.75, 10 units become 17.5 and so 18 pixels, and dx(18)
    // gives 10.29 and so 10 units again.
    int px(int dlu) const { return int(std::lround(dlu * ux)); }
    int py(int dlu) const { return int(std::lround(dlu * uy)); }
    int dx(int pixels) const { return int(std::lround(pixels / ux)); }
    int dy(int pixels) const { return int(std::lround(pixels / uy)); }
    QRect pixels(const Rect& r) const { return QRect(px(r.x), py(r.y), px(r.w), py(r.h)); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != top)
            return false;
        switch (event->type()) {
        case QEvent::Close:
            if (closingForReal)
                return false;
            // The user's close only asks: the window stays open and the owner's procedure decides.
            // Once close() has set closingForReal, the event passes.
            event->ignore();
            owner->postClose();
            return true;
        case QEvent::WindowActivate:
            // A child inside the frame hears of its activation through subWindowActivated instead;
            // posting here too would report the focus twice.
            if (!sub)
                owner->post({EventKind::GainFocus, 0, 0});
            return false;
        default:
            return false;
        }
    }

    void buildMenus(QMenuBar* bar, const std::vector<MenuDef>& menus);
    void addMenuItems(QMenu* menu, const std::vector<MenuDef>& items);
    void buildToolstrip(const WindowDef& def);
    void buildStatusBar(const WindowDef& def);
    QWidget* buildControl(const ControlDef& def);
    // An item with a standard action runs it at once and posts no event; any other item reaches
    // the procedure as Accepted with its number.
    void trigger(int number, StdAction action) {
        if (action != StdAction::None)
            performStandardAction(action, owner);
        else
            owner->post({EventKind::Accepted, number, 0});
    }
};

// Calls itself for submenus. A submenu's own action is not entered in the actions map, so
// setControlDisabled() reaches the items inside it but not the submenu entry.
void Window::Parts::addMenuItems(QMenu* menu, const std::vector<MenuDef>& items) {
    for (const MenuDef& item : items) {
        if (item.isSeparator()) {
            menu->addSeparator();
            continue;
        }
        if (!item.items.empty()) {
            QMenu* submenu = menu->addMenu(qs(item.text));
            submenu->menuAction()->setStatusTip(qs(item.message));
            submenu->menuAction()->setProperty("brindleNumber", item.number);
            addMenuItems(submenu, item.items);
            continue;
        }
        QAction* action = menu->addAction(qs(item.text));
        action->setStatusTip(qs(item.message));
        action->setProperty("brindleNumber", item.number);
        // Several items may share a number; they are kept together so that they can be enabled and
        // disabled as one.
        if (item.number != 0)
            actions[item.number].push_back(action);
        const int number = item.number;
        const StdAction standard = item.action;
        QObject::connect(action, &QAction::triggered, this,
                         [this, number, standard] { trigger(number, standard); });
    }
}

void Window::Parts::buildMenus(QMenuBar* bar, const std::vector<MenuDef>& menus) {
    for (const MenuDef& def : menus) {
        QMenu* menu = bar->addMenu(qs(def.text));
        menu->menuAction()->setStatusTip(qs(def.message));
        menu->menuAction()->setProperty("brindleNumber", def.number);
        addMenuItems(menu, def.items);
    }
}

void Window::Parts::buildToolstrip(const WindowDef& def) {
    toolstrip->setFixedHeight(py(def.toolbarHeight));
    toolstrip->setObjectName(QStringLiteral("toolstrip"));
    for (const ToolButtonDef& b : def.toolButtons) {
        auto* button = new QToolButton(toolstrip);
        button->setGeometry(px(b.x), py(b.y), px(b.w), py(b.h));
        button->setIcon(QIcon(artPath(b.icon)));
        // Takes the shorter side and leaves 2 pixels all round: a button of 30 by 24 pixels gets
        // an icon of 20.
        const int side = std::min(px(b.w), py(b.h)) - 4;
        button->setIconSize(QSize(side, side));
        button->setToolTip(qs(b.tip));
        button->setStatusTip(qs(b.tip));
        button->setAutoRaise(true);
        // Keeps the focus off the strip: Tab passes the buttons by, and a click does not finish an
        // entry that is being edited.
        button->setFocusPolicy(Qt::NoFocus);
        button->setProperty("brindleNumber", b.number);
        const int number = b.number;
        const StdAction standard = b.action;
        QObject::connect(button, &QToolButton::clicked, this,
                         [this, number, standard] { trigger(number, standard); });
        controls[b.number] = button;
    }
}

void Window::Parts::buildStatusBar(const WindowDef& def) {
    QStatusBar* bar = mainWindow->statusBar();
    for (std::size_t i = 0; i < def.statusZones.size(); ++i) {
        auto* zone = new QLabel(bar);
        zone->setObjectName(QStringLiteral("zone%1").arg(i + 1));
        // A positive width is a minimum in units, a negative one lets the zone stretch if it is
        // one of the first two, and 0 leaves the natural size.
        const int width = def.statusZones[i];
        if (width > 0)
            zone->setMinimumWidth(px(width));
        // The first zones carry messages; the last ones (date, time) stay when a tip shows.
        if (i < 2)
            bar->addWidget(zone, width < 0 ? 1 : 0);
        else
            bar->addPermanentWidget(zone);
        zones.push_back(zone);
    }
}

// Creates the widget for one definition, then applies what all kinds share: font, colour, place,
// and hidden or disabled state. The caller records it by number.
QWidget* Window::Parts::buildControl(const ControlDef& def) {
    QWidget* widget = nullptr;
    const QFont controlFont = makeFont(def.font, font);
    switch (def.kind) {
    case ControlKind::Text: {
        auto* label = new QLabel(qs(def.text), client);
        label->setTextFormat(Qt::PlainText);
        if (def.attrs & AttrCentred)
            label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        widget = label;
        break;
    }
    case ControlKind::Box: {
        auto* box = new QFrame(client);
        QString style =
            QStringLiteral("QFrame { background-color: %1; border: %2; }")
                .arg(def.fill ? qcolor(*def.fill).name() : QStringLiteral("transparent"),
                     (def.attrs & AttrBorder) ? QStringLiteral("1px solid black")
                                              : QStringLiteral("none"));
        box->setStyleSheet(style);
        widget = box;
        break;
    }
    case ControlKind::Picture: {
        auto* picture = new QSvgWidget(artPath(def.picture), client);
        picture->renderer()->setAspectRatioMode(Qt::KeepAspectRatio);
        // Without a full size the drawing's own size is read as units, not pixels: 32 wide with ux
        // 1.5 shows as 48 pixels.
        if (def.place.w == 0 || def.place.h == 0) {
            const QSize natural = picture->renderer()->defaultSize();
            picture->resize(px(natural.width()), py(natural.height()));
        }
        widget = picture;
        break;
    }
    case ControlKind::Button: {
        auto* button = new QPushButton(qs(def.text), client);
        if (def.attrs & AttrDefault)
            button->setDefault(true);
        const int number = def.number;
        QObject::connect(button, &QPushButton::clicked, this, [this, number] {
            owner->post({EventKind::Accepted, number, 0});
        });
        widget = button;
        break;
    }
    case ControlKind::Entry: {
        auto* entry = new QLineEdit(client);
        // A text picture limits how much can be typed; other kinds, or a picture that does not
        // parse, set no limit here.
        if (auto picture = Picture::parse(def.picture);
            picture && picture->kind == Picture::Kind::Text)
            entry->setMaxLength(picture->width);
        const int number = def.number;
        QObject::connect(entry, &QLineEdit::editingFinished, this, [this, number, entry] {
            // editingFinished comes on Enter and again when the focus leaves. The modified flag
            // lets only a real edit through, and clearing it first keeps one edit from being
            // accepted twice.
            if (entry->isModified()) {
                entry->setModified(false);
                owner->post({EventKind::Accepted, number, 0});
            }
        });
        widget = entry;
        break;
    }
    case ControlKind::List: {
        auto* list = new ListControl(def.columns, ux, client);
        const int number = def.number;
        list->raise = [this, number, list](EventKind kind, int code) {
            // Copied before the event is queued, so that the window already has the character when
            // the procedure receives the AlertKey event.
            if (kind == EventKind::AlertKey && code == KeyCharacter)
                owner->lastCharacter_ = QString(list->lastCharacter()).toStdString();
            owner->post({kind, number, code});
        };
        widget = list;
        break;
    }
    }
    widget->setFont(controlFont);
    if (def.font.color) {
        QPalette palette = widget->palette();
        // Labels, buttons and entries take their text colour from different palette roles, so all
        // three are set.
        palette.setColor(QPalette::WindowText, qcolor(*def.font.color));
        palette.setColor(QPalette::ButtonText, qcolor(*def.font.color));
        palette.setColor(QPalette::Text, qcolor(*def.font.color));
        widget->setPalette(palette);
    }
    // Both width and height are needed to fix the size; if either is missing, only the position is
    // used and the widget takes its natural size.
    if (def.place.w > 0 && def.place.h > 0) {
        // Controls measure in the window's font, whatever font their text uses.
        widget->setGeometry(pixels(def.place));
    } else {
        if (def.kind != ControlKind::Picture)
            widget->adjustSize();
        widget->move(px(def.place.x), py(def.place.y));
    }
    if (def.attrs & AttrHidden)
        widget->hide();
    if (def.attrs & AttrDisabled)
        widget->setEnabled(false);
    widget->setProperty("brindleNumber", def.number);
    return widget;
}

// ---------------------------------------------------------------------------------------------

double Window::unitsX(const FontDef& font) {
    static const QString letters =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // A quarter of the average letter width: if the 52 letters measure 364 pixels, the average is
    // 7 and a unit is 1.75 pixels.
    return QFontMetricsF(windowFont(font)).horizontalAdvance(letters) / letters.size() / 4.0;
}

// An eighth of the line height, so a font 16 pixels high gives 2 pixels per unit.
double Window::unitsY(const FontDef& font) {
    return QFontMetricsF(windowFont(font)).height() / 8.0;
}

std::unique_ptr<Window> Window::create(const WindowDef& def, std::vector<Binding> bindings) {
    return std::unique_ptr<Window>(new Window(def, std::move(bindings)));
}

Window::Window(const WindowDef& def, std::vector<Binding> bindings)
    : def_(def), bindings_(std::move(bindings)), parts_(std::make_unique<Parts>()),
      thread_(currentThread()) {
    Parts& p = *parts_;
    p.owner = this;
    // Font and units come first, since every size and place computed below depends on them.
    p.font = windowFont(def_.font);
    p.ux = unitsX(def_.font);
    p.uy = unitsY(def_.font);

    switch (def_.kind) {
    case WindowKind::AppFrame: {
        p.mainWindow = new QMainWindow;
        p.top = p.mainWindow;
        p.client = new Client;
        auto* layout = new QVBoxLayout(p.client);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        p.toolstrip = new QWidget(p.client);
        layout->addWidget(p.toolstrip);
        p.mdi = new QMdiArea(p.client);
        p.mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        p.mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        layout->addWidget(p.mdi, 1);
        p.mainWindow->setCentralWidget(p.client);
        p.buildMenus(p.mainWindow->menuBar(), def_.menus);
        p.buildToolstrip(def_);
        p.buildStatusBar(def_);
        // Qt reports a null sub-window when none is active any more; no event is posted then.
        QObject::connect(p.mdi, &QMdiArea::subWindowActivated, &p, [](QMdiSubWindow* sub) {
            if (Window* child = sub ? Window::containing(sub) : nullptr)
                child->post({EventKind::GainFocus, 0, 0});
        });
        break;
    }
    case WindowKind::MdiChild: {
        // A child looks for the open frame at this moment, so the frame has to be built before its
        // children.
        Window* owner = frame();
        p.client = new Client;
        p.mdi = nullptr;
        if (owner && owner->mdiArea()) {
            p.sub = owner->mdiArea()->addSubWindow(p.client);
            p.top = p.sub;
        } else {
            // No frame (tests of a child on its own): a top-level window stands in.
            p.client->setWindowFlags(Qt::Window);
            p.top = p.client;
        }
        break;
    }
    case WindowKind::Ordinary:
        p.client = new Client(nullptr, Qt::Window);
        p.top = p.client;
        break;
    }

    p.top->setProperty(OwnerProperty, QVariant::fromValue<void*>(this));
    p.client->setProperty(OwnerProperty, QVariant::fromValue<void*>(this));
    // The window must outlast a close, because show() can open it again; the destructor deletes
    // the widget instead.
    p.top->setAttribute(Qt::WA_DeleteOnClose, false);
    p.top->setWindowTitle(qs(def_.title));
    p.top->setFont(p.font);
    if (!def_.icon.empty())
        setIcon(def_.icon);
    // A sub-window keeps the flags the MDI area gave it. For the others the flags are set before
    // the first show, since changing them on a visible window hides it.
    if (p.top != p.sub) {
        Qt::WindowFlags flags = Qt::Window | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint;
        if (def_.systemMenu)
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (def_.maximizeBox)
            flags |= Qt::WindowMaximizeButtonHint;
        p.top->setWindowFlags(flags);
    }

    for (const ControlDef& control : def_.controls) {
        QWidget* widget = p.buildControl(control);
        if (control.number != 0) {
            p.controls[control.number] = widget;
            p.controlDefs[control.number] = &control;
        }
    }

    // Size and place from the definition.
    const Rect place = def_.place.value_or(Rect{0, 0, 0, 0});
    if (place.w > 0 && place.h > 0) {
        const QSize size(p.px(place.w), p.py(place.h));
        // Kept as the size hint as well, so that the sub-window can wrap itself around the client
        // and centreOverOwner() knows the size before the first show.
        p.client->hint = size;
        if (def_.kind == WindowKind::AppFrame)
            p.mainWindow->resize(size);
        else if (!def_.resizable && def_.kind != WindowKind::AppFrame)
            p.client->setFixedSize(size);
        else
            p.client->resize(size);
        if (p.sub)
            p.sub->adjustSize();
    }
    if (def_.place && !def_.placedByPlatform) {
        moveTo(place.x, place.y);
    }

    p.top->installEventFilter(&p);
    QObject::connect(&p.timer, &QTimer::timeout, &p, [this] {
        // At most one Timer event waits in the queue, so a procedure slower than its timer does
        // not face a growing backlog.
        const bool pending = std::any_of(queue_.begin(), queue_.end(),
                                         [](const Event& e) { return e.kind == EventKind::Timer; });
        if (!pending)
            post({EventKind::Timer, 0, 0});
    });
    timer_ = def_.timer; // runs from the first show

    registry().push_back(this);
    attachWindow(thread_, this);
    // Fills the controls without calling the display observer, which hears only of explicit
    // display() calls.
    showBound();
}

Window::~Window() {
    // Ends the loop and hides the window before its parts go. The filter then comes off the top
    // widget, so that no event sent during deletion reaches Parts, and a sub-window leaves its
    // area before it is deleted.
    close();
    detachWindow(thread_, this);
    auto& windows = registry();
    windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
    parts_->top->removeEventFilter(parts_.get());
    if (parts_->sub) {
        if (QMdiArea* area = parts_->sub->mdiArea())
            area->removeSubWindow(parts_->sub);
    }
    delete parts_->top;
}

// --- showing and closing -----------------------------------------------------------------------

void Window::show() {
    if (closed_) {
        // Opened again after a close: a fresh loop.
        closed_ = false;
        loopEnded_ = false;
        shownOnce_ = false;
        // The last event of the old loop may still be in current_. Marking it as dealt with keeps
        // applyDefaultAction() from ending the new loop on an old CloseRequest.
        cycled_ = true;
        queue_.clear();
        parts_->closingForReal = false;
    }
    // Only the first show of each opening places the window, so a window the user has moved stays
    // put when it is shown again.
    if (!shownOnce_ && (!def_.place || def_.placedByPlatform) && !parts_->sub)
        centreOverOwner();
    parts_->top->show();
    if (!shownOnce_) {
        // Has to be set before setTimer(), which refuses to start a timer for a window that has
        // not been shown. Later calls of show() skip this block, so OpenWindow comes once per
        // opening.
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
    const QSize size =
        parts_->client->hint.isValid() ? parts_->client->hint : parts_->top->sizeHint();
    // Over a frame at 100,50 measuring 1000 by 700, the centre is 599,399, and a window of 400 by
    // 300 goes to 399,249.
    parts_->top->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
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
    // The state was saved on hiding; a plain show() would bring a maximised window back at its
    // normal size.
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
    // A second call does nothing, which lets the destructor call it for windows already closed.
    if (closed_)
        return;
    closed_ = true;
    loopEnded_ = true;
    parts_->timer.stop();
    parts_->closingForReal = true;
    parts_->top->hide();
    // A procedure waiting for an event is resumed with the loop marked as ended, so takeNext()
    // gives it false and it can leave its loop.
    if (waiter_) {
        auto handle = std::exchange(waiter_, {});
        resumeLater(waiterThread_, handle);
    }
}

void Window::setInert(bool inert) {
    // Requests nest: after two calls with true, one with false leaves the depth at 1 and the
    // window still disabled. An extra false cannot push the depth below 0.
    inertDepth_ = std::max(0, inertDepth_ + (inert ? 1 : -1));
    const bool enabled = inertDepth_ == 0;
    Parts& p = *parts_;
    if (p.mainWindow) {
        // A frame stays usable for the other threads' children inside it.
        p.mainWindow->menuBar()->setEnabled(enabled);
        p.toolstrip->setEnabled(enabled);
    } else {
        p.client->setEnabled(enabled);
    }
}

// --- the event loop ----------------------------------------------------------------------------

void Window::post(Event event) {
    // Events after the end of the loop are dropped, since no pass would take them.
    if (loopEnded_)
        return;
    queue_.push_back(event);
    wake();
}

void Window::wake() {
    if (waiter_ && !queue_.empty()) {
        // Taking the handle out first ensures that a second event arriving before the procedure
        // runs cannot resume the same coroutine twice.
        auto handle = std::exchange(waiter_, {});
        resumeLater(waiterThread_, handle);
    }
}

// Runs at the start of the next pass, once the procedure has dealt with current_. If cycled_ is
// already true, the default is skipped: a CloseRequest then leaves the loop running, and a
// validation run stops at this field.
void Window::applyDefaultAction() {
    if (validating_ && current_.validating && current_.kind == EventKind::Accepted) {
        if (cycled_) {
            validating_ = false; // the field refused: the pass stops there
        } else {
            ++validateIndex_;
            postNextValidation();
        }
        // Cleared so that the same event cannot advance the validation a second time.
        current_.validating = false;
    }
    if (!cycled_ &&
        (current_.kind == EventKind::CloseRequest || current_.kind == EventKind::CloseDown))
        loopEnded_ = true;
    cycled_ = true;
}

bool Window::takeNext() {
    // After the end of the loop, events still queued are not delivered; current_ becomes an empty
    // event.
    if (loopEnded_ || queue_.empty()) {
        current_ = {};
        return false;
    }
    current_ = queue_.front();
    queue_.pop_front();
    cycled_ = false;
    // Done before the procedure gets control, so it already sees the new value, or entryError_ if
    // the value was refused.
    if (current_.kind == EventKind::Accepted)
        takeEntry(current_.control);
    return true;
}

// An accepted entry hands its text to its variable before the procedure sees the event.
void Window::takeEntry(int control) {
    // Cleared for each accepted control, even a button, so that an error belongs only to the
    // current event.
    entryError_.clear();
    auto* entry = qobject_cast<QLineEdit*>(controlWidget(control));
    if (!entry)
        return;
    auto found = std::find_if(bindings_.begin(), bindings_.end(),
                              [control](const Binding& b) { return b.control == control; });
    if (found == bindings_.end() || !found->set)
        return;
    const std::optional<Picture> picture = pictureOf(control);
    if (auto refused = found->set(entry->text().toStdString(), picture ? &*picture : nullptr)) {
        entryError_ = *refused;
        display(control); // the variable kept its value; show that
    }
}

// Gives the entries in definition order, leaving out the hidden and disabled ones, which the user
// could not correct. isHidden() looks at the control's own state, so this also works while the
// window is off the screen.
std::vector<int> Window::entryControls() const {
    std::vector<int> entries;
    for (const ControlDef& def : def_.controls) {
        QWidget* widget = controlWidget(def.number);
        if (def.kind == ControlKind::Entry && widget && widget->isEnabled() && !widget->isHidden())
            entries.push_back(def.number);
    }
    return entries;
}

// Starts a chain in which each field is posted only after the one before it has passed. Entries 3,
// 5 and 9 give Accepted for 3, 5 and 9 and then AllAccepted; if the procedure refuses 5, neither 9
// nor AllAccepted follows.
void Window::validateAll() {
    validating_ = true;
    validateIndex_ = 0;
    postNextValidation();
}

void Window::postNextValidation() {
    const std::vector<int> entries = entryControls();
    // With no usable entry at all, AllAccepted is posted straight away.
    if (validateIndex_ < entries.size()) {
        Event event{EventKind::Accepted, entries[validateIndex_], 0};
        event.validating = true;
        post(event);
    } else {
        validating_ = false;
        post({EventKind::AllAccepted, 0, 0});
    }
}

bool Window::NextEvent::await_ready() {
    // Must come first, as it may end the loop or queue the next validation step, and both decide
    // whether there is anything to wait for.
    window->applyDefaultAction();
    // An ending frame suspends even though its loop is over, to give the other windows time to
    // finish.
    if (window->loopEnded_ && window->mustCloseDownOthers())
        return false;
    return window->loopEnded_ || !window->queue_.empty();
}

void Window::NextEvent::await_suspend(std::coroutine_handle<> handle) {
    if (window->loopEnded_) {
        window->closeDownOthers(handle);
        return;
    }
    // One handle per window: only a single coroutine can wait for its events at a time.
    window->waiter_ = handle;
    window->waiterThread_ = currentThread();
}

// The frame's loop ends last: every other window gets a close-down, so that its procedure ends by
// its own exit step (storing its place, releasing its files) while the frame still stands.
bool Window::mustCloseDownOthers() const {
    // The flag lets this happen once; after it the frame's loop ends like any other.
    return def_.kind == WindowKind::AppFrame && !othersClosedDown_;
}

void Window::closeDownOthers(std::coroutine_handle<> handle) {
    for (Window* other : registry())
        if (other != this && !other->isClosed())
            other->post({EventKind::CloseDown, 0, 0});
    const ThreadId thread = currentThread();
    // A child of Parts, so the timer goes away with the window.
    auto* poll = new QTimer(parts_.get());
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    QObject::connect(poll, &QTimer::timeout, poll, [this, poll, started, thread, handle] {
        // A procedure that does not end (waiting for an answer elsewhere) is not waited for long.
        if (liveThreads() > 1 && started->elapsed() < 3000)
            return;
        poll->stop();
        // Deleted later because this code runs inside the timer's own signal, and the handler must
        // outlive the call.
        poll->deleteLater();
        othersClosedDown_ = true;
        resumeLater(thread, handle);
    });
    poll->start(10);
}

bool Window::NextEvent::await_resume() {
    return window->takeNext();
}

// --- controls ----------------------------------------------------------------------------------

void Window::display() {
    showBound();
    // Called after the controls are filled, so the observer sees the values just shown.
    if (displayObserver())
        displayObserver()(*this);
}

void Window::showBound() {
    for (const Binding& binding : bindings_)
        display(binding.control);
}

void Window::repaintNow() {
    // Let the window system map and paint the window without running other threads or taking
    // input: the step that asked goes on at once.
    HoldResumes hold;
    QWindow* handle = parts_->top->windowHandle();
    QElapsedTimer waited;
    waited.start();
    // Runs at least once, then waits up to 200 ms for the window to appear on screen. A child
    // inside the frame usually has no window handle of its own and gets a single round.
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

void Window::display(int control) {
    // A list rereads its rows from its source; other controls get their text from the binding,
    // formatted with their picture. A control without a binding keeps its text.
    if (ListControl* listControl = list(control)) {
        listControl->refresh();
        return;
    }
    auto found = std::find_if(bindings_.begin(), bindings_.end(),
                              [control](const Binding& b) { return b.control == control; });
    if (found == bindings_.end() || !found->get)
        return;
    const std::optional<Picture> picture = pictureOf(control);
    setText(control, found->get(picture ? &*picture : nullptr));
}

std::optional<Picture> Window::pictureOf(int control) const {
    auto def = parts_->controlDefs.find(control);
    return def == parts_->controlDefs.end() ? std::nullopt : Picture::parse(def->second->picture);
}

ListControl* Window::list(int control) const {
    // Gives null for an unknown number or another kind of control, and the list methods below then
    // do nothing or return 0.
    return dynamic_cast<ListControl*>(controlWidget(control));
}

void Window::setListSource(int control, const ListSource* source) {
    if (ListControl* l = list(control))
        l->setSource(source);
}

int Window::visibleRows(int control) const {
    const ListControl* l = list(control);
    return l ? l->visibleRows() : 0;
}

int Window::selectedRow(int control) const {
    const ListControl* l = list(control);
    return l ? l->selectedRow() : 0;
}

void Window::setSelectedRow(int control, int row) {
    if (ListControl* l = list(control))
        l->setSelectedRow(row);
}

void Window::setThumb(int control, int position) {
    if (ListControl* l = list(control))
        l->setThumb(position);
}

int Window::thumb(int control) const {
    const ListControl* l = list(control);
    return l ? l->thumb() : 0;
}

void Window::setAlertKeys(int control, std::set<Key> keys) {
    if (ListControl* l = list(control))
        l->setAlertKeys(std::move(keys));
}

void Window::setDefaultButton(int control) {
    // Goes through every push button, so that the previous default is switched off. A number that
    // is not a push button leaves none.
    for (const auto& [number, widget] : parts_->controls)
        if (auto* button = qobject_cast<QPushButton*>(widget))
            button->setDefault(number == control);
}

void Window::feedKeys(const std::string& text) {
    QWidget* target = QApplication::focusWidget();
    // Keys go only to a control of this window that has the focus; otherwise the text is dropped.
    if (!target || Window::containing(target) != this)
        return;
    for (const QChar c : QString::fromStdString(text)) {
        // The events carry text but key code 0, so an entry inserts the character and a list
        // treats it as typed. Qt deletes posted events after delivery, which happens only once the
        // event loop runs again.
        QCoreApplication::postEvent(target,
                                    new QKeyEvent(QEvent::KeyPress, 0, Qt::NoModifier, QString(c)));
        QCoreApplication::postEvent(
            target, new QKeyEvent(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c)));
    }
}

QWidget* Window::controlWidget(int control) const {
    auto found = parts_->controls.find(control);
    return found == parts_->controls.end() ? nullptr : found->second;
}

void Window::select(int control) {
    if (QWidget* widget = controlWidget(control))
        widget->setFocus(Qt::OtherFocusReason);
}

int Window::focusedControl() const {
    const QWidget* focus = QApplication::focusWidget();
    for (const auto& [number, widget] : parts_->controls)
        if (widget == focus || (focus && widget->isAncestorOf(focus)))
            return number;
    return 0;
}

void Window::setText(int control, const std::string& text) {
    QWidget* widget = controlWidget(control);
    const QString value = qs(text);
    if (auto* label = qobject_cast<QLabel*>(widget))
        label->setText(value);
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        button->setText(value);
    else if (auto* entry = qobject_cast<QLineEdit*>(widget))
        entry->setText(value);
}

std::string Window::text(int control) const {
    QWidget* widget = controlWidget(control);
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text().toStdString();
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->text().toStdString();
    if (auto* entry = qobject_cast<QLineEdit*>(widget))
        return entry->text().toStdString();
    return {};
}

void Window::setControlHidden(int control, bool hidden) {
    if (QWidget* widget = controlWidget(control))
        widget->setVisible(!hidden);
}

bool Window::isControlHidden(int control) const {
    QWidget* widget = controlWidget(control);
    // An unknown number counts as hidden.
    return !widget || widget->isHidden();
}

void Window::setControlDisabled(int control, bool disabled) {
    if (QWidget* widget = controlWidget(control))
        widget->setEnabled(!disabled);
    // Menu items are kept apart from widgets, so one number can cover a toolbar button and menu
    // items, and both are switched.
    if (auto found = parts_->actions.find(control); found != parts_->actions.end())
        for (QAction* action : found->second)
            action->setEnabled(!disabled);
}

bool Window::isControlDisabled(int control) const {
    if (QWidget* widget = controlWidget(control))
        return !widget->isEnabled();
    if (auto found = parts_->actions.find(control); found != parts_->actions.end())
        return !found->second.empty() && !found->second.front()->isEnabled();
    return true;
}

QAction* Window::menuItem(int control) const {
    auto found = parts_->actions.find(control);
    return found == parts_->actions.end() || found->second.empty() ? nullptr
                                                                   : found->second.front();
}

void Window::setControlWidth(int control, int width) {
    if (QWidget* widget = controlWidget(control))
        widget->resize(parts_->px(std::max(0, width)), widget->height());
}

Rect Window::controlPlace(int control) const {
    QWidget* widget = controlWidget(control);
    if (!widget)
        return {};
    const QRect g = widget->geometry();
    const Parts& p = *parts_;
    return Rect{p.dx(g.x()), p.dy(g.y()), p.dx(g.width()), p.dy(g.height())};
}

// --- window properties -------------------------------------------------------------------------

void Window::setTitle(const std::string& title) {
    parts_->top->setWindowTitle(qs(title));
}

std::string Window::title() const {
    return parts_->top->windowTitle().toStdString();
}

void Window::setIcon(const std::string& icon) {
    const QString path = artPath(icon);
    // A name without a file leaves the present icon in place.
    if (!path.isEmpty())
        parts_->top->setWindowIcon(QIcon(path));
}

void Window::setTimer(int hundredths) {
    // The interval is remembered even when the timer cannot run yet; show() passes it in again on
    // the first display.
    timer_ = std::max(0, hundredths);
    if (timer_ == 0 || closed_ || !shownOnce_) {
        parts_->timer.stop();
        return;
    }
    // Hundredths of a second become milliseconds: 50 gives 500 ms, and 50 ms with a scale of 0.1.
    // A tiny scale still gives at least 1 ms, as 0 would fire without pause.
    parts_->timer.start(std::max(1, int(std::lround(timer_ * 10 * timerScale))));
}

// Gives the normal place in units even when maximised. For a child it pairs the outer position
// with the client's size, which is what moveTo() and resizeTo() expect.
Rect Window::place() const {
    const Parts& p = *parts_;
    QRect g;
    if (p.sub && p.sub->isMaximized()) {
        // A child keeps its normal place to itself: look at it for a moment.
        p.sub->showNormal();
        g = QRect(p.sub->pos(), p.client->size());
        p.sub->showMaximized();
    } else if (p.sub)
        g = QRect(p.sub->pos(), p.client->size());
    else if (p.top->isMaximized())
        g = p.top->normalGeometry();
    else
        g = p.top->geometry();
    return Rect{p.dx(g.x()), p.dy(g.y()), p.dx(g.width()), p.dy(g.height())};
}

void Window::moveTo(int x, int y) {
    Parts& p = *parts_;
    if (p.sub)
        p.sub->move(p.px(x), p.py(y));
    else
        p.top->setGeometry(QRect(QPoint(p.px(x), p.py(y)), p.top->geometry().size()));
}

void Window::resizeTo(int w, int h) {
    Parts& p = *parts_;
    const QSize size(p.px(w), p.py(h));
    if (p.sub) {
        // The size meant is the client's, so the border and title are added: a sub-window of 410
        // by 330 around a client of 400 by 300 adds 10 and 30.
        const QSize frameExtra = p.sub->size() - p.client->size();
        p.sub->resize(size + frameExtra);
    } else {
        p.top->resize(size);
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
    // Zones count from 1; a number outside the range is ignored.
    if (zone >= 1 && zone <= int(parts_->zones.size()))
        parts_->zones[zone - 1]->setText(qs(text));
}

std::string Window::statusText(int zone) const {
    if (zone >= 1 && zone <= int(parts_->zones.size()))
        return parts_->zones[zone - 1]->text().toStdString();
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
    // Skips a closed frame that has not been destroyed yet.
    for (Window* window : registry())
        if (window->def_.kind == WindowKind::AppFrame && !window->closed_)
            return window;
    return nullptr;
}

Window* Window::containing(const QWidget* widget) {
    // Climbs from the inside out, so a widget in a child window finds that child before the frame
    // around it.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant owner = w->property(OwnerProperty);
        if (owner.isValid())
            return static_cast<Window*>(owner.value<void*>());
    }
    return nullptr;
}

const std::vector<Window*>& Window::openWindows() {
    // Closed windows stay in the list until they are destroyed, so callers have to check
    // isClosed().
    return registry();
}

} // namespace rt
