#include "core/postgres/postgres_driver.h"

#include "core/recfile/record.h"
#include "core/values/find_text.h"
#include "core/values/text.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <libpq-fe.h>
#include <limits>
#include <map>
#include <set>
#include <thread>
#include <unordered_map>
#include <utility>

namespace rec {

namespace {

constexpr std::int64_t kLowest = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kHighest = std::numeric_limits<std::int64_t>::max();
constexpr const char* kLostCode = "08006"; // SQLSTATE connection_failure
constexpr int kReconnectSeconds = 10;
constexpr int kFindWalk = 20000; // rows a narrowed scan tests in key order before it asks the index

struct ResultDeleter {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

struct ConnCloser {
    void operator()(PGconn* c) const { PQfinish(c); }
};
using Conn = std::unique_ptr<PGconn, ConnCloser>;

// Identifiers and labels come from validated declarations: plain names that need no escaping.
std::string ident(std::string_view name) {
    return "\"" + std::string(name) + "\"";
}
std::string literal(std::string_view name) {
    return "'" + std::string(name) + "'";
}

bool isText(const FieldDecl& f) {
    return f.type == FieldType::String;
}

std::string column(const FieldDecl& f) {
    return ident(columnName(f.name));
}

// The key's column as its index orders it: text folded as the files' NOCASE keys fold it.
std::string keyExpression(const FileDecl& decl, int key) {
    const FieldDecl& f = decl.keyField(static_cast<std::size_t>(key));
    return isText(f) ? "lower(" + column(f) + " COLLATE \"C\")" : column(f);
}

// Parameter n as a value of the key, folded the same way.
std::string keyParameter(const FileDecl& decl, int key, int n) {
    const FieldDecl& f = decl.keyField(static_cast<std::size_t>(key));
    const std::string p = "$" + std::to_string(n);
    return isText(f) ? "lower(" + p + "::text COLLATE \"C\")" : p + "::bigint";
}

std::string indexName(const FileDecl& decl, const KeyDecl& key) {
    return decl.label + "_" + std::string(columnName(key.name));
}

std::string table(const FileDecl& decl) {
    return ident(decl.label);
}

// ---- finding: the helpers ----
//
// A file found by its words (FindDecl) keeps them folded (rt::findFold, the files' very fold) in
// columns of its own after its fields, written by every write of the driver: "FINDWORDS" the find
// fields' texts one a line, and "FINDMEMO" the memo's when it is one of them (a write without the
// memo leaves it as it is). A trigram index of the two ("<label>_FIND", pg_trgm, when the database
// has it or its owner may add it) narrows texts of three characters and more; shorter ones walk
// the key's index, testing each row, as the files' do.

bool findsMemo(const FileDecl& decl) {
    return decl.find && decl.memo &&
           std::find(decl.find->fields.begin(), decl.find->fields.end(), decl.memo->name) !=
               decl.find->fields.end();
}

std::vector<std::string> findColumns(const FileDecl& decl) {
    std::vector<std::string> out;
    if (decl.find)
        out.push_back("FINDWORDS");
    if (findsMemo(decl))
        out.push_back("FINDMEMO");
    return out;
}

// How many of the find columns a write of the row sets.
int findParams(const FileDecl& decl, bool withMemo) {
    return decl.find ? 1 + (withMemo && findsMemo(decl)) : 0;
}

// The text a record is found by, as its columns hold it.
std::string findExpression(const FileDecl& decl) {
    // chr(10), not a new line in a literal: the index's definition is noted one a line.
    return findsMemo(decl) ? "(\"FINDWORDS\" || chr(10) || \"FINDMEMO\")" : "\"FINDWORDS\"";
}

std::string findIndexName(const FileDecl& decl) {
    return decl.label + "_FIND";
}

// The find fields' texts of a row but the memo's, folded, one a line; then the memo's folded.
std::vector<std::string> findValues(const FileDecl& decl, const Row& row, bool withMemo) {
    std::vector<std::string> out;
    if (!decl.find)
        return out;
    std::string words;
    bool first = true;
    for (const std::string& name : decl.find->fields) {
        const int f = decl.fieldIndex(name);
        if (f < 0 || static_cast<std::size_t>(f) >= row.values.size())
            continue;
        if (!first)
            words += '\n';
        first = false;
        if (const auto* text = std::get_if<std::string>(&row.values[static_cast<std::size_t>(f)]))
            words += rt::findFold(*text);
    }
    out.push_back(std::move(words));
    if (withMemo && findsMemo(decl))
        out.push_back(rt::findFold(row.memo ? *row.memo : std::string()));
    return out;
}

// A LIKE pattern of the rows that contain `text`, nothing in it a wildcard.
std::string containsPattern(const std::string& text) {
    std::string out = "%";
    for (const char c : text) {
        if (c == '%' || c == '_' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "%";
}

// Texts as an array literal for a text[] parameter.
std::string textArray(const std::vector<std::string>& texts) {
    std::string out = "{";
    for (const std::string& t : texts) {
        out += out.size() > 1 ? ",\"" : "\"";
        for (const char c : t) {
            if (c == '"' || c == '\\')
                out += '\\';
            out += c;
        }
        out += '"';
    }
    return out + "}";
}

std::string numberArray(const std::vector<std::int64_t>& numbers) {
    std::string out = "{";
    for (const std::int64_t n : numbers)
        out += (out.size() > 1 ? "," : "") + std::to_string(n);
    return out + "}";
}

// "RECNO", the fields, and (when asked and declared) the memo.
std::string selectList(const FileDecl& decl, bool withMemo) {
    std::string out = "\"RECNO\"";
    for (const FieldDecl& f : decl.fields)
        out += ", " + column(f);
    if (withMemo && decl.memo)
        out += ", " + ident(columnName(decl.memo->name));
    return out;
}

std::string createTableSql(const FileDecl& decl) {
    std::string sql = "CREATE TABLE " + table(decl) +
                      " (\"RECNO\" bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY";
    for (const FieldDecl& f : decl.fields) {
        const std::string c = column(f);
        if (isText(f)) {
            sql += ", " + c + " text NOT NULL DEFAULT '' CHECK (octet_length(" + c +
                   ") <= " + std::to_string(f.size) + ")";
        } else {
            const auto [low, high] = valueRange(f);
            sql += ", " + c + " bigint NOT NULL DEFAULT 0 CHECK (" + c + " BETWEEN " +
                   std::to_string(low) + " AND " + std::to_string(high) + ")";
        }
    }
    if (decl.memo) {
        const std::string c = ident(columnName(decl.memo->name));
        sql += ", " + c + " text NOT NULL DEFAULT '' CHECK (char_length(" + c +
               ") <= " + std::to_string(decl.memo->maxCharacters) + ")";
    }
    for (const BlobDecl& b : decl.blobs)
        sql += ", " + ident(columnName(b.name)) + " bytea NOT NULL DEFAULT ''::bytea";
    for (const std::string& c : findColumns(decl))
        sql += ", " + ident(c) + " text NOT NULL DEFAULT ''";
    return sql + ")";
}

// The index of a key: on (the folded value, the record number), the order every scan seeks; a
// unique key's on the folded value alone, which holds each value once and so is in that order.
std::string createIndexSql(const FileDecl& decl, std::size_t k) {
    const KeyDecl& key = decl.keys[k];
    const std::string expression = "(" + keyExpression(decl, static_cast<int>(k)) + ")";
    return std::string("CREATE ") + (key.unique ? "UNIQUE " : "") + "INDEX " +
           ident(indexName(decl, key)) + " ON " + table(decl) + " (" + expression +
           (key.unique ? "" : ", \"RECNO\"") + ")";
}

constexpr const char* kCatalogueTables =
    "CREATE TABLE IF NOT EXISTS \"BrindleFiles\" (label text PRIMARY KEY, version integer NOT "
    "NULL, indexes text NOT NULL DEFAULT '');"
    "CREATE TABLE IF NOT EXISTS \"BrindleReserved\" (label text NOT NULL, recno bigint NOT NULL, "
    "pid integer NOT NULL, started timestamptz, PRIMARY KEY (label, recno))";

// What the query forms of a file are; each is prepared once per connection.
enum Form {
    Fetch,
    FetchMemo,
    Count,
    Insert,
    InsertNumbered,
    InsertReserved,
    Update,
    UpdateMemo,
    Delete,
    LockShare,
    // Per key from here: kPerKey forms each.
    ScanFirst,
    ScanFirstMemo,
    ScanLast,
    ScanLastMemo,
    ScanAfter,
    ScanAfterMemo,
    ScanBefore,
    ScanBeforeMemo,
    Equal,
    EqualMemo,
    Duplicate,
    kPerKeyEnd,
};
constexpr int kPerKey = kPerKeyEnd - ScanFirst;

std::string assignments(const FileDecl& decl, bool withMemo) {
    std::string out;
    int n = 0;
    auto assign = [&](const std::string& c) {
        ++n;
        out += (n > 1 ? ", " : "") + c + " = $" + std::to_string(n);
    };
    for (const FieldDecl& f : decl.fields)
        assign(column(f));
    if (withMemo && decl.memo)
        assign(ident(columnName(decl.memo->name)));
    const std::vector<std::string> found = findColumns(decl);
    for (int i = 0; i < findParams(decl, withMemo); ++i)
        assign(ident(found[static_cast<std::size_t>(i)]));
    return out;
}

// "(columns) VALUES ($1, ...)": every field, then the memo when declared.
std::string valuesList(const FileDecl& decl) {
    std::string cols, params;
    int n = 0;
    auto add = [&](const std::string& c) {
        ++n;
        cols += (n > 1 ? ", " : "") + c;
        params += (n > 1 ? ", $" : "$") + std::to_string(n);
    };
    for (const FieldDecl& f : decl.fields)
        add(column(f));
    if (decl.memo)
        add(ident(columnName(decl.memo->name)));
    for (const std::string& c : findColumns(decl))
        add(ident(c));
    return "(" + cols + ") VALUES (" + params + ")";
}

// The SQL of a form; key is the key's index for the per-key forms, -1 with record order.
std::string sqlFor(const FileDecl& decl, int form, int key) {
    const std::string t = table(decl);
    const std::string reserved = "\"BrindleReserved\"";
    const std::string label = literal(decl.label);
    auto select = [&](bool memo) { return "SELECT " + selectList(decl, memo) + " FROM " + t; };
    switch (form) {
    case Fetch:
    case FetchMemo:
        return select(form == FetchMemo) + " WHERE \"RECNO\" = $1::bigint";
    case Count:
        return "SELECT count(*) FROM " + t;
    case Insert:
        return "INSERT INTO " + t + " " + valuesList(decl) + " RETURNING \"RECNO\"";
    case InsertNumbered: {
        // A record of its own number (a copy of a catalogue): the numbers given later follow it.
        std::string values = valuesList(decl);
        const int n =
            static_cast<int>(decl.fields.size()) + (decl.memo ? 1 : 0) + findParams(decl, true) + 1;
        values.replace(values.find("VALUES ("), 8, "VALUES ($" + std::to_string(n) + "::bigint, ");
        values.insert(1, "\"RECNO\", ");
        const std::string sequence =
            "pg_get_serial_sequence(" + literal(table(decl)) + ", 'RECNO')";
        return "WITH i AS (INSERT INTO " + t + " " + values +
               " RETURNING \"RECNO\") SELECT \"RECNO\", setval(" + sequence +
               ", GREATEST(\"RECNO\", "
               "coalesce(pg_sequence_last_value(" +
               sequence + "::regclass), 0))) FROM i";
    }
    case InsertReserved: {
        // One statement, so the record and its note are made together or not at all.
        return "WITH i AS (INSERT INTO " + t + " " + valuesList(decl) +
               " RETURNING \"RECNO\"), r AS (INSERT INTO " + reserved +
               " (label, recno, pid, started) SELECT " + label +
               ", i.\"RECNO\", pg_backend_pid(), (SELECT backend_start FROM pg_stat_activity "
               "WHERE pid = pg_backend_pid()) FROM i) SELECT \"RECNO\" FROM i";
    }
    case Update:
    case UpdateMemo: {
        // A rewritten record is an ordinary one: its reservation ends in the same statement.
        const int n = static_cast<int>(decl.fields.size()) + (form == UpdateMemo && decl.memo) +
                      findParams(decl, form == UpdateMemo) + 1;
        return "WITH u AS (UPDATE " + t + " SET " + assignments(decl, form == UpdateMemo) +
               " WHERE \"RECNO\" = $" + std::to_string(n) + "::bigint RETURNING \"RECNO\"), r AS " +
               "(DELETE FROM " + reserved + " x USING u WHERE x.label = " + label +
               " AND x.recno = u.\"RECNO\") SELECT count(*) FROM u";
    }
    case Delete:
        return "WITH d AS (DELETE FROM " + t +
               " WHERE \"RECNO\" = $1::bigint RETURNING \"RECNO\"), r AS (DELETE FROM " + reserved +
               " x USING d WHERE x.label = " + label +
               " AND x.recno = d.\"RECNO\") SELECT count(*) FROM d";
    case LockShare:
        return "LOCK TABLE " + t + " IN SHARE ROW EXCLUSIVE MODE";
    default:
        break;
    }
    const bool memo = (form - ScanFirst) % 2 == 1 && form < Duplicate;
    if (key >= 0 && (form == Equal || form == EqualMemo || form == Duplicate)) {
        const std::string k = keyExpression(decl, key), v = keyParameter(decl, key, 1);
        if (form == Duplicate)
            return "SELECT 1 FROM " + t + " WHERE " + k + " = " + v +
                   " AND \"RECNO\" <> $2::bigint LIMIT 1";
        return select(form == EqualMemo) + " WHERE " + k + " = " + v +
               " ORDER BY \"RECNO\" LIMIT 1";
    }
    // The scans. After a position the pair (key, record number) is compared as a row: one seek
    // on the index at any depth. A unique key holds each value once: its scan starts at the
    // value itself and drops the record it starts after. In record order the key is "RECNO".
    const bool unique = key >= 0 && decl.keys[static_cast<std::size_t>(key)].unique;
    const bool pair = key >= 0 && !unique;
    const std::string k = key >= 0 ? keyExpression(decl, key) : "\"RECNO\"";
    const std::string v = key >= 0 ? keyParameter(decl, key, 1) : "$1::bigint";
    const std::string up = pair ? k + ", \"RECNO\"" : k;
    const std::string down = pair ? k + " DESC, \"RECNO\" DESC" : k + " DESC";
    const std::string from = pair     ? "(" + k + ", \"RECNO\") > (" + v + ", $2::bigint)"
                             : unique ? k + " >= " + v
                                      : k + " > " + v;
    const std::string to = pair     ? "(" + k + ", \"RECNO\") < (" + v + ", $2::bigint)"
                           : unique ? k + " <= " + v
                                    : k + " < " + v;
    const std::string limit = pair ? "$3::bigint" : "$2::bigint";
    switch (form) {
    case ScanFirst:
    case ScanFirstMemo:
        return select(memo) + " ORDER BY " + up + " LIMIT $1::bigint";
    case ScanLast:
    case ScanLastMemo:
        return select(memo) + " ORDER BY " + down + " LIMIT $1::bigint";
    case ScanAfter:
    case ScanAfterMemo:
        return select(memo) + " WHERE " + from + " ORDER BY " + up + " LIMIT " + limit;
    case ScanBefore:
    case ScanBeforeMemo:
        return select(memo) + " WHERE " + to + " ORDER BY " + down + " LIMIT " + limit;
    default:
        return {};
    }
}

int perKeyForm(int form, int key) {
    return form + (key + 1) * kPerKey;
}

bool parseInt(const char* text, std::int64_t& out) {
    const char* end = text + std::strlen(text);
    auto [at, ec] = std::from_chars(text, end, out);
    return ec == std::errc() && at == end;
}

std::string firstLine(std::string text) {
    if (auto at = text.find('\n'); at != std::string::npos)
        text.resize(at);
    return text;
}

// A libpq connection option of an address ("host", "sslmode"), or nothing.
struct AddressOptions {
    std::map<std::string, std::string> values;
    std::string error;
};

AddressOptions parseAddress(const std::string& address) {
    AddressOptions out;
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(address.c_str(), &error);
    if (!options) {
        out.error = error ? firstLine(error) : "not a server address";
        PQfreemem(error);
        return out;
    }
    for (PQconninfoOption* o = options; o->keyword; ++o)
        if (o->val)
            out.values[o->keyword] = o->val;
    PQconninfoFree(options);
    return out;
}

bool isLocalHost(const std::string& hosts) {
    if (hosts.empty())
        return true; // the default unix socket
    std::size_t start = 0;
    while (start <= hosts.size()) {
        std::size_t comma = hosts.find(',', start);
        if (comma == std::string::npos)
            comma = hosts.size();
        const std::string host = hosts.substr(start, comma - start);
        if (!(host.empty() || host.front() == '/' || host == "localhost" || host == "127.0.0.1" ||
              host == "::1"))
            return false;
        start = comma + 1;
    }
    return true;
}

} // namespace

bool isServerAddress(std::string_view name) {
    return name.starts_with("postgresql://") || name.starts_with("postgres://");
}

std::optional<std::string> serverAddressIn(const std::string& folder) {
    std::ifstream in(folder + "/" + kServerFileName);
    if (!in)
        return std::nullopt;
    std::string line;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#')
            continue;
        return line.substr(start);
    }
    return std::string();
}

std::string checkServerAddress(const std::string& address, std::string* connectWith) {
    if (address.empty())
        return "no server address";
    const AddressOptions options = parseAddress(address);
    if (!options.error.empty())
        return "not a server address: " + options.error;
    auto value = [&](const char* key) {
        auto it = options.values.find(key);
        return it == options.values.end() ? std::string() : it->second;
    };
    if (!value("password").empty())
        return "the address holds a password; keep it in the password file (~/.pgpass) instead";
    std::string host = !value("hostaddr").empty() ? value("hostaddr") : value("host");
    for (const char* fallback : {"PGHOSTADDR", "PGHOST"}) // what libpq takes when none is named
        if (const char* env = std::getenv(fallback); host.empty() && env)
            host = env;
    const std::string sslmode = value("sslmode");
    std::string extra = value("application_name").empty() ? "application_name=brindle" : "";
    if (value("connect_timeout").empty())
        extra += " connect_timeout=10";
    if (!isLocalHost(host)) {
        if (sslmode == "disable" || sslmode == "allow" || sslmode == "prefer")
            return "a server on another host is used with TLS only (sslmode=require or "
                   "stronger), not sslmode=" +
                   sslmode;
        if (sslmode.empty())
            extra += " sslmode=require";
    }
    while (extra.starts_with(' '))
        extra.erase(0, 1);
    // Given as options after the address: libpq takes the address for dbname and adds these.
    if (connectWith)
        *connectWith = extra;
    return {};
}

std::string serverName(const std::string& address) {
    const AddressOptions options = parseAddress(address);
    if (!options.error.empty())
        return "the server";
    auto value = [&](const char* key) {
        auto it = options.values.find(key);
        return it == options.values.end() ? std::string() : it->second;
    };
    std::string host = value("host");
    if (host.empty())
        host = value("hostaddr");
    if (host.empty())
        host = "this machine";
    std::string db = value("dbname");
    return (db.empty() ? std::string("the database") : db) + " on " + host;
}

namespace {

class PostgresDriver final : public Driver {
public:
    PostgresDriver(std::string address, PasswordPrompt prompt)
        : address_(std::move(address)), server_(serverName(address_)), prompt_(std::move(prompt)) {}

