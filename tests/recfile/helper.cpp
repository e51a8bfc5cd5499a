// Another station in its own process, driven by the station tests.
//   hold              begins a transaction on the categories, appends, waits for stdin to close
//   spill             begins a transaction on both files and writes far more than the cache holds
//   loop              commits transactions of one category and one item each, for ever
//   order-cat-first N [W S] / order-items-first N [W S]
//                     commits N transactions over both files, naming them in that order, with
//                     the lock wait W seconds (10 when not given), as station S (0: its records
//                     are named apart from those of other values of S); each write lock it gets is
//                     held a while before it goes on, so that two stations that took their locks
//                     in opposite orders would wait on each other
//   die-mid-commit    commits a transaction over both files and is killed while it writes the
//                     second file (both journals name the super-journal by then)
//   die-unnamed       commits a transaction over both files and is killed once the super-journal
//                     lists its child journals, before any of them names it
//   die-at-write N    changes both files in one transaction (a category "killed" added, the notes
//                     of the first 150 items rewritten, 200 items added) and is killed at the Nth
//                     write of its commit, that write torn in half; prints "not killed" when the
//                     commit has fewer writes
//   report            opens both files and prints what the die-at-write transaction left:
//                     "killed <0|1> items <count> changed <count>", or "error ..."
//   reserve-hold K    reserves item K as a form does when it opens, prints "ready <record number>"
//                     and keeps it, the form open, until stdin closes; then ends without removing
//                     it
//   reserve-save K    reserves item K, rewrites it with the notes "saved" and ends
//   reserve-at-write N  reserves item 1000 + N and is killed at the Nth write of it; prints
//                     "not killed" when the reservation has fewer writes (and ends, leaving it)
//   open              opens the category file and prints its error: "<kind> <code> <text>"
//   open-named        the same, printing "<the file the error names>: <text>"
//   rebuild-die N     rebuilds the keys of the item file and is killed at the Nth change it makes
//                     to any file (a write, half of which lands, a sync, a truncation, a removal)
//   rebuild-full N    rebuilds the keys of the item file in a folder that is full from the Nth
//                     write that would make a file longer on; prints "rebuilt" or "failed <text>"
//   upgrade-die N / upgrade-full N
//                     opens the item file (of an older layout), killed as rebuild-die N is or in
//                     a folder full as rebuild-full N's; prints "opened" or "failed <text>"
//   rebuild           rebuilds the keys of the item file; prints "rebuilt" or "failed <text>"
//   rebuild-gap       rebuilds the keys of the item file and, once the new file is built and the
//                     item file's write lock let go, prints "ready" and waits for a line before
//                     it goes on
// Each prints "ready" once it reached the state the test waits for, and "done" when it ends well.
#include "core/sqlite/sqlite_driver.h"
#include "support.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sqlite3.h>
#include <string>
#include <unistd.h>

using namespace rec;
using namespace rec::testing;

