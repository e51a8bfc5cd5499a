#include "core/sqlite/sqlite_driver.h"

#include "core/recfile/record.h"
#include "core/sqlite/sqlite_common.h"
#include "core/sqlite/sqlite_find.h"
#include "core/sqlite/sqlite_layout.h"
#include "core/sqlite/sqlite_vfs.h"
#include "core/values/text.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <tuple>
#include <unistd.h>
#include <unordered_map>

namespace rec {

namespace {

using namespace sqlite;
namespace fs = std::filesystem;

constexpr std::int64_t kLowest = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kHighest = std::numeric_limits<std::int64_t>::max();
// Above every valid UTF-8 text under NOCASE: 0xFF never occurs in UTF-8.
const std::string kHighText = "\xFF";

struct CacheOverride {
    std::mutex mutex;
    std::optional<PageCache> cache;
};

CacheOverride& cacheOverride() {
    static CacheOverride instance;
    return instance;
}

PageCache pageCache() {
    std::lock_guard lock(cacheOverride().mutex);
    return cacheOverride().cache.value_or(kPageCache);
}

// A lock wait that ran out.
bool isBusy(const Error& e) {
    return e.kind == ErrorKind::Storage && (std::atoi(e.driverCode.c_str()) & 0xFF) == SQLITE_BUSY;
}

Error fromResult(sqlite3* db, int rc) {
    if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY) {
        Error e = makeError(ErrorKind::DuplicateKey);
        e.driverCode = std::to_string(rc);
        e.driverText = sqlite3_errmsg(db);
        return e;
    }
    return storageError(db);
}

// One integer a query gives; `fallback` when it gives none.
std::int64_t intOf(sqlite3* db, const std::string& sql, std::int64_t fallback) {
    Stmt s = prepare(db, sql);
    return s && sqlite3_step(s.get()) == SQLITE_ROW ? sqlite3_column_int64(s.get(), 0) : fallback;
}

// Whether the file attached as `schema` is one of ours of an older layout.
bool olderLayout(sqlite3* db, const std::string& schema) {
    const std::int64_t version = intOf(db, "PRAGMA " + ident(schema) + ".user_version", -1);
    return version >= 1 && version < kLayoutVersion &&
           intOf(db, "PRAGMA " + ident(schema) + ".application_id", 0) == kApplicationId;
}

void bindValue(sqlite3_stmt* s, int index, const Value& v) {
    if (const auto* i = std::get_if<std::int64_t>(&v))
        sqlite3_bind_int64(s, index, *i);
    else {
        const std::string& t = std::get<std::string>(v);
        sqlite3_bind_text(s, index, t.data(), static_cast<int>(t.size()), SQLITE_STATIC);
    }
}

void assignText(sqlite3_stmt* s, int col, std::string& out) {
    // The stored bytes as they are (UTF-8 in every file): asked for as text, SQLite would first
    // copy them to end them in a NUL.
    const auto* text = static_cast<const char*>(sqlite3_column_blob(s, col));
    const auto size = static_cast<std::size_t>(sqlite3_column_bytes(s, col));
    if (text)
        out.assign(text, size);
    else
        out.clear();
}

// The memo, column `column` after the fields, when the read asked for it; none otherwise.
void readMemo(sqlite3_stmt* s, int column, const FileDecl& decl, bool withMemo,
              std::optional<std::string>& memo) {
    if (withMemo && decl.memo) {
        if (!memo)
            memo.emplace();
        assignText(s, column, *memo);
    } else {
        memo.reset();
    }
}

// A value read that its declaration does not allow (stored by a tool that bypassed the CHECKs):
// what the read meets is an invalid file, named by record and field.
Error breach(std::string text) {
    return makeError(ErrorKind::InvalidFile, std::move(text));
}

// Reads the current result row of a statement selecting columnList() into `row`, reusing its
// storage.
Error readRow(sqlite3_stmt* s, const FileDecl& decl, bool withMemo, Row& row) {
    row.recordNumber = sqlite3_column_int64(s, 0);
    row.values.resize(decl.fields.size());
    for (std::size_t i = 0; i < decl.fields.size(); ++i) {
        const FieldDecl& field = decl.fields[i];
        const int col = static_cast<int>(i) + 1;
        if (isText(field)) {
            if (!std::holds_alternative<std::string>(row.values[i]))
                row.values[i] = std::string();
            assignText(s, col, std::get<std::string>(row.values[i]));
            if (std::get<std::string>(row.values[i]).size() > field.size)
                return breach(breachOf(row.recordNumber, field, row.values[i]));
        } else {
            row.values[i] = sqlite3_column_int64(s, col);
            if (!fitsNumber(field, std::get<std::int64_t>(row.values[i])))
                return breach(breachOf(row.recordNumber, field, row.values[i]));
        }
    }
    readMemo(s, static_cast<int>(decl.fields.size()) + 1, decl, withMemo, row.memo);
    if (row.memo && !fitsMemo(*decl.memo, *row.memo))
        return breach(memoBreachOf(row.recordNumber, *decl.memo, *row.memo));
    return {};
}

// The same row straight into record form: each stored value goes into its field's bytes once,
// and the key's value (field `keyColumn`, -1 for none) is kept as stored. The statement selects
// columnList(decl, withMemo, fields); the bytes of the fields it leaves out are not touched.
Error readRecord(sqlite3_stmt* s, const FileDecl& decl, bool withMemo, int keyColumn,
                 FieldSet fields, ScannedRecord& out) {
    out.recordNumber = sqlite3_column_int64(s, 0);
    out.bytes.resize(decl.recordLength);
    const std::span<std::uint8_t> bytes(out.bytes);
    int col = 1;
    for (std::size_t i = 0; i < decl.fields.size(); ++i) {
        if (!holds(fields, i))
            continue;
        const FieldDecl& field = decl.fields[i];
        const bool isKey = static_cast<int>(i) == keyColumn;
        // One look at the column gives both its bytes and their count (the connection serves
        // one chain at a time, so the value needs no protection).
        sqlite3_value* value = sqlite3_column_value(s, col++);
        if (isText(field)) {
            const auto* text = static_cast<const char*>(sqlite3_value_blob(value));
            const std::string_view stored(
                text ? text : "", text ? static_cast<std::size_t>(sqlite3_value_bytes(value)) : 0);
            if (stored.size() > field.size)
                return breach(breachOf(out.recordNumber, field, std::string(stored)));
            storeText(field, stored, bytes);
            if (isKey) {
                if (!std::holds_alternative<std::string>(out.key))
                    out.key = std::string();
                std::get<std::string>(out.key).assign(stored);
            }
        } else {
            const std::int64_t number = sqlite3_value_int64(value);
            if (!fitsNumber(field, number))
                return breach(breachOf(out.recordNumber, field, number));
            storeNumber(field, number, bytes);
            if (isKey)
                out.key = number;
        }
    }
    if (keyColumn < 0)
        out.key = std::int64_t{0};
    readMemo(s, col, decl, withMemo, out.memo);
    if (out.memo && !fitsMemo(*decl.memo, *out.memo))
        return breach(memoBreachOf(out.recordNumber, *decl.memo, *out.memo));
    return {};
}

// What keeps this process from writing `path` (a file or a folder), in the system's words;
// empty when nothing does.
std::string writeProblem(const std::string& path) {
    if (::access(path.c_str(), W_OK) == 0)
        return {};
    return std::strerror(errno);
}

// Statement slots of one file.
enum Slot : int {
    FetchBare,
    FetchMemo,
    Insert,
    UpdateBare,
    UpdateMemo,
    Delete,
    Count,
    LockProbe,
    ForgetWords, // a record's entry in the find index
    IndexWords,  // made again from the record as stored
    ForgetShort, // its entry in the index of short texts, before ForgetWords
    IndexShort,  // made again, after IndexWords
    PerKey = 16, // + (key + 1) * 16 + variant; key -1 is record-number order
};

// Per key, the scans are variants 0..11: bit 0 backward, bit 1 with the memo, and from bit 2 on
// the form. Every read after a position seeks on both the key and the record number, so a page
// costs the same however deep inside one key value it starts.
enum ScanForm : int {
    EqualAfter = 0, // the rest of the position's key value: k = ?1 AND RECNO > ?2 (< backward)
    Beyond = 1,     // the key values after it: k > ?1 (< backward)
    FromValue = 2,  // from a key value on, every record number: k >= ?1 (<= backward)
};
constexpr int kEqualVariant = 12;   // + 1 with the memo: the first record of one key value
constexpr int kDuplicateProbe = 14; // another record of one key value

int perKey(int key, int variant) {
    return PerKey + (key + 1) * 16 + variant;
}

int scanVariant(ScanForm form, bool backward, bool withMemo) {
    return form * 4 + (withMemo ? 2 : 0) + (backward ? 1 : 0);
}

std::string scanSql(const FileDecl& decl, const std::string& table, int key, int variant,
                    FieldSet fields = kAllFields) {
    const bool backward = variant & 1;
    const std::string cols = columnList(decl, variant & 2, fields);
    const char* more = backward ? " < " : " > ";
    if (key < 0) // record-number order has the one form
        return "SELECT " + cols + " FROM " + table + " WHERE RECNO" + more + "?2 ORDER BY RECNO" +
               (backward ? " DESC" : "") + " LIMIT ?3";
    const std::string k = ident(columnName(decl.keyField(static_cast<std::size_t>(key)).name));
    const std::string byKey = backward ? k + " DESC, RECNO DESC" : k + ", RECNO";
    switch (static_cast<ScanForm>(variant / 4)) {
    case EqualAfter:
        return "SELECT " + cols + " FROM " + table + " WHERE " + k + " = ?1 AND RECNO" + more +
               "?2 ORDER BY RECNO" + (backward ? " DESC" : "") + " LIMIT ?3";
    case Beyond:
        return "SELECT " + cols + " FROM " + table + " WHERE " + k + more + "?1 ORDER BY " + byKey +
               " LIMIT ?3";
    case FromValue:
        return "SELECT " + cols + " FROM " + table + " WHERE " + k + (backward ? " <= " : " >= ") +
               "?1 ORDER BY " + byKey + " LIMIT ?3";
    }
    return {};
}

std::string sqlFor(const FileDecl& decl, const std::string& table, int slot) {
    const bool memo = decl.memo.has_value();
    switch (slot) {
    case FetchBare:
    case FetchMemo:
        return "SELECT " + columnList(decl, slot == FetchMemo) + " FROM " + table +
               " WHERE RECNO = ?1";
    case Insert: {
        std::string cols, params;
        const std::size_t n = decl.fields.size() + (memo ? 1 : 0);
        for (std::size_t i = 0; i < n; ++i) {
            cols +=
                std::string(i ? ", " : "") +
                ident(columnName(i < decl.fields.size() ? decl.fields[i].name : decl.memo->name));
            params += std::string(i ? ", " : "") + "?" + std::to_string(i + 1);
        }
        // The record number last: none (NULL) lets the file give the next one.
        return "INSERT INTO " + table + " (" + cols + ", RECNO) VALUES (" + params + ", ?" +
               std::to_string(n + 1) + ")";
    }
    case UpdateBare:
    case UpdateMemo: {
        std::string sets;
        const std::size_t n = decl.fields.size() + (slot == UpdateMemo && memo ? 1 : 0);
        for (std::size_t i = 0; i < n; ++i)
            sets +=
                std::string(i ? ", " : "") +
                ident(columnName(i < decl.fields.size() ? decl.fields[i].name : decl.memo->name)) +
                " = ?" + std::to_string(i + 1);
        return "UPDATE " + table + " SET " + sets + " WHERE RECNO = ?" + std::to_string(n + 1);
    }
    case Delete:
        return "DELETE FROM " + table + " WHERE RECNO = ?1";
    case Count:
        return "SELECT count(*) FROM " + table;
    case LockProbe:
        // Writes nothing, but takes the file's write lock for the transaction.
        return "DELETE FROM " + table + " WHERE RECNO IS NULL";
    case ForgetWords:
        return forgetWordsSql(decl);
    case IndexWords:
        return indexWordsSql(decl);
    case ForgetShort:
        return forgetShortSql(decl);
    case IndexShort:
        return indexShortSql(decl);
    default:
        break;
    }
    const int key = (slot - PerKey) / 16 - 1;
    const int variant = (slot - PerKey) % 16;
    if (variant < kEqualVariant)
        return scanSql(decl, table, key, variant);
    const std::string k = ident(columnName(decl.keyField(static_cast<std::size_t>(key)).name));
    if (variant < kDuplicateProbe)
        return "SELECT " + columnList(decl, variant == kEqualVariant + 1) + " FROM " + table +
               " WHERE " + k + " = ?1 ORDER BY RECNO LIMIT 1";
    return "SELECT RECNO FROM " + table + " WHERE " + k + " = ?1 AND RECNO <> ?2 LIMIT 1";
}

// What a scan request asks, as its statements need it.
struct ScanShape {
    bool backward, memo;
    int key;
    bool keyed, text; // in a key's order; a key of text
    int keyColumn;    // the key's field, -1 in record-number order
    static ScanShape of(const FileDecl& decl, const ScanRequest& request) {
        const bool keyed = request.key >= 0;
        return {request.direction == Direction::Backward,
                request.withMemo && decl.memo.has_value(),
                request.key,
                keyed,
                keyed && isText(decl.keyField(static_cast<std::size_t>(request.key))),
                keyed ? decl.fieldIndex(decl.keys[static_cast<std::size_t>(request.key)].field)
                      : -1};
    }
};

// The variants that exist for a key (record-number order: its four scans).
std::vector<int> variantsOf(int key) {
    std::vector<int> out;
    const int last = key < 0 ? 4 : kDuplicateProbe + 1;
    for (int variant = 0; variant < last; ++variant)
        out.push_back(variant);
    return out;
}

class SqliteDriver final : public Driver {
public:
    ~SqliteDriver() override {
        if (!loading_.empty())
            (void)rollback(); // a load never committed leaves nothing
        files_.clear();
        reader_.reset();
        db_.reset();
    }

