// Find in any field at 1,000,000 items: the first page of the equipment in category order
// narrowed to the items that contain a text, as the browse reads it (a cursor of its own, the
// text changed since its last read so the matches are read afresh), against the floor: the raw
// full-text query for the same rows (every match's record number, unordered), on a connection of
// its own. Floor and find interleaved in one loop (bench/interleave.h).
//
// The catalogue comes from the folder BRINDLE_BENCH_CATALOGUES names (N1000000, as
// build/tools/samplegen/brindle-sample writes it), copied once into brindle-bench-find in the
// temporary folder, where opening it may index it; unset (or without that catalogue), one of
// 1,000 items is written there.
//
//   BM_Find/<text>   the texts: a word of many models, a make, a vendor's name, a serial number
//                    of one item, a category, a word of half the notes, and two words that stand
//                    mostly in one category, late in the key's order.
//   BM_FindShort/<text>  one or two characters, which the index holds no trigram of: a letter of
//                    nearly every item, a digit, a letter of fewer, two characters of one item
//                    in a thousand, two of none; the floor is the plain SQL query of the same first
//                    page (the key's index walked, each item's words as the index keeps them
//                    folded, the vendors' names lower-cased).
//   BM_FindServer/<text>  the same first page of every text, long and short, on a server
//                    catalogue: the one BRINDLE_BENCH_FIND_PG names (brindle-migrate of N1000000
//                    into an empty database); skipped when unset. The floor is the plain SQL
//                    query of that page over the items' own columns (ILIKE each find field and
//                    the vendors' names), through libpq on a connection of its own.
#include "bench/interleave.h"
#include "core/dictionary/dictionary.h"
#include "core/postgres/postgres_driver.h"
#include "core/recfile/station.h"
#include "core/sqlite/sqlite_driver.h"
#include "tools/samplegen/writer.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <libpq-fe.h>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int PageRows = 20;
const std::vector<std::string> Texts = {"macro", "canon", "lawson", "e38145177",
                                        "lens",  "the",   "tripod", "strobe"};
const std::vector<std::string> ShortTexts = {"e", "7", "q", "z0", "zq"};

fs::path catalogue() {
    static const fs::path folder = [] {
        const fs::path own = fs::temp_directory_path() / "brindle-bench-find";
        const char* root = std::getenv("BRINDLE_BENCH_CATALOGUES");
        const fs::path shared = root && *root ? fs::path(root) / "N1000000" : fs::path();
        std::error_code ec;
        if (!shared.empty() && fs::exists(shared / "KITEQU", ec)) {
            const fs::path copy = own / "N1000000";
            if (!fs::exists(copy / "KITEQU", ec) ||
                fs::file_size(copy / "KITEQU", ec) < fs::file_size(shared / "KITEQU", ec)) {
                fs::remove_all(copy, ec);
                fs::create_directories(copy);
                for (const auto& entry : fs::directory_iterator(shared))
                    if (entry.is_regular_file())
                        fs::copy_file(entry.path(), copy / entry.path().filename());
            }
            return copy;
        }
        const fs::path small = own / "N1000";
        if (!fs::exists(small / "KITEQU", ec)) {
            std::string error;
            if (!sample::writeCatalogue({1000, 1, small}, std::cerr, error))
                std::cerr << "cannot write the catalogue: " << error << "\n";
        }
        return small;
    }();
    return folder;
}

// The first page of what a cursor finds in category order; false when a read fails.
bool firstPage(rec::Station& station, rec::Cursor& cursor, rec::Record& record,
               const std::string& text, int& rows) {
    cursor.setContains(text);
    rows = 0;
    if (!station.setStart(cursor, data::KIT_EQUCATKEY.index()))
        return false;
    while (rows < PageRows && station.next(cursor, record, false))
        ++rows;
    return rows == PageRows || station.lastError().kind == rec::ErrorKind::EndOfFile;
}

struct Reader {
    rec::Station station{rec::makeSqliteDriver()};
    rec::Cursor cursor{data::KitEqu.decl()};
    rec::Record record{data::KitEqu.decl()};
    sqlite3* raw = nullptr;
    sqlite3_stmt* words = nullptr;
    sqlite3_stmt* fewLetters = nullptr;
    bool ready = false;

