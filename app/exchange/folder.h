#pragma once
// A catalogue folder for a program without windows (the command-line tools, benchmarks): the
// folder becomes the working directory, as the record layer finds its files there, and every
// file of the catalogue is open while this lasts; the working directory comes back after.
#include <filesystem>
#include <string>

namespace exchange {

class CatalogueFolder {
public:
    // create: missing files are made (a new catalogue); otherwise a missing file is a failure.
    CatalogueFolder(const std::filesystem::path& folder, bool create);
    ~CatalogueFolder();
    CatalogueFolder(const CatalogueFolder&) = delete;
    CatalogueFolder& operator=(const CatalogueFolder&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

private:
    std::filesystem::path previous_;
    bool entered_ = false;
    std::string error_;
};

} // namespace exchange
