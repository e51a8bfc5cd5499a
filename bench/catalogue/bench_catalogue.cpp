// The record-file layer against the plain SQLite floor on generated sample catalogues, read
// through the dictionary's KitEqu file and its KIT:EQUCATKEY key, the floor and the layer
// interleaved in one loop (their order alternating) so both see the same machine.
//
// The catalogues come from the folder BRINDLE_BENCH_CATALOGUES names, one sub-folder per size
// (N1000, N100000, N1000000), written by build/tools/samplegen/brindle-sample; a size missing there
// is generated there once. Unset, a catalogue of 1,000 items is generated in the temporary folder.
//
//   BM_PageAtDepth    a browse page continuing from the key position of a random record (so at a
//                     random depth inside its category), forward or backward: the layer's
//                     setAtPosition and 20 reads without the memo against the flat two-seek
//                     query of the same 20 rows, prepared once on a connection of its own with
//                     the layer's page cache and pragmas.
//   BM_CategoryPass   every record once in category order with QUICKSCAN, against one plain
//                     statement over the same index.
//   BM_PageScale      the page at depth on the smallest and the largest catalogue in turn, each
//                     open in a station of its own: what the size costs the layer (floor:0) and
//                     plain SQLite (floor:1).
//   BM_Reget          a re-read at a saved key position, against the read by record number.
//   BM_FirstOpen      a station's first open of the file with all its checks, and the first page
//                     of a browse after it; the budget is 150 ms.
#include "bench/catalogue_folder.h"
#include "bench/interleave.h"
#include "core/dictionary/dictionary.h"
#include "core/sqlite/sqlite_driver.h"
#include "tools/samplegen/sample.h"
#include "tools/samplegen/writer.h"

#include <array>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <sqlite3.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace data;
using Clock = std::chrono::steady_clock;

constexpr std::array<std::int64_t, 3> AllSizes{1000, 100000, 1000000};
constexpr std::int64_t SmallSize = 1000;
constexpr int PageRows = 20;
constexpr std::uint64_t Seed = 1;
constexpr std::size_t Positions = 1024;

// The columns a browse page reads (the record without its notes), in the layer's order.
constexpr const char* Columns =
    "RECNO, RECORDNO, MAKE, DATEOFPURCHASE, PAYMENTMETHOD, CATALOG, MODEL, SERIAL, DESCRIPTION, "
    "VENDORID, COSTPER, NUMBEROFIEMS, TOTAL";
// Which of them are text.
constexpr std::array<bool, 13> TextColumn{false, false, true, false, true, true, true,
                                          true,  true,  true, false, true, false};

const char* folderVariable() {
    return std::getenv("BRINDLE_BENCH_CATALOGUES");
}

fs::path folderOf(std::int64_t items) {
    const char* root = folderVariable();
    const fs::path base =
        root && *root ? fs::path(root) : fs::temp_directory_path() / "brindle-bench-catalogue";
    return base / ("N" + std::to_string(items));
}

std::vector<std::int64_t> sizes() {
    const char* root = folderVariable();
    if (!root || !*root)
        return {SmallSize};
    return {AllSizes.begin(), AllSizes.end()};
}

// Makes the catalogue of one size when it is missing or incomplete; false with the reason.
bool ensureCatalogue(std::int64_t items, std::string& error) {
    const fs::path dir = folderOf(items);
    if (bench::holdsCatalogue(dir, items))
        return true;
    std::error_code ec;
    fs::remove_all(dir, ec);
    std::ostringstream log; // only the benchmark's own output is printed
    return sample::writeCatalogue({items, Seed, dir}, log, error);
}

struct SqliteClose {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct SqliteFinalize {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, SqliteFinalize>;

// Steps a statement through its rows, reading every column as the layer would; the rows read.
int readRows(sqlite3_stmt* s, std::int64_t& sink) {
    int rows = 0;
    const int columns = sqlite3_column_count(s);
    while (sqlite3_step(s) == SQLITE_ROW) {
        ++rows;
        for (int col = 0; col < columns; ++col) {
            if (TextColumn[static_cast<std::size_t>(col)]) {
                benchmark::DoNotOptimize(sqlite3_column_text(s, col));
                sink += sqlite3_column_bytes(s, col);
            } else {
                sink += sqlite3_column_int64(s, col);
            }
        }
    }
    sqlite3_reset(s);
    return rows;
}

// The floor: a connection of its own to KITEQU, set up as the layer's connection sets up the
// file (journal mode, busy timeout, page cache), with its queries prepared once.
struct Floor {
    std::unique_ptr<sqlite3, SqliteClose> db;
    // A page from a position (value ?1, record number ?2), forward and backward: the rest of the
    // value, then the values after it.
    Statement sameValue[2], laterValues[2];
    Statement byNumber; // a re-read: one record with its notes
    Statement pass;     // every record in category order