    std::string name() const override { return "SQLite"; }

    Error open(const FileDecl& decl) override;
    Error close(const FileDecl& decl) override;
    bool isOpen(const FileDecl& decl) const override { return files_.count(decl.label) != 0; }
    Error create(const FileDecl& decl) override;
    Error rebuildKeys(const FileDecl& decl) override;
    Error scan(const FileDecl& decl, const ScanRequest& request,
               std::vector<ScannedRecord>& out) override;
    bool finds() const override { return true; }
    Error fetch(const FileDecl& decl, std::int64_t recordNumber, bool withMemo, Row& out) override;
    Error findEqual(const FileDecl& decl, int key, const Value& value, bool withMemo,
                    Row& out) override;
    Error count(const FileDecl& decl, std::int64_t& out) override;
    Error findDuplicate(const FileDecl& decl, const Row& row, std::int64_t exclude,
                        int& key) override;
    Error insert(const FileDecl& decl, const Row& row, std::int64_t& recordNumber) override;
    Error update(const FileDecl& decl, const Row& row) override;
    Error remove(const FileDecl& decl, std::int64_t recordNumber) override;
    Error readBlob(const FileDecl& decl, std::int64_t recordNumber, std::size_t blob,
                   std::string& out) override;
    Error writeBlob(const FileDecl& decl, std::int64_t recordNumber, std::size_t blob,
                    std::string_view bytes) override;
    Error beginReserving(const FileDecl& decl) override;
    Error reserve(const FileDecl& decl, const Row& row, std::int64_t& recordNumber) override;
    void endReserving() override;
    void setReferenceCheck(ReferenceCheck check) override { referenced_ = std::move(check); }
    Error begin(const std::vector<const FileDecl*>& files, int lockWaitSeconds) override;
    // The files in the one order every station locks them in: by name on disk, each once.
    Error lockOrder(const std::vector<const FileDecl*>& files,
                    std::vector<const FileDecl*>& ordered) const;
    Error commit() override;
    Error rollback() override;
    bool inTransaction() const override { return inTransaction_; }
    Error snapshot(const std::vector<const FileDecl*>& files, const SnapshotSink& take) override;
    Error readAll(const FileDecl& decl, const RowSink& each) override;
    Error beginLoad(const std::vector<const FileDecl*>& files) override;
    Error load(const FileDecl& decl, std::int64_t nextNumber, const RowFeed& feed) override;
    void setDefaultLockWait(int seconds) override;
    std::string option(const FileDecl& decl, std::string_view text) override;

private:
    // The station's two connections: the one every write and transaction goes through, and the
    // one that reads, while a transaction runs, the files it does not hold, so that such a read
    // holds its file no longer than itself.
    enum Connection : std::size_t { Main, Reader };

    struct File {
        std::string table; // "label"."label"
        std::array<std::unordered_map<int, Stmt>, 2> statements;
        // Scans of some of the fields, by slot and field set (a browse asks for one set).
        std::array<std::map<std::pair<int, FieldSet>, Stmt>, 2> partScans;
        bool onReader = false;
    };

    // A use of one file on one connection: its statements come from there.
    struct Access {
        File* file = nullptr;
        sqlite3* db = nullptr;
        Connection connection = Main;
        sqlite3_stmt* statement(const FileDecl& decl, int slot) const;
        // A scan slot selecting only `fields` (every field: the slot's own statement).
        sqlite3_stmt* scanStatement(const FileDecl& decl, int slot, FieldSet fields) const;
    };

    std::string nextNumber(const FileDecl& decl, std::string_view text);
    // The files a load made, closed and removed (it was not committed).
    void removeLoaded();
    Error folderReady();
    Error connect();
    Error openStation(Db& out) const;
    Error attachReservations(bool create);
    void sweepReservations(const FileDecl& decl);
    Error holdEveryFile();
    Error removeReserved(const FileDecl& decl, std::int64_t recordNumber);
    void sweepLeftovers(const FileDecl& decl);
    Error openConnection(const char* uri, Db& out) const;
    Error ownConnection(const FileDecl& decl, const char* mode, Db& out);
    Error upgrade(const FileDecl& decl, const std::string& path);
    Error buildBeside(const FileDecl& decl, const LayoutCheck& old, sqlite3* oldDb, Db& fresh);
    Error replaceWith(const FileDecl& decl, sqlite3* oldDb, sqlite3* fresh, const std::string& path,
                      std::uint32_t counter);
    void sweepSuperJournals();
    Error attach(sqlite3* db, const FileDecl& decl);
    Error detach(sqlite3* db, const std::string& schema);
    Error checkFile(const FileDecl& decl, const std::string& path);
    Error pathState(const FileDecl& decl, const std::string& path) const;
    Error readAccess(const FileDecl& decl, Access& out);
    Error writeAccess(const FileDecl& decl, Access& out);
    Error failure(const FileDecl& decl, sqlite3* db) const;
    Error scanMatching(const FileDecl& decl, const ScanRequest& request, Access& access,
                       std::vector<ScannedRecord>& out);
    Error scanMatching(const FileDecl& decl, const ScanRequest& request, Access& access,
                       const FindHits::Made& made, std::vector<ScannedRecord>& out);
    Error collect(const FileDecl& decl, sqlite3* db, sqlite3_stmt* s, bool withMemo, int keyColumn,
                  FieldSet fields, std::vector<ScannedRecord>& out, std::size_t& n) const;
    Error stepRow(const FileDecl& decl, sqlite3* db, sqlite3_stmt* s, bool withMemo,
                  Row& out) const;
    Error bindRow(sqlite3_stmt* s, const FileDecl& decl, const Row& row, bool withMemo) const;
    // A write of one record with the find index kept in step: `write` runs the record's own
    // statement; then its entry in the index is dropped (`forget`) and made again (`index`), in
    // one transaction with it (its own when the caller runs none).
    Error writeWithWords(const FileDecl& decl, Access& access, bool forget, bool index,
                         std::int64_t recordNumber,
                         const std::function<Error(std::int64_t&)>& write);
    // Under "FINDWORDS=later" (for the rest of the transaction): the records written whose
    // entries in the find index are made once, in one pass before the commit.
    Error writeWordsLater();
    void applyLockWait(int seconds) { setLockWait(db_.get(), seconds * 1000); }
    // The page cache of one attached file. It lasts across read transactions while no other
    // station changes the file (SQLite checks the file's change counter at each one).
    Error setCache(const FileDecl& decl, const PageCache& cache) {
        const std::string schema = "PRAGMA " + ident(decl.label);
        Error e = exec(db_.get(), schema + ".cache_size=-" + std::to_string(cache.cacheKiB));
        const long long mmap =
            cache.mmapBytes > 0 && !onNetworkFileSystem(vfs_->folder()) ? cache.mmapBytes : 0;
        if (e.ok())
            e = exec(db_.get(), schema + ".mmap_size=" + std::to_string(mmap));
        return e;
    }
    Error notOpen(const FileDecl& decl) const {
        return makeError(ErrorKind::Other, decl.label + " is not open");
    }