    Reader() {
        fs::current_path(catalogue());
        ready = station.open(data::KitVen.decl()) && station.open(data::KitEqu.decl());
        if (!ready)
            std::cerr << station.lastError().text << "\n";
        cursor.setReadAhead(PageRows);
        ready = ready &&
                sqlite3_open_v2("KITEQU", &raw, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
                sqlite3_prepare_v2(raw, "SELECT rowid FROM KitEqu_FIND WHERE WORDS MATCH ?1", -1,
                                   &words, nullptr) == SQLITE_OK &&
                sqlite3_exec(raw, "ATTACH 'KITVEN' AS KitVen", nullptr, nullptr, nullptr) ==
                    SQLITE_OK &&
                sqlite3_prepare_v2(
                    raw,
                    "SELECT t.RECNO FROM KitEqu t JOIN KitEqu_FIND_content w ON w.id = t.RECNO "
                    "WHERE instr(w.c0, ?1) > 0 OR t.VENDORID IN (SELECT VENDORID FROM "
                    "KitVen.KitVen WHERE instr(lower(NAME), ?1) > 0) ORDER BY t.CATALOG, t.RECNO "
                    "LIMIT 20",
                    -1, &fewLetters, nullptr) == SQLITE_OK;
    }
    ~Reader() {
        sqlite3_finalize(words);
        sqlite3_finalize(fewLetters);
        sqlite3_close(raw);
    }

    bool page(const std::string& text, int& rows) {
        return firstPage(station, cursor, record, text, rows);
    }

    // Every match's record number, as the full-text index gives them; for a short text the
    // first page's.
    bool floor(const std::string& text, std::int64_t& matches) {
        sqlite3_stmt* s = text.size() >= 3 ? words : fewLetters;
        const std::string query = text.size() >= 3 ? "\"" + text + "\"" : text;
        sqlite3_reset(s);
        sqlite3_bind_text(s, 1, query.c_str(), -1, SQLITE_TRANSIENT);
        matches = 0;
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW)
            matches += sqlite3_column_int64(s, 0) > 0;
        return rc == SQLITE_DONE;
    }
};

Reader& reader() {
    static Reader r;
    return r;
}

// The same page on a server catalogue, and its plain SQL.
struct ServerReader {
    std::string address = [] {
        const char* a = std::getenv("BRINDLE_BENCH_FIND_PG");
        return std::string(a ? a : "");
    }();
    rec::Station station{rec::makePostgresDriver(address)};
    rec::Cursor cursor{data::KitEqu.decl()};
    rec::Record record{data::KitEqu.decl()};
    PGconn* conn = nullptr;
    bool ready = false;

    ServerReader() {
        if (address.empty())
            return;
        ready = station.open(data::KitVen.decl()) && station.open(data::KitEqu.decl());
        if (!ready)
            std::cerr << station.lastError().text << " " << station.lastError().driverText << "\n";
        cursor.setReadAhead(PageRows);
        conn = PQconnectdb(address.c_str());
        ready = ready && PQstatus(conn) == CONNECTION_OK;
    }
    ~ServerReader() { PQfinish(conn); }

    bool page(const std::string& text, int& rows) {
        return firstPage(station, cursor, record, text, rows);
    }

    bool floor(const std::string& text, std::int64_t& matches) {
        const std::string pattern = "%" + text + "%";
        const char* values[] = {pattern.c_str()};
        PGresult* r = PQexecParams(
            conn,
            "SELECT * FROM \"KitEqu\" WHERE \"MODEL\" ILIKE $1 OR \"SERIAL\" ILIKE $1 OR "
            "\"DESCRIPTION\" ILIKE $1 OR \"NOTES\" ILIKE $1 OR \"CATALOG\" ILIKE $1 OR \"MAKE\" "
            "ILIKE $1 OR \"VENDORID\" IN (SELECT \"VENDORID\" FROM \"KitVen\" WHERE \"NAME\" "
            "ILIKE $1) ORDER BY lower(\"CATALOG\" COLLATE \"C\"), \"RECNO\" LIMIT 20",
            1, nullptr, values, nullptr, nullptr, 0);
        const bool ok = PQresultStatus(r) == PGRES_TUPLES_OK;
        matches = ok ? PQntuples(r) : 0;
        PQclear(r);
        return ok;
    }
};

ServerReader& serverReader() {
    static ServerReader r;
    return r;
}

// One text's first page against its floor, on either reader.
template <class Reader>
void measure(benchmark::State& state, Reader& r, const std::string& floorName,
             const std::string& text) {
    if (!r.ready) {
        state.SkipWithError("the catalogue does not open");
        return;
    }
    state.SetLabel(text);
    std::int64_t matches = 0;
    int rows = 0;
    bench::interleaved(
        state, floorName, "find", [] {}, [&] { return r.floor(text, matches); },
        [&] { return r.page(text, rows); },
        // Another text read before, so this one's matches are read afresh.
        [&] {
            int ignored = 0;
            (void)r.page("no such words", ignored);
        });
    state.counters["matches"] = double(matches);
    state.counters["rows"] = rows;
}

void BM_Find(benchmark::State& state) {
    measure(state, reader(), "fts", Texts[std::size_t(state.range(0))]);
}
BENCHMARK(BM_Find)
    ->DenseRange(0, int(Texts.size()) - 1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

void BM_FindServer(benchmark::State& state) {
    const auto i = std::size_t(state.range(0));
    measure(state, serverReader(), "sql",
            i < Texts.size() ? Texts[i] : ShortTexts[i - Texts.size()]);
}
BENCHMARK(BM_FindServer)
    ->DenseRange(0, int(Texts.size() + ShortTexts.size()) - 1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

void BM_FindShort(benchmark::State& state) {
    measure(state, reader(), "fts", ShortTexts[std::size_t(state.range(0))]);
}
BENCHMARK(BM_FindShort)
    ->DenseRange(0, int(ShortTexts.size()) - 1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

} // namespace

BENCHMARK_MAIN();
