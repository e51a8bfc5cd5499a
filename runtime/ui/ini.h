#pragma once
// INI files of the program, kept in the user's configuration folder (~/.config/brindle by default).
#include <string>

namespace rt {

// Reads a value as text; a missing file, section or key reads as "".
std::string iniRead(const std::string& file, const std::string& section, const std::string& key);
// Writes a value; false when the file cannot be written (callers may ignore it).
bool iniWrite(const std::string& file, const std::string& section, const std::string& key,
              const std::string& value);

// Where INI files live; tests point it at a temporary folder. Empty restores the default.
void setIniFolder(const std::string& folder);
std::string iniFolder();

} // namespace rt
