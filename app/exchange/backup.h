#pragma once
// A whole catalogue in one file: a tar archive whose first entry, "MANIFEST", names the format
// and every data file with its size and CRC-32, followed by the files as they stood at one
// moment (the record layer's snapshot, taken while other stations go on working). The checksum
// finds damage, not tampering: a backup is the user's own file.
#include <cstdint>
#include <string>

namespace exchange {

inline constexpr const char* ManifestName = "MANIFEST";
inline constexpr const char* ManifestTitle = "Brindle catalogue backup 1";

// Every file of the catalogue (catalogueFiles(), all open) into a new file at `path`, which is
// replaced only once the backup is whole. `bytes`: the size of the files backed up.
bool backUp(const std::string& path, std::string& error, std::uint64_t* bytes = nullptr);

// The backup at `path` as a new catalogue in `folder`, which must not exist yet or be empty, so
// that no catalogue is ever overwritten. Every file is checked against the manifest (its name
// one of the catalogue's, its size, its CRC-32) before the restore counts as done; on any
// failure nothing of it is left in the folder.
bool restore(const std::string& path, const std::string& folder, std::string& error);

} // namespace exchange
