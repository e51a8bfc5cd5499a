/*
 * Sets a halt handler that throws, and on destruction sets an empty one rather than any earlier
 * one.
 */
#include "tests/support/halt.h"

#include "runtime/ui/message.h"

namespace support {

HaltCatcher::HaltCatcher() {
    rt::setHaltHandler([](const std::string& text) { throw Halted{text}; });
}

HaltCatcher::~HaltCatcher() {
    rt::setHaltHandler({});
}

} // namespace support