    std::string name() const override { return "PostgreSQL"; }

    Error open(const FileDecl& decl) override;
    Error close(const FileDecl& decl) override;
    bool isOpen(const FileDecl& decl) const override { return open_.contains(decl.label); }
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
    bool setsWhere() const override { return true; }
    Error setWhere(const FileDecl& decl, int key, const Value& from, std::size_t field,
                   const Value& to, std::vector<std::int64_t>& changed) override;
    Error readBlob(const FileDecl& decl, std::int64_t recordNumber, std::size_t blob,
                   std::string& out) override;
    Error writeBlob(const FileDecl& decl, std::int64_t recordNumber, std::size_t blob,
                    std::string_view bytes) override;
    Error beginReserving(const FileDecl& decl) override;
    Error reserve(const FileDecl& decl, const Row& row, std::int64_t& recordNumber) override;
    void endReserving() override;
    void setReferenceCheck(ReferenceCheck check) override { referenced_ = std::move(check); }

    Error begin(const std::vector<const FileDecl*>& files, int lockWaitSeconds) override;
    Error commit() override;
    Error rollback() override;
    bool inTransaction() const override { return inTransaction_; }
    void setDefaultLockWait(int seconds) override;

    Error readAll(const FileDecl& decl, const RowSink& each) override;
    Error beginLoad(const std::vector<const FileDecl*>& files) override;
    Error load(const FileDecl& decl, std::int64_t nextNumber, const RowFeed& feed) override;

    std::string option(const FileDecl& decl, std::string_view text) override;

private:
    Error connect();
    // The end of a load's transaction: its tables stay open when it was committed, and are gone
    // otherwise.
    void endLoad(bool committed);
    Error copyEnded();
    Error lost(const std::string& why);
    Error failure(PGresult* result);
    // A statement of a file's form, prepared on first use on this connection.
    Error run(const FileDecl& decl, int form, int key, const std::vector<std::string>& params,
              Result& out, bool read);
    Error runOnce(const FileDecl& decl, int form, int key, const std::vector<std::string>& params,
                  Result& out);
    // A write inside a transaction that undoes itself alone when it fails.
    Error undoingItself(const std::function<Error()>& write);
    Error exec(const std::string& sql, Result* out = nullptr);
    Error execParams(const std::string& sql, const std::vector<std::string>& params,
                     Result* out = nullptr);
    Error writable(const FileDecl& decl) const;
    Error checkLayout(const FileDecl& decl);
    Error currentIndexes(const FileDecl& decl, std::string& out);
    void sweepReservations(const FileDecl& decl);
    Error removeReserved(const FileDecl& decl, std::int64_t recordNumber, bool& wasReserved);
    Error add(const FileDecl& decl, const Row& row, std::int64_t& recordNumber, int form);
    std::string nextNumber(const FileDecl& decl, const std::string& text);
    void applyLockWait(int seconds);
    // Finding (FindDecl): a scan's rows narrowed to those that contain request.contains; the
    // find columns added to a file made without them, and filled; the trigram index made.
    Error findScan(const FileDecl& decl, const ScanRequest& request, int form,
                   std::vector<std::string> params, Result& out);
    Error joinedKeys(const FileDecl& decl, const std::string& text, std::vector<std::string>& out);
    Error addFindColumns(const FileDecl& decl);
    Error beginLocked(std::vector<std::string> labels, const std::string& mode);
    // A transaction of its own over every open file, held as a transaction's writes hold them.
    Error holdEveryFile() {
        return beginLocked({open_.begin(), open_.end()}, "SHARE ROW EXCLUSIVE");
    }
    Error makeFindIndex(const FileDecl& decl);

    std::vector<std::string> rowParams(const FileDecl& decl, const Row& row, bool withMemo) const;
    void readRow(PGresult* r, int i, const FileDecl& decl, bool withMemo, Row& out) const;
    void readScanned(PGresult* r, int i, const FileDecl& decl, bool withMemo, int keyColumn,
                     ScannedRecord& out) const;

