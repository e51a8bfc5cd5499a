/*
 * Turns a file's declaration into the SQL that lays it out in SQLite, and checks that an attached
 * file still matches it. The statements and the checks are built from the same helpers, so the
 * CHECK written for a column, the condition that later searches for breaches and the text the
 * stored table is compared with cannot drift apart. LayoutCheck holds only the connection, the
 * schema name and a reference to the declaration, which must outlive it. Its cheap checks go from
 * the header to the table, the other objects, the indexes, the size and the ends, stopping at the
 * first error. Damage found through an index is sorted into table or key damage by reading the
 * table without its indexes.
 */
#include "core/sqlite/sqlite_layout.h"

#include "core/sqlite/sqlite_common.h"
#include "core/sqlite/sqlite_driver.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <limits>
#include <vector>

namespace rec::sqlite {

namespace {

// Compares without regard to ASCII case, as SQLite does with its own names. The four-iterator
// equal makes names of different lengths differ, and the casts are needed because tolower is
// undefined for a negative char.
bool sameName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// Used both to create the table and to check it, so a new field type has to be mapped here only.
const char* columnType(const FieldDecl& f) {
    return isText(f) ? "TEXT" : "INTEGER";
}

// Copies the text, because SQLite's pointer dies at the statement's next step or reset. NULL
// becomes an empty string and the text ends at its first NUL, so a value that may hold one is read
// with storedText.
std::string columnText(sqlite3_stmt* s, int col) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
    return text ? text : "";
}

// The stored bytes of a text column, a NUL among them too.
std::string storedText(sqlite3_stmt* s, int col) {
    // The blob is asked for before its byte count, so the count describes the form just fetched.
    // An empty value gives a null pointer, which becomes an empty string.
    const auto* text = static_cast<const char*>(sqlite3_column_blob(s, col));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(s, col))) : "";
}

// The range of a whole-number column: what the field's bytes hold.
std::pair<std::int64_t, std::int64_t> rangeOf(const FieldDecl& f) {
    return valueRange(f);
}

// What a column's CHECK requires of its value.
std::string requirementOf(const FieldDecl& f) {
    const std::string column = ident(columnName(f.name));
    // SQLite's length() counts characters of a text but bytes of a blob, and a field's size is in
    // bytes, hence the cast: "é" in UTF-8 counts as 2 here, not 1.
    if (isText(f))
        return "length(CAST(" + column + " AS BLOB)) <= " + std::to_string(f.size);
    const auto [low, high] = rangeOf(f);
    return column + " BETWEEN " + std::to_string(low) + " AND " + std::to_string(high);
}

// A memo's limit is in characters, so there is no cast to BLOB here, unlike in a text field's
// requirement.
std::string memoRequirementOf(const MemoDecl& memo) {
    return "length(" + ident(columnName(memo.name)) + ") <= " + std::to_string(memo.maxCharacters);
}

std::string constraintOf(const FieldDecl& f) {
    return "CHECK (" + requirementOf(f) + ")";
}

