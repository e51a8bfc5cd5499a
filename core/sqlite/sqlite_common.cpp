#include "core/sqlite/sqlite_common.h"

#include "core/sqlite/sqlite_vfs.h"

#include <chrono>
#include <cstdint>
#include <thread>

namespace rec::sqlite {

namespace {

using Clock = std::chrono::steady_clock;

// When the busy wait under way on this thread began: an operation waits for one lock at a time.
thread_local Clock::time_point waitBegan;
// The station file whose lock queue a long wait joins, and the level it has said.
thread_local int queueHandle = -1;
thread_local int queuedLevel = 0;
constexpr auto kLongWait = std::chrono::milliseconds(50);

// How long a wait has gone on, as a level of the queue: the longer, the sooner it is served.
int waitLevel(Clock::duration waited) {
    using namespace std::chrono;
    return waited >= milliseconds(900)   ? 3
           : waited >= milliseconds(300) ? 2
           : waited >= kLongWait         ? 1
                                         : 0;
}

int waitForLock(void* milliseconds, int tries) {
    using namespace std::chrono;
    const Clock::time_point now = Clock::now();
    if (tries == 0)
        waitBegan = now;
    const auto limit = std::chrono::milliseconds(reinterpret_cast<std::intptr_t>(milliseconds));
    if (now - waitBegan >= limit)
        return 0;
    int level = waitLevel(now - waitBegan);
    if (queueHandle >= 0 && level > queuedLevel) {
        sayWaiting(queueHandle, level);
        queuedLevel = level;
    }
    // A station that has waited longer tries alone: a random winner among all waiters let one
    // lose every race for the whole lock wait. This one tries again once it has waited as long
    // (its level rises) or none waits longer.
    while (queueHandle >= 0 && level > 0 && level < kWaitLevels &&
           othersWaiting(queueHandle, level + 1) && Clock::now() - waitBegan < limit &&
           waitLevel(Clock::now() - waitBegan) == level)
        std::this_thread::sleep_for(microseconds(200));
    level = waitLevel(Clock::now() - waitBegan);
    if (queueHandle >= 0 && level > queuedLevel) {
        sayWaiting(queueHandle, level);
        queuedLevel = level;
    }
    std::this_thread::sleep_for(level == 0 ? microseconds(1000) : microseconds(200));
    return 1;
}

} // namespace

void queueLockWaits(int stationHandle) {
    if (stationHandle < 0) {
        if (queuedLevel > 0 && queueHandle >= 0)
            sayWaiting(queueHandle, 0);
        queuedLevel = 0;
        queueHandle = -1;
        return;
    }
    queueHandle = stationHandle;
    queuedLevel = 0;
    // Let the stations that have waited a while go first; after as long, wait among them.
    const Clock::time_point began = Clock::now();
    while (othersWaiting(stationHandle) && Clock::now() - began < kLongWait)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
}

void setLockWait(sqlite3* db, int milliseconds) {
    if (milliseconds <= 0)
        sqlite3_busy_handler(db, nullptr, nullptr);
    else
        sqlite3_busy_handler(db, waitForLock,
                             reinterpret_cast<void*>(static_cast<std::intptr_t>(milliseconds)));
}

std::string ident(std::string_view identifier) {
    return "\"" + std::string(identifier) + "\"";
}

Stmt prepare(sqlite3* db, const std::string& sql, bool kept) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v3(db, sql.c_str(), -1, kept ? SQLITE_PREPARE_PERSISTENT : 0, &raw,
                           nullptr) != SQLITE_OK) {
        sqlite3_finalize(raw);
        return nullptr;
    }
    return Stmt(raw);
}

Error exec(sqlite3* db, const std::string& sql) {
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        return storageError(db);
    return {};
}

Error storageError(sqlite3* db, std::string detail) {
    Error e = makeError(ErrorKind::Storage, std::move(detail));
    e.driverCode = std::to_string(sqlite3_extended_errcode(db));
    e.driverText = sqlite3_errmsg(db);
    return e;
}

Error storageError(int code, std::string text) {
    Error e = makeError(ErrorKind::Storage);
    e.driverCode = std::to_string(code);
    e.driverText = std::move(text);
    return e;
}

bool isDamage(int rc) {
    const int primary = rc & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

} // namespace rec::sqlite
