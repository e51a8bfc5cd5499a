// The record-file layer against the plain SQLite floor on a generated sample catalogue of
// 1,000 / 100,000 / 1,000,000 items, read through the dictionary's KitEqu file and its
// KIT:EQUCATKEY key. Side by side per size: a browse page of 20 records positioned at a category
// (layer: setAtValue then next() without the memo; floor: the same 20 rows from one prepared
// query on a connection of its own with the layer's page cache and pragmas), re-reading at a
// saved key position (and its floor), counting the records, and opening the file with its checks.
// Each catalogue is generated once under the temporary folder and reused while it is complete.
#include "data/dictionary/dictionary.h"
#include "runtime/recfile/sqlite_driver.h"
#include "tools/samplegen/sample.h"
#include "tools/samplegen/writer.h"

#include <array>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <sqlite3.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace data;

constexpr std::array<std::int64_t, 3> Sizes{1000, 100000, 1000000};
constexpr int PageRows = 20;
constexpr std::uint64_t Seed = 1;

// The floor's query: what the layer's browse page reads, in the layer's order.
constexpr const char* FloorPageSql =
    "SELECT RECNO, RECORDNO, MAKE, DATEOFPURCHASE, PAYMENTMETHOD, CATALOG, MODEL, SERIAL, "
    "DESCRIPTION, VENDORID, COSTPER, NUMBEROFIEMS, TOTAL FROM KitEqu INDEXED BY EQUCATKEY "
    "WHERE CATALOG >= ?1 ORDER BY CATALOG, RECNO LIMIT 20";

// The floor's re-read: one record by its number, with the memo, as a re-read at a position reads.
constexpr const char* FloorRegetSql =
    "SELECT RECNO, RECORDNO, MAKE, DATEOFPURCHASE, PAYMENTMETHOD, CATALOG, MODEL, SERIAL, "
    "DESCRIPTION, VENDORID, COSTPER, NUMBEROFIEMS, TOTAL, NOTES FROM KitEqu WHERE RECNO = ?1";
// Which columns of those queries are text.
constexpr std::array<bool, 14> TextColumn{false, false, true, false, true, true,  true,
                                          true,  true,  true, false, true, false, true};

// Category probes in a fixed scrambled order, some in another letter case (keys fold case).
std::vector<std::string> probes() {
    std::vector<std::string> out;
    const auto names = sample::categories();
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::string name(names[(i * 7 + 3) % names.size()]);
        if (i % 3 == 0)
            for (char& c : name)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        out.push_back(std::move(name));
    }
    return out;
}

fs::path folderOf(std::int64_t items) {
    return fs::temp_directory_path() / "brindle-bench-catalogue" / ("N" + std::to_string(items));
}

// True when the folder holds a catalogue of exactly `items` items that opens with its checks.
bool complete(const fs::path& dir, std::int64_t items) {
    std::error_code ec;
    if (!fs::exists(dir / std::string(KitEqu.diskName()), ec))
        return false;
    fs::current_path(dir);
    resetStation();
    std::int64_t n = -1;
    bool ok = KitEqu.open() && KitEqu.count(n) && n == items;
    resetStation();
    return ok;
}