    // Declared first, so every connection is closed before the folder's VFS goes.
    std::unique_ptr<FolderVfs> vfs_;
    Db db_;
    Db reader_;
    std::map<std::string, File, std::less<>> files_;
    std::set<std::string, std::less<>> transactionFiles_; // labels
    // FINDWORDS=later: per file, the record numbers whose words wait for the commit.
    std::map<const FileDecl*, std::set<std::int64_t>> laterWords_;
    bool inTransaction_ = false;
    int defaultLockWait_ = 5;
    int stationHandle_ = -1; // the station file as this process holds it (sqlite_vfs.h)
    int place_ = -1;         // this process's place among the folder's stations
    bool reservationsAttached_ = false;
    std::string reserving_;                // the label of the file a reservation holds
    std::vector<const FileDecl*> loading_; // the files a load's transaction fills
    ReferenceCheck referenced_;
    FindHits hits_; // the matches of narrowed scans, per connection
};

sqlite3_stmt* SqliteDriver::Access::statement(const FileDecl& decl, int slot) const {
    auto& statements = file->statements[connection];
    auto it = statements.find(slot);
    if (it != statements.end())
        return it->second.get();
    Stmt made = prepare(db, sqlFor(decl, file->table, slot), true);
    return made ? statements.emplace(slot, std::move(made)).first->second.get() : nullptr;
}

sqlite3_stmt* SqliteDriver::Access::scanStatement(const FileDecl& decl, int slot,
                                                  FieldSet fields) const {
    fields &= allOf(decl.fields.size());
    if (fields == allOf(decl.fields.size()))
        return statement(decl, slot);
    auto& statements = file->partScans[connection];
    const auto key = std::make_pair(slot, fields);
    if (auto it = statements.find(key); it != statements.end())
        return it->second.get();
    Stmt made = prepare(
        db, scanSql(decl, file->table, (slot - PerKey) / 16 - 1, (slot - PerKey) % 16, fields),
        true);
    return made ? statements.emplace(key, std::move(made)).first->second.get() : nullptr;
}

// The catalogue folder is the working directory of the station's first use of it.
Error SqliteDriver::folderReady() {
    if (vfs_)
        return {};
    std::error_code ec;
    const fs::path folder = fs::current_path(ec);
    if (ec)
        return storageError(SQLITE_CANTOPEN, "the working directory: " + ec.message());
    vfs_ = std::make_unique<FolderVfs>(folder.string());
    return {};
}

Error SqliteDriver::openConnection(const char* uri, Db& out) const {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(uri, &raw,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI |
                                       SQLITE_OPEN_NOMUTEX,
                                   vfs_->name());
    out.reset(raw);
    if (rc != SQLITE_OK) {
        // Name what stands in the way when it is the folder.
        const std::string problem = writeProblem(vfs_->folder());
        Error e = raw ? storageError(raw) : storageError(rc, sqlite3_errstr(rc));
        if (!problem.empty())
            e.driverText += ": the folder " + vfs_->folder() + " cannot be written: " + problem;
        return e;
    }
    sqlite3_extended_result_codes(raw, 1);
    setLockWait(raw, defaultLockWait_ * 1000);
    registerFindFunctions(raw);
    return {};
}

// A failure of the station file, named as such.
Error stationError(Error e) {
    e.fileName = kStationFileName;
    return e;
}

Error stationError(const std::string& text) {
    return stationError(storageError(SQLITE_CANTOPEN, std::string(kStationFileName) + " " + text));
}

// The station file in rollback-journal mode, its schema read: a damaged file fails here.
Error SqliteDriver::openStation(Db& out) const {
    Db db;
    Error e = openConnection(kStationFileName, db);
    if (e.ok())
        e = exec(db.get(), "PRAGMA main.journal_mode=DELETE");
    if (e.ok())
        e = exec(db.get(), "SELECT count(*) FROM main.sqlite_schema");
    if (e.ok())
        out = std::move(db);
    return e;
}

// The station file holds nothing but the folder's locks, so it can be made again whenever no
// other station is at work in the folder: a folder in its place goes when it is empty, a damaged
// file becomes an empty one. Every failure names the station file, not the data file asked for.
Error SqliteDriver::connect() {
    if (db_)
        return {};
    if (Error e = folderReady(); !e.ok())
        return e;
    const std::string path = vfs_->pathOf(kStationFileName);
    std::error_code ec;
    if (fs::is_directory(fs::symlink_status(path, ec)) && !fs::remove(path, ec))
        return stationError("is a folder, not the station file" +
                            (ec ? ": " + ec.message() : std::string()));
    std::string why;
    const int handle = stationFileHandle(path, why);
    if (handle < 0 && !why.empty())
        return stationError("cannot be opened: " + why);
    Db db;
    Error e = openStation(db);
    const bool damaged = !e.ok() && isDamage(std::atoi(e.driverCode.c_str()));
    if (damaged && handle >= 0 && !stationFileHeld(handle) && ::ftruncate(handle, 0) == 0)
        e = openStation(db);
    else if (damaged)
        return stationError("is damaged (" + e.driverText +
                            ") and another station is at work in the folder");
    if (!e.ok())
        return stationError(std::move(e));
    db_ = std::move(db);
    if (handle >= 0) {
        holdStationFile(handle);
        stationHandle_ = handle;
        place_ = stationPlace(handle);
    }
    sweepSuperJournals();
    return {};
}

// ---- reserved records ----
//
// The file BRD.RSV notes every reserved record: the file's label, its record number, the place of
// the station that reserved it and what it held then. The record and its note are written in one
// transaction, BRD.RSV locked first (by name, as every transaction locks), and nothing else
// writes BRD.RSV, so no station waits on another in a circle for it. A station gone (its place
// free) leaves notes that whoever opens the file next takes away, with the records that still
// hold what was reserved (a record the form saved is kept, and so is one a record refers to).

constexpr const char* kReservationsFile = "BRD.RSV";
constexpr const char* kReservations = "BrdRsv.Reserved";

// What a row holds, as one text: equal rows, equal texts.
std::string contentOf(const Row& row) {
    std::string out;
    for (const Value& v : row.values) {
        if (const auto* i = std::get_if<std::int64_t>(&v))
            out += "i" + std::to_string(*i);
        else
            out += "t" + std::to_string(std::get<std::string>(v).size()) + ":" +
                   std::get<std::string>(v);
        out += ';';
    }
    const std::string memo = row.memo.value_or(std::string());
    return out + "m" + std::to_string(memo.size()) + ":" + memo;
}

// The records this process reserved, by station file handle, label and record number: a note of
// this process's place that is not among them was left by a station that had the place before.
std::set<std::tuple<int, std::string, std::int64_t>>& ownReservations() {
    static std::set<std::tuple<int, std::string, std::int64_t>> reserved;
    return reserved;
}

Error SqliteDriver::attachReservations(bool create) {
    if (reservationsAttached_)
        return {};
    Stmt attach = prepare(db_.get(), "ATTACH DATABASE ?1 AS BrdRsv");
    if (!attach)
        return storageError(db_.get());
    const std::string uri =
        std::string("file:") + kReservationsFile + (create ? "?mode=rwc" : "?mode=rw");
    sqlite3_bind_text(attach.get(), 1, uri.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(attach.get()) != SQLITE_DONE)
        return storageError(db_.get());
    reservationsAttached_ = true;
    Error e = exec(db_.get(), "PRAGMA BrdRsv.journal_mode=DELETE");
    if (e.ok())
        e = exec(db_.get(), std::string("CREATE TABLE IF NOT EXISTS ") + kReservations +
                                " (file TEXT NOT NULL, recno INTEGER NOT NULL, place INTEGER NOT "
                                "NULL, content BLOB NOT NULL, PRIMARY KEY (file, recno))");
    if (!e.ok()) {
        detach(db_.get(), "BrdRsv");
        reservationsAttached_ = false;
    }
    return e;
}

// Inside a transaction, or without a place to name it by, a reservation is an ordinary record.
Error SqliteDriver::beginReserving(const FileDecl& decl) {
    if (inTransaction_ || !reserving_.empty() || place_ < 0 || !isOpen(decl))
        return {};
    // Where BRD.RSV cannot be written, the form still gets its record.
    if (!attachReservations(true).ok())
        return {};
    queueLockWaits(stationHandle_);
    Error e = exec(db_.get(), "BEGIN");
    if (e.ok())
        e = exec(db_.get(), "SELECT count(*) FROM main.sqlite_schema");
    if (e.ok())
        e = exec(db_.get(), std::string("DELETE FROM ") + kReservations + " WHERE recno IS NULL");
    if (e.ok()) {
        Access access{&files_.find(decl.label)->second, db_.get(), Main};
        if (sqlite3_stmt* s = access.statement(decl, LockProbe); !s) {
            e = storageError(db_.get());
        } else {
            Use use(s);
            if (sqlite3_step(s) != SQLITE_DONE)
                e = failure(decl, db_.get());
        }
    }
    queueLockWaits(-1);
    if (!e.ok()) {
        exec(db_.get(), "ROLLBACK");
        return e;
    }
    reserving_ = decl.label;
    return {};
}

void SqliteDriver::endReserving() {
    if (!reserving_.empty())
        exec(db_.get(), "ROLLBACK");
    reserving_.clear();
}

Error SqliteDriver::reserve(const FileDecl& decl, const Row& row, std::int64_t& recordNumber) {
    if (reserving_.empty())
        if (Error e = beginReserving(decl); !e.ok())
            return e;
    if (reserving_ != decl.label) {
        endReserving();
        return insert(decl, row, recordNumber);
    }
    reserving_.clear();
    Error e = insert(decl, row, recordNumber);
    if (e.ok()) {
        Stmt note = prepare(db_.get(), std::string("INSERT INTO ") + kReservations +
                                           " VALUES (?1, ?2, ?3, ?4)");
        const std::string content = contentOf(row);
        if (note) {
            sqlite3_bind_text(note.get(), 1, decl.label.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(note.get(), 2, recordNumber);
            sqlite3_bind_int(note.get(), 3, place_);
            sqlite3_bind_blob(note.get(), 4, content.data(), static_cast<int>(content.size()),
                              SQLITE_TRANSIENT);
        }
        if (!note || sqlite3_step(note.get()) != SQLITE_DONE)
            e = storageError(db_.get());
    }
    if (e.ok())
        e = exec(db_.get(), "COMMIT");
    if (!e.ok()) {
        exec(db_.get(), "ROLLBACK");
        return e;
    }
    ownReservations().emplace(stationHandle_, decl.label, recordNumber);
    return {};
}

// Takes away what stations that are gone reserved in this file and left. Any failure (another
// station holds the file) leaves it to the next opener.
void SqliteDriver::sweepReservations(const FileDecl& decl) {
    if (place_ < 0 || !fs::exists(vfs_->pathOf(kReservationsFile)) ||
        !attachReservations(false).ok())
        return;
    struct Left {
        std::int64_t recno;
        std::string content;
    };
    std::vector<Left> left;
    const auto noted = [&](const char* sql, std::int64_t recno) {
        Stmt s = prepare(db_.get(), std::string(sql));
        if (s) {
            sqlite3_bind_text(s.get(), 1, decl.label.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(s.get(), 2, recno);
        }
        return s;
    };
    {
        Stmt s = noted("SELECT recno, place, content FROM BrdRsv.Reserved WHERE file = ?1", 0);
        while (s && sqlite3_step(s.get()) == SQLITE_ROW) {
            const std::int64_t recno = sqlite3_column_int64(s.get(), 0);
            const int place = sqlite3_column_int(s.get(), 1);
            const bool gone = place == place_
                                  ? !ownReservations().contains({stationHandle_, decl.label, recno})
                                  : !placeHeld(stationHandle_, place);
            if (gone)
                left.push_back(
                    {recno,
                     std::string(static_cast<const char*>(sqlite3_column_blob(s.get(), 2)),
                                 static_cast<std::size_t>(sqlite3_column_bytes(s.get(), 2)))});
        }
    }
    if (left.empty())
        return;
    setLockWait(db_.get(), 1000);
    Error e = exec(db_.get(), "BEGIN");
    if (e.ok())
        e = exec(db_.get(), "SELECT count(*) FROM main.sqlite_schema");
    if (e.ok())
        e = exec(db_.get(), std::string("DELETE FROM ") + kReservations + " WHERE recno IS NULL");
    if (e.ok())
        e = holdEveryFile();
    for (const Left& l : left) {
        if (!e.ok())
            break;
        Row stored;
        const Error read = fetch(decl, l.recno, true, stored);
        if (!read.ok() && read.kind != ErrorKind::NoRecord) {
            e = read;
            break;
        }
        // Still as reserved: it goes unless another station has meanwhile made a record refer
        // to it (a blank vendor picked for an item); left to a later opener while that cannot
        // be told. Removed by its form or saved by it: only the note goes.
        const bool untouched = read.ok() && contentOf(stored) == l.content;
        std::optional<bool> referenced = false;
        if (untouched && referenced_)
            referenced = referenced_(*this, decl, stored);
        if (!referenced)
            continue;
        // Another opener may have taken it away meanwhile: each goes once.
        Stmt note = noted("DELETE FROM BrdRsv.Reserved WHERE file = ?1 AND recno = ?2", l.recno);
        if (!note || sqlite3_step(note.get()) != SQLITE_DONE) {
            e = storageError(db_.get());
            break;
        }
        if (sqlite3_changes(db_.get()) != 0 && untouched && !*referenced)
            e = remove(decl, l.recno);
    }
    exec(db_.get(), e.ok() ? "COMMIT" : "ROLLBACK");
    applyLockWait(defaultLockWait_);
}

// The write lock of every open file, in the one order of the transactions: while the reference
// check reads, no other station can commit a record that refers to what it is about to take
// away (its check that the parent is on file came before, or comes after the removal).
Error SqliteDriver::holdEveryFile() {
    std::vector<const File*> files;
    for (const auto& [label, file] : files_)
        files.push_back(&file);
    std::sort(files.begin(), files.end(),
              [](const File* a, const File* b) { return rt::fold(a->table) < rt::fold(b->table); });
    for (const File* file : files)
        if (Error e = exec(db_.get(), "DELETE FROM " + file->table + " WHERE RECNO IS NULL");
            !e.ok())
            return e;
    return {};
}

// A record this station reserved that another station has meanwhile made a record refer to (a
// blank vendor picked for an item) stays, as an ordinary one: asked and removed in one
// transaction. While that cannot be told, it goes as any record does.
Error SqliteDriver::removeReserved(const FileDecl& decl, std::int64_t recordNumber) {
    const auto own = std::make_tuple(stationHandle_, decl.label, recordNumber);
    Error e = exec(db_.get(), "BEGIN");
    if (e.ok())
        e = exec(db_.get(), "SELECT count(*) FROM main.sqlite_schema");
    if (e.ok())
        e = holdEveryFile();
    Row stored;
    if (e.ok())
        e = fetch(decl, recordNumber, false, stored);
    if (e.ok()) {
        ownReservations().erase(own); // its note is the sweep's now
        if (!referenced_(*this, decl, stored).value_or(false))
            e = remove(decl, recordNumber);
    }
    if (e.ok())
        e = exec(db_.get(), "COMMIT");
    if (!e.ok()) {
        exec(db_.get(), "ROLLBACK");
        ownReservations().insert(own);
    }
    return e;
}

// Every multi-file transaction holds the station file's read lock from its start to its end
// (begin()), so a station that gets the station file's exclusive lock knows that no commit is
// under way: a super-journal no journal names is then one a killed station left behind.
void SqliteDriver::sweepSuperJournals() {
    setLockWait(db_.get(), 0); // when another station is writing, the next one sweeps
    if (exec(db_.get(), "BEGIN EXCLUSIVE").ok()) {
        sqlite::sweepSuperJournals(*vfs_, kStationFileName);
        exec(db_.get(), "COMMIT");
    }
    applyLockWait(defaultLockWait_);
}

// A connection of its own to one file (create and rebuild work on the file by its name on disk).
Error SqliteDriver::ownConnection(const FileDecl& decl, const char* mode, Db& out) {
    if (Error e = folderReady(); !e.ok())
        return e;
    const std::string uri = "file:" + decl.diskName + "?mode=" + mode; // plain names: no escaping
    return openConnection(uri.c_str(), out);
}

Error SqliteDriver::attach(sqlite3* db, const FileDecl& decl) {
    Stmt attach = prepare(db, "ATTACH DATABASE ?1 AS ?2");
    if (!attach)
        return storageError(db);
    const std::string uri = "file:" + decl.diskName + "?mode=rw";
    sqlite3_bind_text(attach.get(), 1, uri.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(attach.get(), 2, decl.label.c_str(), -1, SQLITE_STATIC);
    const int rc = sqlite3_step(attach.get());
    if (rc == SQLITE_DONE)
        return {};
    return isDamage(rc) ? makeError(ErrorKind::InvalidFile, sqlite3_errmsg(db)) : storageError(db);
}

Error SqliteDriver::detach(sqlite3* db, const std::string& schema) {
    Stmt s = prepare(db, "DETACH DATABASE ?1");
    if (!s)
        return storageError(db);
    sqlite3_bind_text(s.get(), 1, schema.c_str(), -1, SQLITE_STATIC);
    if (sqlite3_step(s.get()) != SQLITE_DONE)
        return storageError(db);
    return {};
}

// A name on disk that is no file to open: missing or empty (a create that did not finish) is a
// file to create; a folder is refused.
Error SqliteDriver::pathState(const FileDecl& decl, const std::string& path) const {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (!fs::exists(status))
        return makeError(ErrorKind::NotFound, decl.diskName);
    if (fs::is_directory(status))
        return storageError(SQLITE_CANTOPEN, decl.diskName + " is a folder, not a data file");
    if (fs::is_regular_file(status) && fs::file_size(path, ec) == 0 && !ec)
        return makeError(ErrorKind::NotFound, decl.diskName + " is empty");
    return {};
}

// What every open checks: that the station may write the file and its folder, and the cheap
// checks of its layout, all under one read lock of the file.
Error SqliteDriver::checkFile(const FileDecl& decl, const std::string& path) {
    if (sqlite3_db_readonly(db_.get(), decl.label.c_str()) == 1) {
        const std::string problem = writeProblem(path);
        return storageError(SQLITE_READONLY, decl.diskName + " cannot be written: " +
                                                 (problem.empty() ? "read-only" : problem));
    }
    if (const std::string problem = writeProblem(vfs_->folder()); !problem.empty())
        return storageError(SQLITE_READONLY_DIRECTORY,
                            "the folder of " + decl.diskName + " cannot be written: " + problem);
    if (Error e = exec(db_.get(), "BEGIN"); !e.ok())
        return e;
    Error e = LayoutCheck(db_.get(), decl.label, decl).cheap(path);
    exec(db_.get(), e.ok() ? "COMMIT" : "ROLLBACK");
    return e;
}

Error SqliteDriver::open(const FileDecl& decl) {
    if (std::string why = validateDeclaration(decl); !why.empty())
        return makeError(ErrorKind::Other, "invalid declaration: " + why);
    if (isOpen(decl))
        return makeError(ErrorKind::AlreadyOpen);
    if (inTransaction_)
        return makeError(ErrorKind::Other, "cannot open " + decl.label + " inside a transaction");
    if (Error e = folderReady(); !e.ok())
        return e;
    const std::string path = vfs_->pathOf(decl.diskName);
    if (Error e = pathState(decl, path); !e.ok())
        return e;
    if (Error e = connect(); !e.ok())
        return e;
    sweepLeftovers(decl); // also beside a file that fails its checks: they may offer the rebuild
    if (Error e = attach(db_.get(), decl); !e.ok())
        return e;
    if (olderLayout(db_.get(), decl.label)) {
        detach(db_.get(), decl.label);
        if (Error e = upgrade(decl, path); !e.ok())
            return e;
        if (Error e = attach(db_.get(), decl); !e.ok())
            return e;
    }
    Error checked = checkFile(decl, path);
    if (checked.ok())
        checked = exec(db_.get(), "PRAGMA " + ident(decl.label) + ".journal_mode=DELETE");
    if (checked.ok())
        checked = setCache(decl, pageCache());
    if (checked.ok())
        checked = ensureFindIndex(db_.get(), decl.label, decl);
    if (!checked.ok()) {
        detach(db_.get(), decl.label);
        return checked;
    }
    files_[decl.label].table = ident(decl.label) + "." + ident(decl.label);
    sweepReservations(decl);
    return {};
}

// What a station killed while it rebuilt the file left beside it: the new file, which a live
// rebuild holds locked from before it is made until it is gone (an upgrade's unfinished copy is
// made again and renamed by the next open's upgrade). The sweep takes the file's write lock, so
// no rebuild begins meanwhile; while another station holds the file, the next opener sweeps.
void SqliteDriver::sweepLeftovers(const FileDecl& decl) {
    const std::string rebuilt = vfs_->pathOf(decl.diskName + kRebuiltSuffix);
    std::vector<std::string> left;
    std::error_code ec;
    const auto note = [&](const std::string& path) {
        if (fs::is_regular_file(fs::symlink_status(path, ec)))
            left.push_back(path);
    };
    note(rebuilt);
    note(rebuilt + "-journal");
    if (left.empty())
        return;
    Db db;
    if (!ownConnection(decl, "rw", db).ok())
        return;
    setLockWait(db.get(), 0);
    if (!exec(db.get(), "BEGIN IMMEDIATE").ok())
        return;
    if (!beingWritten(rebuilt))
        for (const std::string& path : left)
            fs::remove(path, ec);
    exec(db.get(), "ROLLBACK");
}

Error SqliteDriver::close(const FileDecl& decl) {
    auto it = files_.find(decl.label);
    if (it == files_.end())
        return notOpen(decl);
    for (auto& statements : it->second.statements)
        statements.clear();
    for (auto& statements : it->second.partScans)
        statements.clear();
    hits_.forget(db_.get(), decl);
    if (Error e = detach(db_.get(), decl.label); !e.ok())
        return e;
    if (it->second.onReader) {
        hits_.forget(reader_.get(), decl);
        detach(reader_.get(), decl.label);
    }
    files_.erase(it);
    return {};
}

// Inside a transaction, a file the transaction does not hold is read on the reader connection.
Error SqliteDriver::readAccess(const FileDecl& decl, Access& out) {
    auto it = files_.find(decl.label);
    if (it == files_.end())
        return notOpen(decl);
    out = {&it->second, db_.get(), Main};
    if (!inTransaction_ || transactionFiles_.count(decl.label))
        return {};
    if (!reader_) {
        Db reader;
        if (Error e = openConnection(kStationFileName, reader); !e.ok())
            return e;
        reader_ = std::move(reader);
    }
    if (!it->second.onReader) {
        if (Error e = attach(reader_.get(), decl); !e.ok())
            return e;
        it->second.onReader = true;
    }
    out = {&it->second, reader_.get(), Reader};
    return {};
}

// Inside a transaction only its own files are written: any other would be locked out of the one
// order begin() locks files in.
Error SqliteDriver::writeAccess(const FileDecl& decl, Access& out) {
    auto it = files_.find(decl.label);
    if (it == files_.end())
        return notOpen(decl);
    if (inTransaction_ && !transactionFiles_.count(decl.label))
        return makeError(ErrorKind::Other, decl.label + " is not in the running transaction");
    out = {&it->second, db_.get(), Main};
    return {};
}

// The error of a failed step; damage the engine reports becomes the invalid file or invalid key
// file it is.
Error SqliteDriver::failure(const FileDecl& decl, sqlite3* db) const {
    const int rc = sqlite3_extended_errcode(db);
    if (!isDamage(rc))
        return fromResult(db, rc);
    return LayoutCheck(db, decl.label, decl).classifyDamage(sqlite3_errmsg(db));
}

Error SqliteDriver::collect(const FileDecl& decl, sqlite3* db, sqlite3_stmt* s, bool withMemo,
                            int keyColumn, FieldSet fields, std::vector<ScannedRecord>& out,
                            std::size_t& n) const {
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        if (n == out.size())
            out.emplace_back();
        if (Error e = readRecord(s, decl, withMemo, keyColumn, fields, out[n]); !e.ok())
            return e;
        ++n;
    }
    return rc == SQLITE_DONE ? Error{} : failure(decl, db);
}

Error SqliteDriver::stepRow(const FileDecl& decl, sqlite3* db, sqlite3_stmt* s, bool withMemo,
                            Row& out) const {
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW)
        return readRow(s, decl, withMemo, out);
    if (rc == SQLITE_DONE)
        return makeError(ErrorKind::NoRecord);
    return failure(decl, db);
}

Error SqliteDriver::create(const FileDecl& decl) {
    if (std::string why = validateDeclaration(decl); !why.empty())
        return makeError(ErrorKind::Other, "invalid declaration: " + why);
    if (Error e = folderReady(); !e.ok())
        return e;
    if (Error e = pathState(decl, vfs_->pathOf(decl.diskName));
        !e.ok() && e.kind != ErrorKind::NotFound)
        return e;
    Db db;
    if (Error e = ownConnection(decl, "rwc", db); !e.ok())
        return e;
    if (Error e = exec(db.get(), "PRAGMA journal_mode=DELETE"); !e.ok())
        return isDamage(std::stoi(e.driverCode)) ? makeError(ErrorKind::InvalidFile, e.driverText)
                                                 : e;
    if (Error e = exec(db.get(), "BEGIN IMMEDIATE"); !e.ok())
        return e;
    const LayoutCheck check(db.get(), "main", decl);
    std::int64_t objects = 0;
    Stmt s = prepare(db.get(), "SELECT count(*) FROM sqlite_schema");
    Error e = s && sqlite3_step(s.get()) == SQLITE_ROW ? Error{} : failure(decl, db.get());
    if (e.ok())
        objects = sqlite3_column_int64(s.get(), 0);
    s.reset();
    if (e.ok() && objects > 0) {
        // Another station created it meanwhile, or it is something else: never overwrite.
        exec(db.get(), "ROLLBACK");
        Error existing = check.header();
        if (existing.ok())
            existing = check.table();
        if (existing.ok())
            existing = check.indexes();
        return existing.ok()
                   ? existing
                   : makeError(ErrorKind::Other, decl.diskName + " exists and is not this file");
    }
    if (e.ok())
        e = exec(db.get(), "PRAGMA application_id=" + std::to_string(kApplicationId));
    if (e.ok())
        e = exec(db.get(), "PRAGMA user_version=" + std::to_string(kLayoutVersion));
    if (e.ok())
        e = exec(db.get(), createTableSql(decl));
    for (const KeyDecl& key : decl.keys)
        if (e.ok())
            e = exec(db.get(), createIndexSql(decl, key));
    if (e.ok())
        e = ensureFindIndex(db.get(), "main", decl);
    if (e.ok())
        e = exec(db.get(), "COMMIT");
    if (!e.ok())
        exec(db.get(), "ROLLBACK");
    return e;
}

namespace {

// A copy of `from` at `to` that is complete on disk before it carries its name.
Error keepCopy(const std::string& from, const std::string& to) {
    const std::string part = to + ".part";
    std::error_code ec;
    fs::copy_file(from, part, fs::copy_options::overwrite_existing, ec);
    bool synced = false;
    if (!ec) {
        const int fd = ::open(part.c_str(), O_RDONLY);
        synced = fd >= 0 && ::fsync(fd) == 0;
        if (fd >= 0)
            ::close(fd);
    }
    if (!ec && synced)
        fs::rename(part, to, ec);
    if (ec || !synced) {
        std::error_code ignored;
        fs::remove(part, ignored);
        return storageError(SQLITE_IOERR_WRITE,
                            "a copy of the file could not be kept as " + to +
                                (ec ? ": " + ec.message() : std::string(": not written")));
    }
    const int dir = ::open(fs::path(to).parent_path().c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

// One step from layout version `from` to the next, on the table of `decl` in `db`'s main file,
// inside the caller's transaction: the table made again in the next version's form and the
// records copied into it, then the declared indexes.
//  1 -> 2: the table becomes STRICT with a CHECK per column;
//  2 -> 3: record numbers are never given twice (AUTOINCREMENT, counting on from the highest).
Error upgradeStep(sqlite3* db, const FileDecl& decl, int from) {
    const std::string table = ident(decl.label);
    const std::string old = ident(decl.label + "_v" + std::to_string(from));
    const std::string columns = everyColumn(decl);
    std::vector<std::string> steps = {"ALTER TABLE " + table + " RENAME TO " + old,
                                      createTableSql(decl, from + 1),
                                      "INSERT INTO " + table + " (" + columns + ") SELECT " +
                                          columns + " FROM " + old + " ORDER BY RECNO",
                                      "DROP TABLE " + old};
    for (const KeyDecl& key : decl.keys)
        steps.push_back(createIndexSql(decl, key));
    steps.push_back("PRAGMA user_version=" + std::to_string(from + 1));
    for (const std::string& sql : steps)
        if (Error e = exec(db, sql); !e.ok())
            return e;
    return {};
}

// The file's change counter (bytes 24 to 27 of its header): every commit changes it.
std::uint32_t changeCounter(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char b[4] = {};
    in.seekg(24);
    in.read(reinterpret_cast<char*>(b), sizeof b);
    return in ? std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 | std::uint32_t{b[2]} << 8 |
                    std::uint32_t{b[3]}
              : 0;
}

} // namespace

// A file of an older layout is upgraded in place, one version a step, in one transaction, after
// a copy of it as it was is kept beside it ("KITEQU.v1"). A kill at any moment leaves the old
// file (and perhaps its copy, made again next time) or the upgraded one. Anything that is no file
// of an older layout of ours is left to the checks of open.
Error SqliteDriver::upgrade(const FileDecl& decl, const std::string& path) {
    Db db;
    if (Error e = ownConnection(decl, "rw", db); !e.ok())
        return {};
    if (!olderLayout(db.get(), "main"))
        return {};
    if (Error e = exec(db.get(), "BEGIN IMMEDIATE"); !e.ok())
        return e;
    if (!olderLayout(db.get(), "main")) { // another station upgraded it meanwhile
        exec(db.get(), "ROLLBACK");
        return {};
    }
    const int from = static_cast<int>(intOf(db.get(), "PRAGMA user_version", 0));
    const std::string copy = path + ".v" + std::to_string(from);
    Error e = keepCopy(path, copy);
    for (int step = from; e.ok() && step < kLayoutVersion; ++step)
        e = upgradeStep(db.get(), decl, step);
    if (e.ok())
        e = exec(db.get(), "COMMIT");
    if (e.ok())
        return {};
    exec(db.get(), "ROLLBACK");
    std::error_code ignored;
    fs::remove(copy, ignored); // the file is as it was
    // What the file holds that today's layout cannot (a value its CHECKs refuse, a unique key's
    // value twice, damage) makes it an invalid file; a failure of the disk stays what it is.
    const int code = e.driverCode.empty() ? SQLITE_ERROR : std::stoi(e.driverCode);
    if ((code & 0xFF) != SQLITE_CONSTRAINT && (code & 0xFF) != SQLITE_MISMATCH && !isDamage(code))
        return e;
    return makeError(ErrorKind::InvalidFile, "layout version " + std::to_string(from) +
                                                 " could not be upgraded: " + e.driverText);
}

// All or nothing: the new file is built beside the old one from the old table's rows (read in
// full, never through an index, so damaged or foreign indexes are never read) with the declared
// indexes and nothing else, then copied over the old file in one transaction of the old file.
// A kill or a full folder at any moment leaves the old file or the new one, both whole. A damaged
// table, a value its declaration does not allow or a unique key whose values are not unique
// leaves the old file exactly as it was, saying why.
Error SqliteDriver::rebuildKeys(const FileDecl& decl) {
    if (std::string why = validateDeclaration(decl); !why.empty())
        return makeError(ErrorKind::Other, "invalid declaration: " + why);
    if (Error e = folderReady(); !e.ok())
        return e;
    const std::string path = vfs_->pathOf(decl.diskName);
    if (Error e = pathState(decl, path); !e.ok())
        return e;
    if (Error e = upgrade(decl, path); !e.ok())
        return e;
    Db db;
    if (Error e = ownConnection(decl, "rw", db); !e.ok())
        return e;
    const LayoutCheck check(db.get(), "main", decl);
    if (Error e = check.header(); !e.ok())
        return e;
    if (Error e = check.table(); !e.ok())
        return e;
    // Held while the new file is built: no station writes the old one meanwhile, and no other
    // rebuild of it builds beside it.
    if (Error e = exec(db.get(), "BEGIN IMMEDIATE"); !e.ok())
        return e;
    // What a rebuild that was killed left goes; the new file is this station's until it is gone.
    const std::string rebuilt = vfs_->pathOf(decl.diskName + kRebuiltSuffix);
    std::error_code ignored;
    fs::remove(rebuilt, ignored);
    fs::remove(rebuilt + "-journal", ignored);
    const int building = holdWhileWritten(rebuilt);
    Error e = check.tableRead();
    if (e.kind == ErrorKind::InvalidFile)
        e = makeError(ErrorKind::InvalidFile, "the table is damaged: " + e.detail);
    if (e.ok())
        e = check.values();
    const std::uint32_t counter = changeCounter(path);
    Db fresh;
    if (e.ok())
        e = buildBeside(decl, check, db.get(), fresh);
    exec(db.get(), "ROLLBACK"); // nothing was written to it
    if (e.ok())
        e = replaceWith(decl, db.get(), fresh.get(), path, counter);
    fresh.reset();
    fs::remove(rebuilt, ignored);
    if (building >= 0)
        ::close(building);
    return e;
}

// The new file, made beside the old one under the name `kRebuiltSuffix` gives. Until it is
// complete it is nobody's file, so it is written without a journal.
Error SqliteDriver::buildBeside(const FileDecl& decl, const LayoutCheck& old, sqlite3* oldDb,
                                Db& fresh) {
    const std::string name = decl.diskName + kRebuiltSuffix;
    if (Error e = openConnection(("file:" + name + "?mode=rwc").c_str(), fresh); !e.ok())
        return e;
    sqlite3* db = fresh.get();
    Error e = exec(db, "PRAGMA journal_mode=OFF");
    if (e.ok())
        e = exec(db, "PRAGMA synchronous=OFF");
    std::int64_t pageSize = 0;
    if (e.ok()) {
        Stmt s = prepare(oldDb, "PRAGMA page_size");
        if (s && sqlite3_step(s.get()) == SQLITE_ROW)
            pageSize = sqlite3_column_int64(s.get(), 0);
        if (pageSize > 0)
            e = exec(db, "PRAGMA page_size=" + std::to_string(pageSize));
    }
    if (e.ok()) {
        Stmt attach = prepare(db, "ATTACH DATABASE ?1 AS old");
        const std::string uri = "file:" + decl.diskName + "?mode=ro";
        if (attach)
            sqlite3_bind_text(attach.get(), 1, uri.c_str(), -1, SQLITE_TRANSIENT);
        if (!attach || sqlite3_step(attach.get()) != SQLITE_DONE)
            e = storageError(db);
    }
    if (!e.ok())
        return e;
    const std::string table = ident(decl.label);
    const std::string columns = everyColumn(decl);
    for (const std::string& sql :
         {std::string("BEGIN"), "PRAGMA application_id=" + std::to_string(kApplicationId),
          "PRAGMA user_version=" + std::to_string(kLayoutVersion), createTableSql(decl),
          "INSERT INTO main." + table + " (" + columns + ") SELECT " + columns + " FROM old." +
              table + " NOT INDEXED ORDER BY RECNO"})
        if (e.ok())
            e = exec(db, sql);
    // The numbers given so far stay given: a deleted last record's number is not given again.
    for (const char* sql : {"UPDATE main.sqlite_sequence SET seq = max(seq, coalesce((SELECT seq "
                            "FROM old.sqlite_sequence WHERE name = ?1), 0)) WHERE name = ?1",
                            "INSERT INTO main.sqlite_sequence (name, seq) SELECT name, seq FROM "
                            "old.sqlite_sequence WHERE name = ?1 AND NOT EXISTS (SELECT 1 FROM "
                            "main.sqlite_sequence WHERE name = ?1)"}) {
        if (!e.ok())
            break;
        Stmt s = prepare(db, sql);
        if (s)
            sqlite3_bind_text(s.get(), 1, decl.label.c_str(), -1, SQLITE_STATIC);
        if (!s || sqlite3_step(s.get()) != SQLITE_DONE)
            e = storageError(db);
    }
    if (e.ok())
        e = exec(db, "COMMIT");
    if (e.ok())
        e = detach(db, "old");
    for (const KeyDecl& key : decl.keys) {
        if (!e.ok())
            break;
        e = exec(db, createIndexSql(decl, key));
        if (!e.ok() && e.driverCode == std::to_string(SQLITE_CONSTRAINT_UNIQUE))
            if (Error duplicate = old.duplicateOf(key); !duplicate.ok())
                e = duplicate;
    }
    if (e.ok())
        e = ensureFindIndex(db, "main", decl);
    if (e.ok())
        e = LayoutCheck(db, "main", decl).damage();
    return e;
}

// Copies the new file over the old one in one transaction of the old file, so that every station
// sees the new file at its next read. A station that wrote the old file after the new one was
// built from it (between the rebuild's two locks) keeps its change: the copy is given up.
Error SqliteDriver::replaceWith(const FileDecl& decl, sqlite3* oldDb, sqlite3* fresh,
                                const std::string& path, std::uint32_t counter) {
    sqlite3_backup* copy = sqlite3_backup_init(oldDb, "main", fresh, "main");
    if (!copy)
        return storageError(oldDb);
    int rc = sqlite3_backup_step(copy, 0); // takes the old file's write lock, copies nothing
    if (rc == SQLITE_OK && changeCounter(path) != counter) {
        sqlite3_backup_finish(copy);
        return makeError(ErrorKind::Other,
                         decl.diskName + " was changed by another station during the rebuild");
    }
    if (rc == SQLITE_OK)
        rc = sqlite3_backup_step(copy, -1);
    const int finished = sqlite3_backup_finish(copy);
    if (rc == SQLITE_DONE && finished == SQLITE_OK)
        return {};
    const int code = rc == SQLITE_DONE || rc == SQLITE_OK ? finished : rc;
    return storageError(code, sqlite3_errstr(code));
}

Error SqliteDriver::scan(const FileDecl& decl, const ScanRequest& request,
                         std::vector<ScannedRecord>& out) {
    Access access;
    if (Error e = readAccess(decl, access); !e.ok())
        return e;
    if (!request.contains.empty())
        return scanMatching(decl, request, access, out);
    const auto [backward, memo, key, keyed, text, keyColumn] = ScanShape::of(decl, request);
    std::size_t n = 0;
    // One statement of the scan: binds what its form uses and appends its rows.
    auto run = [&](ScanForm form, const Value* value, std::int64_t number) -> Error {
        sqlite3_stmt* s = access.scanStatement(
            decl, perKey(key, scanVariant(keyed ? form : EqualAfter, backward, memo)),
            request.fields);
        if (!s)
            return storageError(access.db);
        Use use(s);
        if (keyed && value)
            bindValue(s, 1, *value);
        if (!keyed || form == EqualAfter)
            sqlite3_bind_int64(s, 2, number);
        sqlite3_bind_int64(s, 3, static_cast<sqlite3_int64>(request.limit - n));
        return collect(decl, access.db, s, memo, keyColumn, request.fields, out, n);
    };
    Error e;
    if (!request.fromPair) {
        // The ends of the order as bounds, so the query still seeks the index.
        const Value end = text ? Value(backward ? kHighText : std::string())
                               : Value(backward ? kHighest : kLowest);
        e = run(FromValue, &end, backward ? kHighest : kLowest);
    } else if (!keyed) {
        e = run(EqualAfter, nullptr, request.recordNumber);
    } else if (request.recordNumber == (backward ? kHighest : kLowest)) {
        e = run(FromValue, &request.value, 0); // every record of the value on
    } else {
        e = run(EqualAfter, &request.value, request.recordNumber);
        if (e.ok() && n < request.limit)
            e = run(Beyond, &request.value, 0);
    }
    out.resize(n);
    return e;
}

// A scan of the records that contain a text: the same forms as scan()'s, over the table of the
// matches' key values and record numbers instead of the key's index.
Error SqliteDriver::scanMatching(const FileDecl& decl, const ScanRequest& request, Access& access,
                                 std::vector<ScannedRecord>& out) {
    if (!decl.find)
        return makeError(ErrorKind::Other, decl.label + " declares no finding");
    // A short text's walk that tests more records than its budget gives way to its marks.
    for (const bool marks : {false, true}) {
        FindHits::Made made;
        if (Error e = hits_.prepare(access.db, db_.get(), decl, request.key, request.contains,
                                    marks, made);
            !e.ok())
            return e;
        FindHits::testBudget(made.mode == FindHits::Mode::Test ? kTestedRecords : -1);
        Error e = scanMatching(decl, request, access, made, out);
        const bool spent = made.mode == FindHits::Mode::Test && FindHits::budgetSpent();
        FindHits::testBudget(-1);
        if (!spent)
            return e;
    }
    return makeError(ErrorKind::Other, "the matches could not be marked");
}

Error SqliteDriver::scanMatching(const FileDecl& decl, const ScanRequest& request, Access& access,
                                 const FindHits::Made& made, std::vector<ScannedRecord>& out) {
    const auto [backward, memo, key, keyed, text, keyColumn] = ScanShape::of(decl, request);
    // Few matches: the table of their key values and numbers; many: the key's own index walked,
    // taking the marked records; a short text: the walk tests each record.
    const bool walk = made.mode != FindHits::Mode::Table;
    const bool test = made.mode == FindHits::Mode::Test;
    const std::string K =
        walk ? (keyed ? ident(columnName(decl.keyField(static_cast<std::size_t>(key)).name))
                      : std::string("RECNO"))
             : "h.K";
    const std::string R = walk ? "RECNO" : "h.R";
    const std::string select = "SELECT " + columnList(decl, memo, request.fields) + " FROM " +
                               (walk ? access.file->table
                                     : FindHits::table(decl, key) + " h CROSS JOIN " +
                                           access.file->table + " ON RECNO = h.R") +
                               " WHERE " +
                               (test   ? FindHits::test(decl, 5) + " AND "
                                : walk ? std::string("brindle_find_hit(?4, RECNO) AND ")
                                       : std::string());
    const char* more = backward ? " < " : " > ";
    const std::string byNumber = " ORDER BY " + R + (backward ? " DESC" : "");
    const std::string byKey =
        backward ? " ORDER BY " + K + " DESC, " + R + " DESC" : " ORDER BY " + K + ", " + R;
    std::size_t n = 0;
    auto run = [&](const std::string& where, const std::string& order, const Value* value,
                   std::int64_t number) -> Error {
        Stmt s = prepare(access.db, select + where + order + " LIMIT ?3");
        if (!s)
            return storageError(access.db);
        if (value)
            bindValue(s.get(), 1, *value);
        sqlite3_bind_int64(s.get(), 2, number);
        sqlite3_bind_int64(s.get(), 3, static_cast<sqlite3_int64>(request.limit - n));
        sqlite3_bind_int64(s.get(), 4, made.slot);
        if (test)
            sqlite3_bind_text(s.get(), 5, request.contains.c_str(),
                              static_cast<int>(request.contains.size()), SQLITE_STATIC);
        return collect(decl, access.db, s.get(), memo, keyColumn, request.fields, out, n);
    };
    Error e;
    if (!request.fromPair) {
        const Value end = text ? Value(backward ? kHighText : std::string())
                               : Value(backward ? kHighest : kLowest);
        e = run(K + (backward ? " <= " : " >= ") + "?1", byKey, &end, 0);
    } else if (!keyed) {
        e = run(R + more + "?2", byNumber, nullptr, request.recordNumber);
    } else if (request.recordNumber == (backward ? kHighest : kLowest)) {
        e = run(K + (backward ? " <= " : " >= ") + "?1", byKey, &request.value, 0);
    } else {
        e = run(K + " = ?1 AND " + R + more + "?2", byNumber, &request.value, request.recordNumber);
        if (e.ok() && n < request.limit)
            e = run(K + more + "?1", byKey, &request.value, 0);
    }
    out.resize(n);
    return e;
}

Error SqliteDriver::fetch(const FileDecl& decl, std::int64_t recordNumber, bool withMemo,
                          Row& out) {
    Access access;
    if (Error e = readAccess(decl, access); !e.ok())
        return e;
    sqlite3_stmt* s = access.statement(decl, withMemo ? FetchMemo : FetchBare);
    if (!s)
        return storageError(access.db);
    Use use(s);
    sqlite3_bind_int64(s, 1, recordNumber);
    return stepRow(decl, access.db, s, withMemo, out);
}

Error SqliteDriver::findEqual(const FileDecl& decl, int key, const Value& value, bool withMemo,
                              Row& out) {
    Access access;
    if (Error e = readAccess(decl, access); !e.ok())
        return e;
    sqlite3_stmt* s = access.statement(decl, perKey(key, kEqualVariant + (withMemo ? 1 : 0)));
    if (!s)
        return storageError(access.db);
    Use use(s);
    bindValue(s, 1, value);
    return stepRow(decl, access.db, s, withMemo, out);
}

Error SqliteDriver::count(const FileDecl& decl, std::int64_t& out) {
    Access access;
    if (Error e = readAccess(decl, access); !e.ok())
        return e;
    sqlite3_stmt* s = access.statement(decl, Count);
    if (!s)
        return storageError(access.db);
    Use use(s);
    if (sqlite3_step(s) != SQLITE_ROW)
        return failure(decl, access.db);
    out = sqlite3_column_int64(s, 0);
    return {};
}

Error SqliteDriver::findDuplicate(const FileDecl& decl, const Row& row, std::int64_t exclude,
                                  int& key) {
    Access access;
    if (Error e = readAccess(decl, access); !e.ok())
        return e;
    key = -1;
    for (std::size_t k = 0; k < decl.keys.size(); ++k) {
        if (!decl.keys[k].unique)
            continue;
        sqlite3_stmt* s = access.statement(decl, perKey(static_cast<int>(k), kDuplicateProbe));
        if (!s)
            return storageError(access.db);
        Use use(s);
        bindValue(s, 1,
                  row.values.at(static_cast<std::size_t>(decl.fieldIndex(decl.keys[k].field))));
        sqlite3_bind_int64(s, 2, exclude);
        const int rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) {
            key = static_cast<int>(k);
            return {};
        }
        if (rc != SQLITE_DONE)
            return failure(decl, access.db);
    }
    return {};
}

Error SqliteDriver::bindRow(sqlite3_stmt* s, const FileDecl& decl, const Row& row,
                            bool withMemo) const {
    if (row.values.size() != decl.fields.size())
        return makeError(ErrorKind::Other, "row does not match " + decl.label);
    for (std::size_t i = 0; i < row.values.size(); ++i)
        bindValue(s, static_cast<int>(i) + 1, row.values[i]);
    if (withMemo && decl.memo) {
        const std::string empty;
        const std::string& memo = row.memo ? *row.memo : empty;
        sqlite3_bind_text(s, static_cast<int>(row.values.size()) + 1, memo.data(),
                          static_cast<int>(memo.size()), SQLITE_TRANSIENT);
    }
    return {};
}

Error SqliteDriver::writeWithWords(const FileDecl& decl, Access& access, bool forget, bool index,
                                   std::int64_t recordNumber,
                                   const std::function<Error(std::int64_t&)>& write) {
    if (!decl.find) {
        std::int64_t ignored = recordNumber;
        return write(ignored);
    }
    if (auto later = laterWords_.find(&decl); later != laterWords_.end()) {
        std::int64_t number = recordNumber;
        Error e = write(number);
        if (e.ok())
            later->second.insert(number);
        return e;
    }
    // Two plain statements, not a trigger: a statement that fires one has the full-text index
    // write out what it holds at every record, four times the cost of a batch of records.
    const bool own = sqlite3_get_autocommit(access.db) != 0;
    Error e = own ? exec(access.db, "SAVEPOINT record_words") : Error{};
    std::int64_t number = recordNumber;
    if (e.ok())
        e = write(number);
    for (const Slot slot : {ForgetShort, ForgetWords, IndexWords, IndexShort}) {
        if (!e.ok() || !(slot == ForgetWords || slot == ForgetShort ? forget : index))
            continue;
        sqlite3_stmt* s = access.statement(decl, slot);
        if (!s) {
            e = storageError(access.db);
            break;
        }
        Use use(s);
        sqlite3_bind_int64(s, 1, number);
        if (sqlite3_step(s) != SQLITE_DONE)
            e = failure(decl, access.db);
    }
    if (own) {
        if (!e.ok())
            (void)exec(access.db, "ROLLBACK TO record_words");
        (void)exec(access.db, "RELEASE record_words");
    }
    return e;
}

Error SqliteDriver::insert(const FileDecl& decl, const Row& row, std::int64_t& recordNumber) {
    Access access;
    if (Error e = writeAccess(decl, access); !e.ok())
        return e;
    return writeWithWords(decl, access, false, true, 0, [&](std::int64_t& number) -> Error {
        sqlite3_stmt* s = access.statement(decl, Insert);
        if (!s)
            return storageError(access.db);
        Use use(s);
        if (Error e = bindRow(s, decl, row, true); !e.ok())
            return e;
        if (row.recordNumber > 0)
            sqlite3_bind_int64(s, sqlite3_bind_parameter_count(s), row.recordNumber);
        if (sqlite3_step(s) != SQLITE_DONE)
            return failure(decl, access.db);
        number = recordNumber = sqlite3_last_insert_rowid(access.db);
        return {};
    });
}

Error SqliteDriver::update(const FileDecl& decl, const Row& row) {
    Access access;
    if (Error e = writeAccess(decl, access); !e.ok())
        return e;
    const bool withMemo = row.memo.has_value() && decl.memo.has_value();
    return writeWithWords(decl, access, true, true, row.recordNumber, [&](std::int64_t&) -> Error {
        sqlite3_stmt* s = access.statement(decl, withMemo ? UpdateMemo : UpdateBare);
        if (!s)
            return storageError(access.db);
        Use use(s);
        if (Error e = bindRow(s, decl, row, withMemo); !e.ok())
            return e;
        sqlite3_bind_int64(s, sqlite3_bind_parameter_count(s), row.recordNumber);
        if (sqlite3_step(s) != SQLITE_DONE)
            return failure(decl, access.db);
        if (sqlite3_changes(access.db) == 0)
            return makeError(ErrorKind::NoRecord, "the record is gone");
        return {};
    });
}

Error SqliteDriver::remove(const FileDecl& decl, std::int64_t recordNumber) {
    if (!inTransaction_ && referenced_ && isOpen(decl) &&
        ownReservations().contains({stationHandle_, decl.label, recordNumber}))
        return removeReserved(decl, recordNumber);
    Access access;
    if (Error e = writeAccess(decl, access); !e.ok())
        return e;
    return writeWithWords(decl, access, true, false, recordNumber, [&](std::int64_t&) -> Error {
        sqlite3_stmt* s = access.statement(decl, Delete);
        if (!s)
            return storageError(access.db);
        Use use(s);
        sqlite3_bind_int64(s, 1, recordNumber);
        if (sqlite3_step(s) != SQLITE_DONE)
            return failure(decl, access.db);
        if (sqlite3_changes(access.db) == 0)
            return makeError(ErrorKind::NoRecord, "the record is gone");
        return {};
    });
}

namespace {

Error noSuchBlob(const FileDecl& decl, std::size_t blob) {
    return makeError(ErrorKind::Other, decl.label + " has no blob number " + std::to_string(blob));
}

} // namespace

// Blobs are read and written seldom (a picture shown, one added), so their statements are made
// at each use rather than kept.
Error SqliteDriver::readBlob(const FileDecl& decl, std::int64_t recordNumber, std::size_t blob,
                             std::string& out) {
    if (blob >= decl.blobs.size())
        return noSuchBlob(decl, blob);
    Access access;
    if (Error e = readAccess(decl, access); !e.ok())
        return e;
    Stmt s = prepare(access.db, "SELECT " + ident(columnName(decl.blobs[blob].name)) + " FROM " +
                                    access.file->table + " WHERE RECNO = ?1");
    if (!s)
        return storageError(access.db);
    sqlite3_bind_int64(s.get(), 1, recordNumber);
    const int rc = sqlite3_step(s.get());
    if (rc == SQLITE_DONE)
        return makeError(ErrorKind::NoRecord);
    if (rc != SQLITE_ROW)
        return failure(decl, access.db);
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(s.get(), 0));
    out.assign(bytes ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(s.get(), 0)));
    return {};
}

Error SqliteDriver::writeBlob(const FileDecl& decl, std::int64_t recordNumber, std::size_t blob,
                              std::string_view bytes) {
    if (blob >= decl.blobs.size())
        return noSuchBlob(decl, blob);
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max() / 2))
        return makeError(ErrorKind::Other, "more bytes than a blob holds");
    Access access;
    if (Error e = writeAccess(decl, access); !e.ok())
        return e;
    Stmt s =
        prepare(access.db, "UPDATE " + access.file->table + " SET " +
                               ident(columnName(decl.blobs[blob].name)) + " = ?1 WHERE RECNO = ?2");
    if (!s)
        return storageError(access.db);
    // A zero-length blob with a null pointer binds NULL, which NOT NULL refuses.
    sqlite3_bind_blob(s.get(), 1, bytes.empty() ? "" : bytes.data(), static_cast<int>(bytes.size()),
                      SQLITE_STATIC);
    sqlite3_bind_int64(s.get(), 2, recordNumber);
    if (sqlite3_step(s.get()) != SQLITE_DONE)
        return failure(decl, access.db);
    if (sqlite3_changes(access.db) == 0)
        return makeError(ErrorKind::NoRecord, "the record is gone");
    return {};
}

