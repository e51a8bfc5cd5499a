#pragma once
// Writes a sample catalogue into a folder through the data dictionary.
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>

namespace sample {

struct Options {
    std::int64_t items = 1000;
    std::uint64_t seed = 1;
    std::filesystem::path folder;
    std::int64_t pictures = 0; // items, from the first, given one to three pictures each
};

// Creates the data files in `folder` (made when missing) and fills them in one
// transaction: categories, makes, vendors, one personal record and `items` equipment items.
// Refuses a folder that already holds any of the data files, so nothing is overwritten.
// Progress goes to `log`; on failure returns false with the reason in `error` and leaves no
// partly written catalogue behind (the transaction is rolled back).
bool writeCatalogue(const Options& options, std::ostream& log, std::string& error);

} // namespace sample
