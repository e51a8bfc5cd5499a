#pragma once
// The catalogue folder as SQLite sees it: the default VFS, with every file of one folder named by
// its absolute path on this station. SQLite writes file names into its journals (a child journal
// names its super-journal, a super-journal names its child journals); absolute names are what
// any other SQLite program recovers a commit by, from any working directory. A station that sees
// the folder under another path (another machine's mount point) finds a journal whose name does
// not resolve as the file of that name in the folder.
#include <sqlite3.h>
#include <string>
#include <string_view>

namespace rec::sqlite {

class FolderVfs {
public:
    // `folder`: the catalogue folder as this station sees it. Registers a VFS of its own name.
    explicit FolderVfs(std::string folder);
    ~FolderVfs(); // every connection through it must be closed first
    FolderVfs(const FolderVfs&) = delete;
    FolderVfs& operator=(const FolderVfs&) = delete;

    const char* name() const { return name_.c_str(); }
    const std::string& folder() const { return folder_; }
    sqlite3_vfs* base() const { return base_; } // the default VFS it stands on
    // Where a file of the folder is on this station ("KITEQU" -> "<folder>/KITEQU").
    std::string pathOf(std::string_view fileName) const;

    // A plain name (no directory part) is a file of the folder.
    static bool isFolderName(const char* name);

private:
    sqlite3_vfs vfs_{};
    sqlite3_vfs* base_ = nullptr;
    std::string name_;
    std::string folder_;
};

// The super-journal a rollback journal names, or empty when it names none (or is no journal).
std::string superJournalOf(const std::string& journalPath);

// Removes the super-journals of `mainName` ("BRD.STN-mj...") in the folder that no child journal
// names any more: what a station killed before its commit's first child journal named the
// super-journal leaves behind. The caller must hold the lock every multi-file commit holds, so
// that no commit is between creating its super-journal and naming it. Returns how many went.
int sweepSuperJournals(const FolderVfs& vfs, std::string_view mainName);

// The station file of a folder as this process holds it: one handle per path for the process's
// lifetime, never closed (closing any handle of a file drops every lock the process holds on it,
// SQLite's own too). Missing, it is made (empty: an empty database). -1 when it cannot be opened:
// `why` says why when the file is there, and is empty when it is missing and cannot be made.
int stationFileHandle(const std::string& path, std::string& why);
// Whether a station of another process is at work in the folder (it holds the file's presence
// lock, which this process has not taken yet).
bool stationFileHeld(int handle);
// Marks this process as a station of the folder for as long as it runs.
void holdStationFile(int handle);
// The folder's lock queue: a station that has waited a while for a lock holds the queue byte of
// each level of waiting it has reached (read locks, shared with other such stations); a station
// about to begin a transaction lets those of level 1 go first, and a waiting one lets those of a
// higher level than its own try alone. Whether a station of another process waits at `level` or
// above; say up to which level this one waits (0: it waits no more).
inline constexpr int kWaitLevels = 3;
bool othersWaiting(int handle, int level = 1);
void sayWaiting(int handle, int level);
// This process's own place among the stations of the folder (0 to kStationPlaces - 1), held for
// as long as it runs; -1 when every place is taken.
inline constexpr int kStationPlaces = 1024;
int stationPlace(int handle);
// Whether the station at `place` is at work: a place of this process counts as at work.
bool placeHeld(int handle, int place);

// A file that a process writes beside a data file (a rebuild's new file), made at `path` and
// locked for as long as the returned handle stays open; -1 when it cannot be made. Close the
// handle only after the file is gone, so that no one takes a live writer's file for a dead one's.
int holdWhileWritten(const std::string& path);
// Whether a live process holds the file at `path` by holdWhileWritten (also when it cannot tell).
bool beingWritten(const std::string& path);

} // namespace rec::sqlite