Error SqliteDriver::lockOrder(const std::vector<const FileDecl*>& files,
                              std::vector<const FileDecl*>& ordered) const {
    for (const FileDecl* decl : files) {
        if (!isOpen(*decl))
            return notOpen(*decl);
        ordered.push_back(decl);
    }
    std::sort(ordered.begin(), ordered.end(),
              [](const FileDecl* a, const FileDecl* b) { return a->diskName < b->diskName; });
    ordered.erase(std::unique(ordered.begin(), ordered.end(),
                              [](const FileDecl* a, const FileDecl* b) {
                                  return a->diskName == b->diskName;
                              }),
                  ordered.end());
    return {};
}

// The files are locked in one order, by name on disk, whatever order the caller names them in,
// so that stations never wait on each other in a circle. A transaction over several files first
// takes the station file's read lock (see sweepSuperJournals).
Error SqliteDriver::begin(const std::vector<const FileDecl*>& files, int lockWaitSeconds) {
    if (inTransaction_)
        return makeError(ErrorKind::Other, "a transaction is already running");
    std::vector<const FileDecl*> ordered;
    if (Error e = lockOrder(files, ordered); !e.ok())
        return e;
    applyLockWait(std::max(0, lockWaitSeconds));
    queueLockWaits(stationHandle_);
    Error e = exec(db_.get(), "BEGIN");
    if (e.ok() && ordered.size() > 1) {
        e = exec(db_.get(), "SELECT count(*) FROM main.sqlite_schema");
        if (isBusy(e))
            e.lockedFile = kStationFileName;
    }
    for (const FileDecl* decl : ordered) {
        if (!e.ok())
            break;
        Access access{&files_.find(decl->label)->second, db_.get(), Main};
        sqlite3_stmt* s = access.statement(*decl, LockProbe);
        if (!s) {
            e = storageError(db_.get());
            break;
        }
        Use use(s);
        if (sqlite3_step(s) != SQLITE_DONE) {
            e = failure(*decl, db_.get());
            if (isBusy(e)) // the file another station holds, whichever the caller named first
                e.lockedFile = decl->label;
        }
    }
    queueLockWaits(-1);
    if (!e.ok()) {
        exec(db_.get(), "ROLLBACK");
        applyLockWait(defaultLockWait_);
        return e;
    }
    inTransaction_ = true;
    transactionFiles_.clear();
    for (const FileDecl* decl : ordered)
        transactionFiles_.insert(decl->label);
    return {};
}

