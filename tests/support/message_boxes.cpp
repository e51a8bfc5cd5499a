/*
 * Takes over the answering of message boxes and checks them against a queue of expectations. The
 * constructor registers answer() with the runtime; expect() fills the queue, and answer() takes
 * one entry off its front per box, in the order they were added. What is left in the queue fails
 * the test in verify(), which the destructor calls after it has unregistered the answerer, as that
 * holds a pointer to this object.
 */
#include "tests/support/message_boxes.h"

#include <QApplication>
#include <QMessageBox>
#include <gtest/gtest.h>
#include <sstream>

namespace support {

QMessageBox* shownMessageBox() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            return box;
    return nullptr;
}

MessageBoxes::MessageBoxes() {
    rt::setMessageAnswerer([this](const rt::MessageDef& box) { return answer(box); });
}

MessageBoxes::~MessageBoxes() {
    rt::setMessageAnswerer({});
    verify();
}

MessageBoxes& MessageBoxes::expect(std::string caption, ::testing::Matcher<const std::string&> text,
                                   rt::Button answer) {
    expected_.push_back({std::move(caption), std::move(text), std::nullopt, answer, {}});
    return *this;
}

MessageBoxes& MessageBoxes::expect(std::string caption, ::testing::Matcher<const std::string&> text,
                                   rt::Button answer, std::function<void()> meanwhile) {
    expected_.push_back(
        {std::move(caption), std::move(text), std::nullopt, answer, std::move(meanwhile)});
    return *this;
}

MessageBoxes& MessageBoxes::expect(const rt::MessageDef& box, rt::Button answer) {
    expected_.push_back({box.caption, ::testing::Eq(box.text), box, answer, {}});
    return *this;
}

rt::Button MessageBoxes::answer(const rt::MessageDef& box) {
    shown_.push_back(box);
    // Answering with the default button lets the code under test run on after the failure is
    // recorded.
    if (expected_.empty()) {
        ADD_FAILURE() << "a message box nobody expected: \"" << box.caption << "\": \"" << box.text
                      << "\"";
        return box.defaultButton;
    }
    // Copied and removed before anything runs, since `meanwhile` may add expectations or bring up
    // another box, which then meets the next entry. A box that does not fit uses up its entry too:
    // with A and B expected, B shown first fails against A, and a later A is held against B.
    const Expected next = expected_.front();
    expected_.pop_front();
    const bool fits = box.caption == next.caption && next.text.Matches(box.text) &&
                      (!next.whole || *next.whole == box);
    if (!fits) {
        std::ostringstream wanted;
        next.text.DescribeTo(&wanted);
        ADD_FAILURE() << "message box \"" << box.caption << "\": \"" << box.text << "\" where \""
                      << next.caption << "\" was expected, whose text " << wanted.str();
        return box.defaultButton;
    }
    // Buttons are bits of a mask; a missing one fails the test, yet the answer is still given.
    if (!(box.buttons & next.answer))
        ADD_FAILURE() << "the box \"" << box.caption << "\" has no such button to press";
    if (next.meanwhile)
        next.meanwhile();
    return next.answer;
}

void MessageBoxes::verify() {
    for (const Expected& e : expected_)
        ADD_FAILURE() << "the message box \"" << e.caption << "\" was expected but not shown";
    expected_.clear();
}

} // namespace support
