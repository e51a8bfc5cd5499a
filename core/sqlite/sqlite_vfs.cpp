#include "core/sqlite/sqlite_vfs.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace rec::sqlite {

namespace {

// Room after the default VFS's file object for the file's full path, in the layout SQLite gives
// database file names: four zero bytes, the path, its terminator and an empty parameter list.
constexpr std::size_t kNamePadding = 4 + 1 + 4;

FolderVfs& folderOf(sqlite3_vfs* vfs) {
    return *static_cast<FolderVfs*>(vfs->pAppData);
}

sqlite3_vfs* baseOf(sqlite3_vfs* vfs) {
    return folderOf(vfs).base();
}

// Writes `path` into `room` as a database file name; the returned pointer is the name itself.
const char* placeName(char* room, const std::string& path) {
    std::memset(room, 0, 4);
    std::memcpy(room + 4, path.data(), path.size());
    std::memset(room + 4 + path.size(), 0, kNamePadding - 4);
    return room + 4;
}

// The last component of a path.
std::string_view lastComponent(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool exists(const char* path) {
    struct stat st;
    return ::lstat(path, &st) == 0;
}

// A journal or super-journal of the folder ("KITEQU-journal", "BRD.STN-mj0A1B2C3D").
bool isJournalName(std::string_view name) {
    return name.ends_with("-journal") || name.find("-mj") != std::string_view::npos;
}

// Where a name SQLite hands over is on this station: a plain name is a file of the folder; a
// journal named by a path that does not resolve here (written by a station that sees the folder
// under another path) is the file of that name in the folder, where its journals are.
std::string resolve(const FolderVfs& vfs, const char* name) {
    if (FolderVfs::isFolderName(name))
        return vfs.pathOf(name);
    if (!name || name[0] != '/' || exists(name))
        return name ? name : "";
    const std::string_view last = lastComponent(name);
    if (!isJournalName(last))
        return name;
    std::string here = vfs.pathOf(last);
    return exists(here.c_str()) ? here : std::string(name);
}

int folderOpen(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags,
               int* outFlags) {
    sqlite3_vfs* base = baseOf(vfs);
    if (!name)
        return base->xOpen(base, name, file, flags, outFlags);
    const std::string path = resolve(folderOf(vfs), name);
    if (path == name)
        return base->xOpen(base, name, file, flags, outFlags);
    if (path.size() > static_cast<std::size_t>(base->mxPathname))
        return SQLITE_CANTOPEN;
    // The default VFS keeps a pointer to the name for the file's lifetime, so the name lives in
    // the file object itself, after the default VFS's part of it.
    char* room = reinterpret_cast<char*>(file) + base->szOsFile;
    return base->xOpen(base, placeName(room, path), file, flags, outFlags);
}

int folderDelete(sqlite3_vfs* vfs, const char* name, int syncDir) {
    sqlite3_vfs* base = baseOf(vfs);
    return base->xDelete(base, resolve(folderOf(vfs), name).c_str(), syncDir);
}

int folderAccess(sqlite3_vfs* vfs, const char* name, int flags, int* result) {
    sqlite3_vfs* base = baseOf(vfs);
    return base->xAccess(base, resolve(folderOf(vfs), name).c_str(), flags, result);
}

// A file of the folder gets its absolute path here, so the names SQLite writes into journals
// (the super-journal a journal names, the journals a super-journal lists) resolve for any other
// program on this machine, whatever its working directory.
int folderFullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out) {
    sqlite3_vfs* base = baseOf(vfs);
    if (!FolderVfs::isFolderName(name))
        return base->xFullPathname(base, name, size, out);
    const std::string path = folderOf(vfs).pathOf(name);
    if (path.size() + 1 > static_cast<std::size_t>(size))
        return SQLITE_CANTOPEN;
    std::memcpy(out, path.c_str(), path.size() + 1);
    return SQLITE_OK;
}

// Everything else is the default VFS's.
void* folderDlOpen(sqlite3_vfs* vfs, const char* name) {
    return baseOf(vfs)->xDlOpen(baseOf(vfs), name);
}
void folderDlError(sqlite3_vfs* vfs, int bytes, char* message) {
    baseOf(vfs)->xDlError(baseOf(vfs), bytes, message);
}
void (*folderDlSym(sqlite3_vfs* vfs, void* handle, const char* symbol))(void) {
    return baseOf(vfs)->xDlSym(baseOf(vfs), handle, symbol);
}
void folderDlClose(sqlite3_vfs* vfs, void* handle) {
    baseOf(vfs)->xDlClose(baseOf(vfs), handle);
}
int folderRandomness(sqlite3_vfs* vfs, int bytes, char* out) {
    return baseOf(vfs)->xRandomness(baseOf(vfs), bytes, out);
}
int folderSleep(sqlite3_vfs* vfs, int microseconds) {
    return baseOf(vfs)->xSleep(baseOf(vfs), microseconds);
}
int folderCurrentTime(sqlite3_vfs* vfs, double* now) {
    return baseOf(vfs)->xCurrentTime(baseOf(vfs), now);
}
int folderGetLastError(sqlite3_vfs* vfs, int bytes, char* message) {
    return baseOf(vfs)->xGetLastError(baseOf(vfs), bytes, message);
}
int folderCurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* now) {
    return baseOf(vfs)->xCurrentTimeInt64(baseOf(vfs), now);
}
int folderSetSystemCall(sqlite3_vfs* vfs, const char* name, sqlite3_syscall_ptr call) {
    return baseOf(vfs)->xSetSystemCall(baseOf(vfs), name, call);
}
sqlite3_syscall_ptr folderGetSystemCall(sqlite3_vfs* vfs, const char* name) {
    return baseOf(vfs)->xGetSystemCall(baseOf(vfs), name);
}
const char* folderNextSystemCall(sqlite3_vfs* vfs, const char* name) {
    return baseOf(vfs)->xNextSystemCall(baseOf(vfs), name);
}

