/*
 * Implements the rec::Driver interface on SQLite. Each declared file is a database of its own,
 * attached under its label to one shared connection whose main database is the station file.
 * open() compares a file with its declaration through Checker before it is registered; after that
 * the record operations take a prepared statement from statement(), which gets its text from
 * sqlFor(), and bind and step it. create() and rebuildKeys() use a separate connection to the one
 * file. begin() takes the write locks of the listed files up front, and commit() or rollback()
 * ends the transaction and restores the default lock wait.
 */
#include "runtime/recfile/sqlite_driver.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <unordered_map>

namespace rec {

namespace {

// The ends of the 64-bit range serve as starting points for scans that have no starting record:
// forward scans begin at the lowest value, backward scans at the highest.
constexpr std::int64_t kLowest = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kHighest = std::numeric_limits<std::int64_t>::max();
// Above every valid UTF-8 text under NOCASE: 0xFF never occurs in UTF-8.
const std::string kHighText = "\xFF";

struct StmtDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtDeleter>;

// sqlite3_close_v2 puts off the real closing until the last statement is finalised, so a statement
// that is still alive does not make the close fail.
struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;

// Resets a statement when a use of it ends, so no read transaction outlives an operation.
class Use {
public:
    explicit Use(sqlite3_stmt* s) : s_(s) {}
    // The bindings are cleared as well because bindValue() binds text without copying it. The
    // statement stays in the cache after this use and must not keep a pointer into a string its
    // caller may already have destroyed.
    ~Use() {
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }
    // A copy would reset the statement when it ends, while the first object is still stepping
    // through rows.
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

private:
    sqlite3_stmt* s_;
};

std::string ident(std::string_view identifier) {
    // Identifiers come from validated declarations: plain names without quotes.
    return "\"" + std::string(identifier) + "\"";
}

// SQLite ignores ASCII letter case in identifiers, so names read back from a file are compared
// that way. The four-iterator form of std::equal also requires equal lengths: "NOCASE" does not
// match "NOCASE2". The casts keep negative char values away from tolower.
bool sameName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// Reads the error last recorded on the connection, so it has to be called before another SQLite
// call on the same connection replaces it.
Error storageError(sqlite3* db, std::string detail = {}) {
    Error e = makeError(ErrorKind::Storage, std::move(detail));
    e.driverCode = std::to_string(sqlite3_extended_errcode(db));
    e.driverText = sqlite3_errmsg(db);
    return e;
}

// For a failed open that gave no connection to ask; the caller supplies the code and its text.
Error storageError(int code, std::string text) {
    Error e = makeError(ErrorKind::Storage);
    e.driverCode = std::to_string(code);
    e.driverText = std::move(text);
    return e;
}

// An extended result code keeps its primary code in the low byte. SQLITE_CORRUPT_INDEX, for
// instance, is 779, and 779 & 0xFF is 11, which is SQLITE_CORRUPT.
bool isDamage(int rc) {
    int primary = rc & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Only a uniqueness violation becomes DuplicateKey, which a caller can explain to the user as a
// value already taken. Other constraint failures, such as a NOT NULL one, stay Storage errors. The
// distinction needs the extended code; the primary code is the same for all of them.
Error fromResult(sqlite3* db, int rc) {
    if ((rc & 0xFF) == SQLITE_CONSTRAINT &&
        (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY)) {
        Error e = makeError(ErrorKind::DuplicateKey);
        e.driverCode = std::to_string(rc);
        e.driverText = sqlite3_errmsg(db);
        return e;
    }
    return storageError(db);
}

bool isText(const FieldDecl& f) {
    return f.type == FieldType::String;
}

// Must agree with readRow(), which reads String fields as text and all other types as 64-bit
// integers, and with Checker::table(), which compares this name with the type found in the file.
const char* columnType(const FieldDecl& f) {
    return isText(f) ? "TEXT" : "INTEGER";
}

bool isKeyField(const FileDecl& decl, const FieldDecl& f) {
    return std::any_of(decl.keys.begin(), decl.keys.end(),
                       [&](const KeyDecl& k) { return k.field == f.name; });
}

// The order is a contract with readRow(): RECNO is column 0, field i is column i + 1, and the memo
// comes last. With three fields the memo is column 4.
std::string columnList(const FileDecl& decl, bool withMemo) {
    std::string cols = "RECNO";
    for (const FieldDecl& f : decl.fields)
        cols += ", " + ident(columnName(f.name));
    if (withMemo && decl.memo)
        cols += ", " + ident(columnName(decl.memo->name));
    return cols;
}

// INTEGER PRIMARY KEY makes RECNO another name for SQLite's own row id, so SQLite assigns it on
// insert and finds a record by it without an index. Column order, types, NOT NULL and collation
// have to stay in step with Checker::table(), or a newly created file would be refused when it is
// opened.
std::string createTableSql(const FileDecl& decl, const std::string& schema) {
    std::string sql =
        "CREATE TABLE " + ident(schema) + "." + ident(decl.label) + " (RECNO INTEGER PRIMARY KEY";
    for (const FieldDecl& f : decl.fields) {
        sql += ", " + ident(columnName(f.name)) + " " + columnType(f) + " NOT NULL DEFAULT " +
               (isText(f) ? "''" : "0");
        // The comparisons built by sqlFor() name no collation and so take the column's. It has to
        // equal the index's collation, or SQLite could not use the index for them.
        if (isKeyField(decl, f))
            sql += " COLLATE NOCASE";
    }
    if (decl.memo)
        sql += ", " + ident(columnName(decl.memo->name)) + " TEXT NOT NULL DEFAULT ''";
    return sql + ")";
}

std::string createIndexSql(const FileDecl& decl, const KeyDecl& key, const std::string& schema) {
    // The table after ON carries no schema name because SQLite does not accept one there; an index
    // always lies in the same database as its table.
    return std::string("CREATE ") + (key.unique ? "UNIQUE " : "") + "INDEX " + ident(schema) + "." +
           ident(columnName(key.name)) + " ON " + ident(decl.label) + " (" +
           ident(columnName(decl.field(key.field)->name)) + " COLLATE NOCASE)";
}

void bindValue(sqlite3_stmt* s, int index, const Value& v) {
    if (const auto* i = std::get_if<std::int64_t>(&v))
        sqlite3_bind_int64(s, index, *i);
    else {
        const std::string& t = std::get<std::string>(v);
        // SQLITE_STATIC makes SQLite read the string in place, so the value must stay alive and
        // unchanged until the Use of this statement ends. An empty string is bound as empty text
        // and not as NULL, since data() is not null.
        sqlite3_bind_text(s, index, t.data(), static_cast<int>(t.size()), SQLITE_STATIC);
    }
}

// Reads the current result row of a statement selecting columnList() into `row`, reusing its
// storage.
void readRow(sqlite3_stmt* s, const FileDecl& decl, bool withMemo, Row& row) {
    row.recordNumber = sqlite3_column_int64(s, 0);
    row.values.resize(decl.fields.size());
    for (std::size_t i = 0; i < decl.fields.size(); ++i) {
        int col = static_cast<int>(i) + 1;
        if (isText(decl.fields[i])) {
            // The text is fetched before its byte count, so the count is that of the UTF-8 form.
            // Using the count instead of a terminating zero keeps any zero bytes inside the text.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
            int n = sqlite3_column_bytes(s, col);
            // When the slot already holds a string, assign() can reuse its buffer; this saves
            // allocations when scan() fills the same rows again and again.
            if (auto* str = std::get_if<std::string>(&row.values[i]))
                str->assign(text ? text : "", static_cast<std::size_t>(n));
            else
                row.values[i] = std::string(text ? text : "", static_cast<std::size_t>(n));
        } else {
            row.values[i] = sqlite3_column_int64(s, col);
        }
    }
    if (withMemo && decl.memo) {
        int col = static_cast<int>(decl.fields.size()) + 1;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
        const auto n = static_cast<std::size_t>(sqlite3_column_bytes(s, col));
        if (row.memo)
            row.memo->assign(text ? text : "", n);
        else
            row.memo.emplace(text ? text : "", n);
    } else {
        // Without this a reused row would still carry the memo of an earlier record. An absent
        // memo also tells update() to leave the stored memo alone.
        row.memo.reset();
    }
}

// ---- checks shared by open (attached schema) and create / rebuild (own connection) ----

struct Checker {
    sqlite3* db;
    // Held by reference, as is the declaration, so both must outlive the checker. open() passes
    // the label of the attached file here; create() and rebuildKeys() pass "main" for their own
    // connection.
    const std::string& schema;
    const FileDecl& decl;

    // Runs a one-row query and gives its first column as an integer.
    Error intQuery(const std::string& sql, std::int64_t& out) const {
        sqlite3_stmt* raw = nullptr;
        int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr);
        Stmt s(raw);
        // A failed prepare skips the step and keeps its code for the tests below. A query that
        // yields no row also ends as an error, so `out` is set only on success.
        if (rc == SQLITE_OK)
            rc = sqlite3_step(s.get());
        if (rc == SQLITE_ROW) {
            out = sqlite3_column_int64(s.get(), 0);
            return {};
        }
        // Damage is reported as InvalidFile, while a lock or an I/O failure stays a Storage error.
        // The caller can then tell a ruined file from one that is merely out of reach.
        if (isDamage(rc) || isDamage(sqlite3_extended_errcode(db)))
            return makeError(ErrorKind::InvalidFile, sqlite3_errmsg(db));
        return storageError(db);
    }

    // Both numbers live in the database header and are written by create(). They are checked
    // first, so a database of some other program is turned away before its tables are examined. A
    // file that is no SQLite database at all fails inside intQuery() and comes back as
    // InvalidFile.
    Error header() const {
        std::int64_t appId = 0, version = 0;
        if (Error e = intQuery("PRAGMA " + ident(schema) + ".application_id", appId); !e.ok())
            return e;
        if (appId != kApplicationId)
            return makeError(ErrorKind::InvalidFile, "not a file of this program (application_id)");
        if (Error e = intQuery("PRAGMA " + ident(schema) + ".user_version", version); !e.ok())
            return e;
        if (version != kLayoutVersion)
            return makeError(ErrorKind::InvalidFile,
                             "unknown layout version " + std::to_string(version));
        return {};
    }

    struct Column {
        std::string name, type;
        bool notNull, primary;
    };

    std::vector<Column> tableColumns() const {
        std::vector<Column> cols;
        sqlite3_stmt* raw = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT name, type, \"notnull\", pk FROM pragma_table_info(?1, ?2) "
                           "ORDER BY cid",
                           -1, &raw, nullptr);
        Stmt s(raw);
        sqlite3_bind_text(s.get(), 1, decl.label.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(s.get(), 2, schema.c_str(), -1, SQLITE_STATIC);
        while (sqlite3_step(s.get()) == SQLITE_ROW) {
            cols.push_back({reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0)),
                            reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 1)),
                            sqlite3_column_int(s.get(), 2) != 0,
                            sqlite3_column_int(s.get(), 3) != 0});
        }
        return cols;
    }

    std::string collation(std::string_view column) const {
        const char* type = nullptr;
        const char* coll = nullptr;
        int notNull = 0, pk = 0, autoinc = 0;
        // The copy provides the terminating zero that the C function needs and a string_view does
        // not promise.
        std::string col(column);
        if (sqlite3_table_column_metadata(db, schema.c_str(), decl.label.c_str(), col.c_str(),
                                          &type, &coll, &notNull, &pk, &autoinc) != SQLITE_OK)
            return {};
        return coll ? coll : "";
    }

    Error expectColumn(const std::vector<Column>& cols, std::size_t at, std::string_view name,
                       std::string_view type, bool primary) const {
        if (at >= cols.size())
            return makeError(ErrorKind::InvalidFile, "column " + std::string(name) + " missing");
        const Column& c = cols[at];
        // The primary column is excused from the NOT NULL test because SQLite reports an INTEGER
        // PRIMARY KEY declared without NOT NULL as nullable.
        if (!sameName(c.name, name) || !sameName(c.type, type) || c.primary != primary ||
            (!primary && !c.notNull))
            return makeError(ErrorKind::InvalidFile,
                             "column " + std::to_string(at) + " is " + c.name + " " + c.type +
                                 ", declared " + std::string(name) + " " + std::string(type));
        return {};
    }

    Error table() const {
        std::vector<Column> cols = tableColumns();
        if (cols.empty())
            return makeError(ErrorKind::InvalidFile, "table " + decl.label + " missing");
        if (Error e = expectColumn(cols, 0, "RECNO", "INTEGER", true); !e.ok())
            return e;
        // Walks the columns in the order createTableSql() writes them, so a file with the right
        // columns in another order is refused as well.
        std::size_t at = 1;
        for (const FieldDecl& f : decl.fields) {
            if (Error e = expectColumn(cols, at, columnName(f.name), columnType(f), false); !e.ok())
                return e;
            if (isKeyField(decl, f) && !sameName(collation(columnName(f.name)), "NOCASE"))
                return makeError(ErrorKind::InvalidFile,
                                 "key column " + std::string(columnName(f.name)) + " not NOCASE");
            ++at;
        }
        if (decl.memo) {
            if (Error e = expectColumn(cols, at++, columnName(decl.memo->name), "TEXT", false);
                !e.ok())
                return e;
        }
        // Catches surplus columns at the end. Three fields and a memo leave `at` at 5, so the
        // table must have exactly five columns, RECNO included.
        if (at != cols.size())
            return makeError(ErrorKind::InvalidFile, "the table has columns not declared");
        return {};
    }

    struct Index {
        std::string name;
        bool unique, partial;
    };

    std::vector<Index> indexList() const {
        std::vector<Index> out;
        sqlite3_stmt* raw = nullptr;
        sqlite3_prepare_v2(db, "SELECT name, \"unique\", partial FROM pragma_index_list(?1, ?2)",
                           -1, &raw, nullptr);
        Stmt s(raw);
        sqlite3_bind_text(s.get(), 1, decl.label.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(s.get(), 2, schema.c_str(), -1, SQLITE_STATIC);
        while (sqlite3_step(s.get()) == SQLITE_ROW)
            out.push_back({reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0)),
                           sqlite3_column_int(s.get(), 1) != 0,
                           sqlite3_column_int(s.get(), 2) != 0});
        return out;
    }

    // The key columns of an index: name, descending, collation.
    Error indexColumns(const std::string& index, const FieldDecl& field) const {
        sqlite3_stmt* raw = nullptr;
        // SQLite appends the row id to the entries of each index, and xinfo lists it too. The
        // filter on "key" leaves only declared columns; without it a one-column index would give
        // two rows and fail the test below.
        sqlite3_prepare_v2(db,
                           "SELECT name, \"desc\", coll FROM pragma_index_xinfo(?1, ?2) "
                           "WHERE \"key\" = 1 ORDER BY seqno",
                           -1, &raw, nullptr);
        Stmt s(raw);
        sqlite3_bind_text(s.get(), 1, index.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(s.get(), 2, schema.c_str(), -1, SQLITE_STATIC);
        int rows = 0;
        bool good = true;
        while (sqlite3_step(s.get()) == SQLITE_ROW) {
            ++rows;
            const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0));
            const auto* coll = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 2));
            good = good && name && sameName(name, columnName(field.name)) &&
                   sqlite3_column_int(s.get(), 1) == 0 && coll && sameName(coll, "NOCASE");
        }
        if (rows != 1 || !good)
            return makeError(ErrorKind::InvalidKeyFile,
                             "index " + index + " does not match its declaration");
        return {};
    }

    // Faults found here are InvalidKeyFile and not InvalidFile, because indexes can be made again
    // from the table; OpenDataFile() answers this kind with rebuildKeys(). Each index that matches
    // is erased from the list, so whatever remains at the end was not declared.
    Error indexes() const {
        std::vector<Index> found = indexList();
        for (const KeyDecl& key : decl.keys) {
            auto it = std::find_if(found.begin(), found.end(), [&](const Index& i) {
                return sameName(i.name, columnName(key.name));
            });
            if (it == found.end())
                return makeError(ErrorKind::InvalidKeyFile, "index " + key.name + " missing");
            // A partial index covers only some of the rows, so scans in its order could not rely
            // on it even if its name and column were right.
            if (it->unique != key.unique || it->partial)
                return makeError(ErrorKind::InvalidKeyFile,
                                 "index " + key.name + " differs in uniqueness");
            if (Error e = indexColumns(it->name, *decl.field(key.field)); !e.ok())
                return e;
            found.erase(it);
        }
        if (!found.empty())
            return makeError(ErrorKind::InvalidKeyFile,
                             "index " + found.front().name + " is not declared");
        return {};
    }

    // Every column of every row, read from the table itself (not through an index).
    bool tableReadable() const {
        // length() needs each value, so the condition makes SQLite load the columns rather than
        // just count rows. With fields A and B it reads 0 + length("A") + length("B") >= 0, which
        // holds for rows without NULLs. The count itself is not used; only whether the query ran
        // to its end matters.
        std::string sum = "0";
        for (const FieldDecl& f : decl.fields)
            sum += " + length(" + ident(columnName(f.name)) + ")";
        if (decl.memo)
            sum += " + length(" + ident(columnName(decl.memo->name)) + ")";
        std::int64_t total = 0;
        return intQuery("SELECT count(*) FROM " + ident(schema) + "." + ident(decl.label) +
                            " NOT INDEXED WHERE " + sum + " >= 0",
                        total)
            .ok();
    }

    // quick_check(1) stops at the first problem and answers with the single row "ok" or with a
    // description. A check that could not run for another reason, such as a lock, gives a Storage
    // error and passes no judgement on the file.
    Error damage() const {
        std::string sql = "PRAGMA " + ident(schema) + ".quick_check(1)";
        sqlite3_stmt* raw = nullptr;
        int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr);
        Stmt s(raw);
        std::string verdict;
        if (rc == SQLITE_OK && (rc = sqlite3_step(s.get())) == SQLITE_ROW)
            verdict = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0));
        if (verdict == "ok")
            return {};
        if (!verdict.empty() || isDamage(rc)) {
            // The message is copied before the statement is dropped and tableReadable() runs its
            // own query, as both can replace the connection's error text.
            std::string why = verdict.empty() ? sqlite3_errmsg(db) : verdict;
            s.reset();
            // If each row can still be read, the fault lies outside the data, and a key rebuild
            // can help. Otherwise the table itself is hit and the file is invalid.
            return makeError(tableReadable() ? ErrorKind::InvalidKeyFile : ErrorKind::InvalidFile,
                             why);
        }
        return storageError(db);
    }

    // Goes from cheap to costly and stops at the first failure, so later steps can take the
    // earlier ones for granted. rebuildKeys() leaves out the indexes, which it is about to
    // replace; without them the damage check is left out too. open() drops only the damage check
    // for a file it already knows.
    Error all(bool withIndexes, bool withDamage = true) const {
        if (Error e = header(); !e.ok())
            return e;
        if (Error e = table(); !e.ok())
            return e;
        if (!withIndexes)
            return {};
        if (Error e = indexes(); !e.ok())
            return e;
        return withDamage ? damage() : Error{};
    }
};

