#pragma once
// The application's end caught: while a HaltCatcher lives, rt::halt() throws Halted with the halt
// text instead of ending the process, so a test sees which failure ended the application.
#include <optional>
#include <string>

namespace support {

struct Halted {
    std::string text;
};

class HaltCatcher {
public:
    HaltCatcher();
    ~HaltCatcher();
    HaltCatcher(const HaltCatcher&) = delete;
    HaltCatcher& operator=(const HaltCatcher&) = delete;
    // The text of the last halt caught (a halt on a chain of its own ends only that chain).
    const std::optional<std::string>& text() const { return text_; }

private:
    std::optional<std::string> text_;
};

} // namespace support
