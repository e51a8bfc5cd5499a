#include "core/recfile/error.h"

#include <array>

namespace rec {

namespace {
constexpr std::array<const char*, 10> kTexts = {
    "No error",          "File not found",        "File already open", "Invalid file",
    "Invalid key file",  "Creates duplicate key", "End of file",       "Record not found",
    "File system error", "File operation failed",
};
} // namespace

int errorNumber(ErrorKind kind) {
    return static_cast<int>(kind);
}

const char* errorText(ErrorKind kind) {
    return kTexts.at(static_cast<std::size_t>(kind));
}

Error makeError(ErrorKind kind, std::string detail) {
    Error e;
    e.kind = kind;
    e.number = errorNumber(kind);
    // An "other" error is only useful when it says what went wrong; an invalid file, an invalid
    // key file and a duplicate key say what is wrong with the file when they know it.
    e.text = errorText(kind);
    if (!detail.empty()) {
        if (kind == ErrorKind::Other)
            e.text = detail;
        else if (kind == ErrorKind::InvalidFile || kind == ErrorKind::InvalidKeyFile ||
                 kind == ErrorKind::DuplicateKey)
            e.text += ": " + detail;
    }
    e.detail = std::move(detail);
    return e;
}

} // namespace rec
