#pragma once
// Finding records by their words (FindDecl) in SQLite (internal to the record-file layer).
//
// A file that declares it holds, beside its table, a full-text table "<label>_FIND" (FTS5 with
// the trigram tokenizer, so any three characters find every text that contains them) with one
// row a record: its record number and its fields' texts folded (rt::findFold). The driver's every
// write of a record changes its entry in the same transaction (no trigger: nothing is stored in
// the file for another tool to trip over, and a trigger would have the index write out its
// buffer at every record), so every station keeps it in step; a file without it (new, rebuilt,
// written by an earlier program) is indexed when it is opened.
//
// A narrowed scan marks the matching record numbers once, and pages in key order through them:
// few matches (at most kFewMatches) are read with their key values into a table of the
// connection (key value, record number) that a page seeks as a plain scan seeks the key's index,
// on both columns; more, and the page walks the key's own index, taking the marked records, which
// then stand close together (reading every match's key value would cost more than the walk).
// The marks and the table are made again only when the text, this station's writes or another
// station's (the files' change counters) say they are out of date.
//
// One or two characters are in no trigram of the index and mostly in many records: their page
// first walks the key's index and tests each record's own fields as it goes (Mode::Test), so a
// page costs the records read up to its last match. When that reads more than kTestedRecords
// records (few matches), the matches are marked from a second index, "<label>_FINDSHORT" (FTS5,
// contentless, record numbers only), whose words are the one- and two-character texts of each
// record's words, and read as longer texts' are.
#include "core/recfile/declaration.h"
#include "core/recfile/driver.h"
#include "core/recfile/error.h"

#include <cstdint>
#include <map>
#include <sqlite3.h>
#include <string>
#include <utility>

namespace rec::sqlite {

// The SQL functions the index is written and searched with, on every connection.
void registerFindFunctions(sqlite3* db);

// The index of `schema`'s file: made and filled when missing (in a transaction of its own when
// the connection holds none). Nothing for a file that declares no finding.
Error ensureFindIndex(sqlite3* db, const std::string& schema, const FileDecl& decl);
// The statements that keep one record's words in step with a write of it (?1: its number): its
// entry removed, and made again from the record as stored.
std::string forgetWordsSql(const FileDecl& decl);
std::string indexWordsSql(const FileDecl& decl);
// The same for the index of short texts: forgotten before the words, made again after them.
std::string forgetShortSql(const FileDecl& decl);
std::string indexShortSql(const FileDecl& decl);
// The same for both indexes and every record whose number the table `numbers` (one column, RECNO)
// holds, in one pass: every statement that writes the index has it write out what it holds, so a
// transaction of many writes brings the index into step once, before its commit.
Error rewriteWordsOf(sqlite3* db, const FileDecl& decl, const std::string& numbers);

inline constexpr std::int64_t kFewMatches = 20000;
inline constexpr std::int64_t kTestedRecords = 20000;

// The matching records of one file in one key, as one connection holds them.
class FindHits {
public:
    enum class Mode { Table, Walk, Test };
    struct Made {
        Mode mode = Mode::Table;
        std::int64_t slot = 0; // the marks' number, for the walk's brindle_find_hit(slot, RECNO)
    };
    // Makes the table of `key`'s matches of `text` (folded) current on `db`, the file attached
    // under its label; `writer` is the connection the station writes through (any write of it
    // may change what matches). Files named by the declaration's joined fields must be attached
    // to `db` too.
    // A short text gives Mode::Test unless `marked` asks for the marks (its walk ran out of records
    // to test) or they are current.
    Error prepare(sqlite3* db, sqlite3* writer, const FileDecl& decl, int key,
                  const std::string& text, bool marked, Made& made);
    // How many records Mode::Test's walks may test from now on (-1: any number), and whether
    // they ran out.
    static void testBudget(std::int64_t records);
    static bool budgetSpent();
    // Forgets the file's tables on `db` (it is being detached).
    void forget(sqlite3* db, const FileDecl& decl);
    // The table's name on `db` for the key ("temp"."…").
    static std::string table(const FileDecl& decl, int key);
    // Mode::Test's condition on a record of the file (unqualified columns), the folded text its
    // parameter `parameter`.
    static std::string test(const FileDecl& decl, int parameter);

private:
    struct Stamp {
        std::string text;
        std::int64_t changes = -1;
        std::int64_t version = -1, joinedVersion = -1;
        bool operator==(const Stamp&) const = default;
    };
    struct Entry {
        Stamp stamp;
        Made made;
    };
    std::map<std::pair<sqlite3*, std::string>, Entry> made_; // by connection and table
};

} // namespace rec::sqlite
