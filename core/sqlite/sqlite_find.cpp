#include "core/sqlite/sqlite_find.h"

#include "core/sqlite/sqlite_common.h"
#include "core/sqlite/sqlite_layout.h"
#include "core/values/find_text.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace rec::sqlite {
namespace {

constexpr const char* kFindText = "brindle_find_text";   // the folded texts of a record's fields
constexpr const char* kFindFold = "brindle_find_fold";   // one text folded
constexpr const char* kFindIn = "brindle_find_in";       // a folded text in any of some fields
constexpr const char* kFindGrams = "brindle_find_grams"; // the short texts of a record's words

// How many more records Mode::Test's walk may test before it gives up (testBudget).
std::int64_t testsLeft = -1;

// The marked record numbers of each narrowed scan, by slot: one bit a record number. The program's
// chains are coroutines on one OS chain, so the marks need no lock.
std::unordered_map<std::int64_t, std::vector<std::uint64_t>>& marks() {
    static std::unordered_map<std::int64_t, std::vector<std::uint64_t>> all;
    return all;
}
std::int64_t nextSlot = 1;

void findHit(sqlite3_context* context, int, sqlite3_value** argv) {
    const auto& all = marks();
    const auto it = all.find(sqlite3_value_int64(argv[0]));
    const std::int64_t recno = sqlite3_value_int64(argv[1]);
    const bool hit = it != all.end() && recno >= 0 && std::size_t(recno / 64) < it->second.size() &&
                     (it->second[std::size_t(recno / 64)] >> (recno % 64) & 1) != 0;
    sqlite3_result_int(context, hit);
}

// Marks the record numbers a query gives; how many it gave.
Error mark(sqlite3* db, const std::string& sql, const std::string& first, const std::string& second,
           std::vector<std::uint64_t>& bits, std::int64_t& count) {
    Stmt s = prepare(db, sql);
    if (!s)
        return storageError(db);
    sqlite3_bind_text(s.get(), 1, first.c_str(), int(first.size()), SQLITE_STATIC);
    if (sqlite3_bind_parameter_count(s.get()) >= 2)
        sqlite3_bind_text(s.get(), 2, second.c_str(), int(second.size()), SQLITE_STATIC);
    int rc;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        const std::int64_t recno = sqlite3_column_int64(s.get(), 0);
        if (recno < 0)
            continue;
        if (std::size_t(recno / 64) >= bits.size())
            bits.resize(std::size_t(recno / 64) + 1);
        std::uint64_t& word = bits[std::size_t(recno / 64)];
        const std::uint64_t bit = std::uint64_t{1} << (recno % 64);
        count += (word & bit) == 0;
        word |= bit;
    }
    return rc == SQLITE_DONE ? Error{} : storageError(db);
}

std::string indexName(const FileDecl& decl) {
    return decl.label + "_FIND";
}
std::string shortName(const FileDecl& decl) {
    return decl.label + "_FINDSHORT";
}

// The fields' texts folded, one line each, so no three characters run across two fields.
void findText(sqlite3_context* context, int argc, sqlite3_value** argv) {
    std::string words;
    for (int i = 0; i < argc; ++i) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[i]));
        if (i > 0)
            words += '\n';
        if (text)
            words += rt::findFold(text);
    }
    sqlite3_result_text(context, words.data(), int(words.size()), SQLITE_TRANSIENT);
}

// Whether any of the fields (argv[1..]) folded contains the folded text argv[0].
void findIn(sqlite3_context* context, int argc, sqlite3_value** argv) {
    if (testsLeft == 0) {
        sqlite3_result_error(context, "the records to test ran out", -1);
        return;
    }
    if (testsLeft > 0)
        --testsLeft;
    const auto* wanted = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const std::string_view needle = wanted ? wanted : "";
    bool hit = needle.empty();
    for (int i = 1; i < argc && !hit; ++i)
        if (const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[i])))
            hit = rt::findFold(text).find(needle) != std::string::npos;
    sqlite3_result_int(context, hit);
}

// A short text (one or two characters, folded) as a token of the short texts' index: "g" and
// its bytes in hexadecimal, which the index's tokenizer keeps as one word.
std::string shortToken(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string token = "g";
    for (const char c : text) {
        token += kHex[static_cast<unsigned char>(c) >> 4];
        token += kHex[static_cast<unsigned char>(c) & 15];
    }
    return token;
}