Error SqliteDriver::writeWordsLater() {
    const std::string numbers = "temp.brindle_later_words";
    Error e;
    for (const auto& [decl, written] : laterWords_) {
        if (written.empty())
            continue;
        for (const std::string& sql :
             {std::string("CREATE TEMP TABLE IF NOT EXISTS brindle_later_words "
                          "(RECNO INTEGER PRIMARY KEY)"),
              "DELETE FROM " + numbers})
            if (e.ok())
                e = exec(db_.get(), sql);
        if (!e.ok())
            return e;
        Stmt add = prepare(db_.get(), "INSERT INTO " + numbers + " VALUES (?1)");
        if (!add)
            return storageError(db_.get());
        for (const std::int64_t number : written) {
            sqlite3_bind_int64(add.get(), 1, number);
            if (sqlite3_step(add.get()) != SQLITE_DONE)
                return storageError(db_.get());
            sqlite3_reset(add.get());
        }
        e = rewriteWordsOf(db_.get(), *decl, numbers);
        if (e.ok())
            e = exec(db_.get(), "DELETE FROM " + numbers);
        if (!e.ok())
            return e;
    }
    return e;
}

Error SqliteDriver::commit() {
    if (!inTransaction_)
        return makeError(ErrorKind::Other, "no transaction is running");
    Error e = writeWordsLater();
    laterWords_.clear();
    if (e.ok())
        e = exec(db_.get(), "COMMIT");
    if (!e.ok())
        exec(db_.get(), "ROLLBACK"); // all or nothing: a commit that fails undoes the transaction
    inTransaction_ = false;
    transactionFiles_.clear();
    applyLockWait(defaultLockWait_);
    if (!e.ok())
        removeLoaded();
    loading_.clear();
    return e;
}