// Counts the UTF-8 bytes that start a character, skipping continuation bytes (binary 10xxxxxx).
// "aé" is 61 C3 A9: masked with C0 they give 40, C0 and 80, so the count is 2.
std::size_t characters(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// Must agree with the COLLATE NOCASE that createTableSql gives the key fields; a column without a
// COLLATE clause is BINARY.
std::string collationOf(const FileDecl& decl, const FieldDecl& f) {
    return isKeyField(decl, f) ? "NOCASE" : "BINARY";
}

// A column as the file has it. notNull has no counterpart in Expected because the rule is the same
// for every declared column: all but the record number must have it.
struct Column {
    std::string name, type, collation;
    bool notNull = false, primary = false;
};

// What one column must be: its name, type, collation, and whether it is the record number.
struct Expected {
    std::string name, type, collation;
    bool primary = false;
};

// The order is that of createTableSql: record number, fields, memo, blobs. table() compares by
// position, so a change of order in one place must be made in the other.
std::vector<Expected> expectedColumns(const FileDecl& decl) {
    std::vector<Expected> out{{"RECNO", "INTEGER", "BINARY", true}};
    for (const FieldDecl& f : decl.fields)
        out.push_back(
            {std::string(columnName(f.name)), columnType(f), collationOf(decl, f), false});
    if (decl.memo)
        out.push_back({std::string(columnName(decl.memo->name)), "TEXT", "BINARY", false});
    for (const BlobDecl& b : decl.blobs)
        out.push_back({std::string(columnName(b.name)), "BLOB", "BINARY", false});
    return out;
}

Error invalidFile(std::string why) {
    return makeError(ErrorKind::InvalidFile, std::move(why));
}

// For faults that lie in an index alone; callers tell these from InvalidFile by the kind, so a
// fault in the table must not be reported this way.
Error invalidKey(std::string why) {
    return makeError(ErrorKind::InvalidKeyFile, std::move(why));
}

// What differs between a column and its declaration; empty when nothing does.
std::string columnDifference(const Column& c, const Expected& e, std::size_t position) {
    // The name is compared first, so a missing or inserted column is reported as such and not as a
    // wrong type of its neighbour.
    if (!sameName(c.name, e.name))
        return "column " + std::to_string(position) + " is " + c.name + ", declared " + e.name;
    if (!sameName(c.type, e.type))
        return e.name + ": type " + (c.type.empty() ? "none" : c.type) + ", declared " + e.type;
    if (c.primary != e.primary)
        return e.name + (e.primary ? ": not the record number (INTEGER PRIMARY KEY)"
                                   : ": PRIMARY KEY not declared");
    // The record number is exempt: createTableSql declares it INTEGER PRIMARY KEY with no NOT
    // NULL, so SQLite reports none for it.
    if (!e.primary && !c.notNull)
        return e.name + ": NOT NULL missing";
    if (!sameName(c.collation, e.collation))
        return e.name + ": collation " + c.collation + ", declared " + e.collation;
    return {};
}

} // namespace

bool isText(const FieldDecl& f) {
    return f.type == FieldType::String;
}

bool isKeyField(const FileDecl& decl, const FieldDecl& f) {
    return std::any_of(decl.keys.begin(), decl.keys.end(),
                       [&](const KeyDecl& k) { return k.field == f.name; });
}

// With every field asked for, field i is result column i + 1 and the memo follows the last field;
// values() reads its row by these positions.
std::string columnList(const FileDecl& decl, bool withMemo, FieldSet fields) {
    std::string cols = "RECNO";
    for (std::size_t i = 0; i < decl.fields.size(); ++i)
        if (holds(fields, i))
            cols += ", " + ident(columnName(decl.fields[i].name));
    if (withMemo && decl.memo)
        cols += ", " + ident(columnName(decl.memo->name));
    return cols;
}

std::string createTableSql(const FileDecl& decl, int version) {
    // table() compares this text character for character with what the file stores, so even a
    // changed space makes existing files of the current layout fail their check. A change here
    // needs a new layout version, with the older versions' text still produced for their numbers.
    std::string sql = "CREATE TABLE " + ident(decl.label) + " (RECNO INTEGER PRIMARY KEY" +
                      (version >= 3 ? " AUTOINCREMENT" : "");
    for (const FieldDecl& f : decl.fields) {
        // A text field of 400 bytes becomes its column name followed by TEXT NOT NULL DEFAULT ''
        // CHECK (length(CAST(column AS BLOB)) <= 400). NOT NULL matters to the checks too: a CHECK
        // whose result is NULL passes.
        sql += ", " + ident(columnName(f.name)) + " " + columnType(f) + " NOT NULL DEFAULT " +
               (isText(f) ? "''" : "0");
        // Comparisons and grouping on the column then fold case by default, in step with the key's
        // index, which is also NOCASE.
        if (isKeyField(decl, f))
            sql += " COLLATE NOCASE";
        sql += " " + constraintOf(f);
    }
    if (decl.memo)
        sql += ", " + ident(columnName(decl.memo->name)) + " TEXT NOT NULL DEFAULT '' CHECK (" +
               memoRequirementOf(*decl.memo) + ")";
    // Blobs carry no CHECK, so values() has nothing to test in them.
    for (const BlobDecl& b : decl.blobs)
        sql += ", " + ident(columnName(b.name)) + " BLOB NOT NULL DEFAULT x''";
    return sql + ") STRICT";
}