std::atomic<unsigned> vfsCount{0};

std::uint32_t bigEndian(const unsigned char* at) {
    return (std::uint32_t{at[0]} << 24) | (std::uint32_t{at[1]} << 16) |
           (std::uint32_t{at[2]} << 8) | std::uint32_t{at[3]};
}

// The names a super-journal lists: its child journals, each ended by a zero byte.
std::vector<std::string> childJournals(const std::string& superJournal) {
    std::ifstream in(superJournal, std::ios::binary);
    const std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<std::string> out;
    for (std::size_t at = 0; at < content.size();) {
        std::size_t end = content.find('\0', at);
        if (end == std::string::npos)
            end = content.size();
        if (end > at)
            out.push_back(content.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

// True when a child journal listed by the super-journal `name` still names it.
bool stillNamed(const FolderVfs& vfs, const std::string& name) {
    for (const std::string& child : childJournals(vfs.pathOf(name)))
        if (lastComponent(superJournalOf(vfs.pathOf(lastComponent(child)))) == name)
            return true;
    return false;
}

} // namespace

FolderVfs::FolderVfs(std::string folder)
    : base_(sqlite3_vfs_find(nullptr)), name_("brindle-folder-" + std::to_string(++vfsCount)),
      folder_(std::move(folder)) {
    vfs_.iVersion = 3;
    vfs_.szOsFile = base_->szOsFile + base_->mxPathname + static_cast<int>(kNamePadding);
    vfs_.mxPathname = base_->mxPathname;
    vfs_.zName = name_.c_str();
    vfs_.pAppData = this;
    vfs_.xOpen = folderOpen;
    vfs_.xDelete = folderDelete;
    vfs_.xAccess = folderAccess;
    vfs_.xFullPathname = folderFullPathname;
    vfs_.xDlOpen = folderDlOpen;
    vfs_.xDlError = folderDlError;
    vfs_.xDlSym = folderDlSym;
    vfs_.xDlClose = folderDlClose;
    vfs_.xRandomness = folderRandomness;
    vfs_.xSleep = folderSleep;
    vfs_.xCurrentTime = folderCurrentTime;
    vfs_.xGetLastError = folderGetLastError;
    if (base_->iVersion >= 2)
        vfs_.xCurrentTimeInt64 = folderCurrentTimeInt64;
    if (base_->iVersion >= 3) {
        vfs_.xSetSystemCall = folderSetSystemCall;
        vfs_.xGetSystemCall = folderGetSystemCall;
        vfs_.xNextSystemCall = folderNextSystemCall;
    } else {
        vfs_.iVersion = base_->iVersion;
    }
    sqlite3_vfs_register(&vfs_, 0);
}

FolderVfs::~FolderVfs() {
    sqlite3_vfs_unregister(&vfs_);
}

std::string FolderVfs::pathOf(std::string_view fileName) const {
    std::string path = folder_;
    if (path.empty() || path.back() != '/')
        path += '/';
    path += fileName;
    return path;
}

bool FolderVfs::isFolderName(const char* name) {
    return name && name[0] != '\0' && std::strchr(name, '/') == nullptr;
}

// A rollback journal ends, when it names a super-journal, in: the name, its length and its
// checksum (4 bytes each, big-endian) and the journal's 8 magic bytes.
std::string superJournalOf(const std::string& journalPath) {
    static constexpr unsigned char kMagic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
    std::ifstream in(journalPath, std::ios::binary | std::ios::ate);
    if (!in)
        return {};
    const std::streamoff size = in.tellg();
    unsigned char tail[16];
    if (size < 16 || !in.seekg(size - 16) || !in.read(reinterpret_cast<char*>(tail), 16) ||
        std::memcmp(tail + 8, kMagic, 8) != 0)
        return {};
    const std::uint32_t length = bigEndian(tail);
    std::uint32_t checksum = bigEndian(tail + 4);
    if (length == 0 || length > static_cast<std::uint64_t>(size - 16) || length > 65536)
        return {};
    std::string name(length, '\0');
    if (!in.seekg(size - 16 - static_cast<std::streamoff>(length)) || !in.read(name.data(), length))
        return {};
    for (char c : name)
        checksum -= static_cast<std::uint32_t>(static_cast<int>(static_cast<signed char>(c)));
    if (checksum != 0)
        return {};
    return name.substr(0, name.find('\0'));
}

int sweepSuperJournals(const FolderVfs& vfs, std::string_view mainName) {
    const std::string prefix = std::string(mainName) + "-mj";
    std::vector<std::string> orphans;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(vfs.folder(), ec)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(prefix) && !stillNamed(vfs, name))
            orphans.push_back(name);
    }
    int removed = 0;
    for (const std::string& name : orphans)
        if (std::filesystem::remove(vfs.pathOf(name), ec))
            ++removed;
    return removed;
}