    bool prepare(const std::string& sql, Statement& out) {
        sqlite3_stmt* stmt = nullptr;
        const int rc = sqlite3_prepare_v3(db.get(), sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT,
                                          &stmt, nullptr);
        out.reset(stmt);
        return rc == SQLITE_OK;
    }

    bool open(std::string& error) {
        sqlite3* raw = nullptr;
        int rc =
            sqlite3_open_v2("file:KITEQU?mode=rw", &raw,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
        db.reset(raw);
        const std::string cache = "PRAGMA cache_size=-" + std::to_string(rec::kBrowseCacheKiB);
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(raw, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(raw, cache.c_str(), nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_busy_timeout(raw, 5000);
        const std::string select = std::string("SELECT ") + Columns + " FROM KitEqu WHERE ";
        const bool prepared =
            rc == SQLITE_OK &&
            prepare(select + "CATALOG = ?1 AND RECNO >= ?2 ORDER BY RECNO LIMIT ?3",
                    sameValue[0]) &&
            prepare(select + "CATALOG > ?1 ORDER BY CATALOG, RECNO LIMIT ?3", laterValues[0]) &&
            prepare(select + "CATALOG = ?1 AND RECNO <= ?2 ORDER BY RECNO DESC LIMIT ?3",
                    sameValue[1]) &&
            prepare(select + "CATALOG < ?1 ORDER BY CATALOG DESC, RECNO DESC LIMIT ?3",
                    laterValues[1]) &&
            prepare(std::string("SELECT ") + Columns + ", NOTES FROM KitEqu WHERE RECNO = ?1",
                    byNumber) &&
            prepare(std::string("SELECT ") + Columns +
                        " FROM KitEqu INDEXED BY EQUCATKEY ORDER BY CATALOG, RECNO",
                    pass);
        if (prepared)
            return true;
        error = raw ? sqlite3_errmsg(raw) : "cannot open KITEQU";
        return false;
    }

    // The 20 rows from the record (category, number) on, in one direction.
    std::int64_t page(const std::string& category, std::int64_t number, bool backward) {
        std::int64_t sink = 0;
        const int d = backward ? 1 : 0;
        sqlite3_stmt* first = sameValue[d].get();
        sqlite3_bind_text(first, 1, category.data(), static_cast<int>(category.size()),
                          SQLITE_STATIC);
        sqlite3_bind_int64(first, 2, number);
        sqlite3_bind_int(first, 3, PageRows);
        const int got = readRows(first, sink);
        if (got < PageRows) {
            sqlite3_stmt* rest = laterValues[d].get();
            sqlite3_bind_text(rest, 1, category.data(), static_cast<int>(category.size()),
                              SQLITE_STATIC);
            sqlite3_bind_int(rest, 3, PageRows - got);
            readRows(rest, sink);
        }
        return sink;
    }
};

// A record of the catalogue: its key position in KIT:EQUCATKEY, and what the floor needs.
struct Position {
    std::string text;
    std::string category;
    std::int64_t number = 0;
};

// The catalogue of the size being measured: its folder is the working directory, the
// dictionary's station has KITEQU open, and the floor has its own connection.
struct Fixture {
    std::int64_t items = 0;
    Floor floor;
    std::vector<Position> positions; // of records drawn at random over the whole file
    double meanDepth = 0;            // records before them inside their category
};

bool drawPositions(Fixture& f) {
    std::mt19937_64 random(Seed);
    std::uniform_int_distribution<std::int64_t> number(1, f.items);
    if (!KitEqu.setStart(KIT_EQUCATKEY))
        return false;
    for (std::size_t i = 0; i < Positions; ++i) {
        if (!KitEqu.getByNumber(number(random), false))
            return false;
        f.positions.push_back({KitEqu.position(), KIT_CATALOG.get(), KitEqu.here().recordNumber()});
    }
    // How deep they are: the records of their category before them.
    Statement depth;
    f.floor.prepare("SELECT count(*) FROM KitEqu WHERE CATALOG = ?1 AND RECNO < ?2", depth);
    double total = 0;
    for (const Position& p : f.positions) {
        sqlite3_bind_text(depth.get(), 1, p.category.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_int64(depth.get(), 2, p.number);
        if (sqlite3_step(depth.get()) == SQLITE_ROW)
            total += static_cast<double>(sqlite3_column_int64(depth.get(), 0));
        sqlite3_reset(depth.get());
    }
    f.meanDepth = total / static_cast<double>(f.positions.size());
    return true;
}

// The fixture for `items`, switching the station to that catalogue when another one is open.
Fixture* fixture(benchmark::State& state) {
    static Fixture current;
    const std::int64_t items = state.range(0);
    if (current.items == items && KitEqu.isOpen())
        return &current;
    current = Fixture{};
    resetStation();
    std::string error;
    if (!ensureCatalogue(items, error)) {
        state.SkipWithError(("cannot make the catalogue: " + error).c_str());
        return nullptr;
    }
    fs::current_path(folderOf(items));
    resetStation();
    if (!KitEqu.open()) {
        state.SkipWithError(("cannot open KITEQU: " + lastError().text).c_str());
        return nullptr;
    }
    if (!current.floor.open(error)) {
        state.SkipWithError(("floor: " + error).c_str());
        return nullptr;
    }
    current.items = items;
    if (!drawPositions(current)) {
        state.SkipWithError(("no key positions: " + lastError().text).c_str());
        current.items = 0;
        return nullptr;
    }
    return &current;
}

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

void BM_PageAtDepth(benchmark::State& state) {
    Fixture* f = fixture(state);
    if (!f)
        return;
    const bool backward = state.range(1) != 0;
    std::size_t i = 0;
    const Position* at = nullptr;
    bench::interleaved(
        state, "floor", "layer", [&] { at = &f->positions[i++ % f->positions.size()]; },
        [&] {
            benchmark::DoNotOptimize(f->floor.page(at->category, at->number, backward));
            return true;
        },
        [&] {
            if (!KitEqu.setAtPosition(at->text))
                return false;
            for (int n = 0;
                 n < PageRows && (backward ? KitEqu.previous(false) : KitEqu.next(false)); ++n)
                benchmark::DoNotOptimize(KitEqu.buffer().bytes.data());
            return true;
        });
    state.counters["depth_mean"] = f->meanDepth;
}

void BM_CategoryPass(benchmark::State& state) {
    Fixture* f = fixture(state);
    if (!f)
        return;
    std::int64_t floorRows = 0, layerRows = 0;
    bench::interleaved(
        state, "floor", "layer", [] {},
        [&] {
            std::int64_t sink = 0;
            floorRows = readRows(f->floor.pass.get(), sink);
            benchmark::DoNotOptimize(sink);
            return true;
        },
        [&] {
            KitEqu.sendOption("QUICKSCAN=on");
            layerRows = 0;
            bool ok = KitEqu.setStart(KIT_EQUCATKEY);
            while (ok && KitEqu.next(false))
                ++layerRows;
            ok = ok && lastError().kind == rec::ErrorKind::EndOfFile;
            KitEqu.sendOption("QUICKSCAN=off");
            return ok;
        });
    if (floorRows != f->items || layerRows != f->items)
        state.SkipWithError("a pass did not read every record");
}

void BM_Reget(benchmark::State& state) {
    Fixture* f = fixture(state);
    if (!f)
        return;
    std::size_t i = 0;
    const Position* at = nullptr;
    bench::interleaved(
        state, "floor", "layer", [&] { at = &f->positions[i++ % f->positions.size()]; },
        [&] {
            sqlite3_stmt* s = f->floor.byNumber.get();
            sqlite3_bind_int64(s, 1, at->number);
            std::int64_t sink = 0;
            return readRows(s, sink) == 1;
        },
        [&] { return KitEqu.reget(at->text); });
}

// The smallest and the largest catalogue open side by side, each in a station of its own (a
// station's folder is the working directory of its first use), with positions drawn as above.
struct Side {
    std::unique_ptr<rec::Station> station;
    std::unique_ptr<rec::Cursor> cursor;
    rec::Record record;
    Floor floor;
    std::vector<Position> positions;
};

bool openSide(std::int64_t items, Side& side, std::string& error) {
    if (!ensureCatalogue(items, error))
        return false;
    fs::current_path(folderOf(items));
    const rec::FileDecl& decl = KitEqu.decl();
    side.station = std::make_unique<rec::Station>(rec::makeSqliteDriver());
    side.cursor = std::make_unique<rec::Cursor>(decl);
    side.record = rec::Record(decl);
    if (!side.station->open(decl)) {
        error = side.station->lastError().text;
        return false;
    }
    if (!side.floor.open(error))
        return false;
    const rec::FieldDecl& category = decl.keyField(static_cast<std::size_t>(KIT_EQUCATKEY.index()));
    std::mt19937_64 random(Seed);
    std::uniform_int_distribution<std::int64_t> number(1, items);
    side.station->setStart(*side.cursor, KIT_EQUCATKEY.index());
    for (std::size_t i = 0; i < Positions; ++i) {
        if (!side.station->getByNumber(*side.cursor, number(random), side.record, false)) {
            error = side.station->lastError().text;
            return false;
        }
        side.positions.push_back({side.station->position(*side.cursor),
                                  rec::getText(category, side.record.bytes),
                                  side.cursor->recordNumber()});
    }
    return true;
}

bool pageOn(Side& side, const std::string& position, bool backward) {
    rec::Station& s = *side.station;
    if (!s.setAtPosition(*side.cursor, position))
        return false;
    for (int n = 0; n < PageRows; ++n) {
        const bool read = backward ? s.previous(*side.cursor, side.record, false)
                                   : s.next(*side.cursor, side.record, false);
        if (!read)
            return s.lastError().kind == rec::ErrorKind::EndOfFile;
        benchmark::DoNotOptimize(side.record.bytes.data());
    }
    return true;
}

void BM_PageScale(benchmark::State& state) {
    resetStation(); // the sides are stations of their own
    static Side small, large;
    std::string error;
    if ((!small.station && !openSide(AllSizes.front(), small, error)) ||
        (!large.station && !openSide(AllSizes.back(), large, error))) {
        state.SkipWithError(error.c_str());
        return;
    }
    const bool backward = state.range(0) != 0;
    const bool floor = state.range(1) != 0;
    // One side's page: the layer's, or the floor's (what the size costs plain SQLite).
    auto page = [&](Side& side, std::size_t at) {
        const Position& p = side.positions[at];
        if (!floor)
            return pageOn(side, p.text, backward);
        benchmark::DoNotOptimize(side.floor.page(p.category, p.number, backward));
        return true;
    };
    std::size_t i = 0, at = 0;
    bench::interleaved(
        state, "small", "large", [&] { at = i++ % Positions; }, [&] { return page(small, at); },
        [&] { return page(large, at); });
}

// A station's first open of the file with its checks, then the first page of a browse.
void BM_FirstOpen(benchmark::State& state) {
    if (!fixture(state))
        return;
    constexpr double Budget = 0.150;
    double openTotal = 0, pageTotal = 0;
    for (auto _ : state) {
        resetStation(); // a station that has not opened the file yet
        const auto start = Clock::now();
        if (!KitEqu.open()) {
            state.SkipWithError(("open: " + lastError().text).c_str());
            return;
        }
        const auto opened = Clock::now();
        bool ok = KitEqu.setStart(KIT_EQUCATKEY);
        for (int n = 0; ok && n < PageRows; ++n)
            ok = KitEqu.next(false);
        const auto paged = Clock::now();
        openTotal += seconds(opened - start);
        pageTotal += seconds(paged - start);
        state.SetIterationTime(seconds(opened - start));
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["open_ms"] = openTotal / n * 1e3;
    state.counters["open+page_ms"] = pageTotal / n * 1e3;
    state.counters["open+page/budget"] = pageTotal / n / Budget;
}

void registerAll() {
    if (sizes().size() > 1)
        for (std::int64_t backward : {0, 1})
            for (std::int64_t floor : {0, 1})
                benchmark::RegisterBenchmark("BM_PageScale", BM_PageScale)
                    ->Args({backward, floor})
                    ->ArgNames({"backward", "floor"})
                    ->UseManualTime();
    for (std::int64_t items : sizes()) {
        for (std::int64_t backward : {0, 1})
            benchmark::RegisterBenchmark("BM_PageAtDepth", BM_PageAtDepth)
                ->Args({items, backward})
                ->ArgNames({"items", "backward"})
                ->UseManualTime();
        benchmark::RegisterBenchmark("BM_Reget", BM_Reget)->Arg(items)->UseManualTime();
        benchmark::RegisterBenchmark("BM_FirstOpen", BM_FirstOpen)
            ->Arg(items)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_CategoryPass", BM_CategoryPass)
            ->Arg(items)
            ->UseManualTime()
            ->Iterations(items >= 1000000 ? 2 : 10)
            ->Unit(benchmark::kMillisecond);
    }
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    registerAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    resetStation();
    return 0;
}