std::string everyColumn(const FileDecl& decl) {
    std::string cols = columnList(decl, true);
    for (const BlobDecl& b : decl.blobs)
        cols += ", " + ident(columnName(b.name));
    return cols;
}

std::string createIndexSql(const FileDecl& decl, const KeyDecl& key) {
    // The key's field must be declared, as the lookup is dereferenced untested. Under NOCASE a
    // unique key refuses "AB" when "Ab" is stored. indexes() expects exactly this shape: one
    // column, ascending, not partial.
    return std::string("CREATE ") + (key.unique ? "UNIQUE " : "") + "INDEX " +
           ident(columnName(key.name)) + " ON " + ident(decl.label) + " (" +
           ident(columnName(decl.field(key.field)->name)) + " COLLATE NOCASE)";
}

bool fitsNumber(const FieldDecl& field, std::int64_t number) {
    // Both ends are allowed, as in the CHECK's BETWEEN.
    const auto [low, high] = rangeOf(field);
    return number >= low && number <= high;
}

bool fitsMemo(const MemoDecl& memo, std::string_view text) {
    // A text never has more characters than bytes, so most texts pass on their size without being
    // counted. With a limit of 3, "aéb" is 4 bytes and fails the first test, then passes with 3
    // characters.
    return text.size() <= memo.maxCharacters || characters(text) <= memo.maxCharacters;
}

std::string breachOf(std::int64_t recordNumber, const FieldDecl& field, const Value& value) {
    const std::string record = "record " + std::to_string(recordNumber) + ": " + field.name;
    // A value that is not text must hold an integer, or std::get throws.
    if (const auto* text = std::get_if<std::string>(&value))
        return record + " is " + std::to_string(text->size()) + " bytes, declared at most " +
               std::to_string(field.size);
    const auto [low, high] = rangeOf(field);
    return record + " holds " + std::to_string(std::get<std::int64_t>(value)) + ", declared from " +
           std::to_string(low) + " to " + std::to_string(high);
}

std::string memoBreachOf(std::int64_t recordNumber, const MemoDecl& memo, std::string_view text) {
    return "record " + std::to_string(recordNumber) + ": " + memo.name + " is " +
           std::to_string(characters(text)) + " characters, declared at most " +
           std::to_string(memo.maxCharacters);
}

// ---- LayoutCheck ----

std::string LayoutCheck::tableName() const {
    return ident(schema_) + "." + ident(decl_.label);
}

// Meant for queries that give a row: one that ends without any is treated as a failure, so callers
// whose table may be empty wrap their query in a count(*).
Error LayoutCheck::intQuery(const std::string& sql, std::int64_t& out) const {
    Stmt s = prepare(db_, sql);
    const int rc = s ? sqlite3_step(s.get()) : sqlite3_errcode(db_);
    if (rc == SQLITE_ROW) {
        out = sqlite3_column_int64(s.get(), 0);
        return {};
    }
    // The result code and the connection's extended code are both looked at, so damage is
    // recognised whether it came up in preparing or in stepping. It is called InvalidFile even
    // when an index was read; ends() sorts that out afterwards.
    if (isDamage(rc) || isDamage(sqlite3_extended_errcode(db_)))
        return invalidFile(sqlite3_errmsg(db_));
    return storageError(db_);
}

// No row is a success with `found` false. When there is one, the caller's statement stays on it,
// so its columns can be read until the statement is stepped or reset.
Error LayoutCheck::firstRow(const std::string& sql, Stmt& s, bool& found) const {
    s = prepare(db_, sql);
    if (!s)
        return storageError(db_);
    const int rc = sqlite3_step(s.get());
    found = rc == SQLITE_ROW;
    if (rc == SQLITE_ROW || rc == SQLITE_DONE)
        return {};
    return isDamage(rc) ? invalidFile(sqlite3_errmsg(db_)) : storageError(db_);
}

