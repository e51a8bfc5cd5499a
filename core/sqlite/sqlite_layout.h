#pragma once
// How a declared file is laid out in SQLite, and the checks that a file on disk is laid out so
// (internal to the record-file layer).
#include "core/recfile/declaration.h"
#include "core/recfile/driver.h"
#include "core/recfile/error.h"
#include "core/sqlite/sqlite_common.h"
#include "core/sqlite/sqlite_driver.h"

#include <cstdint>
#include <sqlite3.h>
#include <string>

namespace rec::sqlite {

bool isText(const FieldDecl& field);
bool isKeyField(const FileDecl& decl, const FieldDecl& field);
// RECNO, then the fields (those of `fields`), then (when asked and declared) the memo.
std::string columnList(const FileDecl& decl, bool withMemo, FieldSet fields = kAllFields);
// Every column, the blobs too: what a copy of the table's rows carries.
std::string everyColumn(const FileDecl& decl);
// The table: STRICT, one CHECK per column for its declared byte length or range; at layout
// version 3 and later record numbers are never given twice (AUTOINCREMENT), at version 2 they
// were. Version 1's table (neither STRICT nor CHECKs) is never made again.
std::string createTableSql(const FileDecl& decl, int version = kLayoutVersion);
std::string createIndexSql(const FileDecl& decl, const KeyDecl& key);

// Whether a stored value is one its declaration allows. The table's types hold it to its kind;
// these are what its CHECKs say, which another tool can bypass (ignore_check_constraints).
bool fitsNumber(const FieldDecl& field, std::int64_t number);
bool fitsMemo(const MemoDecl& memo, std::string_view text);
// What record `recordNumber`'s value breaks of its field's declaration, naming both
// ("record 7: KIT:NOTES is 3000 characters, declared at most 400").
std::string breachOf(std::int64_t recordNumber, const FieldDecl& field, const Value& value);
std::string memoBreachOf(std::int64_t recordNumber, const MemoDecl& memo, std::string_view text);

// Checks of one file, attached under `schema` on `db`. Each gives InvalidFile or InvalidKeyFile
// with a detail saying what differs, a Storage error when the engine fails otherwise, or no error.
class LayoutCheck {
public:
    LayoutCheck(sqlite3* db, std::string schema, const FileDecl& decl)
        : db_(db), schema_(std::move(schema)), decl_(decl) {}

    // The cheap checks of every open, in this order; `path` is the file on this station. The
    // caller holds a read transaction on the file, so the size is the size the header describes.
    Error cheap(const std::string& path) const;
    Error header() const;  // application id and layout version
    Error table() const;   // the table's columns, strictness and constraints
    Error indexes() const; // one index per key as declared, and no other
    Error objects() const; // no trigger, view or index anywhere in the file but the declared
    Error size(const std::string& path) const; // the page count against the file's size
    Error ends() const; // the first and last entries of the table and of each index read back

    // The deep checks: every page of the file (quick_check); and every row read from the table
    // itself, not through an index (InvalidFile when it cannot be).
    Error damage() const;
    Error tableRead() const;
    // The first record (in record-number order) holding a value its declaration does not allow:
    // InvalidFile naming the record and the field.
    Error values() const;
    // The engine reported damage (`why`): InvalidKeyFile when the table reads back in full,
    // InvalidFile when it does not.
    Error classifyDamage(const std::string& why) const;
    // A unique key whose values are not unique: DuplicateKey naming the key and a value that two
    // records hold (no error when every value is unique).
    Error duplicateOf(const KeyDecl& key) const;

private:
    Error intQuery(const std::string& sql, std::int64_t& out) const;
    // A query stepped to its first row; `found` says whether it has one.
    Error firstRow(const std::string& sql, Stmt& s, bool& found) const;
    std::string tableName() const; // "schema"."label"
    std::string lengths() const;   // an expression reading every column of a row

    sqlite3* db_;
    std::string schema_;
    const FileDecl& decl_;
};

} // namespace rec::sqlite
