#pragma once
// Copies a catalogue between the storages: a folder of files into an empty server database, or
// a server catalogue into an empty folder, and checks the copy.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace migrate {

// What one file holds: its records, a checksum of every record (number, values, memo and blobs,
// in record-number order) and the number its next new record gets.
struct FileSum {
    std::string label;
    std::int64_t records = 0;
    std::uint64_t checksum = 0;
    std::int64_t nextNumber = 0;
    friend bool operator==(const FileSum&, const FileSum&) = default;
};

// A catalogue named as the program takes it: a server address ("postgresql://..."), a folder
// whose BRD.SRV names one, or else a folder of files (made when missing, for a target).
struct Catalogue {
    bool server = false;
    std::string where; // the address, or the folder's absolute path
};
Catalogue catalogueOf(const std::string& name);

// Reads every file of the catalogue; false with the reason when it cannot.
bool summarise(const Catalogue& catalogue, std::vector<FileSum>& out, std::string& error);

// Copies `from` into `to`, which must hold none of the files, and checks the copy against what
// was read before the target keeps it; a copy that fails leaves the target as it was. `from` is
// only read. Progress goes to `log`; false with the reason in `error`.
bool copyCatalogue(const Catalogue& from, const Catalogue& to, std::ostream& log,
                   std::string& error);

} // namespace migrate