// The order matters: the later checks presume what the earlier ones established. ends() comes
// after indexes() because its INDEXED BY queries cannot even be prepared when a key's index is
// missing. size() stands outside the loop only because it takes the path.
Error LayoutCheck::cheap(const std::string& path) const {
    for (Error (LayoutCheck::*check)() const :
         {&LayoutCheck::header, &LayoutCheck::table, &LayoutCheck::objects, &LayoutCheck::indexes})
        if (Error e = (this->*check)(); !e.ok())
            return e;
    if (Error e = size(path); !e.ok())
        return e;
    return ends();
}

Error LayoutCheck::header() const {
    std::int64_t appId = 0, version = 0;
    if (Error e = intQuery("PRAGMA " + ident(schema_) + ".application_id", appId); !e.ok())
        return e;
    if (appId != kApplicationId)
        return invalidFile("not a file of this program (application_id)");
    if (Error e = intQuery("PRAGMA " + ident(schema_) + ".user_version", version); !e.ok())
        return e;
    // An older layout is upgraded before the checks (SqliteDriver::upgrade); a newer one is
    // another program's to change.
    if (version > kLayoutVersion)
        return invalidFile("layout version " + std::to_string(version) +
                           ", newer than this program knows (" + std::to_string(kLayoutVersion) +
                           ")");
    if (version == 1)
        return invalidFile("layout version 1, whose tables are not STRICT");
    if (version == 2)
        return invalidFile("layout version 2, which gives a deleted record's number again");
    // Reached by numbers below 1, such as the 0 of a database whose version was never set.
    if (version != kLayoutVersion)
        return invalidFile("unknown layout version " + std::to_string(version));
    return {};
}

