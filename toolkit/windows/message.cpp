#include "toolkit/windows/message.h"

#include "toolkit/procedures/scheduler.h"
#include "toolkit/windows/dialog_owner.h"
#include "toolkit/windows/window.h"
#include "toolkit/windows/window_parts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace rt {
namespace {

MessageAnswerer& answerer() {
    static MessageAnswerer seam;
    return seam;
}

bool& quiet() {
    static bool ending = false;
    return ending;
}

// The boxes on screen now, so that an end without questions can answer them.
std::vector<QPointer<QMessageBox>>& openBoxes() {
    static std::vector<QPointer<QMessageBox>> boxes;
    return boxes;
}

HaltHandler& haltHandler() {
    static HaltHandler seam;
    return seam;
}

constexpr struct {
    Button ours;
    QMessageBox::StandardButton qt;
} ButtonMap[] = {
    {ButtonOk, QMessageBox::Ok},         {ButtonYes, QMessageBox::Yes},
    {ButtonNo, QMessageBox::No},         {ButtonRetry, QMessageBox::Retry},
    {ButtonCancel, QMessageBox::Cancel},
};

QMessageBox::StandardButton toQt(Button button) {
    for (const auto& pair : ButtonMap)
        if (pair.ours == button)
            return pair.qt;
    return QMessageBox::NoButton;
}

Button fromQt(int button) {
    for (const auto& pair : ButtonMap)
        if (pair.qt == button)
            return pair.ours;
    return ButtonNone;
}

// A message box as wide as its caption needs, title bar buttons included, within the screen: the
// toolkit measures the caption in a face smaller than a window manager's title bar.
class Box : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        fitScreen();
        fitCaption();
    }
    bool event(QEvent* e) override {
        const bool handled = QMessageBox::event(e);
        if (e->type() == QEvent::LayoutRequest || e->type() == QEvent::FontChange)
            fitCaption();
        return handled;
    }

private:
    // A text taller than the screen scrolls inside the box, which stays on the screen.
    void fitScreen() {
        const QScreen* screen = this->screen();
        auto* grid = qobject_cast<QGridLayout*>(layout());
        auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        if (!screen || !grid || !label)
            return;
        const QRect room = screen->availableGeometry();
        if (frameGeometry().height() <= room.height()) {
            keepOn(room);
            return;
        }
        const int index = grid->indexOf(label);
        if (scrolls_ || index < 0)
            return;
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(index, &row, &column, &rows, &columns);
        grid->removeWidget(label);
        auto* scroller = new QScrollArea(this);
        scroller->setFrameShape(QFrame::NoFrame);
        scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroller->setWidgetResizable(true);
        const int labelWidth = label->width();
        scroller->setWidget(label);
        scroller->setMinimumWidth(labelWidth + style()->pixelMetric(QStyle::PM_ScrollBarExtent));
        scroller->setFixedHeight(room.height() / 2);
        grid->addWidget(scroller, row, column, rows, columns);
        scrolls_ = true;
        grid->activate();
        setFixedSize(width() + style()->pixelMetric(QStyle::PM_ScrollBarExtent),
                     grid->totalHeightForWidth(width()));
        keepOn(room);
    }

    // Centred over its window, as far as the screen lets it.
    void keepOn(const QRect& room) {
        const QRect frame = frameGeometry();
        const QPoint corner(std::clamp(frame.x(), room.left(),
                                       std::max(room.left(), room.right() + 1 - frame.width())),
                            std::clamp(frame.y(), room.top(),
                                       std::max(room.top(), room.bottom() + 1 - frame.height())));
        if (corner != frame.topLeft())
            move(pos() + corner - frame.topLeft());
    }

    void fitCaption() {
        const QScreen* screen = this->screen();
        if (!screen || !isVisible())
            return;
        QFont face = QApplication::font("QMdiSubWindowTitleBar");
        face.setBold(true);
        face.setPointSizeF(std::max(face.pointSizeF(), font().pointSizeF()) * 1.25);
        const int buttons = 4 * style()->pixelMetric(QStyle::PM_TitleBarHeight);
        const int wanted = std::min(QFontMetrics(face).horizontalAdvance(windowTitle()) + buttons,
                                    screen->availableGeometry().width());
        if (width() < wanted)
            setFixedWidth(wanted);
    }

    bool scrolls_ = false;
};

// The face of the windows the box speaks for.
QFont faceOf(QWidget* owner) {
    if (owner)
        if (const Window* window = Window::containing(owner))
            return window->widget()->font();
    if (const Window* frame = Window::frame())
        return frame->widget()->font();
    return makeFont(FontDef{"Times New Roman", 9}, QApplication::font());
}

} // namespace