    std::string address_;
    std::string server_;
    PasswordPrompt prompt_;
    std::optional<std::string> password_; // asked once, kept in memory only
    Conn conn_;
    bool checkedDatabase_ = false;
    bool connectedBefore_ = false;
    std::pair<std::string, std::string> session_; // this station's server process and its start
    std::unordered_map<std::string, std::string> prepared_; // "label/form" -> statement name
    std::set<std::string, std::less<>> open_;
    std::set<std::string, std::less<>> transactionFiles_;
    bool inTransaction_ = false;
    bool broken_ = false;   // the running transaction's connection broke
    std::string reserving_; // the file held for a reservation to come (its own transaction)
    std::vector<std::string> loading_; // the tables a load's transaction made
    int defaultLockWait_ = 2;
    ReferenceCheck referenced_;
};

// A lock wait as the server's setting: no wait at all is the shortest one it has, since 0 there
// means waiting for ever.
std::string lockTimeout(int seconds) {
    return seconds > 0 ? "'" + std::to_string(seconds) + "s'" : "'1ms'";
}

Error storage(std::string code, std::string text, std::string detail = {}) {
    Error e = makeError(ErrorKind::Storage, std::move(detail));
    e.driverCode = std::move(code);
    e.driverText = std::move(text);
    return e;
}

// A transaction whose connection broke is gone on the server: the station still is in it until
// it commits or rolls back, and every operation till then fails, so that nothing meant to be part
// of it is written on a new connection on its own.
Error PostgresDriver::lost(const std::string& why) {
    if (inTransaction_)
        broken_ = true;
    reserving_.clear();
    prepared_.clear();
    std::string text = "the server " + server_ + " does not answer";
    if (!why.empty())
        text += ": " + why;
    Error e = storage(kLostCode, text);
    e.unreachable = true;
    return e;
}

namespace {

// The server is not there for a moment (a restart), as opposed to refusing this station: asked
// of the server itself, not told from libpq's messages, which a translated libpq words otherwise.
// No answer at all (no socket yet, nothing listening) or "cannot connect now" (57P03: starting up,
// shutting down) is away; any other answer means it is there and refused.
bool serverAway(const char* const* keys, const char* const* values) {
    switch (PQpingParams(keys, values, 1)) {
    case PQPING_NO_RESPONSE:
    case PQPING_REJECT:
        return true;
    case PQPING_OK:
    case PQPING_NO_ATTEMPT:
        break;
    }
    return false;
}

// A session the server ended or lost: a connection failure (class 08) or an administrator's or a
// crash's shutdown (57P01 admin_shutdown, 57P02 crash_shutdown, 57P03 cannot_connect_now).
bool sessionEnded(const std::string& code) {
    return code.starts_with("08") || code == "57P01" || code == "57P02" || code == "57P03";
}

} // namespace

Error PostgresDriver::connect() {
    if (conn_ && PQstatus(conn_.get()) == CONNECTION_OK)
        return {};
    prepared_.clear();
    reserving_.clear();
    std::string extra;
    if (std::string why = checkServerAddress(address_, &extra); !why.empty())
        return storage("", why);
    // A connection that worked before and broke (a server restart) is tried again for a while,
    // so that a station rides out the restart; so is a first one while the server is away
    // (restarting: no socket yet, or starting up). Any other first failure is told at once.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(kReconnectSeconds);
    for (;;) {
        // The address is expanded as dbname; the options after it add to what it says.
        std::vector<const char*> keys{"dbname"}, values{address_.c_str()};
        std::vector<std::string> pairs;
        std::size_t start = 0;
        while (start < extra.size()) {
            std::size_t space = extra.find(' ', start);
            if (space == std::string::npos)
                space = extra.size();
            pairs.push_back(extra.substr(start, space - start));
            start = space + 1;
        }
        std::vector<std::string> names, settings;
        for (const std::string& pair : pairs) {
            const std::size_t eq = pair.find('=');
            names.push_back(pair.substr(0, eq));
            settings.push_back(pair.substr(eq + 1));
        }
        for (std::size_t i = 0; i < names.size(); ++i) {
            keys.push_back(names[i].c_str());
            values.push_back(settings[i].c_str());
        }
        if (password_) {
            keys.push_back("password");
            values.push_back(password_->c_str());
        }
        keys.push_back(nullptr);
        values.push_back(nullptr);
        conn_.reset(PQconnectdbParams(keys.data(), values.data(), 1));
        if (conn_ && PQstatus(conn_.get()) == CONNECTION_OK)
            break;
        // The server answered and wants a password that libpq did not find, or refused the one
        // asked for: it is there, and the user is asked (again).
        const bool wantsPassword = PQconnectionNeedsPassword(conn_.get());
        const bool refused = !wantsPassword && PQconnectionUsedPassword(conn_.get());
        const bool away = !wantsPassword && !refused &&
                          (connectedBefore_ || serverAway(keys.data(), values.data()));
        if (away && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            continue;
        }
        const std::string role = conn_ && PQuser(conn_.get()) ? PQuser(conn_.get()) : "";
        if (prompt_ && (wantsPassword || (refused && password_))) {
            password_ = prompt_({server_, role, refused});
            if (password_)
                continue;
            conn_.reset();
            return storage("28000",
                           "no password was given for the role " + role + " on " + server_);
        }
        if (refused)
            password_.reset(); // a password the server refused is asked for again next time
        const std::string why = conn_ ? firstLine(PQerrorMessage(conn_.get())) : "out of memory";
        conn_.reset();
        if (wantsPassword || refused)
            return storage("28P01",
                           "the server " + server_ + " refused the role " + role + ": " + why);
        return away ? lost(why) : storage("08004", "the server " + server_ + " refused: " + why);
    }
    PQsetErrorVerbosity(conn_.get(), PQERRORS_DEFAULT);
    Result r;
    if (Error e = exec("SET client_encoding = 'UTF8'; SET lock_timeout = " +
                       lockTimeout(defaultLockWait_) + "; SET client_min_messages = warning");
        !e.ok())
        return e;
    // The records this station reserved on its broken session are still its own: the session
    // that holds them now is this one (unless another opener took them meanwhile).
    if (Error e = exec("SELECT pg_backend_pid(), (SELECT backend_start FROM pg_stat_activity "
                       "WHERE pid = pg_backend_pid())",
                       &r);
        !e.ok())
        return e;
    const std::string pid = PQgetvalue(r.get(), 0, 0), started = PQgetvalue(r.get(), 0, 1);
    if (connectedBefore_ && !session_.first.empty())
        execParams("UPDATE \"BrindleReserved\" SET pid = $3::integer, started = $4::timestamptz "
                   "WHERE pid = $1::integer AND started = $2::timestamptz",
                   {session_.first, session_.second, pid, started});
    session_ = {pid, started};
    connectedBefore_ = true;
    if (!checkedDatabase_) {
        if (Error e = exec("SELECT pg_encoding_to_char(encoding) FROM pg_database WHERE datname = "
                           "current_database()",
                           &r);
            !e.ok())
            return e;
        if (PQntuples(r.get()) != 1 || std::string(PQgetvalue(r.get(), 0, 0)) != "UTF8")
            return makeError(ErrorKind::InvalidFile,
                             "the database " + server_ + " is not UTF8 encoded");
        checkedDatabase_ = true;
    }
    return {};
}

Error PostgresDriver::failure(PGresult* result) {
    if (!conn_ || PQstatus(conn_.get()) != CONNECTION_OK)
        return lost(conn_ ? firstLine(PQerrorMessage(conn_.get())) : std::string());
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    const std::string code = state ? state : "";
    const std::string text = primary ? primary : firstLine(PQerrorMessage(conn_.get()));
    if (code == "23505") {
        Error e = makeError(ErrorKind::DuplicateKey); // the message names the key, not the index
        e.detail = text;
        e.driverCode = code;
        e.driverText = text;
        return e;
    }
    if (sessionEnded(code))
        return lost(text); // the server shut the session down
    return storage(code, text);
}

Error PostgresDriver::exec(const std::string& sql, Result* out) {
    return execParams(sql, {}, out);
}

Error PostgresDriver::execParams(const std::string& sql, const std::vector<std::string>& params,
                                 Result* out) {
    std::vector<const char*> values;
    for (const std::string& p : params)
        values.push_back(p.c_str());
    Result r(params.empty()
                 ? PQexec(conn_.get(), sql.c_str())
                 : PQexecParams(conn_.get(), sql.c_str(), static_cast<int>(params.size()), nullptr,
                                values.data(), nullptr, nullptr, 0));
    const ExecStatusType status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        return failure(r.get());
    if (out)
        *out = std::move(r);
    return {};
}

Error PostgresDriver::runOnce(const FileDecl& decl, int form, int key,
                              const std::vector<std::string>& params, Result& out) {
    if (broken_)
        return lost("the transaction was lost with its connection");
    if (Error e = connect(); !e.ok())
        return e;
    const int id = form < ScanFirst ? form : perKeyForm(form, key);
    const std::string slot = decl.label + "/" + std::to_string(id);
    auto it = prepared_.find(slot);
    if (it == prepared_.end()) {
        const std::string name = "b" + std::to_string(prepared_.size());
        Result p(PQprepare(conn_.get(), name.c_str(), sqlFor(decl, form, key).c_str(), 0, nullptr));
        if (!p || PQresultStatus(p.get()) != PGRES_COMMAND_OK)
            return failure(p.get());
        it = prepared_.emplace(slot, name).first;
    }
    std::vector<const char*> values;
    for (const std::string& p : params)
        values.push_back(p.c_str());
    out.reset(PQexecPrepared(conn_.get(), it->second.c_str(), static_cast<int>(params.size()),
                             values.data(), nullptr, nullptr, 0));
    const ExecStatusType status = out ? PQresultStatus(out.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        return failure(out.get());
    return {};
}

// A read outside a transaction that met a broken connection is tried once more on a new one;
// a write is not, since the server may have committed it before the connection broke.
Error PostgresDriver::run(const FileDecl& decl, int form, int key,
                          const std::vector<std::string>& params, Result& out, bool read) {
    if (!read && inTransaction_)
        return undoingItself([&] { return runOnce(decl, form, key, params, out); });
    const bool retry = read && !inTransaction_ && reserving_.empty();
    Error e = runOnce(decl, form, key, params, out);
    if (!e.ok() && retry && e.driverCode == kLostCode && conn_)
        e = runOnce(decl, form, key, params, out);
    return e;
}

// A write that fails inside a transaction undoes itself only, as on the files; the server would
// fail the whole transaction otherwise.
Error PostgresDriver::undoingItself(const std::function<Error()>& write) {
    if (Error e = exec("SAVEPOINT brindle_write"); !e.ok())
        return e;
    Error e = write();
    if (e.ok())
        e = exec("RELEASE SAVEPOINT brindle_write");
    else if (inTransaction_)
        exec("ROLLBACK TO SAVEPOINT brindle_write; RELEASE SAVEPOINT brindle_write");
    return e;
}

void PostgresDriver::applyLockWait(int seconds) {
    if (conn_ && PQstatus(conn_.get()) == CONNECTION_OK)
        exec("SET lock_timeout = " + lockTimeout(seconds));
}

void PostgresDriver::setDefaultLockWait(int seconds) {
    defaultLockWait_ = std::max(0, seconds);
    if (!inTransaction_)
        applyLockWait(defaultLockWait_);
}

// ---- files ----

Error PostgresDriver::currentIndexes(const FileDecl& decl, std::string& out) {
    Result r;
    if (Error e = execParams("SELECT c.relname, pg_get_indexdef(i.indexrelid) FROM pg_index i "
                             "JOIN pg_class c ON c.oid = i.indexrelid WHERE i.indrelid = "
                             "to_regclass($1) AND NOT i.indisprimary ORDER BY c.relname",
                             {table(decl)}, &r);
        !e.ok())
        return e;
    out.clear();
    for (int i = 0; i < PQntuples(r.get()); ++i)
        out += std::string(PQgetvalue(r.get(), i, 0)) + "\t" + PQgetvalue(r.get(), i, 1) + "\n";
    return {};
}

Error PostgresDriver::checkLayout(const FileDecl& decl) {
    Result r;
    if (Error e = execParams("SELECT to_regclass($1) IS NOT NULL, to_regclass('\"BrindleFiles\"') "
                             "IS NOT NULL",
                             {table(decl)}, &r);
        !e.ok())
        return e;
    const bool tableThere = PQgetvalue(r.get(), 0, 0)[0] == 't';
    const bool catalogueThere = PQgetvalue(r.get(), 0, 1)[0] == 't';
    if (!tableThere)
        return makeError(ErrorKind::NotFound);
    if (!catalogueThere)
        return makeError(ErrorKind::InvalidFile, decl.label + ": not a table of Brindle's");
    if (Error e = execParams("SELECT version, indexes FROM \"BrindleFiles\" WHERE label = $1",
                             {decl.label}, &r);
        !e.ok())
        return e;
    if (PQntuples(r.get()) != 1)
        return makeError(ErrorKind::InvalidFile, decl.label + ": not a table of Brindle's");
    std::int64_t version = 0;
    parseInt(PQgetvalue(r.get(), 0, 0), version);
    if (version != kServerLayoutVersion)
        return makeError(ErrorKind::InvalidFile, decl.label + ": layout version " +
                                                     std::to_string(version) +
                                                     " (this program reads version " +
                                                     std::to_string(kServerLayoutVersion) + ")");
    const std::string made = PQgetvalue(r.get(), 0, 1);
    // The columns, in order, with their types and NOT NULL.
    if (Error e = execParams("SELECT attname, format_type(atttypid, atttypmod), attnotnull FROM "
                             "pg_attribute WHERE attrelid = to_regclass($1) AND attnum > 0 AND "
                             "NOT attisdropped ORDER BY attnum",
                             {table(decl)}, &r);
        !e.ok())
        return e;
    std::vector<std::pair<std::string, std::string>> want{{"RECNO", "bigint"}};
    for (const FieldDecl& f : decl.fields)
        want.emplace_back(columnName(f.name), isText(f) ? "text" : "bigint");
    if (decl.memo)
        want.emplace_back(columnName(decl.memo->name), "text");
    for (const BlobDecl& b : decl.blobs)
        want.emplace_back(columnName(b.name), "bytea");
    for (const std::string& c : findColumns(decl))
        want.emplace_back(c, "text");
    const int rows = PQntuples(r.get());
    for (std::size_t i = 0; i < want.size() || static_cast<int>(i) < rows; ++i) {
        if (static_cast<int>(i) >= rows)
            return makeError(ErrorKind::InvalidFile, want[i].first + ": column missing");
        const std::string name = PQgetvalue(r.get(), static_cast<int>(i), 0);
        if (i >= want.size())
            return makeError(ErrorKind::InvalidFile, name + ": column not declared");
        if (name != want[i].first)
            return makeError(ErrorKind::InvalidFile,
                             want[i].first + ": column missing or out of order");
        if (PQgetvalue(r.get(), static_cast<int>(i), 1) != want[i].second)
            return makeError(ErrorKind::InvalidFile, name + ": not of type " + want[i].second);
        if (PQgetvalue(r.get(), static_cast<int>(i), 2)[0] != 't')
            return makeError(ErrorKind::InvalidFile, name + ": NOT NULL missing");
    }
    std::string now;
    if (Error e = currentIndexes(decl, now); !e.ok())
        return e;
    if (now == made)
        return {};
    // Which differs: a declared index missing or changed is the key file's; another is not ours.
    std::set<std::string> declared;
    for (const KeyDecl& key : decl.keys)
        declared.insert(indexName(decl, key));
    if (decl.find)
        declared.insert(findIndexName(decl));
    std::size_t start = 0;
    while (start < now.size()) {
        const std::size_t tab = now.find('\t', start);
        const std::string name = now.substr(start, tab - start);
        start = now.find('\n', tab) + 1;
        if (!declared.contains(name))
            return makeError(ErrorKind::InvalidFile, name + ": index not declared");
    }
    return makeError(ErrorKind::InvalidKeyFile,
                     decl.label + ": an index is missing or differs from its key");
}

Error PostgresDriver::open(const FileDecl& decl) {
    if (isOpen(decl))
        return makeError(ErrorKind::AlreadyOpen);
    if (Error e = connect(); !e.ok())
        return e;
    if (Error e = addFindColumns(decl); !e.ok())
        return e;
    if (Error e = checkLayout(decl); !e.ok())
        return e;
    open_.insert(decl.label);
    sweepReservations(decl);
    return {};
}

Error PostgresDriver::close(const FileDecl& decl) {
    if (!isOpen(decl))
        return makeError(ErrorKind::Other, decl.label + " is not open");
    if (transactionFiles_.contains(decl.label))
        return makeError(ErrorKind::Other, decl.label + " is in the running transaction");
    open_.erase(decl.label);
    return {};
}

Error PostgresDriver::create(const FileDecl& decl) {
    if (std::string why = validateDeclaration(decl); !why.empty())
        return makeError(ErrorKind::Other, "invalid declaration: " + why);
    if (inTransaction_)
        return makeError(ErrorKind::Other, "a file is not made inside a transaction");
    if (Error e = connect(); !e.ok())
        return e;
    if (Error e = exec("BEGIN"); !e.ok())
        return e;
    auto fail = [&](Error e) {
        exec("ROLLBACK");
        return e;
    };
    Result r;
    if (Error e = exec(kCatalogueTables); !e.ok())
        return fail(e);
    if (Error e = execParams("SELECT to_regclass($1) IS NOT NULL", {table(decl)}, &r); !e.ok())
        return fail(e);
    if (PQgetvalue(r.get(), 0, 0)[0] == 't')
        return fail(makeError(ErrorKind::Other, decl.label + " exists already"));
    if (Error e = exec(createTableSql(decl)); !e.ok())
        return fail(e);
    for (std::size_t k = 0; k < decl.keys.size(); ++k)
        if (Error e = exec(createIndexSql(decl, k)); !e.ok())
            return fail(e);
    if (Error e = makeFindIndex(decl); !e.ok())
        return fail(e);
    std::string indexes;
    if (Error e = currentIndexes(decl, indexes); !e.ok())
        return fail(e);
    if (Error e = execParams("INSERT INTO \"BrindleFiles\" (label, version, indexes) VALUES ($1, "
                             "$2, $3) ON CONFLICT (label) DO UPDATE SET version = "
                             "excluded.version, indexes = excluded.indexes",
                             {decl.label, std::to_string(kServerLayoutVersion), indexes});
        !e.ok())
        return fail(e);
    return exec("COMMIT");
}

// A transaction of its own that holds the files of `labels` in `mode`, in the one order of the
// transactions, waiting the default lock wait.
Error PostgresDriver::beginLocked(std::vector<std::string> labels, const std::string& mode) {
    std::sort(labels.begin(), labels.end(),
              [](const std::string& a, const std::string& b) { return rt::fold(a) < rt::fold(b); });
    std::string sql = "BEGIN; SET LOCAL lock_timeout = " + lockTimeout(defaultLockWait_);
    for (const std::string& label : labels)
        sql += "; LOCK TABLE " + ident(label) + " IN " + mode + " MODE";
    Error e = exec(sql);
    if (!e.ok())
        exec("ROLLBACK");
    return e;
}

Error PostgresDriver::rebuildKeys(const FileDecl& decl) {
    if (inTransaction_)
        return makeError(ErrorKind::Other, "keys are not rebuilt inside a transaction");
    if (Error e = connect(); !e.ok())
        return e;
    Result r;
    if (Error e = execParams("SELECT to_regclass($1) IS NOT NULL", {table(decl)}, &r); !e.ok())
        return e;
    if (PQgetvalue(r.get(), 0, 0)[0] != 't')
        return makeError(ErrorKind::NotFound);
    if (Error e = beginLocked({decl.label}, "SHARE"); !e.ok())
        return e;
    auto fail = [&](Error e) {
        exec("ROLLBACK");
        return e;
    };
    // Every value a unique key cannot hold once is found before anything changes.
    for (std::size_t k = 0; k < decl.keys.size(); ++k) {
        const KeyDecl& key = decl.keys[k];
        if (!key.unique)
            continue;
        const std::string expression = keyExpression(decl, static_cast<int>(k));
        if (Error e = exec("SELECT (array_agg(" + column(decl.keyField(k)) +
                               " ORDER BY \"RECNO\"))[1], min(\"RECNO\"), " +
                               "max(\"RECNO\") FROM " + table(decl) + " GROUP BY " + expression +
                               " HAVING count(*) > 1 ORDER BY 2 LIMIT 1",
                           &r);
            !e.ok())
            return fail(e);
        if (PQntuples(r.get()) > 0) {
            Error e = makeError(ErrorKind::DuplicateKey);
            e.key = key.userName;
            e.text += ": " + key.userName + " holds " + PQgetvalue(r.get(), 0, 0) + " in records " +
                      PQgetvalue(r.get(), 0, 1) + " and " + PQgetvalue(r.get(), 0, 2);
            return fail(e);
        }
    }
    // Every index but the primary key's made again from the declaration.
    std::string now;
    if (Error e = currentIndexes(decl, now); !e.ok())
        return fail(e);
    std::size_t start = 0;
    while (start < now.size()) {
        const std::size_t tab = now.find('\t', start);
        const std::string name = now.substr(start, tab - start);
        start = now.find('\n', tab) + 1;
        if (Error e = exec("DROP INDEX " + ident(name)); !e.ok())
            return fail(e);
    }
    for (std::size_t k = 0; k < decl.keys.size(); ++k)
        if (Error e = exec(createIndexSql(decl, k)); !e.ok())
            return fail(e);
    if (Error e = makeFindIndex(decl); !e.ok())
        return fail(e);
    if (Error e = exec("REINDEX INDEX " + ident(decl.label + "_pkey")); !e.ok())
        return fail(e);
    if (Error e = currentIndexes(decl, now); !e.ok())
        return fail(e);
    if (Error e = execParams("UPDATE \"BrindleFiles\" SET indexes = $2 WHERE label = $1",
                             {decl.label, now});
        !e.ok())
        return fail(e);
    return exec("COMMIT");
}

// Records reserved by a session that has ended: each goes unless a record refers to it, and
// only while its note is still there (another opener may take it at the same time).
void PostgresDriver::sweepReservations(const FileDecl& decl) {
    Result r;
    // A session that a server restart ended may belong to a station that is connecting again
    // and takes its reservations over: those wait until every station had the time to.
    if (!execParams("SELECT r.recno, r.pid FROM \"BrindleReserved\" r WHERE r.label = $1 AND NOT "
                    "EXISTS (SELECT 1 FROM pg_stat_activity a WHERE a.pid = r.pid AND "
                    "a.backend_start IS NOT DISTINCT FROM r.started) AND (r.started >= "
                    "pg_postmaster_start_time() OR now() > pg_postmaster_start_time() + "
                    "$2::integer * interval '1 second') ORDER BY r.recno",
                    {decl.label, std::to_string(3 * kReconnectSeconds)}, &r)
             .ok() ||
        PQntuples(r.get()) == 0)
        return;
    // Every open file held as a transaction's writes hold it: while the reference check reads,
    // no other station can commit a record that refers to what is about to go (its check that
    // the parent is on file came before, or comes after the removal). When that cannot be had
    // now, the next opener sweeps.
    if (referenced_ && !holdEveryFile().ok())
        return;
    for (int i = 0; i < PQntuples(r.get()); ++i) {
        const std::string recno = PQgetvalue(r.get(), i, 0);
        const std::string pid = PQgetvalue(r.get(), i, 1);
        std::int64_t number = 0;
        parseInt(recno.c_str(), number);
        Row row;
        if (referenced_) {
            if (!fetch(decl, number, false, row).ok())
                continue;
            const std::optional<bool> refers = referenced_(*this, decl, row);
            if (!refers)
                continue; // cannot be told now: the next opener asks again
            if (*refers) {
                execParams("DELETE FROM \"BrindleReserved\" WHERE label = $1 AND recno = $2",
                           {decl.label, recno});
                continue;
            }
        }
        execParams("WITH d AS (DELETE FROM \"BrindleReserved\" WHERE label = $1 AND recno = "
                   "$2::bigint AND pid = $3::integer RETURNING recno) DELETE FROM " +
                       table(decl) + " t USING d WHERE t.\"RECNO\" = d.recno",
                   {decl.label, recno, pid});
    }
    if (referenced_ && !exec("COMMIT").ok())
        exec("ROLLBACK");
}

// A record this session reserved that another station has meanwhile made a record refer to (a
// blank vendor picked for an item) stays, as an ordinary one: asked and removed in one
// transaction. While that cannot be told, it goes as any record does.
Error PostgresDriver::removeReserved(const FileDecl& decl, std::int64_t recordNumber,
                                     bool& wasReserved) {
    // Asked first, outside the hold: only this session takes its own reservations away.
    const std::string number = std::to_string(recordNumber);
    const std::string own = "SELECT 1 FROM \"BrindleReserved\" WHERE label = $1 AND recno = "
                            "$2::bigint AND pid = pg_backend_pid()";
    Result r;
    Error e = execParams(own, {decl.label, number}, &r);
    wasReserved = e.ok() && PQntuples(r.get()) > 0;
    if (!wasReserved)
        return e;
    if (e = holdEveryFile(); !e.ok())
        return e;
    Row stored;
    e = fetch(decl, recordNumber, false, stored);
    if (e.ok()) {
        if (referenced_(*this, decl, stored).value_or(false))
            e = execParams("DELETE FROM \"BrindleReserved\" WHERE label = $1 AND recno = $2",
                           {decl.label, number});
        else if ((e = run(decl, Delete, -1, {number}, r, false)).ok() &&
                 std::string(PQgetvalue(r.get(), 0, 0)) == "0")
            e = makeError(ErrorKind::NoRecord, "the record is gone");
    }
    if (e.ok())
        e = exec("COMMIT");
    if (!e.ok())
        exec("ROLLBACK");
    return e;
}

// ---- rows ----

// A text value into a row's value, keeping the string's storage when it holds one.
void assignText(Value& value, std::string_view text) {
    if (auto* s = std::get_if<std::string>(&value))
        s->assign(text);
    else
        value = std::string(text);
}

std::vector<std::string> PostgresDriver::rowParams(const FileDecl& decl, const Row& row,
                                                   bool withMemo) const {
    std::vector<std::string> params;
    params.reserve(row.values.size() + 2);
    for (const Value& v : row.values) {
        if (const auto* text = std::get_if<std::string>(&v))
            params.push_back(*text);
        else
            params.push_back(std::to_string(std::get<std::int64_t>(v)));
    }
    if (withMemo && decl.memo)
        params.push_back(row.memo ? *row.memo : std::string());
    for (std::string& words : findValues(decl, row, withMemo))
        params.push_back(std::move(words));
    return params;
}

void PostgresDriver::readRow(PGresult* r, int i, const FileDecl& decl, bool withMemo,
                             Row& out) const {
    parseInt(PQgetvalue(r, i, 0), out.recordNumber);
    out.values.resize(decl.fields.size());
    for (std::size_t f = 0; f < decl.fields.size(); ++f) {
        const char* text = PQgetvalue(r, i, static_cast<int>(f) + 1);
        if (isText(decl.fields[f])) {
            assignText(out.values[f], text);
        } else {
            std::int64_t n = 0;
            parseInt(text, n);
            out.values[f] = n;
        }
    }
    if (withMemo && decl.memo)
        out.memo = PQgetvalue(r, i, static_cast<int>(decl.fields.size()) + 1);
    else
        out.memo.reset();
}

void PostgresDriver::readScanned(PGresult* r, int i, const FileDecl& decl, bool withMemo,
                                 int keyColumn, ScannedRecord& out) const {
    parseInt(PQgetvalue(r, i, 0), out.recordNumber);
    out.bytes.resize(decl.recordLength);
    clearBuffer(decl, out.bytes);
    for (std::size_t f = 0; f < decl.fields.size(); ++f) {
        const FieldDecl& field = decl.fields[f];
        const char* text = PQgetvalue(r, i, static_cast<int>(f) + 1);
        if (isText(field)) {
            storeText(field, text, out.bytes);
            if (static_cast<int>(f) == keyColumn)
                out.key = std::string(text);
        } else {
            std::int64_t n = 0;
            parseInt(text, n);
            storeNumber(field, n, out.bytes);
            if (static_cast<int>(f) == keyColumn)
                out.key = n;
        }
    }
    if (keyColumn < 0)
        out.key = std::int64_t{0};
    if (withMemo && decl.memo)
        out.memo = PQgetvalue(r, i, static_cast<int>(decl.fields.size()) + 1);
    else
        out.memo.reset();
}

Error notOpen(const FileDecl& decl) {
    return makeError(ErrorKind::Other, decl.label + " is not open");
}

std::string keyText(const FileDecl& decl, int key, const Value& value) {
    if (const auto* text = std::get_if<std::string>(&value))
        return *text;
    const std::int64_t n = std::get<std::int64_t>(value);
    return isText(decl.keyField(static_cast<std::size_t>(key))) ? std::string() : std::to_string(n);
}

// Whether two values of a key are one in its order (text folded).
bool sameKey(const Value& a, const Value& b) {
    const auto* ta = std::get_if<std::string>(&a);
    const auto* tb = std::get_if<std::string>(&b);
    if (ta && tb)
        return rt::compareFolded(*ta, *tb) == 0;
    if (ta || tb)
        return false;
    return std::get<std::int64_t>(a) == std::get<std::int64_t>(b);
}

Error PostgresDriver::scan(const FileDecl& decl, const ScanRequest& request,
                           std::vector<ScannedRecord>& out) {
    if (!isOpen(decl))
        return notOpen(decl);
    const bool backward = request.direction == Direction::Backward;
    const bool memo = request.withMemo && decl.memo.has_value();
    const int key = request.key;
    const int keyColumn =
        key >= 0 ? decl.fieldIndex(decl.keys[static_cast<std::size_t>(key)].field) : -1;
    const bool unique = key >= 0 && decl.keys[static_cast<std::size_t>(key)].unique;
    const std::string limit = std::to_string(request.limit);
    Result r;
    const auto read = [&](int form, std::vector<std::string> params) {
        return request.contains.empty() ? run(decl, form, key, params, r, true)
                                        : findScan(decl, request, form, std::move(params), r);
    };
    Error e;
    if (!request.fromPair)
        e = read((backward ? ScanLast : ScanFirst) + memo, {limit});
    else if (key < 0)
        e = read((backward ? ScanBefore : ScanAfter) + memo,
                 {std::to_string(request.recordNumber), limit});
    else if (unique) // one more: the value's own record may be the one to start after
        e = read((backward ? ScanBefore : ScanAfter) + memo,
                 {keyText(decl, key, request.value), std::to_string(request.limit + 1)});
    else
        e = read((backward ? ScanBefore : ScanAfter) + memo,
                 {keyText(decl, key, request.value), std::to_string(request.recordNumber), limit});
    if (!e.ok())
        return e;
    const int n = PQntuples(r.get());
    out.resize(static_cast<std::size_t>(n));
    std::size_t kept = 0;
    const int hit = PQfnumber(r.get(), "brindle_hit"); // a narrowed scan's last row read
    for (int i = 0; i < n; ++i) {
        if (hit >= 0 && PQgetvalue(r.get(), i, hit)[0] != 't')
            continue;
        ScannedRecord& row = out[kept];
        readScanned(r.get(), i, decl, memo, keyColumn, row);
        if (unique && request.fromPair && sameKey(row.key, request.value) &&
            (backward ? row.recordNumber >= request.recordNumber
                      : row.recordNumber <= request.recordNumber))
            continue;
        ++kept;
    }
    out.resize(std::min(kept, request.limit));
    return {};
}

Error PostgresDriver::fetch(const FileDecl& decl, std::int64_t recordNumber, bool withMemo,
                            Row& out) {
    if (!isOpen(decl))
        return notOpen(decl);
    withMemo = withMemo && decl.memo.has_value();
    Result r;
    if (Error e =
            run(decl, withMemo ? FetchMemo : Fetch, -1, {std::to_string(recordNumber)}, r, true);
        !e.ok())
        return e;
    if (PQntuples(r.get()) == 0)
        return makeError(ErrorKind::NoRecord);
    readRow(r.get(), 0, decl, withMemo, out);
    return {};
}

Error PostgresDriver::findEqual(const FileDecl& decl, int key, const Value& value, bool withMemo,
                                Row& out) {
    if (!isOpen(decl))
        return notOpen(decl);
    withMemo = withMemo && decl.memo.has_value();
    Result r;
    if (Error e =
            run(decl, withMemo ? EqualMemo : Equal, key, {keyText(decl, key, value)}, r, true);
        !e.ok())
        return e;
    if (PQntuples(r.get()) == 0)
        return makeError(ErrorKind::NoRecord);
    readRow(r.get(), 0, decl, withMemo, out);
    return {};
}

Error PostgresDriver::count(const FileDecl& decl, std::int64_t& out) {
    if (!isOpen(decl))
        return notOpen(decl);
    Result r;
    if (Error e = run(decl, Count, -1, {}, r, true); !e.ok())
        return e;
    parseInt(PQgetvalue(r.get(), 0, 0), out);
    return {};
}

Error PostgresDriver::findDuplicate(const FileDecl& decl, const Row& row, std::int64_t exclude,
                                    int& key) {
    if (!isOpen(decl))
        return notOpen(decl);
    key = -1;
    for (std::size_t k = 0; k < decl.keys.size(); ++k) {
        if (!decl.keys[k].unique)
            continue;
        const Value& v =
            row.values.at(static_cast<std::size_t>(decl.fieldIndex(decl.keys[k].field)));
        Result r;
        if (Error e =
                run(decl, Duplicate, static_cast<int>(k),
                    {keyText(decl, static_cast<int>(k), v), std::to_string(exclude)}, r, true);
            !e.ok())
            return e;
        if (PQntuples(r.get()) > 0) {
            key = static_cast<int>(k);
            return {};
        }
    }
    return {};
}

// ---- finding ----

// The scan's own query (the form's) with the match as one more condition; planned for its values
// each time, so the server weighs the trigram index against the key's for this very text.
Error PostgresDriver::findScan(const FileDecl& decl, const ScanRequest& request, int form,
                               std::vector<std::string> params, Result& out) {
    if (!decl.find)
        return makeError(ErrorKind::Other, decl.label + " declares no finding");
    std::vector<std::string> keys;
    if (Error e = joinedKeys(decl, request.contains, keys); !e.ok())
        return e;
    const std::size_t limitAt = params.size() - 1; // every form's limit is its last parameter
    std::string match = findExpression(decl) + " LIKE $" + std::to_string(params.size() + 1);
    params.push_back(containsPattern(request.contains));
    for (const FindDecl::Joined& j : decl.find->joined) {
        const int field = decl.fieldIndex(j.field);
        if (field < 0)
            return makeError(ErrorKind::Other, j.field + " is not a field of " + decl.label);
        match += " OR lower(" + column(decl.fields[static_cast<std::size_t>(field)]) +
                 " COLLATE \"C\") = ANY(lower($" + std::to_string(params.size() + 1) +
                 "::text COLLATE \"C\")::text[])";
        params.push_back(textArray(keys));
    }
    // First the key's own order walked for a while, each row tested: a text in many rows fills
    // the page soon. The rows it read are numbered, and the last one comes back even when it does
    // not match, so that a page it could not fill is told from the end of the file. Nothing
    // sorts them again: they stream in the walk's order, and the walk stops at the page's end.
    const std::string form_ = sqlFor(decl, form, request.key);
    const std::size_t order = form_.rfind(" ORDER BY ");
    const std::size_t from = form_.find(" FROM ");
    const std::string limit = params[limitAt];
    params[limitAt] = std::to_string(kFindWalk);
    const std::string walk =
        "SELECT * FROM (SELECT w.*, row_number() OVER () AS brindle_n FROM (" +
        form_.substr(0, from) + ", (" + match + ") AS brindle_hit" + form_.substr(from) +
        ") w) s WHERE brindle_hit OR brindle_n = " + std::to_string(kFindWalk) + " LIMIT " + limit;
    Error e = connect();
    const bool retry = !inTransaction_ && reserving_.empty();
    const auto exec = [&](const std::string& sql) {
        Error e = broken_ ? lost("the transaction was lost with its connection")
                          : execParams(sql, params, &out);
        if (!e.ok() && retry && e.driverCode == kLostCode && (e = connect()).ok())
            e = execParams(sql, params, &out);
        return e;
    };
    if (e.ok())
        e = exec(walk);
    if (!e.ok())
        return e;
    const int n = PQntuples(out.get());
    const int hit = PQfnumber(out.get(), "brindle_hit");
    if (n == 0 || PQgetvalue(out.get(), n - 1, hit)[0] == 't')
        return {}; // a full page, or the end of the file
    // Few rows match: all of them, by the trigram index (or a read of every row for a short
    // text), and the page of them in the key's order.
    params[limitAt] = limit;
    const std::string where = form_.substr(from, order - from);
    const std::string key =
        request.key >= 0 ? ", " + column(decl.keyField(static_cast<std::size_t>(request.key)))
                         : std::string();
    return exec("WITH m AS MATERIALIZED (SELECT \"RECNO\"" + key + where +
                (where.find(" WHERE ") != std::string::npos ? " AND (" : " WHERE (") + match +
                ")) " + form_.substr(0, from) + " FROM " + table(decl) +
                " WHERE \"RECNO\" IN (SELECT \"RECNO\" FROM m" + form_.substr(order) + ")" +
                form_.substr(order, form_.rfind(" LIMIT ") - order));
}

// The keys of the joined files' records whose text contains the folded text, folded here as the
// files fold it (the joined files are small: vendors).
Error PostgresDriver::joinedKeys(const FileDecl& decl, const std::string& text,
                                 std::vector<std::string>& out) {
    out.clear();
    for (const FindDecl::Joined& j : decl.find->joined) {
        if (!open_.contains(j.file))
            return makeError(ErrorKind::Other,
                             j.file + " must be open to find " + decl.label + " by its names");
        Result r;
        if (Error e = exec("SELECT " + ident(columnName(j.key)) + ", " + ident(columnName(j.text)) +
                               " FROM " + ident(j.file),
                           &r);
            !e.ok())
            return e;
        for (int i = 0; i < PQntuples(r.get()); ++i)
            if (rt::findFold(PQgetvalue(r.get(), i, 1)).find(text) != std::string::npos)
                out.emplace_back(PQgetvalue(r.get(), i, 0));
    }
    return {};
}

// The trigram index, when the server has pg_trgm or the database's owner may add it (a trusted
// extension); without it the scans find the same rows, reading more of them. Inside the caller's
// transaction, which a refusal leaves as it was.
Error PostgresDriver::makeFindIndex(const FileDecl& decl) {
    if (!decl.find)
        return {};
    if (Error e = exec("SAVEPOINT brindle_find"); !e.ok())
        return e;
    Result r;
    Error e = exec("CREATE EXTENSION IF NOT EXISTS pg_trgm SCHEMA public");
    if (e.ok())
        e = exec("SELECT n.nspname FROM pg_opclass c JOIN pg_namespace n ON n.oid = "
                 "c.opcnamespace JOIN pg_am a ON a.oid = c.opcmethod WHERE c.opcname = "
                 "'gin_trgm_ops' AND a.amname = 'gin' LIMIT 1",
                 &r);
    if (e.ok() && PQntuples(r.get()) == 1)
        e = exec("CREATE INDEX " + ident(findIndexName(decl)) + " ON " + table(decl) +
                 " USING gin (" + findExpression(decl) + " " + ident(PQgetvalue(r.get(), 0, 0)) +
                 ".gin_trgm_ops)");
    if (e.ok())
        return exec("RELEASE SAVEPOINT brindle_find");
    if (e.driverCode == kLostCode)
        return e;
    return exec("ROLLBACK TO SAVEPOINT brindle_find; RELEASE SAVEPOINT brindle_find");
}

// A file made before it was found by its words: the columns added and filled from its rows, and
// the index made, in one transaction that holds the file against other stations' writes.
Error PostgresDriver::addFindColumns(const FileDecl& decl) {
    if (!decl.find || inTransaction_)
        return {};
    Result r;
    const auto missing = [&](bool& out) -> Error {
        if (Error e = execParams("SELECT to_regclass($1) IS NOT NULL AND to_regclass('"
                                 "\"BrindleFiles\"') IS NOT NULL AND NOT EXISTS (SELECT 1 FROM "
                                 "pg_attribute WHERE attrelid = to_regclass($1) AND attname = $2 "
                                 "AND NOT attisdropped)",
                                 {table(decl), findColumns(decl).front()}, &r);
            !e.ok())
            return e;
        out = PQgetvalue(r.get(), 0, 0)[0] == 't';
        return {};
    };
    bool add = false;
    if (Error e = missing(add); !e.ok() || !add)
        return e;
    if (Error e = beginLocked({decl.label}, "SHARE ROW EXCLUSIVE"); !e.ok())
        return e;
    auto fail = [&](Error e) {
        exec("ROLLBACK");
        return e;
    };
    if (Error e = missing(add); !e.ok() || !add) // another station added them meanwhile
        return e.ok() ? exec("COMMIT") : fail(e);
    for (const std::string& c : findColumns(decl))
        if (Error e = exec("ALTER TABLE " + table(decl) + " ADD COLUMN " + ident(c) +
                           " text NOT NULL DEFAULT ''");
            !e.ok())
            return fail(e);
    // Every row read in record order, a batch at a time, and its words written.
    const std::string read = "SELECT " + selectList(decl, true) + " FROM " + table(decl) +
                             " WHERE \"RECNO\" > $1::bigint ORDER BY \"RECNO\" LIMIT 5000";
    std::string set = "\"FINDWORDS\" = u.w";
    std::string from = "unnest($1::bigint[], $2::text[]";
    if (findsMemo(decl)) {
        set += ", \"FINDMEMO\" = u.m";
        from += ", $3::text[]) AS u(r, w, m)";
    } else {
        from += ") AS u(r, w)";
    }
    const std::string write =
        "UPDATE " + table(decl) + " t SET " + set + " FROM " + from + " WHERE t.\"RECNO\" = u.r";
    for (std::int64_t after = 0;;) {
        if (Error e = execParams(read, {std::to_string(after)}, &r); !e.ok())
            return fail(e);
        const int n = PQntuples(r.get());
        if (n == 0)
            break;
        std::vector<std::int64_t> numbers;
        std::vector<std::string> words, memos;
        for (int i = 0; i < n; ++i) {
            Row row;
            readRow(r.get(), i, decl, true, row);
            std::vector<std::string> values = findValues(decl, row, true);
            numbers.push_back(row.recordNumber);
            words.push_back(values[0]);
            if (values.size() > 1)
                memos.push_back(values[1]);
            after = row.recordNumber;
        }
        std::vector<std::string> params{numberArray(numbers), textArray(words)};
        if (findsMemo(decl))
            params.push_back(textArray(memos));
        if (Error e = execParams(write, params); !e.ok())
            return fail(e);
    }
    // The indexes as made are noted again only when they were the declared ones before, so that
    // the open check still tells a key's index that differs.
    std::string before, indexes;
    if (Error e = currentIndexes(decl, before); !e.ok())
        return fail(e);
    if (Error e = execParams("SELECT indexes = $2 FROM \"BrindleFiles\" WHERE label = $1",
                             {decl.label, before}, &r);
        !e.ok())
        return fail(e);
    const bool asMade = PQntuples(r.get()) == 1 && PQgetvalue(r.get(), 0, 0)[0] == 't';
    if (Error e = makeFindIndex(decl); !e.ok())
        return fail(e);
    if (Error e = currentIndexes(decl, indexes); !e.ok())
        return fail(e);
    if (asMade)
        if (Error e = execParams("UPDATE \"BrindleFiles\" SET indexes = $2 WHERE label = $1",
                                 {decl.label, indexes});
            !e.ok())
            return fail(e);
    return exec("COMMIT");
}

// ---- writing ----

Error PostgresDriver::writable(const FileDecl& decl) const {
    if (!isOpen(decl))
        return notOpen(decl);
    if (inTransaction_ && !transactionFiles_.contains(decl.label))
        return makeError(ErrorKind::Other, decl.label + " is not in the running transaction");
    if (decl.fields.empty())
        return makeError(ErrorKind::Other, decl.label + " declares no field");
    return {};
}

Error PostgresDriver::add(const FileDecl& decl, const Row& row, std::int64_t& recordNumber,
                          int form) {
    if (Error e = writable(decl); !e.ok())
        return e;
    if (row.values.size() != decl.fields.size())
        return makeError(ErrorKind::Other, "row does not match " + decl.label);
    Result r;
    if (Error e = run(decl, form, -1, rowParams(decl, row, true), r, false); !e.ok())
        return e;
    parseInt(PQgetvalue(r.get(), 0, 0), recordNumber);
    return {};
}

Error PostgresDriver::insert(const FileDecl& decl, const Row& row, std::int64_t& recordNumber) {
    if (row.recordNumber <= 0)
        return add(decl, row, recordNumber, Insert);
    if (Error e = writable(decl); !e.ok())
        return e;
    std::vector<std::string> params = rowParams(decl, row, true);
    params.push_back(std::to_string(row.recordNumber));
    Result r;
    if (Error e = run(decl, InsertNumbered, -1, params, r, false); !e.ok())
        return e;
    parseInt(PQgetvalue(r.get(), 0, 0), recordNumber);
    return {};
}

// The file is locked against other stations' writes until the reservation is added, so that a
// number read for it meanwhile (the form's next item number) stays free.
Error PostgresDriver::beginReserving(const FileDecl& decl) {
    if (inTransaction_)
        return {}; // the transaction holds its files already
    if (!isOpen(decl))
        return notOpen(decl);
    endReserving();
    if (Error e = connect(); !e.ok())
        return e;
    Result r;
    Error e = exec("BEGIN; SET LOCAL lock_timeout = " + lockTimeout(defaultLockWait_));
    if (e.ok())
        e = runOnce(decl, LockShare, -1, {}, r);
    if (!e.ok()) {
        if (e.driverCode != kLostCode) {
            e.lockedFile = decl.label;
            exec("ROLLBACK");
        }
        return e;
    }
    reserving_ = decl.label;
    return {};
}

void PostgresDriver::endReserving() {
    if (reserving_.empty())
        return;
    reserving_.clear();
    exec("ROLLBACK");
}

Error PostgresDriver::reserve(const FileDecl& decl, const Row& row, std::int64_t& recordNumber) {
    if (inTransaction_)
        return add(decl, row, recordNumber, Insert);
    if (reserving_.empty())
        return add(decl, row, recordNumber, InsertReserved);
    if (reserving_ != decl.label) {
        endReserving();
        return makeError(ErrorKind::Other, decl.label + " is not the file held for reserving");
    }
    Error e = add(decl, row, recordNumber, InsertReserved);
    if (reserving_.empty())
        return e; // the connection broke: nothing was added
    reserving_.clear();
    if (!e.ok()) {
        exec("ROLLBACK");
        return e;
    }
    return exec("COMMIT");
}

Error PostgresDriver::update(const FileDecl& decl, const Row& row) {
    if (Error e = writable(decl); !e.ok())
        return e;
    if (row.values.size() != decl.fields.size())
        return makeError(ErrorKind::Other, "row does not match " + decl.label);
    const bool withMemo = row.memo.has_value() && decl.memo.has_value();
    std::vector<std::string> params = rowParams(decl, row, withMemo);
    params.push_back(std::to_string(row.recordNumber));
    Result r;
    if (Error e = run(decl, withMemo ? UpdateMemo : Update, -1, params, r, false); !e.ok())
        return e;
    if (std::string(PQgetvalue(r.get(), 0, 0)) == "0")
        return makeError(ErrorKind::NoRecord, "the record is gone");
    return {};
}

Error PostgresDriver::remove(const FileDecl& decl, std::int64_t recordNumber) {
    if (Error e = writable(decl); !e.ok())
        return e;
    if (!inTransaction_ && referenced_) {
        bool wasReserved = false;
        Error e = removeReserved(decl, recordNumber, wasReserved);
        if (!e.ok() || wasReserved)
            return e;
    }
    Result r;
    if (Error e = run(decl, Delete, -1, {std::to_string(recordNumber)}, r, false); !e.ok())
        return e;
    if (std::string(PQgetvalue(r.get(), 0, 0)) == "0")
        return makeError(ErrorKind::NoRecord, "the record is gone");
    return {};
}

// One statement for every record of the value, found through the key's index as a scan finds
// them; like any rewrite it ends the reservations of the records it sets.
Error PostgresDriver::setWhere(const FileDecl& decl, int key, const Value& from, std::size_t field,
                               const Value& to, std::vector<std::int64_t>& changed) {
    changed.clear();
    if (Error e = writable(decl); !e.ok())
        return e;
    if (key < 0 || static_cast<std::size_t>(key) >= decl.keys.size() || field >= decl.fields.size())
        return makeError(ErrorKind::Other, decl.label + ": no such key or field");
    if (broken_)
        return lost("the transaction was lost with its connection");
    if (Error e = connect(); !e.ok())
        return e;
    const FieldDecl& f = decl.fields[field];
    // The records come back as set, so that their find words, which the set field may be one of,
    // are made again from them in a second statement.
    const bool words = decl.find && std::find(decl.find->fields.begin(), decl.find->fields.end(),
                                              f.name) != decl.find->fields.end();
    const std::string sql =
        "WITH u AS (UPDATE " + table(decl) + " SET " + column(f) + " = $1" +
        (isText(f) ? "::text" : "::bigint") + " WHERE " + keyExpression(decl, key) + " = " +
        keyParameter(decl, key, 2) + " RETURNING " +
        (words ? selectList(decl, false) : std::string("\"RECNO\"")) +
        "), r AS (DELETE FROM \"BrindleReserved\" x USING u WHERE x.label = " +
        literal(decl.label) + " AND x.recno = u.\"RECNO\") SELECT * FROM u ORDER BY \"RECNO\"";
    const auto* text = std::get_if<std::string>(&to);
    const std::vector<std::string> params{text ? *text : std::to_string(std::get<std::int64_t>(to)),
                                          keyText(decl, key, from)};
    Result r;
    auto write = [&]() -> Error {
        if (Error e = execParams(sql, params, &r); !e.ok())
            return e;
        changed.resize(static_cast<std::size_t>(PQntuples(r.get())));
        std::vector<std::string> found;
        for (int i = 0; i < PQntuples(r.get()); ++i) {
            parseInt(PQgetvalue(r.get(), i, 0), changed[static_cast<std::size_t>(i)]);
            if (words) {
                Row row;
                readRow(r.get(), i, decl, false, row);
                found.push_back(std::move(findValues(decl, row, false).front()));
            }
        }
        if (!words || changed.empty())
            return {};
        return execParams("UPDATE " + table(decl) +
                              " t SET \"FINDWORDS\" = u.w FROM unnest($1::bigint[], $2::text[]) "
                              "AS u(r, w) WHERE t.\"RECNO\" = u.r",
                          {numberArray(changed), textArray(found)});
    };
    Error e = inTransaction_ ? undoingItself(write) : write();
    if (!e.ok())
        changed.clear();
    return e;
}

// Blobs are read and written seldom (a picture shown, one added), as bytes both ways.
Error PostgresDriver::readBlob(const FileDecl& decl, std::int64_t recordNumber, std::size_t blob,
                               std::string& out) {
    if (blob >= decl.blobs.size())
        return makeError(ErrorKind::Other,
                         decl.label + " has no blob number " + std::to_string(blob));
    if (!isOpen(decl))
        return notOpen(decl);
    if (Error e = connect(); !e.ok())
        return e;
    const std::string sql = "SELECT " + ident(columnName(decl.blobs[blob].name)) + " FROM " +
                            table(decl) + " WHERE \"RECNO\" = $1::bigint";
    const std::string number = std::to_string(recordNumber);
    const char* values[] = {number.c_str()};
    Result r(PQexecParams(conn_.get(), sql.c_str(), 1, nullptr, values, nullptr, nullptr, 1));
    if (!r || PQresultStatus(r.get()) != PGRES_TUPLES_OK)
        return failure(r.get());
    if (PQntuples(r.get()) == 0)
        return makeError(ErrorKind::NoRecord);
    out.assign(PQgetvalue(r.get(), 0, 0), static_cast<std::size_t>(PQgetlength(r.get(), 0, 0)));
    return {};
}

Error PostgresDriver::writeBlob(const FileDecl& decl, std::int64_t recordNumber, std::size_t blob,
                                std::string_view bytes) {
    if (blob >= decl.blobs.size())
        return makeError(ErrorKind::Other,
                         decl.label + " has no blob number " + std::to_string(blob));
    if (Error e = writable(decl); !e.ok())
        return e;
    if (Error e = connect(); !e.ok())
        return e;
    const std::string sql = "UPDATE " + table(decl) + " SET " +
                            ident(columnName(decl.blobs[blob].name)) +
                            " = $1::bytea WHERE \"RECNO\" = $2::bigint";
    const std::string number = std::to_string(recordNumber);
    const char* values[] = {bytes.data(), number.c_str()};
    const int lengths[] = {static_cast<int>(bytes.size()), 0};
    const int formats[] = {1, 0};
    Result r(PQexecParams(conn_.get(), sql.c_str(), 2, nullptr, values, lengths, formats, 0));
    if (!r || PQresultStatus(r.get()) != PGRES_COMMAND_OK)
        return failure(r.get());
    if (std::string(PQcmdTuples(r.get())) == "0")
        return makeError(ErrorKind::NoRecord, "the record is gone");
    return {};
}

// ---- bulk reading and loading ----

// COPY's binary form: a header, each row its column count and each column its length and bytes
// (integers big-endian), a trailer of -1.
constexpr char kCopyHeader[] = "PGCOPY\n\377\r\n\0\0\0\0\0\0\0\0\0";
constexpr std::size_t kCopyHeaderSize = 19;

// Every column as COPY names them: "RECNO", the fields, the memo, the blobs.
std::string copyColumns(const FileDecl& decl) {
    std::string out = selectList(decl, true);
    for (const BlobDecl& b : decl.blobs)
        out += ", " + ident(columnName(b.name));
    return out;
}

std::size_t copyColumnCount(const FileDecl& decl) {
    return 1 + decl.fields.size() + (decl.memo ? 1 : 0) + decl.blobs.size();
}

void putBigEndian(std::string& out, std::uint64_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::uint64_t getBigEndian(const char* in, int bytes) {
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value = (value << 8) | static_cast<unsigned char>(in[i]);
    return value;
}

void putCopyInteger(std::string& out, std::int64_t value) {
    putBigEndian(out, 8, 4);
    putBigEndian(out, static_cast<std::uint64_t>(value), 8);
}

void putCopyBytes(std::string& out, std::string_view bytes) {
    putBigEndian(out, bytes.size(), 4);
    out.append(bytes);
}

// Reads one row of COPY's binary form into `out`; false when the bytes are not such a row.
bool readCopyRow(const FileDecl& decl, const char* at, const char* end, WholeRow& out) {
    const std::size_t columns = copyColumnCount(decl);
    if (end - at < 2 || getBigEndian(at, 2) != columns)
        return false;
    at += 2;
    auto next = [&](std::string_view& field) {
        if (end - at < 4)
            return false;
        const std::uint64_t size = getBigEndian(at, 4);
        at += 4;
        if (size == 0xFFFFFFFFu || static_cast<std::uint64_t>(end - at) < size)
            return false; // NULL: never stored
        field = std::string_view(at, size);
        at += size;
        return true;
    };
    auto integer = [&](std::int64_t& value) {
        std::string_view field;
        if (!next(field) || field.size() != 8)
            return false;
        value = static_cast<std::int64_t>(getBigEndian(field.data(), 8));
        return true;
    };
    Row& row = out.row;
    if (!integer(row.recordNumber))
        return false;
    row.values.resize(decl.fields.size());
    for (std::size_t f = 0; f < decl.fields.size(); ++f) {
        if (isText(decl.fields[f])) {
            std::string_view field;
            if (!next(field))
                return false;
            assignText(row.values[f], field);
        } else {
            std::int64_t n = 0;
            if (!integer(n))
                return false;
            row.values[f] = n;
        }
    }
    if (decl.memo) {
        std::string_view field;
        if (!next(field))
            return false;
        if (!row.memo)
            row.memo.emplace();
        row.memo->assign(field);
    } else {
        row.memo.reset();
    }
    out.blobs.resize(decl.blobs.size());
    for (std::string& blob : out.blobs) {
        std::string_view field;
        if (!next(field))
            return false;
        blob.assign(field);
    }
    return at == end;
}

// How the server ended a COPY, every result of it read.
Error PostgresDriver::copyEnded() {
    Result finished(PQgetResult(conn_.get()));
    const bool done = finished && PQresultStatus(finished.get()) == PGRES_COMMAND_OK;
    Error e = done ? Error{} : failure(finished.get());
    while (Result(PQgetResult(conn_.get()))) {
    }
    return e;
}

// One COPY out of the table in record-number order: one statement, so all of one moment, and the
// rows come as fast as the server sends them.
Error PostgresDriver::readAll(const FileDecl& decl, const RowSink& each) {
    if (!isOpen(decl))
        return notOpen(decl);
    if (broken_)
        return lost("the transaction was lost with its connection");
    if (Error e = connect(); !e.ok())
        return e;
    const std::string sql = "COPY (SELECT " + copyColumns(decl) + " FROM " + table(decl) +
                            " ORDER BY \"RECNO\") TO STDOUT (FORMAT binary)";
    Result started(PQexec(conn_.get(), sql.c_str()));
    if (!started || PQresultStatus(started.get()) != PGRES_COPY_OUT)
        return failure(started.get());
    Error e;
    bool header = false, ended = false;
    WholeRow row;
    char* data = nullptr;
    int size;
    // After a failure the rest is read and dropped, so that the connection is ready again.
    while ((size = PQgetCopyData(conn_.get(), &data, 0)) >= 0) {
        const char* at = data;
        const char* end = data + size;
        if (e.ok() && !header) {
            if (size < static_cast<int>(kCopyHeaderSize) || std::memcmp(at, kCopyHeader, 11) != 0)
                e = storage("", decl.label + ": the server's copy has no header");
            at += kCopyHeaderSize + (e.ok() ? getBigEndian(at + 15, 4) : 0);
            header = true;
        }
        if (e.ok() && end - at == 2 && getBigEndian(at, 2) == 0xFFFF)
            ended = true;
        else if (e.ok() && at < end && !readCopyRow(decl, at, end, row))
            e = storage("", decl.label + ": a row of the server's copy cannot be read");
        else if (e.ok() && at < end)
            e = each(row);
        PQfreemem(data);
    }
    Error server = copyEnded();
    if (!e.ok())
        return e;
    if (!server.ok())
        return server;
    if (!ended)
        return storage("", decl.label + ": the server's copy ended early");
    return {};
}

// One transaction makes every table and fills it, so that a load cut short anywhere leaves the
// database as it was. The keys are made once a table is full: one sorted pass for each.
Error PostgresDriver::beginLoad(const std::vector<const FileDecl*>& files) {
    if (inTransaction_)
        return makeError(ErrorKind::Other, "a transaction is already running");
    for (const FileDecl* decl : files)
        if (std::string why = validateDeclaration(*decl); !why.empty())
            return makeError(ErrorKind::Other, "invalid declaration: " + why);
    if (Error e = connect(); !e.ok())
        return e;
    if (Error e = exec("BEGIN; SET LOCAL lock_timeout = " + lockTimeout(defaultLockWait_)); !e.ok())
        return e;
    auto fail = [&](Error e) {
        if (conn_ && PQstatus(conn_.get()) == CONNECTION_OK)
            exec("ROLLBACK");
        return e;
    };
    if (Error e = exec(kCatalogueTables); !e.ok())
        return fail(e);
    for (const FileDecl* decl : files) {
        Result r;
        if (Error e = execParams("SELECT to_regclass($1) IS NOT NULL", {table(*decl)}, &r); !e.ok())
            return fail(e);
        if (PQgetvalue(r.get(), 0, 0)[0] == 't' || isOpen(*decl))
            return fail(makeError(ErrorKind::Other, decl->label + " exists already"));
        if (Error e = exec(createTableSql(*decl)); !e.ok())
            return fail(e);
    }
    inTransaction_ = true;
    transactionFiles_.clear();
    loading_.clear();
    for (const FileDecl* decl : files) {
        transactionFiles_.insert(decl->label);
        loading_.push_back(decl->label);
        open_.insert(decl->label);
    }
    return {};
}

Error PostgresDriver::load(const FileDecl& decl, std::int64_t nextNumber, const RowFeed& feed) {
    if (std::find(loading_.begin(), loading_.end(), decl.label) == loading_.end() ||
        !inTransaction_)
        return makeError(ErrorKind::Other, decl.label + " is not a file of the running load");
    if (broken_)
        return lost("the transaction was lost with its connection");
    const std::string sql =
        "COPY " + table(decl) + " (" + copyColumns(decl) + ") FROM STDIN (FORMAT binary)";
    Result started(PQexec(conn_.get(), sql.c_str()));
    if (!started || PQresultStatus(started.get()) != PGRES_COPY_IN)
        return failure(started.get());
    constexpr std::size_t kChunk = 1 << 18;
    std::string buffer(kCopyHeader, kCopyHeaderSize);
    bool sent = true;
    auto flush = [&] {
        sent =
            sent && PQputCopyData(conn_.get(), buffer.data(), static_cast<int>(buffer.size())) == 1;
        buffer.clear();
        return sent;
    };
    const std::size_t columns = copyColumnCount(decl);
    Error fed = feed([&](const WholeRow& whole) -> Error {
        const Row& row = whole.row;
        if (row.values.size() != decl.fields.size() || whole.blobs.size() > decl.blobs.size())
            return makeError(ErrorKind::Other, "row does not match " + decl.label);
        putBigEndian(buffer, columns, 2);
        putCopyInteger(buffer, row.recordNumber);
        for (const Value& v : row.values) {
            if (const auto* text = std::get_if<std::string>(&v))
                putCopyBytes(buffer, *text);
            else
                putCopyInteger(buffer, std::get<std::int64_t>(v));
        }
        if (decl.memo)
            putCopyBytes(buffer, row.memo ? std::string_view(*row.memo) : "");
        for (std::size_t b = 0; b < decl.blobs.size(); ++b)
            putCopyBytes(buffer, b < whole.blobs.size() ? std::string_view(whole.blobs[b]) : "");
        if (buffer.size() >= kChunk && !flush())
            return failure(nullptr);
        return {};
    });
    if (fed.ok()) {
        putBigEndian(buffer, 0xFFFF, 2);
        flush();
    }
    // A feed that failed gives the copy up: the server fails it, and the transaction with it.
    PQputCopyEnd(conn_.get(), fed.ok() ? nullptr : "the records to load could not be read");
    Error server = copyEnded();
    if (!fed.ok())
        return fed;
    if (!server.ok())
        return server;
    for (std::size_t k = 0; k < decl.keys.size(); ++k)
        if (Error e = exec(createIndexSql(decl, k)); !e.ok())
            return e;
    const std::string sequence = "pg_get_serial_sequence(" + literal(table(decl)) + ", 'RECNO')";
    Result r;
    if (Error e = execParams("SELECT setval(" + sequence +
                                 ", n) FROM (SELECT GREATEST(max(\"RECNO\"), "
                                 "$1::bigint - 1) AS n FROM " +
                                 table(decl) + ") m WHERE n >= 1",
                             {std::to_string(nextNumber)}, &r);
        !e.ok())
        return e;
    std::string indexes;
    if (Error e = currentIndexes(decl, indexes); !e.ok())
        return e;
    if (Error e = execParams("INSERT INTO \"BrindleFiles\" (label, version, indexes) VALUES ($1, "
                             "$2, $3) ON CONFLICT (label) DO UPDATE SET version = "
                             "excluded.version, indexes = excluded.indexes",
                             {decl.label, std::to_string(kServerLayoutVersion), indexes});
        !e.ok())
        return e;
    // The planner's figures of the full table, as a server that has had the time would have them.
    return exec("ANALYZE " + table(decl));
}

void PostgresDriver::endLoad(bool committed) {
    if (!committed)
        for (const std::string& label : loading_)
            open_.erase(label);
    loading_.clear();
}

// ---- transactions ----

// The tables are locked in one order, by name on disk, whatever order the caller names them in,
// so that stations never wait on each other in a circle.
Error PostgresDriver::begin(const std::vector<const FileDecl*>& files, int lockWaitSeconds) {
    if (inTransaction_)
        return makeError(ErrorKind::Other, "a transaction is already running");
    std::vector<const FileDecl*> ordered;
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
    if (Error e = connect(); !e.ok())
        return e;
    Error e = exec("BEGIN; SET LOCAL lock_timeout = " + lockTimeout(lockWaitSeconds));
    for (const FileDecl* decl : ordered) {
        if (!e.ok())
            break;
        Result r;
        e = runOnce(*decl, LockShare, -1, {}, r);
        if (!e.ok() && e.driverCode != kLostCode)
            e.lockedFile =
                decl->label; // the file another station holds, or that may not be written
    }
    if (!e.ok()) {
        if (conn_ && PQstatus(conn_.get()) == CONNECTION_OK)
            exec("ROLLBACK");
        return e;
    }
    inTransaction_ = true;
    transactionFiles_.clear();
    for (const FileDecl* decl : ordered)
        transactionFiles_.insert(decl->label);
    return {};
}

Error PostgresDriver::commit() {
    if (!inTransaction_)
        return makeError(ErrorKind::Other, "no transaction is running");
    if (broken_) {
        Error e = lost("the transaction was lost with its connection; none of it was committed");
        broken_ = inTransaction_ = false;
        transactionFiles_.clear();
        endLoad(false);
        return e;
    }
    Result r(PQexec(conn_.get(), "COMMIT"));
    inTransaction_ = false;
    transactionFiles_.clear();
    const bool committed = r && PQresultStatus(r.get()) == PGRES_COMMAND_OK &&
                           std::string(PQcmdStatus(r.get())) != "ROLLBACK";
    endLoad(committed);
    if (!r || PQresultStatus(r.get()) != PGRES_COMMAND_OK)
        return failure(r.get());
    // A transaction the server had already failed ends in a rollback that COMMIT reports so.
    if (!committed)
        return storage("40000", "the transaction was rolled back by the server");
    return {};
}

Error PostgresDriver::rollback() {
    if (!inTransaction_)
        return makeError(ErrorKind::Other, "no transaction is running");
    inTransaction_ = false;
    transactionFiles_.clear();
    endLoad(false);
    if (std::exchange(broken_, false))
        return {}; // the server has undone it already
    Result r(PQexec(conn_.get(), "ROLLBACK"));
    if (!r || PQresultStatus(r.get()) != PGRES_COMMAND_OK) {
        if (!conn_ || PQstatus(conn_.get()) != CONNECTION_OK) {
            prepared_.clear(); // a broken connection: the server has undone it
            return {};
        }
        return failure(r.get());
    }
    return {};
}

std::string PostgresDriver::option(const FileDecl& decl, std::string_view text) {
    if (!isOpen(decl))
        return "not open";
    std::string upper;
    for (char c : text)
        if (c != ' ')
            upper += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    if (upper == "QUICKSCAN=ON")
        return "QUICKSCAN=on";
    if (upper == "QUICKSCAN=OFF")
        return "QUICKSCAN=off";
    if (upper.starts_with("NEXTNUMBER"))
        return nextNumber(decl, upper);
    return "unknown option";
}

// "NEXTNUMBER": the number the next new record gets; "NEXTNUMBER=<n>" makes it at least n.
std::string PostgresDriver::nextNumber(const FileDecl& decl, const std::string& text) {
    if (inTransaction_ && text != "NEXTNUMBER")
        return "not now";
    if (broken_ || !connect().ok())
        return "failed: the server does not answer";
    const std::string sequence = "pg_get_serial_sequence(" + literal(table(decl)) + ", 'RECNO')";
    const std::string next = "coalesce(pg_sequence_last_value(" + sequence + "::regclass), 0) + 1";
    Result r;
    Error e;
    if (text == "NEXTNUMBER") {
        e = exec("SELECT " + next, &r);
    } else {
        std::int64_t n = 0;
        if (!text.starts_with("NEXTNUMBER=") || !parseInt(text.c_str() + 11, n) || n < 1)
            return "not a record number";
        e = execParams("SELECT CASE WHEN " + next + " < $1::bigint THEN setval(" + sequence +
                           ", $1::bigint - 1) + 1 ELSE " + next + " END",
                       {std::to_string(n)}, &r);
    }
    if (!e.ok())
        return "failed: " + e.driverText;
    return "NEXTNUMBER=" + std::string(PQgetvalue(r.get(), 0, 0));
}

} // namespace

std::unique_ptr<Driver> makePostgresDriver(const std::string& address, PasswordPrompt prompt) {
    return std::make_unique<PostgresDriver>(address, std::move(prompt));
}

std::vector<std::string> postgresReadQueries(const FileDecl& decl) {
    std::vector<std::string> out;
    out.push_back(sqlFor(decl, FetchMemo, -1));
    for (int key = -1; key < static_cast<int>(decl.keys.size()); ++key)
        for (int form = ScanFirst; form < (key < 0 ? Equal : kPerKeyEnd); ++form)
            out.push_back(sqlFor(decl, form, key));
    return out;
}

} // namespace rec