// Every one- and two-character text of a record's words (one field a line, none across two), as
// tokens, each once, in order: the same words always give the same text, which removing its
// entry from the index relies on. Each text is kept as its bytes in one word while they are
// gathered (two characters are at most 8 bytes, and the words hold no zero byte).
void findGrams(sqlite3_context* context, int, sqlite3_value** argv) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const std::string_view words = text ? text : "";
    const auto next = [&](std::size_t at) { // the start of the character after the one at `at`
        do
            ++at;
        while (at < words.size() && (static_cast<unsigned char>(words[at]) & 0xC0) == 0x80);
        return at;
    };
    const auto packed = [&](std::size_t from, std::size_t to) {
        std::uint64_t out = 0;
        for (std::size_t i = from; i < to && i < from + 8; ++i)
            out |= std::uint64_t(static_cast<unsigned char>(words[i])) << (56 - 8 * (i - from));
        return out;
    };
    std::vector<std::uint64_t> grams;
    grams.reserve(2 * words.size());
    for (std::size_t at = 0; at < words.size(); at = next(at)) {
        if (words[at] == '\n')
            continue;
        const std::size_t second = next(at);
        grams.push_back(packed(at, second));
        if (second < words.size() && words[second] != '\n')
            grams.push_back(packed(at, next(second)));
    }
    std::sort(grams.begin(), grams.end());
    grams.erase(std::unique(grams.begin(), grams.end()), grams.end());
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(grams.size() * 12);
    for (const std::uint64_t gram : grams) {
        if (!out.empty())
            out += ' ';
        out += 'g';
        for (int shift = 56; shift >= 0 && ((gram >> shift) & 0xFF) != 0; shift -= 8) {
            out += kHex[(gram >> (shift + 4)) & 15];
            out += kHex[(gram >> shift) & 15];
        }
    }
    sqlite3_result_text(context, out.data(), int(out.size()), SQLITE_TRANSIENT);
}

void findFold(sqlite3_context* context, int, sqlite3_value** argv) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const std::string folded = text ? rt::findFold(text) : std::string();
    sqlite3_result_text(context, folded.data(), int(folded.size()), SQLITE_TRANSIENT);
}

// The call that gives a record's text, its columns named with `prefix` ("new.", "").
std::string textOf(const FileDecl& decl, const std::string& prefix) {
    std::string call = std::string(kFindText) + "(";
    for (std::size_t i = 0; i < decl.find->fields.size(); ++i)
        call += (i ? ", " : "") + prefix + ident(columnName(decl.find->fields[i]));
    return call + ")";
}

std::int64_t intOf(sqlite3* db, const std::string& sql) {
    Stmt s = prepare(db, sql);
    return s && sqlite3_step(s.get()) == SQLITE_ROW ? sqlite3_column_int64(s.get(), 0) : -1;
}

