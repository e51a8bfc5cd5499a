#pragma once
// The application's end caught: while a HaltCatcher lives, rt::halt() throws Halted with the halt
// text instead of ending the process, so a test sees which failure ended the application.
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
};

} // namespace support