namespace {

// A byte far from those SQLite locks (from 0x40000000 on): every station holds a read lock on it
// while it runs. Open file description locks: they belong to the handle, not to the process, so
// no other handle's close releases them, and they conflict with other processes' locks.
constexpr off_t kPresenceByte = 0x50000000;

// The lock queue's byte, then one byte per place, each held by the station of that place alone.
constexpr off_t kQueueByte = kPresenceByte + 1;
constexpr off_t kFirstPlaceByte = kPresenceByte + 2;

bool presenceLock(int handle, short type, int command, off_t byte = kPresenceByte) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = byte;
    lock.l_len = 1;
    if (::fcntl(handle, command, &lock) != 0)
        return false;
    return command != F_OFD_GETLK || lock.l_type == F_UNLCK;
}

} // namespace

int stationFileHandle(const std::string& path, std::string& why) {
    static std::mutex guard;
    static std::map<std::string, int> handles;
    const std::lock_guard<std::mutex> hold(guard);
    if (auto it = handles.find(path); it != handles.end()) {
        struct stat now, held;
        if (::stat(path.c_str(), &now) == 0 && ::fstat(it->second, &held) == 0 &&
            now.st_dev == held.st_dev && now.st_ino == held.st_ino)
            return it->second;
        // The file was replaced: locks on the old one guard nothing any more, and closing its
        // handle drops no lock on the new one.
        ::close(it->second);
        handles.erase(it);
    }
    int handle = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (handle < 0 && errno != ENOENT) // a read-only file or share is still read
        handle = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (handle < 0) {
        const int error = errno;
        struct stat st;
        why = ::lstat(path.c_str(), &st) == 0 ? std::strerror(error) : "";
        return -1;
    }
    handles.emplace(path, handle);
    return handle;
}

bool stationFileHeld(int handle) {
    // A lock this process would get is one no other station holds; asking fails only for a
    // handle that is no file, which then counts as held (never made again).
    return !presenceLock(handle, F_WRLCK, F_OFD_GETLK);
}

void holdStationFile(int handle) {
    presenceLock(handle, F_RDLCK, F_OFD_SETLK);
}

// The byte of each level of the queue: the first one's, then two after the places' bytes.
off_t queueByte(int level) {
    return level <= 1 ? kQueueByte : kFirstPlaceByte + kStationPlaces + (level - 2);
}

bool othersWaiting(int handle, int level) {
    return !presenceLock(handle, F_WRLCK, F_OFD_GETLK, queueByte(level));
}

void sayWaiting(int handle, int level) {
    for (int l = 1; l <= kWaitLevels; ++l)
        presenceLock(handle, l <= level ? F_RDLCK : F_UNLCK, F_OFD_SETLK, queueByte(l));
}

int stationPlace(int handle) {
    static std::mutex guard;
    static std::map<int, int> places; // by handle
    const std::lock_guard<std::mutex> hold(guard);
    if (auto it = places.find(handle); it != places.end())
        return it->second;
    for (int place = 0; place < kStationPlaces; ++place)
        if (presenceLock(handle, F_WRLCK, F_OFD_SETLK, kFirstPlaceByte + place)) {
            places.emplace(handle, place);
            return place;
        }
    return -1;
}

bool placeHeld(int handle, int place) {
    return place == stationPlace(handle) ||
           !presenceLock(handle, F_WRLCK, F_OFD_GETLK, kFirstPlaceByte + place);
}

int holdWhileWritten(const std::string& path) {
    const int handle = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (handle >= 0 && !presenceLock(handle, F_WRLCK, F_OFD_SETLK)) {
        ::close(handle);
        return -1;
    }
    return handle;
}

bool beingWritten(const std::string& path) {
    const int handle = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (handle < 0)
        return errno != ENOENT;
    const bool held = !presenceLock(handle, F_WRLCK, F_OFD_GETLK);
    ::close(handle);
    return held;
}

} // namespace rec::sqlite