std::size_t characters(std::string_view text) {
    return std::size_t(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// The text as one FTS5 phrase: its characters in a row, nothing in it read as query syntax.
std::string phrase(const std::string& text) {
    std::string quoted = "\"";
    for (const char c : text)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

} // namespace

void registerFindFunctions(sqlite3* db) {
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    sqlite3_create_function_v2(db, kFindText, -1, flags, nullptr, findText, nullptr, nullptr,
                               nullptr);
    sqlite3_create_function_v2(db, kFindFold, 1, flags, nullptr, findFold, nullptr, nullptr,
                               nullptr);
    sqlite3_create_function_v2(db, kFindIn, -1, SQLITE_UTF8 | SQLITE_INNOCUOUS, nullptr, findIn,
                               nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, kFindGrams, 1, flags, nullptr, findGrams, nullptr, nullptr,
                               nullptr);
    sqlite3_create_function_v2(db, "brindle_find_hit", 2, SQLITE_UTF8 | SQLITE_INNOCUOUS, nullptr,
                               findHit, nullptr, nullptr, nullptr);
}

// The statements that keep a file's two find indexes, for the records whose number `is` tells
// ("= ?1", "IN (...)"; empty: every record). The words are made from the records as stored, the
// short texts from the words: forgotten before them, made after them.
std::string wordsMadeSql(const FileDecl& decl, const std::string& schema, const std::string& is) {
    return "INSERT INTO " + ident(schema) + "." + ident(indexName(decl)) +
           " (rowid, WORDS) SELECT RECNO, " + textOf(decl, "") + " FROM " + ident(schema) + "." +
           ident(decl.label) + (is.empty() ? "" : " WHERE RECNO " + is);
}

std::string wordsForgottenSql(const FileDecl& decl, const std::string& is) {
    return "DELETE FROM " + ident(decl.label) + "." + ident(indexName(decl)) + " WHERE rowid " + is;
}

std::string shortTextsSql(const FileDecl& decl, const std::string& schema, const std::string& is,
                          bool forget) {
    const std::string grams = ident(schema) + "." + ident(shortName(decl));
    return "INSERT INTO " + grams +
           (forget ? " (" + ident(shortName(decl)) + ", rowid, GRAMS) SELECT 'delete', rowid, "
                   : std::string(" (rowid, GRAMS) SELECT rowid, ")) +
           kFindGrams + "(WORDS) FROM " + ident(schema) + "." + ident(indexName(decl)) +
           (is.empty() ? "" : " WHERE rowid " + is);
}

Error ensureFindIndex(sqlite3* db, const std::string& schema, const FileDecl& decl) {
    if (!decl.find)
        return {};
    const std::string words = ident(schema) + "." + ident(indexName(decl));
    const std::string grams = ident(schema) + "." + ident(shortName(decl));
    // How many of the two indexes the file holds; -1 when that cannot be read.
    const auto present = [&] {
        Stmt s = prepare(db, "SELECT count(*) FROM " + ident(schema) +
                                 ".sqlite_schema WHERE type = 'table' AND name IN (?1, ?2)");
        if (s) {
            sqlite3_bind_text(s.get(), 1, indexName(decl).c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(s.get(), 2, shortName(decl).c_str(), -1, SQLITE_TRANSIENT);
        }
        return !s || sqlite3_step(s.get()) != SQLITE_ROW ? -1 : sqlite3_column_int(s.get(), 0);
    };
    const auto has = [&](const std::string& name) {
        Stmt s = prepare(db, "SELECT count(*) FROM " + ident(schema) +
                                 ".sqlite_schema WHERE type = 'table' AND name = ?1");
        if (s)
            sqlite3_bind_text(s.get(), 1, name.c_str(), -1, SQLITE_TRANSIENT);
        return s && sqlite3_step(s.get()) == SQLITE_ROW && sqlite3_column_int(s.get(), 0) > 0;
    };
    int found = present();
    if (found != 0 && found != 1)
        return found == 2 ? Error{} : storageError(db);
    // Stations that open the file at once: the first to hold it makes the index, the others
    // find it made once they hold it.
    const bool own = sqlite3_get_autocommit(db) != 0;
    Error e = own ? exec(db, "BEGIN") : Error{};
    if (e.ok() && own)
        e = exec(db, "DELETE FROM " + ident(schema) + "." + ident(decl.label) +
                         " WHERE RECNO IS NULL"); // writes nothing; takes this file's lock
    if (e.ok() && own && (found = present()) < 0)
        e = storageError(db);
    if (e.ok() && found < 2) {
        std::vector<std::string> sql;
        const bool made = has(indexName(decl));
        // The words, read from the records; the short texts are read from them, so they go too.
        if (!made)
            sql = {"DROP TABLE IF EXISTS " + grams,
                   "CREATE VIRTUAL TABLE " + words + " USING fts5(WORDS, tokenize = 'trigram')",
                   wordsMadeSql(decl, schema, "")};
        if (!made || !has(shortName(decl))) {
            sql.push_back("CREATE VIRTUAL TABLE " + grams +
                          " USING fts5(GRAMS, content = '', detail = none, columnsize = 0, "
                          "tokenize = 'ascii')");
            sql.push_back(shortTextsSql(decl, schema, "", false));
        }
        for (const std::string& statement : sql)
            if (e.ok())
                e = exec(db, statement);
    }
    if (own)
        e = e.ok() ? exec(db, "COMMIT") : (exec(db, "ROLLBACK"), e);
    return e;
}

std::string forgetWordsSql(const FileDecl& decl) {
    return wordsForgottenSql(decl, "= ?1");
}

std::string indexWordsSql(const FileDecl& decl) {
    return wordsMadeSql(decl, decl.label, "= ?1");
}

std::string forgetShortSql(const FileDecl& decl) {
    return shortTextsSql(decl, decl.label, "= ?1", true);
}

std::string indexShortSql(const FileDecl& decl) {
    return shortTextsSql(decl, decl.label, "= ?1", false);
}

void FindHits::testBudget(std::int64_t records) {
    testsLeft = records;
}

bool FindHits::budgetSpent() {
    return testsLeft == 0;
}

Error rewriteWordsOf(sqlite3* db, const FileDecl& decl, const std::string& numbers) {
    const std::string index = ident(decl.label) + "." + ident(indexName(decl));
    const std::string config = ident(decl.label) + "." + ident(indexName(decl) + "_config");
    const std::string which = "IN (SELECT RECNO FROM " + numbers + ")";
    // With a larger buffer of pending words the index writes fewer, larger segments and merges
    // less (a fifth of an import's time at 100,000 items); the file keeps its own setting.
    const std::string set =
        "INSERT INTO " + index + " (" + ident(indexName(decl)) + ", rank) VALUES ('hashsize', ";
    std::string kept;
    if (Stmt held = prepare(db, "SELECT v FROM " + config + " WHERE k = 'hashsize'");
        held && sqlite3_step(held.get()) == SQLITE_ROW)
        kept = std::to_string(sqlite3_column_int64(held.get(), 0));
    Error e;
    for (const std::string& sql : {
             set + "67108864)",
             shortTextsSql(decl, decl.label, which, true),
             wordsForgottenSql(decl, which),
             wordsMadeSql(decl, decl.label, which),
             shortTextsSql(decl, decl.label, which, false),
             set + (kept.empty() ? "1048576)" : kept + ")"),
             kept.empty() ? "DELETE FROM " + config + " WHERE k = 'hashsize'" : std::string(),
         })
        if (e.ok() && !sql.empty())
            e = exec(db, sql);
    return e;
}

std::string FindHits::table(const FileDecl& decl, int key) {
    return "temp." + ident(decl.label + "_HITS" + std::to_string(key + 1));
}

std::string FindHits::test(const FileDecl& decl, int parameter) {
    const std::string p = "?" + std::to_string(parameter);
    std::string sql = "(" + std::string(kFindIn) + "(" + p;
    for (const std::string& field : decl.find->fields)
        sql += ", " + ident(columnName(field));
    sql += ")";
    // A joined file's matching keys: the subquery is read once a statement.
    for (const FindDecl::Joined& j : decl.find->joined)
        sql += " OR " + ident(columnName(j.field)) + " IN (SELECT " + ident(columnName(j.key)) +
               " FROM " + ident(j.file) + "." + ident(j.file) + " WHERE instr(" + kFindFold + "(" +
               ident(columnName(j.text)) + "), " + p + ") > 0)";
    return sql + ")";
}

Error FindHits::prepare(sqlite3* db, sqlite3* writer, const FileDecl& decl, int key,
                        const std::string& text, bool marked, Made& made) {
    if (!decl.find)
        return makeError(ErrorKind::Other, decl.label + " declares no finding");
    const std::string hits = table(decl, key);
    Stamp now{text, sqlite3_total_changes64(writer),
              intOf(db, "PRAGMA " + ident(decl.label) + ".data_version"), 0};
    std::int64_t joined = 0;
    for (const FindDecl::Joined& j : decl.find->joined) {
        const std::int64_t v = intOf(db, "PRAGMA " + ident(j.file) + ".data_version");
        if (v < 0)
            return makeError(ErrorKind::Other,
                             j.file + " must be open to find " + decl.label + " by its names");
        joined = joined * 31 + v;
    }
    now.joinedVersion = joined;
    const bool short_ = characters(text) < 3;
    Entry& entry = made_[{db, hits}];
    if (entry.made.slot == 0)
        entry.made.slot = nextSlot++;
    made = entry.made;
    if (entry.stamp == now)
        return {};
    if (short_ && !marked) { // tested record by record as the page walks the key
        made.mode = Mode::Test;
        return {};
    }
    entry.stamp = {};

    // The matches marked: the records whose words hold the text, and those of the joined files'
    // records whose names do.
    const std::string table = ident(decl.label) + "." + ident(decl.label);
    const std::string words = short_ ? "SELECT rowid FROM " + ident(decl.label) + "." +
                                           ident(shortName(decl)) + " WHERE " +
                                           ident(shortName(decl)) + " MATCH ?1"
                                     : "SELECT rowid FROM " + ident(decl.label) + "." +
                                           ident(indexName(decl)) + " WHERE WORDS MATCH ?1";
    std::vector<std::uint64_t>& bits = marks()[made.slot];
    bits.assign(bits.size(), 0);
    std::int64_t count = 0;
    Error e = mark(db, words, short_ ? shortToken(text) : phrase(text), text, bits, count);
    std::vector<std::string> byName;
    for (const FindDecl::Joined& j : decl.find->joined)
        byName.push_back(" FROM " + table + " t WHERE t." + ident(columnName(j.field)) +
                         " IN (SELECT " + ident(columnName(j.key)) + " FROM " + ident(j.file) +
                         "." + ident(j.file) + " WHERE instr(" + kFindFold + "(" +
                         ident(columnName(j.text)) + "), ?1) > 0)");
    for (const std::string& from : byName)
        if (e.ok())
            e = mark(db, "SELECT t.RECNO" + from, text, text, bits, count);
    if (!e.ok())
        return e;
    made.mode = count > kFewMatches ? Mode::Walk : Mode::Table;

    if (made.mode == Mode::Table) {
        const bool keyed = key >= 0;
        const FieldDecl* keyField = keyed ? &decl.keyField(std::size_t(key)) : nullptr;
        const bool textKey = keyField && isText(*keyField);
        const std::string k = keyed ? "t." + ident(columnName(keyField->name)) : "t.RECNO";
        e = exec(db, "CREATE TEMP TABLE IF NOT EXISTS " + hits.substr(std::string("temp.").size()) +
                         " (K " + (textKey ? "TEXT NOT NULL COLLATE NOCASE" : "INTEGER NOT NULL") +
                         ", R INTEGER NOT NULL, PRIMARY KEY (K, R)) WITHOUT ROWID");
        if (e.ok())
            e = exec(db, "DELETE FROM " + hits);
        // Each marked record's key value, read by its number.
        Stmt add =
            e.ok() ? sqlite::prepare(db, "INSERT OR IGNORE INTO " + hits + " (K, R) SELECT " + k +
                                             ", t.RECNO FROM " + table + " t WHERE t.RECNO = ?1")
                   : Stmt();
        if (e.ok() && !add)
            e = storageError(db);
        // One statement transaction of the temporary file for them all, not one each.
        if (e.ok())
            e = exec(db, "SAVEPOINT find_hits");
        for (std::size_t w = 0; e.ok() && w < bits.size(); ++w)
            for (std::uint64_t word = bits[w]; e.ok() && word != 0; word &= word - 1) {
                const int bit = __builtin_ctzll(word);
                sqlite3_reset(add.get());
                sqlite3_bind_int64(add.get(), 1, std::int64_t(w) * 64 + bit);
                if (sqlite3_step(add.get()) != SQLITE_DONE)
                    e = storageError(db);
            }
        add.reset();
        if (e.ok())
            e = exec(db, "RELEASE find_hits");
        else
            (void)exec(db, "ROLLBACK TO find_hits"), (void)exec(db, "RELEASE find_hits");
    }
    if (e.ok()) {
        entry.made = made;
        entry.stamp = now;
        entry.stamp.changes = sqlite3_total_changes64(writer); // the table's own rows are none
    }
    return e;
}

void FindHits::forget(sqlite3* db, const FileDecl& decl) {
    for (auto it = made_.begin(); it != made_.end();)
        if (it->first.first == db &&
            it->first.second.rfind("temp." + ident(decl.label + "_HITS"), 0) == 0) {
            (void)exec(db, "DROP TABLE IF EXISTS " + it->first.second);
            marks().erase(it->second.made.slot);
            it = made_.erase(it);
        } else {
            ++it;
        }
}

} // namespace rec::sqlite