Error SqliteDriver::rollback() {
    if (!inTransaction_)
        return makeError(ErrorKind::Other, "no transaction is running");
    Error e = exec(db_.get(), "ROLLBACK");
    inTransaction_ = false;
    transactionFiles_.clear();
    laterWords_.clear();
    applyLockWait(defaultLockWait_);
    removeLoaded();
    return e;
}

// ---- bulk reading and loading ----

namespace {

// The next new record of the file attached under its label gets at least `next`. 1 is where every
// file starts: a file that never numbered a record stays as it was.
Error raiseNumbering(sqlite3* db, const FileDecl& decl, std::int64_t next) {
    const std::string schema = ident(decl.label);
    for (const char* sql :
         {"UPDATE %s.sqlite_sequence SET seq = max(seq, ?2) WHERE name = ?1",
          "INSERT INTO %s.sqlite_sequence (name, seq) SELECT ?1, ?2 WHERE "
          "?2 > 0 AND NOT EXISTS (SELECT 1 FROM %s.sqlite_sequence WHERE name = ?1)"}) {
        std::string q = sql;
        for (std::size_t at; (at = q.find("%s")) != std::string::npos;)
            q.replace(at, 2, schema);
        Stmt st = prepare(db, q);
        if (!st)
            return storageError(db);
        sqlite3_bind_text(st.get(), 1, decl.label.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(st.get(), 2, next - 1);
        if (sqlite3_step(st.get()) != SQLITE_DONE)
            return storageError(db);
    }
    return {};
}

} // namespace

// One statement in record-number order: it holds the file's read lock from its first row to its
// last, so the rows are all of one moment.
Error SqliteDriver::readAll(const FileDecl& decl, const RowSink& each) {
    Access access;
    if (Error e = readAccess(decl, access); !e.ok())
        return e;
    std::string cols = columnList(decl, true);
    for (const BlobDecl& b : decl.blobs)
        cols += ", " + ident(columnName(b.name));
    Stmt s =
        prepare(access.db, "SELECT " + cols + " FROM " + access.file->table + " ORDER BY RECNO");
    if (!s)
        return storageError(access.db);
    const int firstBlob = static_cast<int>(decl.fields.size()) + (decl.memo ? 2 : 1);
    WholeRow row;
    row.blobs.resize(decl.blobs.size());
    int rc;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        if (Error e = readRow(s.get(), decl, true, row.row); !e.ok())
            return e;
        for (std::size_t b = 0; b < decl.blobs.size(); ++b)
            assignText(s.get(), firstBlob + static_cast<int>(b), row.blobs[b]);
        if (Error e = each(row); !e.ok())
            return e;
    }
    return rc == SQLITE_DONE ? Error{} : failure(decl, access.db);
}

