#include "core/values/find_text.h"

#include <array>
#include <cstdint>

namespace rt {
namespace {

// The folds of U+00C0 to U+017F, one word a code point, sixteen a line; "-" where the character
// stays as it is.
constexpr std::string_view kLatinFolds = "a a a a a a ae c e e e e i i i i "  // U+00C0
                                         "d n o o o o o - o u u u u y th ss " // U+00D0
                                         "a a a a a a ae c e e e e i i i i "  // U+00E0
                                         "d n o o o o o - o u u u u y th y "  // U+00F0
                                         "a a a a a a c c c c c c c c d d "   // U+0100
                                         "d d e e e e e e e e e e g g g g "   // U+0110
                                         "g g g g h h h h i i i i i i i i "   // U+0120
                                         "i i ij ij j j k k k l l l l l l l " // U+0130
                                         "l l l n n n n n n n n n o o o o "   // U+0140
                                         "o o oe oe r r r r r r s s s s s s " // U+0150
                                         "s s t t t t t t u u u u u u u u "   // U+0160
                                         "u u u u w w y y y z z z z z z s ";  // U+0170

constexpr char32_t kFirstFolded = 0xC0;
constexpr std::size_t kFolded = 0x180 - kFirstFolded;

// kLatinFolds cut into its words, once.
const std::array<std::string_view, kFolded>& latinFolds() {
    static const std::array<std::string_view, kFolded> folds = [] {
        std::array<std::string_view, kFolded> out{};
        std::size_t at = 0;
        for (std::string_view& fold : out) {
            const std::size_t end = kLatinFolds.find(' ', at);
            fold = kLatinFolds.substr(at, end - at);
            if (fold == "-")
                fold = {};
            at = end + 1;
        }
        return out;
    }();
    return folds;
}

// The code point of the well-formed two-byte character at text[i], or 0.
char32_t twoByte(std::string_view text, std::size_t i) {
    if (i + 1 >= text.size())
        return 0;
    const auto lead = static_cast<unsigned char>(text[i]);
    const auto next = static_cast<unsigned char>(text[i + 1]);
    if ((lead & 0xE0) != 0xC0 || (next & 0xC0) != 0x80)
        return 0;
    const char32_t c = (char32_t(lead & 0x1F) << 6) | char32_t(next & 0x3F);
    return c >= 0x80 ? c : 0;
}

} // namespace

std::string findFold(std::string_view text) {
    const auto& folds = latinFolds();
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            out += byte >= 'A' && byte <= 'Z' ? char(byte - 'A' + 'a') : char(byte);
            ++i;
            continue;
        }
        const char32_t c = twoByte(text, i);
        if (c >= 0x300 && c <= 0x36F) { // a combining accent
            i += 2;
            continue;
        }
        if (c >= kFirstFolded && c < kFirstFolded + kFolded && !folds[c - kFirstFolded].empty()) {
            out += folds[c - kFirstFolded];
            i += 2;
            continue;
        }
        out += text[i++]; // any other byte as it stands
    }
    return out;
}

} // namespace rt