Error exec(sqlite3* db, const std::string& sql) {
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        return storageError(db);
    return {};
}

std::string fileUri(const FileDecl& decl, const char* mode) {
    // The mode narrows the flags given to SQLite: "rw" fails when the file is absent instead of
    // making an empty one, and "rwc" creates it.
    return "file:" + decl.diskName + "?mode=" + mode; // plain names need no escaping
}

// A connection of its own to one file (create and rebuild work on the file by its name on disk).
Error openOwn(const FileDecl& decl, const char* mode, int waitMs, Db& out) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(fileUri(decl, mode).c_str(), &raw,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI |
                                 SQLITE_OPEN_NOMUTEX,
                             nullptr);
    // Ownership is taken before the result is looked at. A failed open usually still hands back a
    // connection, which has to be closed and which holds the error text.
    out.reset(raw);
    if (rc != SQLITE_OK)
        return raw ? storageError(raw) : storageError(rc, sqlite3_errstr(rc));
    sqlite3_busy_timeout(raw, waitMs);
    sqlite3_extended_result_codes(raw, 1);
    return {};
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
    PerKey = 16, // + (key + 1) * 16 + variant; key -1 is record-number order
};

// Gives each key a block of 16 slots, so a variant must stay below 16 or it would land in the
// block of the next key. Key -1 starts at 16, key 0 at 32, key 1 at 48. sqlFor() takes the number
// apart again.
int perKey(int key, int variant) {
    return PerKey + (key + 1) * 16 + variant;
}

