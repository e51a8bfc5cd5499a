#pragma once
// The embedded storage driver: SQLite through its C API.
#include "core/recfile/driver.h"

#include <memory>
#include <optional>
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
// How each open file reads its pages: SQLite's page cache of the attached file, up to `cacheKiB`,
// which grows as pages are read and lasts while no station writes the file; beyond it pages are
// read from the system's file cache, which the kernel keeps outside the program's memory, or,
// with `mmapBytes` above 0, through a memory map of the file's first `mmapBytes`.
struct PageCache {
    int cacheKiB = 0;
    long long mmapBytes = 0;
    friend bool operator==(const PageCache&, const PageCache&) = default;
};
// What every file gets. A browse continuing from a record's key position reads its rows from
// table pages spread over the whole file (a key's equal values are in record-number order), so
// once read they are best kept where reading them again costs a copy, not a seek: the system's
// file cache holds them as well as a private cache of 256 MiB did, page steps measured as fast,
// and the program's memory no longer grows with what a session touched.
inline constexpr PageCache kPageCache{2048, 0};
// The page cache of kPageCache in KiB, for benchmarks whose floors read as the files do.
inline constexpr int kBrowseCacheKiB = kPageCache.cacheKiB;
// Whether the folder is on a file system of another machine (NFS, SMB, FUSE mounts such as
// sshfs, ...), where a memory map of a file another station writes may not see its changes and
// a file cut short under the map ends the program; false when it cannot be told.
bool onNetworkFileSystem(const std::string& folder);
// The cache of files opened from now on; nullopt goes back to kPageCache. For benchmarks that
// compare caches in one process. A memory map is never used on a network file system.
void overridePageCache(std::optional<PageCache> cache);

std::unique_ptr<Driver> makeSqliteDriver();

// Every query the driver reads a file with (the file attached under its label), so that their
// plans can be checked.
std::vector<std::string> sqliteReadQueries(const FileDecl& decl);

} // namespace rec