namespace {

int fail(const Station& s, const char* what) {
    std::cout << "error " << what << ": " << s.lastError().text << " " << s.lastError().driverText
              << std::endl;
    return 1;
}

void ready() {
    std::cout << "ready" << std::endl;
}

int hold(Station& s) {
    if (!s.begin({&categories()}, 2))
        return fail(s, "begin");
    Cursor c(categories());
    if (!s.append(c, category("held")))
        return fail(s, "append");
    ready();
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    s.rollback();
    return 0;
}

// One transaction over both files: a category and `count` items named after it.
int bothFiles(Station& s, const std::vector<const FileDecl*>& order, const std::string& name,
              int firstItem, int count, int lockWait = 10) {
    if (!s.begin(order, lockWait))
        return fail(s, "begin");
    Cursor cat(categories()), itm(items());
    if (!s.append(cat, category(name)))
        return fail(s, "append category");
    for (int i = 0; i < count; ++i)
        if (!s.append(itm, item(firstItem + i, name, std::string(200, 'k'))))
            return fail(s, "append item");
    return 0;
}

int spill(Station& s) {
    if (int rc = bothFiles(s, {&categories(), &items()}, "killed", 100001, 20000); rc != 0)
        return rc;
    ready();
    for (;;)
        ::pause();
}

int loop(Station& s) {
    Cursor cat(categories()), itm(items());
    for (int i = 1;; ++i) {
        if (!s.begin({&categories(), &items()}, 5))
            return fail(s, "begin");
        std::string name = "c" + std::to_string(i);
        if (!s.append(cat, category(name)) || !s.append(itm, item(i, name, std::string(300, 'x'))))
            return fail(s, "append");
        if (!s.commit())
            return fail(s, "commit");
        if (i == 1)
            ready();
    }
}

int order(Station& s, bool categoriesFirst, int rounds, int lockWait, int station) {
    const std::vector<const FileDecl*> files =
        categoriesFirst ? std::vector<const FileDecl*>{&categories(), &items()}
                        : std::vector<const FileDecl*>{&items(), &categories()};
    ready();
    const std::string tag = (categoriesFirst ? "cf" : "if") + std::to_string(station) + "-";
    for (int i = 0; i < rounds; ++i) {
        if (int rc = bothFiles(s, files, tag + std::to_string(i),
                               (categoriesFirst ? 0 : 1000000) + station * 10000 + i, 1, lockWait);
            rc != 0)
            return rc;
        if (!s.commit())
            return fail(s, "commit");
    }
    std::cout << "done" << std::endl;
    return 0;
}

// ---- a VFS that kills this process at one moment of a commit over several files, or holds
// each write lock a while once it has it ----

enum class Moment {
    None,
    SecondFileWritten,
    SuperJournalSynced,
    NthWrite,
    NthChange,
    FullFromNth,
    Gap
};
Moment killAt = Moment::None;
long writesLeft = -1; // NthWrite: writes of the commit still to go through whole; -1 unarmed
long changesLeft = 0; // NthChange: changes before the one that is killed; FullFromNth: writes

// One more change to a file: whether it is the one to be killed at.
bool killedNow() {
    return killAt == Moment::NthChange && --changesLeft == 0;
}
bool slowLocks = false;
bool superJournalOpened = false;
sqlite3_vfs* base = nullptr;

struct KillerFile {
    sqlite3_file file;
    sqlite3_file* real;
    bool secondFile; // the item file, written second: files are locked by name on disk
    bool superJournal;
    int level;  // the lock it holds
    bool wrote; // it held a write lock since it last held none
};

sqlite3_file* realOf(sqlite3_file* f) {
    return reinterpret_cast<KillerFile*>(f)->real;
}

int killerClose(sqlite3_file* f) {
    return realOf(f)->pMethods->xClose(realOf(f));
}
int killerRead(sqlite3_file* f, void* out, int n, sqlite3_int64 at) {
    return realOf(f)->pMethods->xRead(realOf(f), out, n, at);
}
int killerWrite(sqlite3_file* f, const void* data, int n, sqlite3_int64 at) {
    auto* k = reinterpret_cast<KillerFile*>(f);
    if (killAt == Moment::FullFromNth) {
        sqlite3_int64 size = 0;
        if (k->real->pMethods->xFileSize(k->real, &size) == SQLITE_OK && at + n > size &&
            --changesLeft <= 0)
            return SQLITE_FULL; // a full folder: what exists can be overwritten, nothing added
    }
    if (killedNow() ||
        (killAt == Moment::SecondFileWritten && superJournalOpened && k->secondFile) ||
        (killAt == Moment::NthWrite && writesLeft >= 0 && writesLeft-- == 0)) {
        // Half a page reaches the file, then the station dies: a torn write inside the commit.
        k->real->pMethods->xWrite(k->real, data, n / 2, at);
        std::raise(SIGKILL);
    }
    return k->real->pMethods->xWrite(k->real, data, n, at);
}
int killerTruncate(sqlite3_file* f, sqlite3_int64 size) {
    if (killedNow())
        std::raise(SIGKILL);
    return realOf(f)->pMethods->xTruncate(realOf(f), size);
}
int killerSync(sqlite3_file* f, int flags) {
    if (killedNow() ||
        (killAt == Moment::SuperJournalSynced && reinterpret_cast<KillerFile*>(f)->superJournal))
        std::raise(SIGKILL);
    return realOf(f)->pMethods->xSync(realOf(f), flags);
}
int killerFileSize(sqlite3_file* f, sqlite3_int64* size) {
    return realOf(f)->pMethods->xFileSize(realOf(f), size);
}
int killerLock(sqlite3_file* f, int level) {
    const int rc = realOf(f)->pMethods->xLock(realOf(f), level);
    if (rc == SQLITE_OK && level >= SQLITE_LOCK_RESERVED)
        reinterpret_cast<KillerFile*>(f)->wrote = true;
    if (slowLocks && rc == SQLITE_OK && level == SQLITE_LOCK_RESERVED)
        ::usleep(20000);
    return rc;
}
int killerUnlock(sqlite3_file* f, int level) {
    auto* k = reinterpret_cast<KillerFile*>(f);
    const int rc = k->real->pMethods->xUnlock(k->real, level);
    const bool wrote = k->wrote && level == SQLITE_LOCK_NONE;
    if (level == SQLITE_LOCK_NONE)
        k->wrote = false;
    if (killAt == Moment::Gap && k->secondFile && wrote) {
        killAt = Moment::None; // the first write lock on the item file a rebuild lets go
        ready();
        std::string line;
        std::getline(std::cin, line);
    }
    return rc;
}
int killerCheckReservedLock(sqlite3_file* f, int* out) {
    return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out);
}
int killerFileControl(sqlite3_file* f, int op, void* arg) {
    return realOf(f)->pMethods->xFileControl(realOf(f), op, arg);
}
int killerSectorSize(sqlite3_file* f) {
    return realOf(f)->pMethods->xSectorSize(realOf(f));
}
int killerDeviceCharacteristics(sqlite3_file* f) {
    return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f));
}

