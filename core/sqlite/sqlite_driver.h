#pragma once
// The embedded storage driver: SQLite through its C API, the catalogue's five files in a folder.
//
// Storage: one database per file, named by the name on disk and found
// in the catalogue folder, the working directory of the station's first use of it. It holds one
// STRICT table named by the file's label, with the column RECNO INTEGER PRIMARY KEY AUTOINCREMENT
// (the record number, never given twice, so a kept key position never names a newer record) and
// one column per field: TEXT for STRING (stored without trailing blanks), INTEGER for
// LONG, SHORT, date (day number) and DECIMAL (units at its places: 99999.99 is 9999999); the memo,
// when declared, is a TEXT column after them. Each column has a CHECK for what its field holds
// (a STRING(n)'s n bytes, a SHORT's, LONG's or DECIMAL's range, a day number of 0 or more, the
// memo's characters), so no other tool can store a value this program cannot read back. Key
// columns are declared COLLATE NOCASE and every key is one index of the same name, COLLATE
// NOCASE, with its uniqueness. The database carries application_id 0x42524E44 and user_version 3
// (version 1 had no STRICT tables, version 2 could give a deleted last record's number again;
// open and rebuildKeys() upgrade such a file in place in one transaction, a copy of it kept as
// "<name>.v1" or "<name>.v2"; a newer version is an invalid file, left untouched).
//
// Stations: the station keeps one connection in rollback-journal mode (journal_mode=DELETE); its
// main database is the empty file BRD.STN in the folder, and each open file is attached under its
// label, so a transaction over several files is atomic. SQLite sees the folder through a VFS of
// the station's own that names every file of the folder by its absolute path, so the super-journal
// a journal names and the journals a super-journal lists resolve for any SQLite program on the
// machine; a station that sees the folder under another path takes a journal name that does not
// resolve as the file of that name in its folder. A transaction over
// several files holds BRD.STN's read lock throughout; a new station that gets BRD.STN's exclusive
// lock (no commit under way) removes the super-journals no journal names any more, which a
// station killed early in a commit leaves. begin() locks its files ordered by name on disk,
// whatever order the caller names them in. While a transaction runs, a file it does not hold is
// read on a second connection, so the read holds that file no longer than itself, and writing
// such a file is refused (Other). Every station holds, for as long as it runs, a shared presence
// lock and a place of its own (one byte each, far from SQLite's) on BRD.STN: a damaged BRD.STN is
// made again only while no other station is there, and the records a station reserved (reserve,
// noted in BRD.RSV) are taken away by the next opener of their file once its place is free.
//
// What open finds (all cheap: a few small queries and both ends of every tree, about 1 ms at
// 1,000,000 records: bench/recfile BM_OpenWithChecks, bench/catalogue BM_FirstOpen):
//  - NotFound: the file is missing, or empty (what a create that did not finish leaves): a file to
//    create;
//  - Storage: the name is a folder; the file or the folder cannot be written (a read-only file, a
//    read-only share), the driver text naming the cause;
//  - InvalidFile, its text saying what is wrong ("CATALOG: NOT NULL missing"): not an SQLite
//    database; application_id not ours, user_version newer than 3, or older and the upgrade
//    refused (a value today's declaration does not allow); a trigger, a view or an index
//    not declared (another tool's); the table missing, a column missing,
//    out of order, of another type, without NOT NULL, of another collation, or not declared; the
//    table not STRICT or its CHECKs and defaults not the declared ones; the file's size not what
//    its header says (truncated or extended); damage on the table's way from its root to its
//    first or last row;
//  - InvalidKeyFile: an index missing or differing from its key (column, uniqueness, collation
//    NOCASE, ascending); damage on an index's way to its first or last entry.
// What a later read finds: damage the engine reports anywhere else (SQLITE_CORRUPT) is
// InvalidFile when the table itself cannot be read back in full (checked then), InvalidKeyFile
// otherwise; a read in key order that would not follow the current record in the key's order
// (an index out of its declared order) is InvalidKeyFile, so no read loop returns a record twice.
// A read that meets a value its declaration does not allow (stored by a tool that bypassed the
// CHECKs) is InvalidFile naming the record and the field.
// What rebuildKeys() finds (the deep check: every row of the table read before anything is
// written): a table that cannot be read back or a value its declaration does not allow is
// InvalidFile, values a unique key cannot hold are DuplicateKey naming the key and a value held
// twice; all leave the file exactly as it was. Otherwise the new file is built beside the old
// one ("<name>.rebuilt") from the table's rows with the declared indexes and nothing else, checked
// page by page, and copied over the old file in one transaction of the old file, so a kill or a
// full folder at any moment leaves the old file or the new one, both whole. PRAGMA quick_check
// costs about 1.3 s at 1,000,000 records (BM_DeepCheck).
//
// Each open file has a page cache of up to kBrowseCacheKiB, kept between operations while the
// file's change counter says no station has written it.
#include "core/recfile/driver.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rec {

// The station's main database, an empty database in the catalogue folder (see above).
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