// What a file looked like when this station last found it sound: its size, its modification time
// and SQLite's change counter (header bytes 24..27, bumped by every committed write of any
// station). A file that still looks so needs no second damage check when it is opened again.
struct Appearance {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type modified{};
    std::array<char, 4> changeCounter{};
    friend bool operator==(const Appearance&, const Appearance&) = default;
};

// Gives no value when any part cannot be read. open() then treats the file as unknown and runs the
// full check.
std::optional<Appearance> appearanceOf(const std::string& diskName) {
    std::error_code ec;
    Appearance a;
    a.size = std::filesystem::file_size(diskName, ec);
    if (ec)
        return std::nullopt;
    a.modified = std::filesystem::last_write_time(diskName, ec);
    if (ec)
        return std::nullopt;
    std::ifstream in(diskName, std::ios::binary);
    // The four bytes are only compared for equality, so their byte order does not matter.
    if (!in.seekg(24) || !in.read(a.changeCounter.data(), a.changeCounter.size()))
        return std::nullopt;
    return a;
}

class SqliteDriver final : public Driver {
public:
    // The files go first because they own prepared statements that belong to the connection.
    ~SqliteDriver() override {
        files_.clear();
        db_.reset();
    }

    std::string name() const override { return "SQLite"; }

    Error open(const FileDecl& decl) override;
    Error close(const FileDecl& decl) override;
    bool isOpen(const FileDecl& decl) const override { return files_.count(decl.label) != 0; }
    Error create(const FileDecl& decl) override;
    Error rebuildKeys(const FileDecl& decl) override;
    Error scan(const FileDecl& decl, const ScanRequest& request, std::vector<Row>& out) override;
    Error fetch(const FileDecl& decl, std::int64_t recordNumber, bool withMemo, Row& out) override;
    Error findEqual(const FileDecl& decl, int key, const Value& value, bool withMemo,
                    Row& out) override;
    Error count(const FileDecl& decl, std::int64_t& out) override;
    Error findDuplicate(const FileDecl& decl, const Row& row, std::int64_t exclude,
                        int& key) override;
    Error insert(const FileDecl& decl, const Row& row, std::int64_t& recordNumber) override;
    Error update(const FileDecl& decl, const Row& row) override;
    Error remove(const FileDecl& decl, std::int64_t recordNumber) override;
    Error begin(const std::vector<const FileDecl*>& files, int lockWaitSeconds) override;
    Error commit() override;
    Error rollback() override;
    bool inTransaction() const override { return inTransaction_; }
    void setDefaultLockWait(int seconds) override;
    std::string option(const FileDecl& decl, std::string_view text) override;

private:
    struct File {
        std::string schema;
        std::string table; // "schema"."table"
        // Keyed by slot number and filled by statement() on first use. The file owns the
        // statements, and the raw pointers handed out stay valid until close() clears the map.
        std::unordered_map<int, Stmt> statements;
    };

