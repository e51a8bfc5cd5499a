#pragma once
// Message boxes answered by the test, as a user would answer them: each expected box names its
// caption and text (exactly or by a matcher) and the button to press. While a MessageBoxes lives
// it answers every box shown, in order; a box it does not expect, or one whose caption or text
// differ, fails the test and is answered with the box's default button. Expected boxes that were
// never shown fail the test when it ends (or at verify()).
//
//     support::MessageBoxes boxes;
//     boxes.expect("Confirm Delete", ::testing::StartsWith("You've selected"), rt::ButtonOk);
//     ... drive the procedure ...
#include "toolkit/windows/message.h"

#include <deque>
#include <functional>
#include <gmock/gmock.h>
#include <optional>
#include <string>
#include <vector>

class QMessageBox;

namespace support {

// A real message box on the screen now (no MessageBoxes answering), or nullptr.
QMessageBox* shownMessageBox();

class MessageBoxes {
public:
    MessageBoxes();
    ~MessageBoxes();
    MessageBoxes(const MessageBoxes&) = delete;
    MessageBoxes& operator=(const MessageBoxes&) = delete;

    MessageBoxes& expect(std::string caption, ::testing::Matcher<const std::string&> text,
                         rt::Button answer);
    // The same, with what happens meanwhile (another station gives way) before the answer.
    MessageBoxes& expect(std::string caption, ::testing::Matcher<const std::string&> text,
                         rt::Button answer, std::function<void()> meanwhile);
    // The whole box: caption, text, icon, buttons and default button.
    MessageBoxes& expect(const rt::MessageDef& box, rt::Button answer);

    // Every box shown so far, in order.
    const std::vector<rt::MessageDef>& shown() const { return shown_; }
    // Fails for every expected box not shown yet, and forgets them.
    void verify();
    bool allShown() const { return expected_.empty(); }

private:
    struct Expected {
        std::string caption;
        ::testing::Matcher<const std::string&> text;
        std::optional<rt::MessageDef> whole;
        rt::Button answer;
        std::function<void()> meanwhile;
    };
    rt::Button answer(const rt::MessageDef& box);
    std::deque<Expected> expected_;
    std::vector<rt::MessageDef> shown_;
};

} // namespace support
