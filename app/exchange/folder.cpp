/*
 * Enters a folder, opens the catalogue's files there one by one up to the first failure, and
 * undoes the move on destruction.
 */
#include "app/exchange/folder.h"

#include "app/access/messages.h"
#include "app/exchange/exchange.h"

#include <system_error>

namespace exchange {

CatalogueFolder::CatalogueFolder(const std::filesystem::path& folder, bool create) {
    std::error_code ec;
    previous_ = std::filesystem::current_path(ec);
    if (create)
        std::filesystem::create_directories(folder, ec);
    // Overwrites `ec`, so a failed creation counts only if the folder cannot be entered.
    std::filesystem::current_path(folder, ec);
    if (ec) {
        error_ = "cannot work in " + folder.string() + ": " + ec.message();
        return;
    }
    // Set before the opens, so the destructor restores the directory even after one fails.
    entered_ = true;
    data::resetStation();
    for (data::File file : catalogueFiles()) {
        if (file.open())
            continue;
        // Only NotFound leads to creation; any other failure is reported.
        if (create && data::lastError().kind == rec::ErrorKind::NotFound && file.create() &&
            file.open())
            continue;
        error_ = folder.string() + ": " + std::string(file.diskName()) + ": " +
                 data::describeError(data::lastError());
        return;
    }
}

CatalogueFolder::~CatalogueFolder() {
    if (!entered_)
        return;
    data::resetStation();
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
}

} // namespace exchange
