/*
 * Turns a test's control numbers into Qt widgets or menu actions and works them with key events,
 * mouse events or direct calls. Windows are looked up by the name of their definition, and a
 * Driver then keeps a plain reference to one. Input methods do not wait for the window's procedure
 * to react; settle() runs the event loop for that, before a test reads rows or highlights.
 */
#include "tests/support/driver.h"

#include "tests/support/run.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace support {
namespace {

std::string toStd(const QVariant& value) {
    return value.toString().toStdString();
}

// Typed as the keyboard would, character by character; a line break is the Enter key.
void typeText(QWidget* widget, std::string_view text) {
    // Whole code points, so a letter outside the basic plane stays one key press instead of two
    // surrogate halves.
    for (const char32_t c : QString::fromUtf8(text.data(), qsizetype(text.size())).toUcs4()) {
        if (c == U'\n') {
            QTest::keyClick(widget, Qt::Key_Return);
        } else if (c < 0x80) {
            QTest::keyClick(widget, char(c));
        } else {
            // A letter no key of the test keyboard has: the event carries it as its text.
            const QString letter = QString::fromUcs4(&c, 1);
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, letter);
            QApplication::sendEvent(widget, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, letter);
            QApplication::sendEvent(widget, &release);
        }
    }
}

} // namespace

rt::Window* openWindow(std::string_view definition) {
    const auto all = openWindows(definition);
    return all.empty() ? nullptr : all.front();
}

std::vector<rt::Window*> openWindows(std::string_view definition) {
    std::vector<rt::Window*> found;
    // A closed window can still be in the list, so it is passed over here.
    for (rt::Window* window : rt::Window::openWindows())
        if (window->definition().name == definition && !window->isClosed())
            found.push_back(window);
    return found;
}

rt::Window* waitForWindow(std::string_view definition) {
    if (runUntil([&] { return openWindow(definition) != nullptr; }))
        return openWindow(definition);
    ADD_FAILURE() << "no window " << definition << " opened";
    return nullptr;
}

void Driver::activate() {
    QWidget* top = window_.widget();
    // An MDI child is no top-level window: it is made current within its area first, and then the
    // frame around it is activated.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(top)) {
        if (QMdiArea* area = sub->mdiArea())
            area->setActiveSubWindow(sub);
        top = top->window();
    }
    top->activateWindow();
    QApplication::setActiveWindow(top);
    // The result is not checked: after two seconds without activation the caller simply goes on.
    runUntil([&] { return QApplication::activeWindow() == top; }, std::chrono::milliseconds(2000));
}

bool Driver::settle() {
    // Twice at rest with the loop run between: what the pass posted to Qt has come back too.
    const WindowWatch watch(window_);
    int calm = 0;
    return runUntil([&] {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        // Asked anew on each pass, since the events just processed may have destroyed the window.
        // Gone or closed counts as calm, so closing also ends the wait with success.
        const rt::Window* window = watch.get();
        calm = !window || window->isIdle() || window->isClosed() ? calm + 1 : 0;
        // Three calm passes in a row are needed. A busy one starts the count again: calm, calm,
        // busy, calm leaves it at 1.
        return calm >= 3;
    });
}

bool Driver::canPress(int control) const {
    if (QAction* item = window_.menuItem(control))
        return item->isEnabled();
    const QWidget* widget = window_.controlWidget(control);
    // isHidden() tells only of the control itself, so one whose parent is not visible can still
    // pass; isEnabled() is false under a disabled parent too.
    return widget && !widget->isHidden() && widget->isEnabled();
}

void Driver::press(int control) {
    // Qt ignores a click or trigger on something disabled, so without this check the test would go
    // on as if it had pressed it.
    if (!canPress(control)) {
        ADD_FAILURE() << window_.definition().name << ": control " << control
                      << " cannot be pressed (hidden, disabled or not there)";
        return;
    }
    if (QAction* item = window_.menuItem(control)) {
        item->trigger();
        return;
    }
    if (auto* button = qobject_cast<QAbstractButton*>(window_.controlWidget(control)))
        button->click();
    else
        ADD_FAILURE() << window_.definition().name << ": control " << control << " is no button";
}

void Driver::keys(int control, std::string_view text) {
    QWidget* widget = window_.controlWidget(control);
    // A failed ASSERT returns from this method only; the calling test carries on.
    ASSERT_NE(widget, nullptr) << "control " << control;
    activate();
    window_.select(control);
    typeText(widget, text);
}