const sqlite3_io_methods killerMethods = {
    1,
    killerClose,
    killerRead,
    killerWrite,
    killerTruncate,
    killerSync,
    killerFileSize,
    killerLock,
    killerUnlock,
    killerCheckReservedLock,
    killerFileControl,
    killerSectorSize,
    killerDeviceCharacteristics,
};

bool endsWith(const char* name, const char* tail) {
    const std::size_t n = std::strlen(name), t = std::strlen(tail);
    return n >= t && std::strcmp(name + n - t, tail) == 0;
}

int killerOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* k = reinterpret_cast<KillerFile*>(f);
    k->real = reinterpret_cast<sqlite3_file*>(k + 1);
    k->secondFile = name && (flags & SQLITE_OPEN_MAIN_DB) && endsWith(name, "/TSTITM");
    k->superJournal = (flags & SQLITE_OPEN_SUPER_JOURNAL) != 0;
    k->wrote = false;
    if (k->superJournal && (flags & SQLITE_OPEN_CREATE))
        superJournalOpened = true;
    const int rc = base->xOpen(base, name, k->real, flags, outFlags);
    f->pMethods = k->real->pMethods ? &killerMethods : nullptr;
    return rc;
}

int killerDelete(sqlite3_vfs*, const char* name, int syncDir) {
    if (killedNow())
        std::raise(SIGKILL);
    return base->xDelete(base, name, syncDir);
}
int killerAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
    return base->xAccess(base, name, flags, out);
}
int killerFullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return base->xFullPathname(base, name, n, out);
}
int killerRandomness(sqlite3_vfs*, int n, char* out) {
    return base->xRandomness(base, n, out);
}
int killerSleep(sqlite3_vfs*, int micro) {
    return base->xSleep(base, micro);
}
int killerCurrentTime(sqlite3_vfs*, double* now) {
    return base->xCurrentTime(base, now);
}
int killerGetLastError(sqlite3_vfs*, int n, char* out) {
    return base->xGetLastError(base, n, out);
}

// Installed as the default VFS before the station starts, so the station's VFS stands on it.
void installKiller(Moment moment, bool slow = false) {
    static sqlite3_vfs killer;
    base = sqlite3_vfs_find(nullptr);
    killer.iVersion = 1;
    killer.szOsFile = static_cast<int>(sizeof(KillerFile)) + base->szOsFile;
    killer.mxPathname = base->mxPathname;
    killer.zName = "killer";
    killer.xOpen = killerOpen;
    killer.xDelete = killerDelete;
    killer.xAccess = killerAccess;
    killer.xFullPathname = killerFullPathname;
    killer.xRandomness = killerRandomness;
    killer.xSleep = killerSleep;
    killer.xCurrentTime = killerCurrentTime;
    killer.xGetLastError = killerGetLastError;
    sqlite3_vfs_register(&killer, 1);
    killAt = moment;
    slowLocks = slow;
}

int dieInCommit(Station& s) {
    if (int rc = bothFiles(s, {&categories(), &items()}, "killed", 100001, 2000); rc != 0)
        return rc;
    s.commit();
    std::cout << "not killed" << std::endl;
    return 1;
}

int dieAtWrite(Station& s, long n) {
    if (!s.begin({&categories(), &items()}, 10))
        return fail(s, "begin");
    Cursor cat(categories()), itm(items());
    if (!s.append(cat, category("killed")))
        return fail(s, "append category");
    Record r(items());
    if (!s.setStart(itm, Cursor::kRecordOrder))
        return fail(s, "position");
    for (int i = 0; i < 150; ++i) {
        if (!s.next(itm, r))
            return fail(s, "read item");
        must(setMemo(items(), r, "changed"));
        if (!s.rewrite(itm, r))
            return fail(s, "rewrite item");
    }
    for (int i = 0; i < 200; ++i)
        if (!s.append(itm, item(200001 + i, "killed", std::string(300, 'n'))))
            return fail(s, "append item");
    writesLeft = n;
    if (!s.commit())
        return fail(s, "commit");
    std::cout << "not killed" << std::endl;
    return 0;
}

