#pragma once
// Message boxes and the application's end. A message box is modal to the procedure chain that shows
// it: that chain's windows are inert until it is answered, other chains' windows keep running.
#include "toolkit/procedures/task.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>

class QMessageBox;
class QWidget;

namespace rt {

// Information: news that needs no decision (where a report went).
enum class Icon { Exclamation, Question, Information };

enum Button : unsigned {
    ButtonNone = 0,
    ButtonOk = 1,
    ButtonYes = 2,
    ButtonNo = 4,
    ButtonRetry = 8,
    ButtonCancel = 16,
};

// Not an aggregate on purpose: g++ 12 destroys an aggregate temporary with non-trivial members
// twice when it is built inside a co_await expression, as `co_await message({...})` would.
struct MessageDef {
    MessageDef() = default;
    MessageDef(std::string caption, std::string text, Icon icon = Icon::Exclamation,
               unsigned buttons = ButtonOk, Button defaultButton = ButtonOk)
        : caption(std::move(caption)), text(std::move(text)), icon(icon), buttons(buttons),
          defaultButton(defaultButton) {}
    std::string caption;
    std::string text;
    Icon icon = Icon::Exclamation;
    unsigned buttons = ButtonOk; // a set of Button values
    Button defaultButton = ButtonOk;
    friend bool operator==(const MessageDef&, const MessageDef&) = default;
};

// The box as the user sees it, over `owner` (none: the frame) and in its window's face; not shown
// yet. Its text wraps within the screen, and it is wide enough for its whole caption.
std::unique_ptr<QMessageBox> makeMessageBox(const MessageDef& wanted, QWidget* owner);

// Shows the box and waits (co_await) for the user's answer.
Task<Button> message(MessageDef box);

// The application ends without asking anything (the session ends, the system shuts down): from
// now on every box is answered at once, and those on screen are answered now, with the answer
// that leaves things as they are: No where that is the box's default ("save the changes?"),
// otherwise Cancel, else No, else OK.
void endWithoutQuestions();
bool endingWithoutQuestions();
Button answerWithoutAsking(const MessageDef& box);

// Test seam: while set, every message box is answered by this function instead of a person (it
// sees the box exactly as it would have been shown). An empty function removes the seam.
using MessageAnswerer = std::function<Button(const MessageDef&)>;
void setMessageAnswerer(MessageAnswerer answerer);

// Ends the application at once: the halt text is shown to the user and written to standard error,
// and the process exits with a non-zero status. Never returns.
[[noreturn]] void halt(const std::string& text);

// Test seam: while set, halt() calls this instead of ending the process; the handler must not
// return (tests throw). An empty function restores the real end.
using HaltHandler = std::function<void(const std::string&)>;
void setHaltHandler(HaltHandler handler);

} // namespace rt