    Error connect();
    File* fileOf(const FileDecl& decl);
    sqlite3_stmt* statement(const FileDecl& decl, File& file, int slot);
    Error stepRow(const FileDecl& decl, sqlite3_stmt* s, bool withMemo, Row& out);
    Error bindRow(sqlite3_stmt* s, const FileDecl& decl, const Row& row, bool withMemo);
    Error detach(const std::string& schema);
    void applyLockWait(int seconds) { sqlite3_busy_timeout(db_.get(), seconds * 1000); }
    // The page cache of one attached file. It lasts across read transactions while no other
    // station changes the file (SQLite checks the file's change counter at each one).
    Error setCache(const FileDecl& decl, int kib) {
        // The minus sign makes SQLite read the number as KiB; a positive cache_size would count
        // pages.
        return exec(db_.get(),
                    "PRAGMA " + ident(decl.label) + ".cache_size=-" + std::to_string(kib));
    }
    Error notOpen(const FileDecl& decl) const {
        return makeError(ErrorKind::Other, decl.label + " is not open");
    }

    Db db_;
    // Keyed by label. An entry means that the file is attached and has passed its checks in
    // open(); isOpen() and fileOf() rely on that.
    std::map<std::string, File, std::less<>> files_;
    // Entries outlive close(), which is what lets a later open() in the same run skip the damage
    // check.
    std::map<std::string, Appearance, std::less<>> soundFiles_; // by name on disk
    bool inTransaction_ = false;
    // In seconds. begin() can replace the wait for the length of one transaction, and commit() and
    // rollback() return to this value.
    int defaultLockWait_ = 5;
};

Error SqliteDriver::connect() {
    if (db_)
        return {};
    sqlite3* raw = nullptr;
    // SQLITE_OPEN_NOMUTEX leaves out SQLite's own locking around the connection, so only one
    // thread at a time may use it. SQLITE_OPEN_URI is needed later, since open() attaches files by
    // "file:" names.
    int rc = sqlite3_open_v2(kStationFileName, &raw,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI |
                                 SQLITE_OPEN_NOMUTEX,
                             nullptr);
    Db db(raw);
    if (rc != SQLITE_OK)
        return raw ? storageError(raw) : storageError(rc, sqlite3_errstr(rc));
    sqlite3_extended_result_codes(raw, 1);
    db_ = std::move(db);
    applyLockWait(defaultLockWait_);
    // SQLite commits several attached files as one unit only if the main database is a real file
    // and write-ahead logging is not in use. That is why the station file is a file on disk, and
    // why open() sets the same journal mode on each attached file.
    return exec(db_.get(), "PRAGMA main.journal_mode=DELETE");
}

SqliteDriver::File* SqliteDriver::fileOf(const FileDecl& decl) {
    auto it = files_.find(decl.label);
    return it == files_.end() ? nullptr : &it->second;
}

// SQLite refuses to detach a database while a read or write on it is unfinished; that refusal
// comes back as a Storage error.
Error SqliteDriver::detach(const std::string& schema) {
    sqlite3_stmt* raw = nullptr;
    sqlite3_prepare_v2(db_.get(), "DETACH DATABASE ?1", -1, &raw, nullptr);
    Stmt s(raw);
    sqlite3_bind_text(s.get(), 1, schema.c_str(), -1, SQLITE_STATIC);
    if (sqlite3_step(s.get()) != SQLITE_DONE)
        return storageError(db_.get());
    return {};
}