Error LayoutCheck::table() const {
    // Each pragma is given its schema as its argument: otherwise it reads every attached file's
    // schema, and waits on a station writing another file while it holds this file's read lock,
    // which that station may be waiting for: both wait until one gives up.
    Stmt list =
        prepare(db_, "PRAGMA " + ident(schema_) + ".table_list(" + ident(decl_.label) + ")");
    if (!list)
        return storageError(db_);
    const int rc = sqlite3_step(list.get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        return storageError(db_);
    // Column 2 is the object's type, so a view or a virtual table bearing the label counts as a
    // missing table.
    if (rc == SQLITE_DONE || columnText(list.get(), 2) != "table")
        return invalidFile("table " + decl_.label + " missing");
    // Read before the reset, which ends the row, but tested only after the columns, so that a
    // difference in a column is the one reported.
    const bool strict = sqlite3_column_int(list.get(), 5) != 0;
    list.reset();

    Stmt info = prepare(db_, "SELECT name, type, \"notnull\", pk FROM pragma_table_info(?1, ?2) "
                             "ORDER BY cid");
    if (!info)
        return storageError(db_);
    // SQLITE_STATIC makes no copy: the label and the schema name must stay unchanged while the
    // statement lives, which they do as members.
    sqlite3_bind_text(info.get(), 1, decl_.label.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(info.get(), 2, schema_.c_str(), -1, SQLITE_STATIC);
    std::vector<Column> found;
    while (sqlite3_step(info.get()) == SQLITE_ROW) {
        Column c{columnText(info.get(), 0), columnText(info.get(), 1), "",
                 sqlite3_column_int(info.get(), 2) != 0, sqlite3_column_int(info.get(), 3) != 0};
        const char* type = nullptr;
        const char* collation = nullptr;
        int notNull = 0, primary = 0, autoIncrement = 0;
        if (sqlite3_table_column_metadata(db_, schema_.c_str(), decl_.label.c_str(), c.name.c_str(),
                                          &type, &collation, &notNull, &primary,
                                          &autoIncrement) == SQLITE_OK &&
            collation)
            c.collation = collation;
        found.push_back(std::move(c));
    }
    const std::vector<Expected> expected = expectedColumns(decl_);
    // Walks the expected columns, so a file with too few is told which is missing; the test after
    // the loop catches one too many. Positions in the messages count from 1, the record number
    // being column 1.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (i >= found.size())
            return invalidFile(expected[i].name + " missing");
        if (std::string why = columnDifference(found[i], expected[i], i + 1); !why.empty())
            return invalidFile(why);
    }
    if (found.size() > expected.size())
        return invalidFile(found[expected.size()].name + ": not declared");
    if (!strict)
        return invalidFile(decl_.label + ": not STRICT");

    // Everything else the declaration says (the CHECKs, the defaults) is in the table's text.
    Stmt text = prepare(db_, "SELECT sql FROM " + ident(schema_) +
                                 ".sqlite_schema WHERE type = 'table' AND name = ?1");
    if (!text)
        return storageError(db_);
    sqlite3_bind_text(text.get(), 1, decl_.label.c_str(), -1, SQLITE_STATIC);
    // The comparison is exact and against the current layout's text. It is also what holds the
    // table to AUTOINCREMENT, since the flag fetched with each column's metadata is not compared.
    if (sqlite3_step(text.get()) != SQLITE_ROW ||
        columnText(text.get(), 0) != createTableSql(decl_))
        return invalidFile(decl_.label + ": its CHECK constraints or defaults are not the declared "
                                         "ones");
    return {};
}

// Each key claims the index of its name, which is then taken off the list; whatever is left at the
// end belongs to no key.
Error LayoutCheck::indexes() const {
    struct Index {
        std::string name;
        bool unique, partial;
    };
    std::vector<Index> found;
    {
        Stmt s = prepare(db_, "SELECT name, \"unique\", partial FROM pragma_index_list(?1, ?2)");
        if (!s)
            return storageError(db_);
        sqlite3_bind_text(s.get(), 1, decl_.label.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(s.get(), 2, schema_.c_str(), -1, SQLITE_STATIC);
        while (sqlite3_step(s.get()) == SQLITE_ROW)
            found.push_back({columnText(s.get(), 0), sqlite3_column_int(s.get(), 1) != 0,
                             sqlite3_column_int(s.get(), 2) != 0});
    }
    for (const KeyDecl& key : decl_.keys) {
        auto it = std::find_if(found.begin(), found.end(), [&](const Index& i) {
            return sameName(i.name, columnName(key.name));
        });
        if (it == found.end())
            return invalidKey("index " + key.name + " missing");
        // A partial index holds only some of the rows, so records would be missing when read in
        // that key's order.
        if (it->unique != key.unique || it->partial)
            return invalidKey("index " + key.name + " differs in uniqueness");
        // Its one key column: the key's field, ascending, folding case.
        Stmt s = prepare(db_, "SELECT name, \"desc\", coll FROM pragma_index_xinfo(?1, ?2) "
                              "WHERE \"key\" = 1 ORDER BY seqno");
        if (!s)
            return storageError(db_);
        sqlite3_bind_text(s.get(), 1, it->name.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(s.get(), 2, schema_.c_str(), -1, SQLITE_STATIC);
        int columns = 0;
        bool good = true;
        while (sqlite3_step(s.get()) == SQLITE_ROW) {
            ++columns;
            good = good &&
                   sameName(columnText(s.get(), 0), columnName(decl_.field(key.field)->name)) &&
                   sqlite3_column_int(s.get(), 1) == 0 &&
                   sameName(columnText(s.get(), 2), "NOCASE");
        }
        if (columns != 1 || !good)
            return invalidKey("index " + key.name + " does not match its declaration");
        // Taken off so that what remains is undeclared, and so that no second key can claim the
        // same index.
        found.erase(it);
    }
    // Another tool's index is no damaged key: it is part of a file the program did not declare.
    if (!found.empty())
        return invalidFile("index " + found.front().name + " is not declared");
    return {};
}

Error LayoutCheck::objects() const {
    // A trigger could change or delete records behind every write, a view or an index on another
    // table is something else's; the indexes of the table are indexes()'s.
    Stmt s = prepare(db_, "SELECT type, name, tbl_name FROM " + ident(schema_) +
                              ".sqlite_schema WHERE type <> 'table'");
    if (!s)
        return storageError(db_);
    int rc;
    // Tables are not looked at: SQLite keeps sqlite_sequence for AUTOINCREMENT, and the full-text
    // tables stand beside the declared one. A step that ends in anything but SQLITE_DONE is an
    // error, not the end of the list.
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        const std::string type = columnText(s.get(), 0);
        if (type != "index" || !sameName(columnText(s.get(), 2), decl_.label))
            return invalidFile(type + " " + columnText(s.get(), 1) + " is not declared");
    }
    return rc == SQLITE_DONE ? Error{} : storageError(db_);
}

Error LayoutCheck::size(const std::string& path) const {
    std::int64_t pages = 0, pageSize = 0;
    if (Error e = intQuery("PRAGMA " + ident(schema_) + ".page_count", pages); !e.ok())
        return e;
    if (Error e = intQuery("PRAGMA " + ident(schema_) + ".page_size", pageSize); !e.ok())
        return e;
    std::error_code ec;
    // The error_code form reports a file that cannot be read as a Storage error instead of
    // throwing. With a header of 10 pages of 4096 (40960 bytes), 45056 bytes is too long and 40000
    // is no whole number of pages, while 36864 (9 pages) passes here.
    const auto bytes = std::filesystem::file_size(path, ec);
    if (ec)
        return storageError(SQLITE_IOERR, path + ": " + ec.message());
    // A file shorter than its header says the engine itself reports as damaged (unless the pages
    // are in a write-ahead log another tool left); longer, or not whole pages, only this finds.
    if (bytes > static_cast<std::uintmax_t>(pages * pageSize) ||
        bytes % static_cast<std::uintmax_t>(pageSize) != 0)
        return invalidFile("the file is " + std::to_string(bytes) + " bytes, its header says " +
                           std::to_string(pages) + " pages of " + std::to_string(pageSize));
    return {};
}

// Every column of a row, read: the sum of their lengths.
std::string LayoutCheck::lengths() const {
    // Starting from 0 keeps the expression valid whatever the file declares.
    std::string sum = "0";
    for (const FieldDecl& f : decl_.fields)
        sum += " + length(" + ident(columnName(f.name)) + ")";
    if (decl_.memo)
        sum += " + length(" + ident(columnName(decl_.memo->name)) + ")";
    for (const BlobDecl& b : decl_.blobs)
        sum += " + length(" + ident(columnName(b.name)) + ")";
    return sum;
}

Error LayoutCheck::ends() const {
    // The table's first and last rows in full (their overflow pages too), then each index's
    // first and last entry: the root page and one path to each end of every tree.
    std::int64_t ignored = 0;
    // The outer count(*) gives one row even for an empty table, where the inner query has none and
    // intQuery would report a failure. The number itself is of no interest, only whether the query
    // succeeds.
    for (const char* order : {"", " DESC"})
        if (Error e =
                intQuery("SELECT count(*) FROM (SELECT " + lengths() + " FROM " + tableName() +
                             " NOT INDEXED ORDER BY RECNO" + order + " LIMIT 1)",
                         ignored);
            !e.ok())
            return e;
    for (const KeyDecl& key : decl_.keys) {
        const std::string column = ident(columnName(decl_.field(key.field)->name));
        // INDEXED BY makes SQLite use this key's index or fail. intQuery calls any damage
        // InvalidFile, so it is classified again here: if the table still reads back, only the key
        // is damaged. Other errors pass unchanged.
        for (const char* order : {"", " DESC"})
            if (Error e = intQuery("SELECT count(*) FROM (SELECT " + column + " FROM " +
                                       tableName() + " INDEXED BY " + ident(columnName(key.name)) +
                                       " ORDER BY " + column + order + " LIMIT 1)",
                                   ignored);
                !e.ok())
                return e.kind == ErrorKind::InvalidFile ? classifyDamage(e.detail) : e;
    }
    return {};
}

Error LayoutCheck::tableRead() const {
    std::int64_t total = 0;
    // The lengths of NOT NULL columns are never negative, so the condition holds for every row; it
    // is there to make the scan work on the columns, which a bare count(*) would not need. NOT
    // INDEXED keeps a damaged index from failing the read.
    return intQuery(
        "SELECT count(*) FROM " + tableName() + " NOT INDEXED WHERE " + lengths() + " >= 0", total);
}

Error LayoutCheck::values() const {
    // Joins the very conditions of the table's CHECKs, so SQLite finds the first offending row and
    // the code below only has to work out which value is at fault.
    std::string allowed = "1";
    for (const FieldDecl& f : decl_.fields)
        allowed += " AND " + requirementOf(f);
    if (decl_.memo)
        allowed += " AND " + memoRequirementOf(*decl_.memo);
    Stmt s;
    bool found = false;
    if (Error e = firstRow("SELECT " + columnList(decl_, true) + " FROM " + tableName() +
                               " NOT INDEXED WHERE NOT (" + allowed + ") ORDER BY RECNO LIMIT 1",
                           s, found);
        !e.ok() || !found)
        return e;
    // Column 0 is the record number, field i is column i + 1, and the memo comes after the last
    // field: with 3 fields it is column 4.
    const std::int64_t record = sqlite3_column_int64(s.get(), 0);
    for (std::size_t i = 0; i < decl_.fields.size(); ++i) {
        const FieldDecl& f = decl_.fields[i];
        const int col = static_cast<int>(i) + 1;
        if (isText(f)) {
            // Read by its byte count, since a text cut at a NUL could seem to fit.
            const std::string text = storedText(s.get(), col);
            if (text.size() > f.size)
                return invalidFile(breachOf(record, f, text));
        } else if (const std::int64_t n = sqlite3_column_int64(s.get(), col); !fitsNumber(f, n)) {
            return invalidFile(breachOf(record, f, n));
        }
    }
    // Every field was within its declaration, so what the row breaks is put down to the memo, if
    // there is one.
    const std::string memo =
        decl_.memo ? storedText(s.get(), static_cast<int>(decl_.fields.size()) + 1) : "";
    return invalidFile(decl_.memo ? memoBreachOf(record, *decl_.memo, memo)
                                  : "record " + std::to_string(record) + " breaks a CHECK");
}

// Reads the whole table, so it is called only once the engine has reported damage.
Error LayoutCheck::classifyDamage(const std::string& why) const {
    return tableRead().ok() ? invalidKey(why) : invalidFile(why);
}

Error LayoutCheck::damage() const {
    // The 1 has the check stop at its first problem, one being enough to classify the file.
    Stmt s = prepare(db_, "PRAGMA " + ident(schema_) + ".quick_check(1)");
    const int rc = s ? sqlite3_step(s.get()) : sqlite3_errcode(db_);
    const std::string verdict = rc == SQLITE_ROW ? columnText(s.get(), 0) : "";
    if (verdict == "ok")
        return {};
    // No verdict and no damage code means that the check itself could not run, for instance
    // because the file was locked; that says nothing about the file's state.
    if (verdict.empty() && !isDamage(rc) && !isDamage(sqlite3_extended_errcode(db_)))
        return storageError(db_);
    // The message is copied before the statement is released and the table read, as later calls on
    // the connection replace it.
    const std::string why = verdict.empty() ? sqlite3_errmsg(db_) : verdict;
    s.reset();
    return classifyDamage(why);
}

Error LayoutCheck::duplicateOf(const KeyDecl& key) const {
    const std::string column = ident(columnName(decl_.field(key.field)->name));
    Stmt s;
    bool found = false;
    // The column's NOCASE applies to the grouping, so "Ab" and "AB" count as one value, as they
    // would in the unique index. NOT INDEXED reads the table itself, so the key's index need not
    // exist. When records 4, 9 and 12 share a value, 4 and 12 are named.
    if (Error e = firstRow("SELECT " + column + ", min(RECNO), max(RECNO) FROM " + tableName() +
                               " NOT INDEXED GROUP BY " + column + " HAVING count(*) > 1 LIMIT 1",
                           s, found);
        !e.ok() || !found)
        return e;
    const std::string value = sqlite3_column_type(s.get(), 0) == SQLITE_TEXT
                                  ? "\"" + columnText(s.get(), 0) + "\""
                                  : std::to_string(sqlite3_column_int64(s.get(), 0));
    Error e = makeError(ErrorKind::DuplicateKey,
                        key.userName + " holds " + value + " in records " +
                            std::to_string(sqlite3_column_int64(s.get(), 1)) + " and " +
                            std::to_string(sqlite3_column_int64(s.get(), 2)));
    e.key = key.userName;
    return e;
}

} // namespace rec::sqlite
