/*
 * Sends halts to a handler that keeps the text and throws it as Halted, until the destructor
 * clears the handler.
 */
#include "tests/support/halt.h"

#include "toolkit/windows/message.h"

namespace support {

HaltCatcher::HaltCatcher() {
    rt::setHaltHandler([this](const std::string& text) {
        text_ = text;
        throw Halted{text};
    });
}

HaltCatcher::~HaltCatcher() {
    rt::setHaltHandler({});
}

} // namespace support