// Ends a transaction that made or emptied a file: the declared indexes are created, then it
// commits; a failure anywhere rolls it all back.
Error indexAndCommit(sqlite3* db, const FileDecl& decl, const std::string& schema, Error e) {
    // An error passed in from the caller's earlier steps skips both the indexes and the COMMIT and
    // goes straight to the rollback. On existing data a unique index fails here if two records
    // share a value.
    for (const KeyDecl& key : decl.keys)
        if (e.ok())
            e = exec(db, createIndexSql(decl, key, schema));
    if (e.ok())
        e = exec(db, "COMMIT");
    // The result of the rollback is dropped so that the caller sees the failure that caused it.
    if (!e.ok())
        exec(db, "ROLLBACK");
    return e;
}

Error SqliteDriver::open(const FileDecl& decl) {
    // Comes before all else because ident() and fileUri() put the declared names into SQL and URIs
    // without escaping them.
    if (std::string why = validateDeclaration(decl); !why.empty())
        return makeError(ErrorKind::Other, "invalid declaration: " + why);
    if (isOpen(decl))
        return makeError(ErrorKind::AlreadyOpen);
    std::error_code ec;
    // Tested separately so that a missing file gets its own error kind, which OpenDataFile()
    // answers by creating the file. Through ATTACH it would look like any other storage failure.
    if (!std::filesystem::exists(decl.diskName, ec))
        return makeError(ErrorKind::NotFound, decl.diskName);
    if (Error e = connect(); !e.ok())
        return e;
    sqlite3_stmt* raw = nullptr;
    sqlite3_prepare_v2(db_.get(), "ATTACH DATABASE ?1 AS ?2", -1, &raw, nullptr);
    Stmt attach(raw);
    std::string uri = fileUri(decl, "rw");
    sqlite3_bind_text(attach.get(), 1, uri.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(attach.get(), 2, decl.label.c_str(), -1, SQLITE_STATIC);
    int rc = sqlite3_step(attach.get());
    attach.reset();
    if (rc != SQLITE_DONE)
        return isDamage(rc) ? makeError(ErrorKind::InvalidFile, sqlite3_errmsg(db_.get()))
                            : storageError(db_.get());
    // The damage check reads every page; a file unchanged since this station last checked it
    // is not read again.
    const std::optional<Appearance> before = appearanceOf(decl.diskName);
    auto known = soundFiles_.find(decl.diskName);
    const bool unchanged = before && known != soundFiles_.end() && known->second == *before;
    Checker checker{db_.get(), decl.label, decl};
    // Even for an unchanged file the header, the table and the indexes are compared again, since
    // the declaration in use may not be the one checked before. Only the damage check is left out.
    Error checked = unchanged ? checker.all(true, false) : checker.all(true);
    // The appearance is taken again after the check. If another station wrote to the file
    // meanwhile, the recorded state would not be the one that was checked, so it is forgotten and
    // the next open() checks in full.
    if (checked.ok() && before && appearanceOf(decl.diskName) == before)
        soundFiles_[decl.diskName] = *before;
    else
        soundFiles_.erase(decl.diskName);
    if (checked.ok())
        checked = exec(db_.get(), "PRAGMA " + ident(decl.label) + ".journal_mode=DELETE");
    if (checked.ok())
        checked = setCache(decl, kBrowseCacheKiB);
    if (!checked.ok()) {
        // Frees the label, so that a later attempt can attach the file again. The error of the
        // check is what the caller gets, not the result of the detach.
        detach(decl.label);
        return checked;
    }
    File& file = files_[decl.label];
    file.schema = decl.label;
    // Both parts are the label: the file is attached under it as schema, and its one table bears
    // the same name.
    file.table = ident(decl.label) + "." + ident(decl.label);
    return {};
}

Error SqliteDriver::close(const FileDecl& decl) {
    auto it = files_.find(decl.label);
    if (it == files_.end())
        return notOpen(decl);
    // The statements are finalised before the detach, since they refer to a schema that is about
    // to disappear.
    it->second.statements.clear();
    // If the detach fails, the entry stays and the file still counts as open. Its statements are
    // then prepared afresh when next needed.
    if (Error e = detach(decl.label); !e.ok())
        return e;
    files_.erase(it);
    return {};
}

Error SqliteDriver::create(const FileDecl& decl) {
    if (std::string why = validateDeclaration(decl); !why.empty())
        return makeError(ErrorKind::Other, "invalid declaration: " + why);
    Db db;
    if (Error e = openOwn(decl, "rwc", defaultLockWait_ * 1000, db); !e.ok())
        return e;
    // Something that already exists under this name but is no database can show itself here.
    // storageError() writes the code as a decimal number, so it can be read back with stoi.
    if (Error e = exec(db.get(), "PRAGMA journal_mode=DELETE"); !e.ok())
        return isDamage(std::stoi(e.driverCode)) ? makeError(ErrorKind::InvalidFile, e.driverText)
                                                 : e;
    // IMMEDIATE takes the write lock at once. Two stations creating the same file therefore go one
    // after the other, and the count of objects below cannot go stale before the table is made.
    if (Error e = exec(db.get(), "BEGIN IMMEDIATE"); !e.ok())
        return e;
    const std::string schema = "main";
    Checker checker{db.get(), schema, decl};
    std::int64_t objects = 0;
    Error e = checker.intQuery("SELECT count(*) FROM sqlite_schema", objects);
    if (e.ok() && objects > 0) {
        // Another station created it meanwhile, or it is something else: never overwrite.
        exec(db.get(), "ROLLBACK");
        Error existing = checker.all(true);
        // A file that fully matches the declaration counts as success, so the station that came
        // second can carry on and open it.
        return existing.ok()
                   ? existing
                   : makeError(ErrorKind::Other, decl.diskName + " exists and is not this file");
    }
    // The header numbers are set inside the same transaction as the table and its indexes, so
    // another station sees either an empty file or a complete one.
    if (e.ok())
        e = exec(db.get(), "PRAGMA application_id=" + std::to_string(kApplicationId));
    if (e.ok())
        e = exec(db.get(), "PRAGMA user_version=" + std::to_string(kLayoutVersion));
    if (e.ok())
        e = exec(db.get(), createTableSql(decl, schema));
    e = indexAndCommit(db.get(), decl, schema, e);
    return e;
}

Error SqliteDriver::rebuildKeys(const FileDecl& decl) {
    if (std::string why = validateDeclaration(decl); !why.empty())
        return makeError(ErrorKind::Other, "invalid declaration: " + why);
    std::error_code ec;
    if (!std::filesystem::exists(decl.diskName, ec))
        return makeError(ErrorKind::NotFound, decl.diskName);
    Db db;
    if (Error e = openOwn(decl, "rw", defaultLockWait_ * 1000, db); !e.ok())
        return e;
    const std::string schema = "main";
    // The rebuild keeps the table as its only source, so header and columns must be right before
    // any index is removed. The state of the indexes is no obstacle here.
    if (Error e = Checker{db.get(), schema, decl}.all(false); !e.ok())
        return e;
    // The old indexes leave through the schema, so damaged index pages are never read; VACUUM
    // then rebuilds the file from the table alone, in place under the file's locks.
    Error e = exec(db.get(), "PRAGMA writable_schema=ON");
    if (e.ok())
        e = exec(db.get(), "BEGIN IMMEDIATE");
    if (e.ok())
        e = exec(db.get(), "DELETE FROM sqlite_schema WHERE type = 'index'");
    if (e.ok())
        e = exec(db.get(), "COMMIT");
    else
        exec(db.get(), "ROLLBACK");
    // Runs whether or not the deletion worked. RESET forbids schema writes again and also makes
    // the connection read the schema anew; otherwise it would still know the deleted indexes.
    exec(db.get(), "PRAGMA writable_schema=RESET");
    // VACUUM cannot run inside a transaction, which is why the work is split into one transaction
    // before it and another after it.
    if (e.ok())
        e = exec(db.get(), "VACUUM");
    if (e.ok())
        e = exec(db.get(), "BEGIN IMMEDIATE");
    e = indexAndCommit(db.get(), decl, schema, e);
    // Success is reported only once the finished file, new indexes included, has passed the damage
    // check.
    if (e.ok())
        e = Checker{db.get(), schema, decl}.damage();
    return e;
}

// Builds the text for one slot. The parameter numbers are a contract with the methods that bind
// them: scans take the key value as ?1, the record number as ?2 and the row limit as ?3. When the
// memo is absent from the declaration, the memo variants fall back to the fields alone.
std::string sqlFor(const FileDecl& decl, const std::string& table, int slot) {
    const bool memo = decl.memo.has_value();
    switch (slot) {
    case FetchBare:
    case FetchMemo:
        return "SELECT " + columnList(decl, slot == FetchMemo) + " FROM " + table +
               " WHERE RECNO = ?1";
    case Insert: {
        // RECNO is left out so that SQLite assigns it; insert() reads it back afterwards. Two
        // fields A and B without a memo give ("A", "B") VALUES (?1, ?2), the numbering bindRow()
        // follows.
        std::string cols, params;
        std::size_t n = decl.fields.size() + (memo ? 1 : 0);
        for (std::size_t i = 0; i < n; ++i) {
            cols +=
                std::string(i ? ", " : "") +
                ident(columnName(i < decl.fields.size() ? decl.fields[i].name : decl.memo->name));
            params += std::string(i ? ", " : "") + "?" + std::to_string(i + 1);
        }
        return "INSERT INTO " + table + " (" + cols + ") VALUES (" + params + ")";
    }
    case UpdateBare:
    case UpdateMemo: {
        std::string sets;
        std::size_t n = decl.fields.size() + (slot == UpdateMemo && memo ? 1 : 0);
        for (std::size_t i = 0; i < n; ++i)
            sets +=
                std::string(i ? ", " : "") +
                ident(columnName(i < decl.fields.size() ? decl.fields[i].name : decl.memo->name)) +
                " = ?" + std::to_string(i + 1);
        // The record number is always the last parameter, after a varying number of columns. With
        // two fields and no memo it is ?3; with a memo it is ?4.
        return "UPDATE " + table + " SET " + sets + " WHERE RECNO = ?" + std::to_string(n + 1);
    }
    case Delete:
        return "DELETE FROM " + table + " WHERE RECNO = ?1";
    case Count:
        return "SELECT count(*) FROM " + table;
    case LockProbe:
        // Writes nothing, but takes the file's write lock for the transaction.
        return "DELETE FROM " + table + " WHERE RECNO IS NULL";
    default:
        break;
    }
    // Per key: variant 0..7 scans (bit 0 backward, bit 1 memo, bit 2 from a key value alone),
    // 8..9 equal (bit 0 memo), 10 duplicate probe.
    int key = (slot - PerKey) / 16 - 1;
    // Undoes perKey(). Slot 51 gives (51 - 16) / 16 - 1 = 1 for the key and 35 % 16 = 3 for the
    // variant: a backward scan with memo on key 1.
    int variant = (slot - PerKey) % 16;
    std::string k = key < 0 ? "RECNO" : ident(columnName(decl.keyField(key).name));
    // The record number breaks ties between equal key values, so each record has one definite
    // place in the order and a scan can resume exactly after it.
    std::string order = key < 0 ? "RECNO" : k + ", RECNO";
    if (variant < 8) {
        bool backward = variant & 1;
        std::string cols = columnList(decl, variant & 2);
        // The bound on the key alone lets SQLite seek in the index; the part in brackets drops
        // records at or before the starting pair. Going forward from ("Smith", 7), Smith with
        // record 9 is kept, Smith with record 5 is dropped, and each later name is kept whatever
        // its number.
        std::string where;
        if (key < 0)
            where = backward ? "RECNO < ?2" : "RECNO > ?2";
        else if (variant & 4) // every record number: the pair test would always hold
            where = k + (backward ? " <= ?1" : " >= ?1");
        else if (!backward)
            where = k + " >= ?1 AND (" + k + " > ?1 OR RECNO > ?2)";
        else
            where = k + " <= ?1 AND (" + k + " < ?1 OR RECNO < ?2)";
        // Both parts are reversed together, so a backward scan gives the exact reverse of the
        // forward order, also among equal keys.
        std::string orderBy = backward ? (key < 0 ? "RECNO DESC" : k + " DESC, RECNO DESC") : order;
        return "SELECT " + cols + " FROM " + table + " WHERE " + where + " ORDER BY " + orderBy +
               " LIMIT ?3";
    }
    // Of several records with the same value, the one with the lowest record number is taken.
    if (variant < 10)
        return "SELECT " + columnList(decl, variant & 1) + " FROM " + table + " WHERE " + k +
               " = ?1 ORDER BY " + order + " LIMIT 1";
    // The second condition keeps a record that is being changed from being reported as a duplicate
    // of itself.
    return "SELECT RECNO FROM " + table + " WHERE " + k + " = ?1 AND RECNO <> ?2 LIMIT 1";
}

// Returns null when the statement cannot be prepared; the reason then stands on the connection,
// where the caller picks it up with storageError(). The file keeps ownership, so callers must not
// finalise the pointer and should wrap each use in a Use.
sqlite3_stmt* SqliteDriver::statement(const FileDecl& decl, File& file, int slot) {
    auto it = file.statements.find(slot);
    if (it != file.statements.end())
        return it->second.get();
    sqlite3_stmt* raw = nullptr;
    std::string sql = sqlFor(decl, file.table, slot);
    if (sqlite3_prepare_v3(db_.get(), sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr) !=
        SQLITE_OK)
        return nullptr;
    file.statements.emplace(slot, Stmt(raw));
    return raw;
}

// Copies the current row into `out`, which makes it independent of the statement that the caller's
// Use is about to reset. Without a match `out` is left as it was and NoRecord is returned.
Error SqliteDriver::stepRow(const FileDecl& decl, sqlite3_stmt* s, bool withMemo, Row& out) {
    int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
        readRow(s, decl, withMemo, out);
        return {};
    }
    if (rc == SQLITE_DONE)
        return makeError(ErrorKind::NoRecord);
    return storageError(db_.get());
}

