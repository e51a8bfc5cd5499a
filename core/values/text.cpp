#include "core/values/text.h"

#include <algorithm>

namespace rt {
namespace {

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Length and smallest code point of a sequence by its lead byte; length 0 for no lead byte.
struct Lead {
    std::size_t length;
    char32_t minimum;
};

Lead leadOf(unsigned char byte) {
    if (byte < 0x80)
        return {1, 0};
    if ((byte & 0xE0) == 0xC0)
        return {2, 0x80};
    if ((byte & 0xF0) == 0xE0)
        return {3, 0x800};
    if ((byte & 0xF8) == 0xF0)
        return {4, 0x10000};
    return {0, 0};
}

// The length of the well-formed character at the front of `text`, 0 when there is none.
std::size_t characterLength(std::string_view text) {
    const auto lead = leadOf(static_cast<unsigned char>(text.front()));
    if (lead.length == 0 || lead.length > text.size())
        return 0;
    char32_t code = static_cast<unsigned char>(text.front()) & (0x7F >> lead.length);
    for (std::size_t i = 1; i < lead.length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (!isContinuation(byte))
            return 0;
        code = (code << 6) | (byte & 0x3F);
    }
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    if (code < lead.minimum || surrogate || code > 0x10FFFF)
        return 0;
    return lead.length;
}

} // namespace

std::string_view clip(std::string_view text) {
    const auto last = text.find_last_not_of(' ');
    return last == std::string_view::npos ? text.substr(0, 0) : text.substr(0, last + 1);
}

std::string fold(std::string_view text) {
    std::string folded(text);
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return folded;
}

int compareFolded(std::string_view a, std::string_view b) {
    auto folded = [](char c) {
        const auto u = static_cast<unsigned char>(c); // as std::string compares
        return u >= 'A' && u <= 'Z' ? u - 'A' + 'a' : u;
    };
    if (a == b) // the usual case in a run of one key value
        return 0;
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i)
        if (const int d = folded(a[i]) - folded(b[i]); d != 0)
            return d;
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

bool isValidUtf8(std::string_view text) {
    while (!text.empty()) {
        const std::size_t length = characterLength(text);
        if (length == 0)
            return false;
        text.remove_prefix(length);
    }
    return true;
}

std::size_t characterCount(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return !isContinuation(static_cast<unsigned char>(c));
    }));
}

std::string_view prefixWithinBytes(std::string_view text, std::size_t bytes) {
    if (text.size() <= bytes)
        return text;
    // The cut falls inside a character when the byte after it continues one; a character is at
    // most four bytes, so at most three steps back reach its lead byte.
    std::size_t cut = bytes;
    for (int step = 0; step < 3 && cut > 0 && isContinuation(static_cast<unsigned char>(text[cut]));
         ++step)
        --cut;
    return isContinuation(static_cast<unsigned char>(text[cut])) ? text.substr(0, bytes)
                                                                 : text.substr(0, cut);
}

std::string_view prefixWithinCharacters(std::string_view text, std::size_t count) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!isContinuation(static_cast<unsigned char>(text[i])) && count-- == 0)
            return text.substr(0, i);
    }
    return text;
}

} // namespace rt