// The files are made and opened as create and open make them, then held in one transaction: the
// records go in as inserts do (the find index with them), so a copy is the very file a station
// writing the same records in one go would have made.
Error SqliteDriver::beginLoad(const std::vector<const FileDecl*>& files) {
    if (inTransaction_ || !loading_.empty())
        return makeError(ErrorKind::Other, "a transaction is already running");
    if (Error e = folderReady(); !e.ok())
        return e;
    for (const FileDecl* decl : files) {
        if (isOpen(*decl))
            return makeError(ErrorKind::Other, decl->label + " exists already");
        Error e = pathState(*decl, vfs_->pathOf(decl->diskName));
        if (e.ok())
            return makeError(ErrorKind::Other, decl->diskName + " exists already");
        if (e.kind != ErrorKind::NotFound)
            return e;
    }
    Error e;
    for (const FileDecl* decl : files) {
        if (e.ok())
            e = create(*decl);
        if (e.ok())
            loading_.push_back(decl);
        if (e.ok())
            e = open(*decl);
    }
    if (e.ok())
        e = begin(files, defaultLockWait_);
    if (!e.ok())
        removeLoaded();
    return e;
}

Error SqliteDriver::load(const FileDecl& decl, std::int64_t nextNumber, const RowFeed& feed) {
    if (std::find(loading_.begin(), loading_.end(), &decl) == loading_.end() || !inTransaction_)
        return makeError(ErrorKind::Other, decl.label + " is not a file of the running load");
    Access access;
    if (Error e = writeAccess(decl, access); !e.ok())
        return e;
    // The insert of every column, the blobs too, the record number last.
    std::string cols = columnList(decl, true), params = "?1";
    for (const BlobDecl& b : decl.blobs)
        cols += ", " + ident(columnName(b.name));
    const int count = static_cast<int>(decl.fields.size()) + (decl.memo ? 1 : 0) +
                      static_cast<int>(decl.blobs.size());
    for (int i = 2; i <= count + 1; ++i)
        params += ", ?" + std::to_string(i);
    Stmt s = prepare(access.db, "INSERT INTO " + access.file->table + " (" + cols + ") VALUES (" +
                                    params + ")");
    if (!s)
        return storageError(access.db);
    const int firstBlob = static_cast<int>(decl.fields.size()) + (decl.memo ? 3 : 2);
    Error e = feed([&](const WholeRow& whole) -> Error {
        const Row& row = whole.row;
        if (row.values.size() != decl.fields.size() || whole.blobs.size() > decl.blobs.size())
            return makeError(ErrorKind::Other, "row does not match " + decl.label);
        return writeWithWords(decl, access, false, true, 0, [&](std::int64_t& number) -> Error {
            sqlite3_reset(s.get());
            sqlite3_bind_int64(s.get(), 1, row.recordNumber);
            for (std::size_t i = 0; i < row.values.size(); ++i)
                bindValue(s.get(), static_cast<int>(i) + 2, row.values[i]);
            if (decl.memo) {
                const std::string_view memo = row.memo ? std::string_view(*row.memo) : "";
                sqlite3_bind_text(s.get(), static_cast<int>(row.values.size()) + 2, memo.data(),
                                  static_cast<int>(memo.size()), SQLITE_STATIC);
            }
            for (std::size_t b = 0; b < decl.blobs.size(); ++b) {
                const std::string_view bytes =
                    b < whole.blobs.size() ? std::string_view(whole.blobs[b]) : "";
                // A zero-length blob with a null pointer binds NULL, which NOT NULL refuses.
                sqlite3_bind_blob(s.get(), firstBlob + static_cast<int>(b),
                                  bytes.empty() ? "" : bytes.data(), static_cast<int>(bytes.size()),
                                  SQLITE_STATIC);
            }
            if (sqlite3_step(s.get()) != SQLITE_DONE)
                return failure(decl, access.db);
            number = row.recordNumber;
            return {};
        });
    });
    if (!e.ok())
        return e;
    return raiseNumbering(access.db, decl, nextNumber);
}