int reserveItem(Station& s, const std::string& command, int number) {
    Cursor itm(items());
    if (!s.reserve(itm, item(number, "")))
        return fail(s, "reserve");
    if (command == "reserve-at-write") {
        std::cout << "not killed" << std::endl;
        return 0;
    }
    if (command == "reserve-save") {
        Record r = item(number, "saved", "saved");
        return s.rewrite(itm, r) ? 0 : fail(s, "rewrite");
    }
    std::cout << "ready " << itm.recordNumber() << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    return 0;
}

int report() {
    Station s{rec::makeSqliteDriver()};
    if (!s.open(categories()) || !s.open(items()))
        return fail(s, "open");
    Cursor cat(categories()), itm(items());
    Record c = category("killed");
    const bool killed = s.getByKey(cat, 0, c);
    std::int64_t count = 0, changed = 0;
    Record r(items());
    if (!s.setStart(itm, Cursor::kRecordOrder))
        return fail(s, "position");
    while (s.next(itm, r)) {
        ++count;
        changed += r.memo == "changed";
    }
    if (s.lastError().kind != ErrorKind::EndOfFile)
        return fail(s, "read");
    std::cout << "killed " << killed << " items " << count << " changed " << changed << std::endl;
    return 0;
}

int openCategories(bool named) {
    Station s{rec::makeSqliteDriver()};
    s.open(categories());
    const Error& e = s.lastError();
    if (named)
        std::cout << e.fileName << ": " << e.driverText << std::endl;
    else
        std::cout << static_cast<int>(e.kind) << " " << e.driverCode << " " << e.driverText
                  << std::endl;
    return 0;
}

} // namespace

// The item file rebuilt or opened by a station whose files fail at one moment (installKiller).
int failingStation(const std::string& command, long n) {
    if (command != "rebuild")
        installKiller(command.ends_with("-full") ? Moment::FullFromNth
                      : command == "rebuild-gap" ? Moment::Gap
                                                 : Moment::NthChange);
    changesLeft = n;
    Station s{rec::makeSqliteDriver()};
    const bool upgrade = command.starts_with("upgrade");
    if (upgrade ? s.open(items()) : s.rebuildKeys(items()))
        std::cout << (upgrade ? "opened" : "rebuilt") << std::endl;
    else
        std::cout << "failed " << s.lastError().text << " " << s.lastError().driverText
                  << std::endl;
    return 0;
}

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    const std::string command = argv[1];
    if (command == "open" || command == "open-named")
        return openCategories(command == "open-named");
    if (command == "report")
        return report();
    if (command.starts_with("rebuild") || command.starts_with("upgrade"))
        return failingStation(command, argc > 2 ? std::atol(argv[2]) : 1);
    if (command == "die-mid-commit")
        installKiller(Moment::SecondFileWritten);
    else if (command == "die-unnamed")
        installKiller(Moment::SuperJournalSynced);
    else if (command == "die-at-write" || command == "reserve-at-write")
        installKiller(Moment::NthWrite);
    else if (command.starts_with("order-"))
        installKiller(Moment::None, true);
    Station s{rec::makeSqliteDriver()};
    createAndOpen(s, categories());
    createAndOpen(s, items());
    if (command == "hold")
        return hold(s);
    if (command == "spill")
        return spill(s);
    if (command == "loop")
        return loop(s);
    if (command == "die-mid-commit" || command == "die-unnamed")
        return dieInCommit(s);
    if (command == "die-at-write")
        return dieAtWrite(s, argc > 2 ? std::atol(argv[2]) : 0);
    if (command == "reserve-at-write") {
        writesLeft = argc > 2 ? std::atol(argv[2]) : 0;
        return reserveItem(s, command, 1000 + int(writesLeft));
    }
    if (command == "reserve-hold" || command == "reserve-save")
        return reserveItem(s, command, argc > 2 ? std::atoi(argv[2]) : 1);
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 100;
    if (command == "order-cat-first" || command == "order-items-first")
        return order(s, command == "order-cat-first", rounds, argc > 3 ? std::atoi(argv[3]) : 10,
                     argc > 4 ? std::atoi(argv[4]) : 0);
    return 2;
}
