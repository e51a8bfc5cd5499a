#pragma once
// Text helpers shared by every layer. Text is UTF-8 throughout.
#include <cstddef>
#include <string>
#include <string_view>

namespace rt {

// Trailing blanks (spaces) removed (the runtime's "clip").
std::string_view clip(std::string_view text);
// The one letter-case fold of the system: ASCII letters to lower case, every other byte unchanged.
// It agrees with the key collation of the record files, so range tests fold both sides with it.
std::string fold(std::string_view text);
// fold(a) compared with fold(b), without building either: negative, zero or positive.
int compareFolded(std::string_view a, std::string_view b);
// True when the text is well-formed UTF-8.
bool isValidUtf8(std::string_view text);
// Number of characters (code points) of well-formed UTF-8 text.
std::size_t characterCount(std::string_view text);
// The longest prefix of at most `bytes` bytes that does not split a character.
std::string_view prefixWithinBytes(std::string_view text, std::size_t bytes);
// The first `count` characters of the text (all of it when it has fewer).
std::string_view prefixWithinCharacters(std::string_view text, std::size_t count);

} // namespace rt
