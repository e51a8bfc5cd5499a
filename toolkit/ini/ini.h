#pragma once
// INI files of the program, kept in the user's configuration folder (~/.config/brindle by default).
// They are files people edit by hand: sections and keys match without regard to case, and a write
// changes one value and nothing else: comments, blank lines, other sections and the file's own
// spellings stay as they were.
#include <string>

namespace rt {

// Reads a value as text; a missing or unreadable file, section or key reads as "". A key given
// twice in a section reads as its first value, and that is the one a write changes.
std::string iniRead(const std::string& file, const std::string& section, const std::string& key);
// Writes a value: in place when the key is there, else after the section's last key; a missing
// section is added at the end. False when the file cannot be written, or exists but cannot be read
// (it is then left alone); callers may ignore it.
bool iniWrite(const std::string& file, const std::string& section, const std::string& key,
              const std::string& value);

// Where INI files live; tests point it at a temporary folder. Empty restores the default.
void setIniFolder(const std::string& folder);
std::string iniFolder();

} // namespace rt