std::unique_ptr<QMessageBox> makeMessageBox(const MessageDef& wanted, QWidget* owner) {
    auto box = std::make_unique<Box>(owner);
    box->setWindowFlag(Qt::Window);
    box->setWindowModality(Qt::NonModal);
    box->setFont(faceOf(owner));
    box->setWindowTitle(QString::fromStdString(wanted.caption));
    box->setText(QString::fromStdString(wanted.text));
    box->setTextFormat(Qt::PlainText);
    box->setIcon(wanted.icon == Icon::Question      ? QMessageBox::Question
                 : wanted.icon == Icon::Information ? QMessageBox::Information
                                                    : QMessageBox::Warning);
    QMessageBox::StandardButtons buttons;
    for (const auto& pair : ButtonMap)
        if (wanted.buttons & pair.ours)
            buttons |= pair.qt;
    box->setStandardButtons(buttons);
    box->setDefaultButton(toQt(wanted.defaultButton));
    return box;
}

namespace {

// Shows the box without a nested event loop and resumes the waiting chain with the answer.
struct Shown {
    const MessageDef& wanted;
    Button answer = ButtonNone;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) {
        QMessageBox* box = makeMessageBox(wanted, ownerWidget()).release();
        box->setAttribute(Qt::WA_DeleteOnClose);
        const ChainId chain = currentChain();
        QObject::connect(box, &QMessageBox::finished, box, [this, box, chain, handle](int) {
            QAbstractButton* clicked = box->clickedButton();
            answer = clicked ? fromQt(box->standardButton(clicked)) : ButtonNone;
            if (quiet())
                answer = answerWithoutAsking(wanted);
            else if (answer == ButtonNone)
                answer = (wanted.buttons & ButtonCancel) ? ButtonCancel : wanted.defaultButton;
            handBackFrom(box);
            resumeLater(chain, handle);
        });
        // Not open(): that makes the dialog modal to the whole frame, every chain's windows in
        // it; only the asking chain's windows wait (they are inert meanwhile).
        std::erase_if(openBoxes(), [](const QPointer<QMessageBox>& b) { return b.isNull(); });
        openBoxes().emplace_back(box);
        box->show();
        // The keyboard goes to the question, with or without a window manager to give it.
        box->activateWindow();
        noteDialog(chain, box);
    }
    Button await_resume() const noexcept { return answer; }
};

} // namespace

// A question whose own default is No ("save the changes?") is answered No; otherwise Cancel
// (nothing started), else No, else OK.
Button answerWithoutAsking(const MessageDef& box) {
    if (box.defaultButton == ButtonNo)
        return ButtonNo;
    for (const Button leaveAsItIs : {ButtonCancel, ButtonNo, ButtonOk})
        if (box.buttons & leaveAsItIs)
            return leaveAsItIs;
    return box.defaultButton;
}

void endWithoutQuestions() {
    quiet() = true;
    for (const QPointer<QMessageBox>& box : std::exchange(openBoxes(), {}))
        if (box)
            box->reject(); // answered as above when it finishes
}

bool endingWithoutQuestions() {
    return quiet();
}

QWidget* ownerWidget() {
    const ChainId chain = currentChain();
    Window* newest = nullptr;
    for (Window* window : Window::openWindows())
        if (window->chain() == chain && !window->isClosed() && !window->isHidden())
            newest = window;
    if (!newest)
        newest = Window::frame();
    return newest ? newest->widget() : nullptr;
}

void handBackFrom(QWidget* dialog) {
    if (QWidget* owner = dialog->parentWidget())
        owner->window()->activateWindow();
}

void setMessageAnswerer(MessageAnswerer seam) {
    answerer() = std::move(seam);
}

Task<Button> message(MessageDef wanted) {
    if (quiet())
        co_return answerWithoutAsking(wanted);
    if (answerer())
        co_return answerer()(wanted);
    InertScope inert;
    co_return co_await Shown{wanted};
}

void setHaltHandler(HaltHandler handler) {
    haltHandler() = std::move(handler);
}

void halt(const std::string& text) {
    if (haltHandler()) {
        haltHandler()(text);
        std::abort(); // a test handler that returned: nothing sane is left to do
    }
    std::fprintf(stderr, "Brindle: %s\n", text.c_str());
    std::fflush(stderr);
    stopScheduling();
    const QString platform = QGuiApplication::platformName();
    // Ending without questions (SIGTERM, a logout): nobody is there to answer the box.
    if (!quiet() && qobject_cast<QApplication*>(QCoreApplication::instance()) &&
        platform != "offscreen" && platform != "minimal") {
        const auto box = makeMessageBox({"Brindle", text}, ownerWidget());
        box->setIcon(QMessageBox::Critical);
        box->exec(); // the end: nothing else runs any more
    }
    std::_Exit(3);
}

} // namespace rt
