#pragma once
// The embedded storage driver: SQLite through its C API.
#include "core/recfile/driver.h"

#include <memory>
#include <string>
#include <vector>

namespace rec {

// The station's main database, an empty database in the catalogue folder (see station.h).
inline constexpr const char* kStationFileName = "BRD.STN";
// The new file a rebuild makes beside the old one ("KITEQU.rebuilt"), gone once it is copied over.
inline constexpr const char* kRebuiltSuffix = ".rebuilt";
inline constexpr int kApplicationId = 0x42524E44;
// Version 3: STRICT tables with a CHECK per column (version 1 had neither), and record numbers
// never given twice (AUTOINCREMENT; version 2 reused the number of a deleted last record, so a
// key position kept by another window could name a record added since).
inline constexpr int kLayoutVersion = 3;
// Page cache of each open file (KiB). A browse continuing from a record's key position reads its
// rows from table pages spread over the whole file (a key's equal values are in record-number
// order, which is the order of adding, not of the key); 256 MiB holds every page of a file of
// 1,000,000 items, so reading at any depth costs the same at any size once the pages were read.
// The cache grows only as pages are read, and lasts while no station writes the file.
inline constexpr int kBrowseCacheKiB = 262144;

std::unique_ptr<Driver> makeSqliteDriver();

// Every query the driver reads a file with (the file attached under its label), so that their
// plans can be checked.
std::vector<std::string> sqliteReadQueries(const FileDecl& decl);

} // namespace rec
