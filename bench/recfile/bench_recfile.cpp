// Record-file layer against the plain SQLite floor, on files of 1,000 / 100,000 / 1,000,000
// equipment-like records. The files are built once per size under the temporary folder and
// reused by later runs.
#include "bench/interleave.h"
#include "core/recfile/station.h"
#include "core/sqlite/sqlite_driver.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <sqlite3.h>
#include <string>

namespace {

using namespace rec;
namespace fs = std::filesystem;

// The static declaration is built on the first call and handed out by reference to every Record,
// Cursor and Station call here. The fields tile the record without gaps: KIT:MAKE starts at 4 and
// takes 20 bytes, so KIT:CATALOG starts at 24, and so on to KIT:SERIAL, 107 + 19 = 126, the record
// length. Widening one field means moving the offsets after it and the length.
const FileDecl& equipment() {
    static const FileDecl decl{
        "KitBen",
        "KITBEN",
        126,
        {longField("KIT:RECORDNO", 0), stringField("KIT:MAKE", 4, 20),
         stringField("KIT:CATALOG", 24, 15), stringField("KIT:MODEL", 39, 20),
         stringField("KIT:DESCRIPTION", 59, 40), decimalField("KIT:COSTPER", 99, 4, 2),
         dateField("KIT:DATEOFPURCHASE", 103), stringField("KIT:SERIAL", 107, 19)},
        MemoDecl{"KIT:NOTES", 400},
        {{"KIT:RECORDNOKEY", "kit:RecordNoKey", "KIT:RECORDNO", true},
         {"KIT:EQUMAKEKEY", "Kit:EquMakeKey", "KIT:MAKE", false},
         {"KIT:EQUCATKEY", "Kit:EquCatKey", "KIT:CATALOG", false}}};
    return decl;
}
// Zero-based place of KIT:EQUCATKEY in equipment()'s key list; reordering that list means changing
// this too.
constexpr int kCatKey = 2;
constexpr int kCategories = 1000;

// The number is not padded, so key order is text order: "Category 10" comes before "Category 2".
std::string categoryName(int i) {
    return "Category " + std::to_string(i);
}

// Each drawn value takes the next number from gen, so adding or reordering draws changes every
// later record built from the same seed.
Record makeItem(int number, std::mt19937& gen) {
    const FileDecl& d = equipment();
    Record r(d);
    setLong(d, r, "KIT:RECORDNO", number);
    setText(d, r, "KIT:MAKE", "Make " + std::to_string(gen() % 300));
    setText(d, r, "KIT:CATALOG", categoryName(static_cast<int>(gen() % kCategories)));
    setText(d, r, "KIT:MODEL", "Model " + std::to_string(gen() % 100000));
    setText(d, r, "KIT:DESCRIPTION", "A described item number " + std::to_string(number));
    setDecimal(d, r, "KIT:COSTPER", rt::Decimal::fromUnits(static_cast<int>(gen() % 9999999), 2));
    setDate(d, r, "KIT:DATEOFPURCHASE", 80000 + static_cast<int>(gen() % 3000));
    setText(d, r, "KIT:SERIAL", "SN" + std::to_string(gen()));
    if (number % 4 == 0)
        setMemo(d, r, "Some notes about item " + std::to_string(number));
    return r;
}

// The working directory of one size, with its file built when missing or incomplete.
fs::path folderFor(int rows) {
    fs::path dir =
        fs::temp_directory_path() / "brindle-bench-recfile" / ("N" + std::to_string(rows));
    fs::create_directories(dir);
    fs::current_path(dir);
    {
        Station s{rec::makeSqliteDriver()};
        std::int64_t n = 0;
        if (s.open(equipment()) && s.count(equipment(), n) && n == rows)
            return dir;
    }
    fs::remove("KITBEN");
    Station s{rec::makeSqliteDriver()};
    s.create(equipment());
    s.open(equipment());
    s.begin({&equipment()}, 5);
    Cursor c(equipment());
    std::mt19937 gen(42);
    for (int i = 1; i <= rows; ++i)
        s.append(c, makeItem(i, gen));
    s.commit();
    return dir;
}

// One station per size, opened once and kept for the process.
struct Fixture {
    fs::path dir;
    std::unique_ptr<Station> station;
    sqlite3* floorDb = nullptr;
    sqlite3_stmt* floorPage = nullptr;
    std::vector<std::string> positions; // saved key positions spread over the file
};

Fixture& fixture(int rows) {
    static std::map<int, Fixture> all;
    auto it = all.find(rows);
    if (it != all.end()) {
        fs::current_path(it->second.dir);
        return it->second;
    }
    Fixture& f = all[rows];
    f.dir = folderFor(rows);
    f.station = std::make_unique<Station>(makeSqliteDriver());
    f.station->open(equipment());
    sqlite3_open_v2("KITBEN", &f.floorDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    // The floor runs with the settings the layer's connection gives an open file.
    const std::string cache = "PRAGMA cache_size=-" + std::to_string(kBrowseCacheKiB);
    sqlite3_exec(f.floorDb, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    sqlite3_exec(f.floorDb, cache.c_str(), nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(f.floorDb, 5000);
    sqlite3_prepare_v3(
        f.floorDb,
        "SELECT RECNO, RECORDNO, MAKE, CATALOG, MODEL, DESCRIPTION, COSTPER, "
        "DATEOFPURCHASE, SERIAL FROM KitBen INDEXED BY EQUCATKEY WHERE CATALOG >= ?1 "
        "ORDER BY CATALOG, RECNO LIMIT 20",
        -1, SQLITE_PREPARE_PERSISTENT, &f.floorPage, nullptr);
    Cursor c(equipment());
    Record r(equipment());
    std::mt19937 gen(7);
    for (int i = 0; i < 256; ++i) {
        Record probe(equipment());
        setText(equipment(), probe, "KIT:CATALOG",
                categoryName(static_cast<int>(gen() % kCategories)));
        f.station->setAtValue(c, kCatKey, probe);
        f.station->next(c, r, false);
        f.positions.push_back(f.station->position(c));
    }
    return f;
}

// The fixed seed gives every benchmark the same 256 keys in the same order; a category may occur
// more than once.
std::vector<Record> probes() {
    std::vector<Record> out;
    std::mt19937 gen(3);
    for (int i = 0; i < 256; ++i) {
        Record p(equipment());
        setText(equipment(), p, "KIT:CATALOG", categoryName(static_cast<int>(gen() % kCategories)));
        out.push_back(p);
    }
    return out;
}

// A browse page positioned at a category value: the layer's setAtValue and 20 reads, and the
// floor's one query of the same 20 rows, interleaved.
void BM_PageAtValue(benchmark::State& state) {
    Fixture& f = fixture(static_cast<int>(state.range(0)));
    const std::vector<Record> keys = probes();
    const FieldDecl& cat = *equipment().field("KIT:CATALOG");
    Cursor c(equipment());
    Record r(equipment());
    std::size_t i = 0;
    // Set by the advance step and read by both runs, so floor and layer look up the same category
    // within an iteration.
    const Record* key = nullptr;
    std::size_t sink = 0;
    bench::interleaved(
        state, "floor", "layer", [&] { key = &keys[i++ % keys.size()]; },
        [&] {
            const std::string value = getText(cat, key->bytes);
            // SQLITE_STATIC makes no copy: value has to outlive the stepping, and each run binds
            // afresh before it steps.
            sqlite3_bind_text(f.floorPage, 1, value.c_str(), -1, SQLITE_STATIC);
            while (sqlite3_step(f.floorPage) == SQLITE_ROW) {
                for (int col = 0; col < 9; ++col) {
                    // Text columns are read by length, the others as integers, so every column of
                    // the row is touched.
                    if (col == 2 || col == 3 || col == 4 || col == 5 || col == 8)
                        sink += static_cast<std::size_t>(sqlite3_column_bytes(f.floorPage, col));
                    else
                        sink += static_cast<std::size_t>(sqlite3_column_int64(f.floorPage, col));
                }
            }
            // Without the reset, the next run's bind would be refused, as the statement would
            // still be in use.
            sqlite3_reset(f.floorPage);
            benchmark::DoNotOptimize(sink);
            return true;
        },
        [&] {
            bool ok = f.station->setAtValue(c, kCatKey, *key);
            // The first false ends the reads and, returned to interleaved, stops the benchmark
            // with "layer failed".
            for (int n = 0; ok && n < 20; ++n)
                ok = f.station->next(c, r, false);
            benchmark::DoNotOptimize(r.bytes.data());
            return ok;
        });
}

void BM_Reget(benchmark::State& state) {
    Fixture& f = fixture(static_cast<int>(state.range(0)));
    Cursor c(equipment());
    Record r(equipment());
    std::size_t i = 0;
    for (auto _ : state) {
        f.station->reget(c, f.positions[i++ % f.positions.size()], r);
        benchmark::DoNotOptimize(r.bytes.data());
    }
}

void BM_Count(benchmark::State& state) {
    Fixture& f = fixture(static_cast<int>(state.range(0)));
    std::int64_t n = 0;
    for (auto _ : state) {
        f.station->count(equipment(), n);
        benchmark::DoNotOptimize(n);
    }
}

// The first open of the file by a station, with every check open makes: each iteration is a new
// station (its connection, its folder's super-journal sweep, the file's checks).
void BM_OpenWithChecks(benchmark::State& state) {
    fixture(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Station s{rec::makeSqliteDriver()};
        if (!s.open(equipment())) {
            state.SkipWithError(s.lastError().text.c_str());
            break;
        }
    }
}

// The deep check every page of the file goes through: what the rebuild runs, and what open no
// longer runs.
void BM_DeepCheck(benchmark::State& state) {
    Fixture& f = fixture(static_cast<int>(state.range(0)));
    for (auto _ : state)
        sqlite3_exec(f.floorDb, "PRAGMA quick_check(1)", nullptr, nullptr, nullptr);
}

// A rebuild of the keys of one file (the new file built beside the old one, checked, and copied
// over it), on a copy of the file in a folder of its own.
void BM_RebuildKeys(benchmark::State& state) {
    const Fixture& f = fixture(static_cast<int>(state.range(0)));
    const fs::path scratch = f.dir.parent_path() / ("rebuild-" + f.dir.filename().string());
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    fs::copy_file(f.dir / "KITBEN", scratch / "KITBEN");
    fs::current_path(scratch);
    {
        Station s{rec::makeSqliteDriver()};
        for (auto _ : state)
            if (!s.rebuildKeys(equipment())) {
                state.SkipWithError(s.lastError().text.c_str());
                break;
            }
    }
    fs::current_path(f.dir);
    fs::remove_all(scratch);
}

// A sequential run of 5,000 records in category order, with and without QUICKSCAN.
void BM_SequentialRun(benchmark::State& state) {
    Fixture& f = fixture(static_cast<int>(state.range(0)));
    bool quick = state.range(1) != 0;
    f.station->sendOption(equipment(), quick ? "QUICKSCAN=on" : "QUICKSCAN=off");
    std::vector<Record> keys = probes();
    Cursor c(equipment());
    Record r(equipment());
    std::size_t i = 0;
    for (auto _ : state) {
        f.station->setAtValue(c, kCatKey, keys[i++ % keys.size()]);
        for (int n = 0; n < 5000 && f.station->next(c, r, true); ++n)
            benchmark::DoNotOptimize(r.bytes.data());
    }
    f.station->sendOption(equipment(), "QUICKSCAN=off");
}

#define SIZES Arg(1000)->Arg(100000)->Arg(1000000)
BENCHMARK(BM_PageAtValue)->SIZES->UseManualTime();
BENCHMARK(BM_Reget)->SIZES;
BENCHMARK(BM_Count)->SIZES;
BENCHMARK(BM_OpenWithChecks)->SIZES->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeepCheck)->SIZES->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildKeys)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SequentialRun)
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