Error SqliteDriver::scan(const FileDecl& decl, const ScanRequest& request, std::vector<Row>& out) {
    File* file = fileOf(decl);
    if (!file)
        return notOpen(decl);
    bool backward = request.direction == Direction::Backward;
    // With the record number at the very start of the direction, the pair adds nothing to the key
    // value. The simpler query is chosen then, and also when the scan starts at an end of the
    // file.
    bool valueOnly = !request.fromPair || request.recordNumber == (backward ? kHighest : kLowest);
    // For a backward scan with memo from a key value alone the variant is 1 + 2 + 4 = 7, which for
    // key 0 gives slot 39.
    int slot = perKey(request.key, (backward ? 1 : 0) + (request.withMemo ? 2 : 0) +
                                       (valueOnly && request.key >= 0 ? 4 : 0));
    sqlite3_stmt* s = statement(decl, *file, slot);
    if (!s)
        return storageError(db_.get());
    Use use(s);
    if (request.fromPair) {
        if (request.key >= 0)
            bindValue(s, 1, request.value);
        sqlite3_bind_int64(s, 2, request.recordNumber);
    } else {
        // The ends of the order as bounds, so the query still seeks the index.
        bool text = request.key >= 0 && isText(decl.keyField(request.key));
        if (request.key >= 0) {
            if (text)
                sqlite3_bind_text(s, 1, backward ? kHighText.c_str() : "", -1, SQLITE_STATIC);
            else
                sqlite3_bind_int64(s, 1, backward ? kHighest : kLowest);
        }
        // The variant that tests the key value alone does not use ?2, but binding it is still
        // valid because its ?3 makes SQLite count three parameters.
        sqlite3_bind_int64(s, 2, backward ? kHighest : kLowest);
    }
    sqlite3_bind_int64(s, 3, static_cast<sqlite3_int64>(request.limit));
    // Rows already in `out` are overwritten in place to reuse their storage, and the resize below
    // cuts off those left from a longer earlier result. If stepping fails, `out` holds the rows
    // read up to then.
    std::size_t n = 0;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        if (n == out.size())
            out.emplace_back();
        readRow(s, decl, request.withMemo, out[n++]);
    }
    out.resize(n);
    if (rc != SQLITE_DONE)
        return storageError(db_.get());
    return {};
}

