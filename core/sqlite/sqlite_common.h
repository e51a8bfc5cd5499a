#pragma once
// What every part of the SQLite driver shares: owning handles, quoting, errors (internal to the
// record-file layer; nothing above the driver includes it).
#include "core/recfile/error.h"

#include <memory>
#include <sqlite3.h>
#include <string>
#include <string_view>

namespace rec::sqlite {

struct StmtDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtDeleter>;

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;

// Resets a statement when a use of it ends, so no read transaction outlives an operation.
class Use {
public:
    explicit Use(sqlite3_stmt* s) : s_(s) {}
    ~Use() {
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

private:
    sqlite3_stmt* s_;
};

// Identifiers come from validated declarations: plain names that need no escaping.
std::string ident(std::string_view identifier);
// Null when the statement does not prepare (the connection's error says why). A kept statement
// is one the caller holds for many uses.
Stmt prepare(sqlite3* db, const std::string& sql, bool kept = false);
Error exec(sqlite3* db, const std::string& sql);

// A failure of the engine: its extended code and its text.
Error storageError(sqlite3* db, std::string detail = {});
Error storageError(int code, std::string text);
// How long an operation on `db` waits for another station's lock before it fails busy. The wait
// tries again every fraction of a millisecond, sooner the longer it has waited, so a waiting
// station takes the lock as soon as it is free rather than losing it to newer waiters (SQLite's
// own handler sleeps up to 100 ms between tries).
void setLockWait(sqlite3* db, int milliseconds);
// While a station begins a transaction: the station file handle through which a wait that has
// gone on a while says so in the folder's lock queue (sqlite_vfs.h); -1 ends that and says it no
// more.
void queueLockWaits(int stationHandle);

// SQLite's verdict that a file is damaged or is no database.
bool isDamage(int rc);

} // namespace rec::sqlite