void Driver::type(int control, std::string_view text) {
    QWidget* widget = window_.controlWidget(control);
    ASSERT_NE(widget, nullptr) << "control " << control;
    activate();
    window_.select(control);
    // With the old text selected, the first character typed replaces it. Other kinds of widget get
    // the text without a selection being made.
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->selectAll();
    else if (auto* spin = qobject_cast<QSpinBox*>(widget))
        spin->selectAll();
    else if (auto* lines = qobject_cast<QPlainTextEdit*>(widget))
        lines->selectAll();
    // No character comes to replace the selection, so Delete clears it.
    if (text.empty())
        QTest::keyClick(widget, Qt::Key_Delete);
    else
        typeText(widget, text);
    // Return would only add a line break to a multi-line text.
    if (qobject_cast<QPlainTextEdit*>(widget))
        QTest::keyClick(widget, Qt::Key_Tab); // leaving it
    else
        QTest::keyClick(widget, Qt::Key_Return);
}

void Driver::key(int control, int qtKey, Qt::KeyboardModifiers modifiers, const QString& text) {
    QWidget* widget = window_.controlWidget(control);
    ASSERT_NE(widget, nullptr) << "control " << control;
    window_.select(control);
    // For a list the keys go to its table view, not to the widget found by the control's number.
    if (auto* list = dynamic_cast<rt::ListControl*>(window_.findControl(control)))
        widget = list->view();
    QKeyEvent press(QEvent::KeyPress, qtKey, modifiers, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey, modifiers, text);
    QApplication::sendEvent(widget, &release);
}

void Driver::arrow(int spin, int direction) {
    auto* box = qobject_cast<QSpinBox*>(window_.controlWidget(spin));
    ASSERT_NE(box, nullptr) << "control " << spin << " is no spin box";
    // Steps the box directly, without a mouse event, so its range and step size apply. A direction
    // of 0 counts as down.
    if (direction > 0)
        box->stepUp();
    else
        box->stepDown();
}

std::vector<std::vector<std::string>> Driver::rows(int list) const {
    const QAbstractItemModel* model = nullptr;
    if (auto* listControl = dynamic_cast<rt::ListControl*>(window_.findControl(list)))
        model = listControl->view()->model();
    else if (auto* box = qobject_cast<QComboBox*>(window_.controlWidget(list)))
        model = box->model();
    std::vector<std::vector<std::string>> shown;
    if (!model) {
        ADD_FAILURE() << "control " << list << " is no list";
        return shown;
    }
    // Read from the model rather than the screen, so rows scrolled out of sight are included.
    for (int r = 0; r < model->rowCount(); ++r) {
        std::vector<std::string> row;
        for (int c = 0; c < model->columnCount(); ++c)
            row.push_back(toStd(model->data(model->index(r, c))));
        shown.push_back(std::move(row));
    }
    return shown;
}

std::vector<std::string> Driver::headings(int list) const {
    std::vector<std::string> out;
    const QTableView* view = window_.list(list).view();
    // A list with its header hidden gives no headings at all, not a row of empty ones.
    if (view->horizontalHeader()->isHidden())
        return out;
    for (int c = 0; c < view->model()->columnCount(); ++c)
        out.push_back(toStd(view->model()->headerData(c, Qt::Horizontal)));
    return out;
}

int Driver::highlighted(int list) const {
    // Qt counts from 0 and uses -1 for no choice, so adding 1 gives 0 for none and 3 for index 2.
    if (auto* box = qobject_cast<QComboBox*>(window_.controlWidget(list)))
        return box->currentIndex() + 1;
    return window_.list(list).selectedRow();
}

void Driver::click(int list, int row) {
    QTableView* view = window_.list(list).view();
    // visualRect() is in the viewport's coordinates, which is why the click goes to the viewport
    // and not the view. The row has to be scrolled into view.
    const QPoint at = view->visualRect(view->model()->index(row - 1, 0)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

void Driver::doubleClick(int list, int row) {
    QTableView* view = window_.list(list).view();
    const QPoint at = view->visualRect(view->model()->index(row - 1, 0)).center();
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

void Driver::choose(int dropList, int row) {
    auto* box = qobject_cast<QComboBox*>(window_.controlWidget(dropList));
    ASSERT_NE(box, nullptr) << "control " << dropList << " is no drop list";
    // Checked first because setCurrentIndex() with an index outside the box would clear the choice
    // instead of failing.
    ASSERT_TRUE(row >= 1 && row <= box->count()) << "row " << row;
    // What the popup does when the user picks a row.
    box->setCurrentIndex(row - 1);
    // setCurrentIndex() never raises activated, which Qt keeps for the user's own choice, so it is
    // emitted here, also when the row was already current.
    emit box->activated(row - 1);
}

} // namespace support
