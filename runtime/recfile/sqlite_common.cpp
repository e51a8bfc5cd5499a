/*
 * Prepares or directly runs SQL on a connection, and turns SQLite failures into Storage errors
 * that carry the engine's code and text.
 */
#include "runtime/recfile/sqlite_common.h"

namespace rec::sqlite {

std::string ident(std::string_view identifier) {
    return "\"" + std::string(identifier) + "\"";
}

Stmt prepare(sqlite3* db, const std::string& sql, bool kept) {
    sqlite3_stmt* raw = nullptr;
    // With no tail pointer, only the first statement in sql is compiled.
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
    // Code and text describe the connection's latest call, so build the error before using db
    // again.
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
    // Extended codes keep the primary code in the low byte: SQLITE_CORRUPT_INDEX is 779, and 779 &
    // 0xFF = 11, SQLITE_CORRUPT.
    const int primary = rc & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

} // namespace rec::sqlite