Error SqliteDriver::fetch(const FileDecl& decl, std::int64_t recordNumber, bool withMemo,
                          Row& out) {
    File* file = fileOf(decl);
    if (!file)
        return notOpen(decl);
    sqlite3_stmt* s = statement(decl, *file, withMemo ? FetchMemo : FetchBare);
    if (!s)
        return storageError(db_.get());
    Use use(s);
    sqlite3_bind_int64(s, 1, recordNumber);
    return stepRow(decl, s, withMemo, out);
}

Error SqliteDriver::findEqual(const FileDecl& decl, int key, const Value& value, bool withMemo,
                              Row& out) {
    File* file = fileOf(decl);
    if (!file)
        return notOpen(decl);
    sqlite3_stmt* s = statement(decl, *file, perKey(key, 8 + (withMemo ? 1 : 0)));
    if (!s)
        return storageError(db_.get());
    Use use(s);
    // Key columns compare with NOCASE, so looking for "smith" also finds "SMITH". Only ASCII
    // letters are treated this way.
    bindValue(s, 1, value);
    return stepRow(decl, s, withMemo, out);
}

// SQLite keeps no stored row count, so each call walks the whole table or one of its indexes; the
// cost grows with the file.
Error SqliteDriver::count(const FileDecl& decl, std::int64_t& out) {
    File* file = fileOf(decl);
    if (!file)
        return notOpen(decl);
    sqlite3_stmt* s = statement(decl, *file, Count);
    if (!s)
        return storageError(db_.get());
    Use use(s);
    if (sqlite3_step(s) != SQLITE_ROW)
        return storageError(db_.get());
    out = sqlite3_column_int64(s, 0);
    return {};
}

Error SqliteDriver::findDuplicate(const FileDecl& decl, const Row& row, std::int64_t exclude,
                                  int& key) {
    File* file = fileOf(decl);
    if (!file)
        return notOpen(decl);
    // Stays -1 when no duplicate is found, which is also a successful result. Callers have to look
    // at `key` as well as at the returned Error.
    key = -1;
    for (std::size_t k = 0; k < decl.keys.size(); ++k) {
        if (!decl.keys[k].unique)
            continue;
        sqlite3_stmt* s = statement(decl, *file, perKey(static_cast<int>(k), 10));
        if (!s)
            return storageError(db_.get());
        Use use(s);
        bindValue(s, 1,
                  row.values.at(static_cast<std::size_t>(decl.fieldIndex(decl.keys[k].field))));
        // For a record being updated this is its own number. For a new record it should be a
        // number that no record has, so that nothing is left out.
        sqlite3_bind_int64(s, 2, exclude);
        int rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) {
            key = static_cast<int>(k);
            return {};
        }
        // DONE means that this value is free, and the next unique key is tried. The answer holds
        // only for the moment of asking unless the file is locked, so insert() and update() still
        // report DuplicateKey themselves.
        if (rc != SQLITE_DONE)
            return storageError(db_.get());
    }
    return {};
}

Error SqliteDriver::bindRow(sqlite3_stmt* s, const FileDecl& decl, const Row& row, bool withMemo) {
    // Too few or too many values would shift the parameters that follow, the memo and in update()
    // the record number among them.
    if (row.values.size() != decl.fields.size())
        return makeError(ErrorKind::Other, "row does not match " + decl.label);
    for (std::size_t i = 0; i < row.values.size(); ++i)
        bindValue(s, static_cast<int>(i) + 1, row.values[i]);
    if (withMemo && decl.memo) {
        const std::string empty;
        const std::string& memo = row.memo ? *row.memo : empty;
        // Copied by SQLite, unlike the field values: `empty` is destroyed when this method
        // returns, before the statement is stepped. A row without a memo is stored with an empty
        // text.
        sqlite3_bind_text(s, static_cast<int>(row.values.size()) + 1, memo.data(),
                          static_cast<int>(memo.size()), SQLITE_TRANSIENT);
    }
    return {};
}

Error SqliteDriver::insert(const FileDecl& decl, const Row& row, std::int64_t& recordNumber) {
    File* file = fileOf(decl);
    if (!file)
        return notOpen(decl);
    sqlite3_stmt* s = statement(decl, *file, Insert);
    if (!s)
        return storageError(db_.get());
    Use use(s);
    if (Error e = bindRow(s, decl, row, true); !e.ok())
        return e;
    int rc = sqlite3_step(s);
    // Reached also when another station added the same unique value after a findDuplicate() call;
    // fromResult() then turns the failure into DuplicateKey.
    if (rc != SQLITE_DONE)
        return fromResult(db_.get(), sqlite3_extended_errcode(db_.get()));
    // The last row id belongs to the whole connection and not to this statement, so it is read
    // before any other insert can replace it.
    recordNumber = sqlite3_last_insert_rowid(db_.get());
    return {};
}

