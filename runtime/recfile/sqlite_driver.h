#pragma once
// The embedded storage driver: SQLite through its C API.
#include "runtime/recfile/driver.h"

#include <memory>
#include <string>
#include <vector>

namespace rec {

// The station's main database, an empty file in the working directory (see station.h).
inline constexpr const char* kStationFileName = "BRD.STN";
inline constexpr int kApplicationId = 0x42524E44;
// Version 2: STRICT tables with a CHECK per column (version 1 had neither).
inline constexpr int kLayoutVersion = 2;
// Page cache of each open file (KiB) outside QUICKSCAN, and under it. Browsing a large file
// revisits the pages of its keys' upper levels and of recent pages; 32 MiB holds them (and a
// count's whole smallest index) at 1,000,000 records, where SQLite's default 2 MB does not.
inline constexpr int kBrowseCacheKiB = 32768;
inline constexpr int kQuickScanCacheKiB = 65536;

std::unique_ptr<Driver> makeSqliteDriver();

// Every query the driver reads a file with (the file attached under its label), so that their
// plans can be checked.
std::vector<std::string> sqliteReadQueries(const FileDecl& decl);

} // namespace rec