void SqliteDriver::removeLoaded() {
    const std::vector<const FileDecl*> made = std::exchange(loading_, {});
    for (const FileDecl* decl : made) {
        if (isOpen(*decl))
            (void)close(*decl);
        std::error_code ignored;
        fs::remove(vfs_->pathOf(decl->diskName), ignored);
        fs::remove(vfs_->pathOf(decl->diskName) + "-journal", ignored);
    }
}

// One read transaction holds every file's shared lock (taken in the order of names on disk, as
// begin() does) while the files are read as they lie on disk: in rollback-journal mode nobody
// writes a file another connection holds shared, and taking the lock rolled back any hot journal
// first, so the bytes are whole and of one moment. Other stations read on; a commit of theirs
// waits for the end (their lock wait). The descriptors are closed only once the locks are gone:
// closing one drops every POSIX lock this process holds on its file.
Error SqliteDriver::snapshot(const std::vector<const FileDecl*>& files, const SnapshotSink& take) {
    if (inTransaction_ || !reserving_.empty())
        return makeError(ErrorKind::Other, "a transaction is running");
    std::vector<const FileDecl*> ordered;
    if (Error e = lockOrder(files, ordered); !e.ok())
        return e;
    queueLockWaits(stationHandle_);
    Error e = exec(db_.get(), "BEGIN");
    if (e.ok() && ordered.size() > 1)
        e = exec(db_.get(), "SELECT count(*) FROM main.sqlite_schema");
    for (const FileDecl* decl : ordered)
        if (e.ok())
            e = exec(db_.get(), "SELECT count(*) FROM " + ident(decl->label) + ".sqlite_schema");
    queueLockWaits(-1);
    std::vector<int> opened;
    for (const FileDecl* decl : ordered) {
        if (!e.ok())
            break;
        const std::string path = vfs_->pathOf(decl->diskName);
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat status {};
        if (fd < 0 || ::fstat(fd, &status) != 0) {
            e = storageError(SQLITE_IOERR, path + ": " + std::strerror(errno));
            if (fd >= 0)
                opened.push_back(fd);
            break;
        }
        opened.push_back(fd);
        e = take(*decl, fd, static_cast<std::uint64_t>(status.st_size));
    }
    exec(db_.get(), "ROLLBACK");
    for (int fd : opened)
        ::close(fd);
    return e;
}

void SqliteDriver::setDefaultLockWait(int seconds) {
    defaultLockWait_ = std::max(0, seconds);
    if (db_ && !inTransaction_)
        applyLockWait(defaultLockWait_);
    if (reader_)
        setLockWait(reader_.get(), defaultLockWait_ * 1000);
}

std::string SqliteDriver::option(const FileDecl& decl, std::string_view text) {
    if (!isOpen(decl))
        return "not open";
    // Blanks ignored, letters in either case; every fill of a browse sends two of these.
    auto is = [text](std::string_view option) {
        std::size_t at = 0;
        for (char c : text) {
            if (c == ' ')
                continue;
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
            if (at == option.size() || c != option[at])
                return false;
            ++at;
        }
        return at == option.size();
    };
    // The station reads ahead in larger batches under QUICKSCAN; the page cache already holds
    // what a sequential run revisits.
    if (is("QUICKSCAN=ON"))
        return "QUICKSCAN=on";
    if (is("QUICKSCAN=OFF"))
        return "QUICKSCAN=off";
    if (is("NEXTNUMBER") || text.starts_with("NEXTNUMBER="))
        return nextNumber(decl, text);
    // Many writes in one transaction (an import): the file's find index is brought into step
    // once, before the commit, not at every write. Finds inside the transaction miss them.
    if (is("FINDWORDS=LATER")) {
        if (!inTransaction_ || !decl.find)
            return "not now";
        laterWords_.try_emplace(&decl);
        return "FINDWORDS=later";
    }
    return "unknown option";
}

// "NEXTNUMBER": the number the next new record gets ("NEXTNUMBER=7"); "NEXTNUMBER=<n>" makes it
// at least n (a copy of a catalogue carries on where the original would). Outside transactions.
std::string SqliteDriver::nextNumber(const FileDecl& decl, std::string_view text) {
    Access access;
    const bool setting = text.size() > std::strlen("NEXTNUMBER=");
    if ((inTransaction_ && setting) || !writeAccess(decl, access).ok())
        return "not now";
    const std::string schema = ident(decl.label);
    if (setting) {
        std::int64_t next = 0;
        const std::string_view digits = text.substr(std::strlen("NEXTNUMBER="));
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), next);
        if (ec != std::errc() || end != digits.data() + digits.size() || next < 1)
            return "not a record number";
        if (Error e = raiseNumbering(access.db, decl, next); !e.ok())
            return "failed: " + e.driverText;
    }
    Stmt st = prepare(access.db, "SELECT coalesce((SELECT seq FROM " + schema +
                                     ".sqlite_sequence WHERE name = ?1), 0) + 1");
    if (!st)
        return "failed: " + std::string(sqlite3_errmsg(access.db));
    sqlite3_bind_text(st.get(), 1, decl.label.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(st.get()) != SQLITE_ROW)
        return "failed: " + std::string(sqlite3_errmsg(access.db));
    return "NEXTNUMBER=" + std::to_string(sqlite3_column_int64(st.get(), 0));
}

} // namespace

bool onNetworkFileSystem(const std::string& folder) {
    struct statfs about {};
    if (statfs(folder.c_str(), &about) != 0)
        return false;
    // The magic numbers of linux/magic.h and of the file systems that keep theirs apart.
    constexpr unsigned long kNetwork[] = {
        0x6969,     // NFS
        0x517B,     // SMB
        0xFF534D42, // CIFS
        0xFE534D42, // SMB2
        0x65735546, // FUSE (sshfs, rclone, ...)
        0x01021997, // 9P
        0x00C36400, // Ceph
        0x5346414F, // AFS
        0x73757245, // Coda
        0x0BD00BD0, // Lustre
        0x01161970, // GFS2
        0x7461636F, // OCFS2
    };
    const auto type = static_cast<unsigned long>(about.f_type) & 0xFFFFFFFFUL;
    return std::find(std::begin(kNetwork), std::end(kNetwork), type) != std::end(kNetwork);
}

void overridePageCache(std::optional<PageCache> cache) {
    std::lock_guard lock(cacheOverride().mutex);
    cacheOverride().cache = cache;
}

std::unique_ptr<Driver> makeSqliteDriver() {
    return std::make_unique<SqliteDriver>();
}

std::vector<std::string> sqliteReadQueries(const FileDecl& decl) {
    std::vector<std::string> out;
    const std::string table = ident(decl.label) + "." + ident(decl.label);
    out.push_back(sqlFor(decl, table, FetchMemo));
    for (int key = -1; key < static_cast<int>(decl.keys.size()); ++key)
        for (int variant : variantsOf(key))
            out.push_back(sqlFor(decl, table, perKey(key, variant)));
    return out;
}

} // namespace rec