Error SqliteDriver::update(const FileDecl& decl, const Row& row) {
    File* file = fileOf(decl);
    if (!file)
        return notOpen(decl);
    // A row that was read without its memo is written back without touching that column, so the
    // stored memo survives.
    bool withMemo = row.memo.has_value() && decl.memo.has_value();
    sqlite3_stmt* s = statement(decl, *file, withMemo ? UpdateMemo : UpdateBare);
    if (!s)
        return storageError(db_.get());
    Use use(s);
    if (Error e = bindRow(s, decl, row, withMemo); !e.ok())
        return e;
    // The record number is the last parameter in both update texts, so the parameter count gives
    // its position with or without the memo.
    sqlite3_bind_int64(s, sqlite3_bind_parameter_count(s), row.recordNumber);
    if (sqlite3_step(s) != SQLITE_DONE)
        return fromResult(db_.get(), sqlite3_extended_errcode(db_.get()));
    // SQLite counts the rows that matched, even if their values did not change. Zero therefore
    // means that no record has this number any more, for example because another station deleted
    // it.
    if (sqlite3_changes(db_.get()) == 0)
        return makeError(ErrorKind::NoRecord, "the record is gone");
    return {};
}

Error SqliteDriver::remove(const FileDecl& decl, std::int64_t recordNumber) {
    File* file = fileOf(decl);
    if (!file)
        return notOpen(decl);
    sqlite3_stmt* s = statement(decl, *file, Delete);
    if (!s)
        return storageError(db_.get());
    Use use(s);
    sqlite3_bind_int64(s, 1, recordNumber);
    if (sqlite3_step(s) != SQLITE_DONE)
        return storageError(db_.get());
    // Deleting a missing record is no error to SQLite, so the count is what reveals it.
    if (sqlite3_changes(db_.get()) == 0)
        return makeError(ErrorKind::NoRecord, "the record is gone");
    return {};
}

Error SqliteDriver::begin(const std::vector<const FileDecl*>& files, int lockWaitSeconds) {
    if (inTransaction_)
        return makeError(ErrorKind::Other, "a transaction is already running");
    // Checked before anything starts, so a file that is not open leaves no transaction to undo.
    // The pointers in the list must not be null.
    for (const FileDecl* decl : files)
        if (!fileOf(*decl))
            return notOpen(*decl);
    // The wait applies to the whole connection and stays in force for the transaction, not just
    // for the locks taken here. A negative value becomes 0, which means that a locked file fails
    // at once.
    applyLockWait(std::max(0, lockWaitSeconds));
    // A plain BEGIN takes no file locks yet. The probes below take them one file at a time, in the
    // order of the list, so contention shows up here and not halfway through the caller's work.
    Error e = exec(db_.get(), "BEGIN");
    for (const FileDecl* decl : files) {
        if (!e.ok())
            break;
        sqlite3_stmt* s = statement(*decl, *fileOf(*decl), LockProbe);
        if (!s) {
            e = storageError(db_.get());
            break;
        }
        Use use(s);
        if (sqlite3_step(s) != SQLITE_DONE)
            e = storageError(db_.get());
    }
    if (!e.ok()) {
        // Gives back the locks already taken, so a failed begin() holds none of the files.
        exec(db_.get(), "ROLLBACK");
        applyLockWait(defaultLockWait_);
        return e;
    }
    inTransaction_ = true;
    return {};
}

Error SqliteDriver::commit() {
    if (!inTransaction_)
        return makeError(ErrorKind::Other, "no transaction is running");
    Error e = exec(db_.get(), "COMMIT");
    if (!e.ok())
        exec(db_.get(), "ROLLBACK"); // all or nothing: a commit that fails undoes the transaction
    // Cleared on failure as well, since the rollback above has then ended the transaction; the
    // caller must not call rollback() after a failed commit().
    inTransaction_ = false;
    applyLockWait(defaultLockWait_);
    return e;
}

Error SqliteDriver::rollback() {
    if (!inTransaction_)
        return makeError(ErrorKind::Other, "no transaction is running");
    Error e = exec(db_.get(), "ROLLBACK");
    inTransaction_ = false;
    applyLockWait(defaultLockWait_);
    return e;
}

void SqliteDriver::setDefaultLockWait(int seconds) {
    defaultLockWait_ = std::max(0, seconds);
    // Inside a transaction the wait chosen by begin() stays; the new default takes effect when it
    // ends. Before the first connection the value is only stored, and connect() applies it.
    if (db_ && !inTransaction_)
        applyLockWait(defaultLockWait_);
}

std::string SqliteDriver::option(const FileDecl& decl, std::string_view text) {
    if (!fileOf(decl))
        return "not open";
    std::string upper;
    // Blanks are dropped and letters raised, so "QuickScan = on" is recognised as "QUICKSCAN=ON".
    // The returned text is a description, also for an unknown option or a file that is not open.
    for (char c : text)
        if (c != ' ')
            upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    int cacheKiB = 0;
    if (upper == "QUICKSCAN=ON")
        cacheKiB = kQuickScanCacheKiB;
    else if (upper == "QUICKSCAN=OFF")
        cacheKiB = kBrowseCacheKiB;
    else
        return "unknown option";
    // A sequential run in key order visits the table's pages out of order: a cache that holds
    // the file spares reading them again.
    setCache(decl, cacheKiB);
    return upper == "QUICKSCAN=ON"
               ? "QUICKSCAN=on: page cache " + std::to_string(cacheKiB) + " KiB, larger read-ahead"
               : "QUICKSCAN=off";
}

} // namespace

// Touches no file yet: the connection is made by the first open() that finds its file.
std::unique_ptr<Driver> makeSqliteDriver() {
    return std::make_unique<SqliteDriver>();
}

// Lists the read statements as text, without a connection. Key -1 has only the four plain scans,
// because a start from a key value alone does not apply to record order; each real key has 11
// variants. Two keys give 1 + 4 + 22 = 27 queries. A new read variant in sqlFor() needs these
// limits raised to be listed.
std::vector<std::string> sqliteReadQueries(const FileDecl& decl) {
    std::vector<std::string> out;
    std::string table = ident(decl.label) + "." + ident(decl.label);
    out.push_back(sqlFor(decl, table, FetchMemo));
    for (int key = -1; key < static_cast<int>(decl.keys.size()); ++key)
        for (int variant = 0; variant < (key < 0 ? 4 : 11); ++variant)
            out.push_back(sqlFor(decl, table, perKey(key, variant)));
    return out;
}

} // namespace rec