// Makes the catalogue of one size when it is missing or incomplete; false with the reason.
bool ensureCatalogue(std::int64_t items, std::string& error) {
    const fs::path dir = folderOf(items);
    if (complete(dir, items))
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

// The floor: a connection of its own to KITEQU, set up as the layer's connection sets up the
// file (journal mode, busy timeout, page cache), with the page query prepared once.
struct Floor {
    std::unique_ptr<sqlite3, SqliteClose> db;
    std::unique_ptr<sqlite3_stmt, SqliteFinalize> page;
    std::unique_ptr<sqlite3_stmt, SqliteFinalize> reget;

    bool prepare(const char* sql, std::unique_ptr<sqlite3_stmt, SqliteFinalize>& out) {
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v3(db.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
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
        if (rc == SQLITE_OK && prepare(FloorPageSql, page) && prepare(FloorRegetSql, reget))
            return true;
        error = raw ? sqlite3_errmsg(raw) : "cannot open KITEQU";
        return false;
    }
};

// Steps a statement through all its rows reading every column as the layer would.
std::int64_t readAllRows(sqlite3_stmt* s) {
    std::int64_t sink = 0;
    const int columns = sqlite3_column_count(s);
    while (sqlite3_step(s) == SQLITE_ROW) {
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
    return sink;
}

// The catalogue of the size being measured: its folder is the working directory, the
// dictionary's station has KITEQU open, and the floor has its own connection.
struct Fixture {
    std::int64_t items = 0;
    Floor floor;
    std::vector<std::string> positions; // saved key positions spread over the file
    std::vector<std::int64_t> numbers;  // their record numbers, for the floor
};

// Key positions in KIT:EQUCATKEY of records spread over the whole file, in scrambled order.
std::vector<std::string> spreadPositions(std::int64_t items) {
    constexpr std::int64_t Count = 256;
    std::vector<std::string> out;
    if (!KitEqu.setStart(KIT_EQUCATKEY))
        return out;
    for (std::int64_t i = 0; i < Count; ++i) {
        std::int64_t number = 1 + ((i * 97) % Count) * (items - 1) / (Count - 1);
        if (KitEqu.getByNumber(number, false))
            out.push_back(KitEqu.position());
    }
    return out;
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
    current.positions = spreadPositions(items);
    if (current.positions.empty()) {
        state.SkipWithError("no key positions to re-read");
        return nullptr;
    }
    for (const std::string& p : current.positions) {
        int key = 0;
        std::int64_t number = 0;
        rec::Value value;
        rec::parsePosition(p, key, number, value);
        current.numbers.push_back(number);
    }
    current.items = items;
    return &current;
}

void BM_LayerPage(benchmark::State& state) {
    if (!fixture(state))
        return;
    const std::vector<std::string> keys = probes();
    std::size_t i = 0;
    for (auto _ : state) {
        if (!KIT_CATALOG.set(keys[i++ % keys.size()]) || !KitEqu.setAtValue(KIT_EQUCATKEY)) {
            state.SkipWithError("cannot position");
            break;
        }
        for (int n = 0; n < PageRows && KitEqu.next(false); ++n)
            benchmark::DoNotOptimize(KitEqu.buffer().bytes.data());
    }
}

void BM_FloorPage(benchmark::State& state) {
    Fixture* f = fixture(state);
    if (!f)
        return;
    const std::vector<std::string> keys = probes();
    sqlite3_stmt* s = f->floor.page.get();
    std::size_t i = 0;
    for (auto _ : state) {
        const std::string& key = keys[i++ % keys.size()];
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        benchmark::DoNotOptimize(readAllRows(s));
    }
}

void BM_FloorReget(benchmark::State& state) {
    Fixture* f = fixture(state);
    if (!f)
        return;
    sqlite3_stmt* s = f->floor.reget.get();
    std::size_t i = 0;
    for (auto _ : state) {
        sqlite3_bind_int64(s, 1, f->numbers[i++ % f->numbers.size()]);
        benchmark::DoNotOptimize(readAllRows(s));
    }
}

void BM_LayerReget(benchmark::State& state) {
    Fixture* f = fixture(state);
    if (!f)
        return;
    std::size_t i = 0;
    for (auto _ : state) {
        if (!KitEqu.reget(f->positions[i++ % f->positions.size()])) {
            state.SkipWithError(("reget: " + lastError().text).c_str());
            break;
        }
        benchmark::DoNotOptimize(KitEqu.buffer().bytes.data());
    }
}

void BM_LayerCount(benchmark::State& state) {
    if (!fixture(state))
        return;
    std::int64_t n = 0;
    for (auto _ : state) {
        if (!KitEqu.count(n)) {
            state.SkipWithError(("count: " + lastError().text).c_str());
            break;
        }
        benchmark::DoNotOptimize(n);
    }
}

// The first open of the file by a station: every check, the damage check reading every page.
void BM_LayerFirstOpen(benchmark::State& state) {
    if (!fixture(state))
        return;
    for (auto _ : state) {
        resetStation(); // a station that has not seen the file yet
        if (!KitEqu.open()) {
            state.SkipWithError(("open: " + lastError().text).c_str());
            break;
        }
    }
}

// Opening again a file this station found sound and nobody changed since: no damage check.
void BM_LayerReopen(benchmark::State& state) {
    if (!fixture(state))
        return;
    KitEqu.close(); // the fixture opens it again for whatever runs next
    for (auto _ : state) {
        if (!KitEqu.open() || !KitEqu.close()) {
            state.SkipWithError(("open: " + lastError().text).c_str());
            break;
        }
    }
}

// Every measure of one size together, the floor beside the layer's page.
void registerAll() {
    for (std::int64_t items : Sizes) {
        benchmark::RegisterBenchmark("BM_FloorPage", BM_FloorPage)->Arg(items);
        benchmark::RegisterBenchmark("BM_LayerPage", BM_LayerPage)->Arg(items);
        benchmark::RegisterBenchmark("BM_FloorReget", BM_FloorReget)->Arg(items);
        benchmark::RegisterBenchmark("BM_LayerReget", BM_LayerReget)->Arg(items);
        benchmark::RegisterBenchmark("BM_LayerCount", BM_LayerCount)->Arg(items);
        benchmark::RegisterBenchmark("BM_LayerFirstOpen", BM_LayerFirstOpen)
            ->Arg(items)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_LayerReopen", BM_LayerReopen)
            ->Arg(items)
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
