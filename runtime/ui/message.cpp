/*
 * Asks the user questions in message boxes while other threads of the program keep running, and
 * ends the program on a fatal error. message() is a coroutine: it takes an answer from the ending
 * state or the installed answerer, or else suspends in Shown until the box finishes. The flag set
 * by endWithoutQuestions() is shared by both paths, so open boxes and later questions get the same
 * automatic answers.
 */
#include "runtime/ui/message.h"

#include "runtime/ui/dialog_owner.h"
#include "runtime/ui/threads.h"
#include "runtime/ui/window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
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

// Once set, it is never cleared here: from then on no question reaches the screen.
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

// Shows the box without a nested event loop and resumes the waiting chain with the answer.
struct Shown {
    // Refers to the parameter in message()'s coroutine frame, which stays alive while that
    // coroutine is suspended.
    const MessageDef& wanted;
    Button answer = ButtonNone;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) {
        auto* box = new QMessageBox(ownerWidget());
        box->setWindowFlag(Qt::Window);
        box->setWindowModality(Qt::NonModal);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowTitle(QString::fromStdString(wanted.caption));
        box->setText(QString::fromStdString(wanted.text));
        box->setIcon(wanted.icon == Icon::Question      ? QMessageBox::Question
                     : wanted.icon == Icon::Information ? QMessageBox::Information
                                                        : QMessageBox::Warning);
        QMessageBox::StandardButtons buttons;
        for (const auto& pair : ButtonMap)
            if (wanted.buttons & pair.ours)
                buttons |= pair.qt;
        box->setStandardButtons(buttons);
        box->setDefaultButton(toQt(wanted.defaultButton));
        // Noted now, because the finished handler runs later from the event loop, when another
        // thread may be current.
        const ThreadId thread = currentThread();
        // A box dismissed without a button counts as Cancel if it offers that, otherwise as its
        // default button: a Yes/No box with default Yes gives Yes. When the program is ending, the
        // automatic answer overrides even a clicked button.
        QObject::connect(box, &QMessageBox::finished, box, [this, box, thread, handle](int) {
            QAbstractButton* clicked = box->clickedButton();
            answer = clicked ? fromQt(box->standardButton(clicked)) : ButtonNone;
            if (quiet())
                answer = answerWithoutAsking(wanted);
            else if (answer == ButtonNone)
                answer = (wanted.buttons & ButtonCancel) ? ButtonCancel : wanted.defaultButton;
            handBackFrom(box);
            resumeLater(thread, handle);
        });
        // Not open(): that makes the dialog modal to the whole frame, every thread's windows in
        // it; only the asking thread's windows wait (they are inert meanwhile).
        std::erase_if(openBoxes(), [](const QPointer<QMessageBox>& b) { return b.isNull(); });
        // Boxes delete themselves on closing, so the list holds QPointers and the emptied ones are
        // dropped before each addition.
        openBoxes().emplace_back(box);
        box->show();
        noteDialog(thread, box);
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
    // Set before the boxes are rejected, since their finished handlers look at it. The exchange
    // empties the shared list first, so nothing done by a handler can disturb this loop.
    quiet() = true;
    for (const QPointer<QMessageBox>& box : std::exchange(openBoxes(), {}))
        if (box)
            box->reject(); // answered as above when it finishes
}

bool endingWithoutQuestions() {
    return quiet();
}

QWidget* ownerWidget() {
    const ThreadId thread = currentThread();
    Window* newest = nullptr;
    // Windows are listed in the order they were built, so the last match is the newest one.
    for (Window* window : Window::openWindows())
        if (window->thread() == thread && !window->isClosed() && !window->isHidden())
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
    // Held in the coroutine frame across the wait, so it ends only after the answer has arrived.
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
    // Must precede the box below: critical() runs its own event loop, in which program threads
    // could otherwise go on after the fatal error.
    stopScheduling();
    const QString platform = QGuiApplication::platformName();
    // Without a widget application, or on a platform with no real screen, a box would fail or wait
    // for a click that cannot come.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) && platform != "offscreen" &&
        platform != "minimal")
        QMessageBox::critical(nullptr, QStringLiteral("Brindle"), QString::fromStdString(text));
    // Leaves at once, without running destructors or exit handlers on a state that is already
    // broken.
    std::_Exit(3);
}

} // namespace rt
