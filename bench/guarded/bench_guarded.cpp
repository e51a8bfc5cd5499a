// A category rename carried to its items: GuardedUpdate_KitCat against the floor, one SQL UPDATE
// of the same item rows (and the category's own row) in one transaction over the same two files.
// The catalogue: a generated sample of 100,000 items in which every tenth item (10,000, spread
// over the whole file) is moved into the category being renamed; it is renamed to another name,
// and to the same name in other letters. Floor and layer take turns within each iteration, each
// renaming the category one way and the other in alternate iterations, so both pay for the same
// direction and for the other's writes having emptied their page cache. Counters: floor_ms and
// layer_ms per rename, ratio = layer / floor.
#include "bench/guarded/rename.h"
#include "core/sqlite/sqlite_driver.h"
#include "tools/samplegen/writer.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <sqlite3.h>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace data;
using Clock = std::chrono::steady_clock;

constexpr std::int64_t Items = 100000;
constexpr std::int64_t Renamed = Items / 10;
constexpr std::uint64_t Seed = 1;
// The renamed category and the names it takes: another that sorts among the sample's categories
// (and is none of them), and the same in other letters (the items keep their place in the key).
constexpr const char* Name = "Diffuser";
constexpr const char* OtherName = "Monopod";
constexpr const char* OtherCase = "DIFFUSER";

fs::path folder() {
    return fs::temp_directory_path() / "brindle-bench-guarded" / ("N" + std::to_string(Items));
}

struct SqliteClose {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct SqliteFinalize {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Db = std::unique_ptr<sqlite3, SqliteClose>;
using Statement = std::unique_ptr<sqlite3_stmt, SqliteFinalize>;

bool exec(sqlite3* db, const std::string& sql, std::string& error) {
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK)
        return true;
    error = sql + ": " + sqlite3_errmsg(db);
    return false;
}

std::int64_t integer(sqlite3* db, const char* sql) {
    sqlite3_stmt* raw = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    Statement s(raw);
    return s && sqlite3_step(s.get()) == SQLITE_ROW ? sqlite3_column_int64(s.get(), 0) : -1;
}

// The floor's connection: the station's empty main file with both data files attached, set up as
// the layer sets up its files (rollback journal, page cache, lock wait 2 seconds).
struct Floor {
    Db db;
    Statement items, category;

    bool open(std::string& error) {
        sqlite3* raw = nullptr;
        sqlite3_open_v2(rec::kStationFileName, &raw,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        db.reset(raw);
        const std::string cache = std::to_string(rec::kBrowseCacheKiB);
        if (!raw || !exec(raw, "PRAGMA main.journal_mode=DELETE", error) ||
            !exec(raw, "ATTACH 'KITCAT' AS KitCat", error) ||
            !exec(raw, "ATTACH 'KITEQU' AS KitEqu", error))
            return false;
        for (const char* schema : {"KitCat", "KitEqu"})
            if (!exec(raw, std::string("PRAGMA ") + schema + ".journal_mode=DELETE", error) ||
                !exec(raw, std::string("PRAGMA ") + schema + ".cache_size=-" + cache, error))
                return false;
        sqlite3_busy_timeout(raw, 2000);
        return prepare("UPDATE KitEqu.KitEqu SET CATALOG = ?1 WHERE CATALOG = ?2", items, error) &&
               prepare("UPDATE KitCat.KitCat SET CATALOG = ?1 WHERE CATALOG = ?2", category, error);
    }
    bool prepare(const char* sql, Statement& out, std::string& error) {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v3(db.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr) !=
            SQLITE_OK) {
            error = sqlite3_errmsg(db.get());
            return false;
        }
        out.reset(raw);
        return true;
    }
    // The rows changed, or -1.
    std::int64_t rename(const std::string& from, const std::string& to) {
        std::string error;
        if (!exec(db.get(), "BEGIN", error))
            return -1;
        std::int64_t changed = 0;
        for (sqlite3_stmt* s : {items.get(), category.get()}) {
            sqlite3_bind_text(s, 1, to.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_text(s, 2, from.c_str(), -1, SQLITE_STATIC);
            const int rc = sqlite3_step(s);
            sqlite3_reset(s);
            if (rc != SQLITE_DONE) {
                exec(db.get(), "ROLLBACK", error);
                return -1;
            }
            changed += sqlite3_changes(db.get());
        }
        return exec(db.get(), "COMMIT", error) ? changed : -1;
    }
};

// The sample catalogue with every tenth item in category Name; made once and kept.
bool ensureCatalogue(std::string& error) {
    const fs::path dir = folder();
    std::error_code ec;
    if (fs::exists(dir / "KITEQU", ec)) {
        sqlite3* raw = nullptr;
        sqlite3_open_v2((dir / "KITEQU").c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
        Db db(raw);
        if (integer(raw, "SELECT count(*) FROM KitEqu") == Items &&
            integer(raw, "SELECT count(*) FROM KitEqu WHERE CATALOG IN ('Diffuser', 'Monopod')") ==
                Renamed)
            return true;
    }
    fs::remove_all(dir, ec);
    std::ostringstream log;
    if (!sample::writeCatalogue({Items, Seed, dir}, log, error))
        return false;
    Floor setup;
    fs::current_path(dir);
    if (!setup.open(error))
        return false;
    return exec(setup.db.get(), "BEGIN", error) &&
           exec(setup.db.get(),
                "UPDATE KitEqu.KitEqu SET CATALOG = 'Diffuser' WHERE RECNO % 10 = 0", error) &&
           exec(setup.db.get(), "INSERT INTO KitCat.KitCat (CATALOG) VALUES ('Diffuser')", error) &&
           exec(setup.db.get(), "COMMIT", error);
}

struct Fixture {
    bool ready = false;
    Floor floor;
    std::string lastMessage;
};

Fixture* fixture(benchmark::State& state) {
    static Fixture f;
    if (f.ready)
        return &f;
    std::string error;
    if (!ensureCatalogue(error)) {
        state.SkipWithError(("cannot make the catalogue: " + error).c_str());
        return nullptr;
    }
    bench::openForRenames(folder(), f.lastMessage);
    if (!f.floor.open(error)) {
        state.SkipWithError(("floor: " + error).c_str());
        return nullptr;
    }
    // A run stopped half way may have left the category under another name.
    sqlite3_stmt* raw = nullptr;
    sqlite3_prepare_v2(f.floor.db.get(),
                       "SELECT CATALOG FROM KitCat.KitCat WHERE CATALOG IN (?1, ?2)", -1, &raw,
                       nullptr);
    Statement named(raw);
    sqlite3_bind_text(raw, 1, Name, -1, SQLITE_STATIC);
    sqlite3_bind_text(raw, 2, OtherName, -1, SQLITE_STATIC);
    const std::string now = sqlite3_step(raw) == SQLITE_ROW
                                ? reinterpret_cast<const char*>(sqlite3_column_text(raw, 0))
                                : "";
    named.reset();
    if (now != Name && f.floor.rename(now, Name) != Renamed + 1) {
        state.SkipWithError("the category is not on file");
        return nullptr;
    }
    f.ready = true;
    return &f;
}

void BM_CategoryRename(benchmark::State& state) {
    Fixture* f = fixture(state);
    if (!f)
        return;
    double floorSeconds = 0, layerSeconds = 0;
    bool floorFirst = true;
    for (auto _ : state) {
        const std::string from = Name;
        const std::string to = state.range(0) ? OtherCase : OtherName;
        double seconds[2] = {};
        for (int turn = 0; turn < 2; ++turn) {
            const bool floorTurn = (turn == 0) == floorFirst;
            const std::string& a = turn == 0 ? from : to;
            const std::string& b = turn == 0 ? to : from;
            const auto start = Clock::now();
            bool ok = true;
            if (floorTurn)
                ok = f->floor.rename(a, b) == Renamed + 1;
            else
                ok = bench::layerRename(a, b) == 0;
            seconds[floorTurn ? 0 : 1] =
                std::chrono::duration<double>(Clock::now() - start).count();
            if (!ok) {
                const std::string why = floorTurn ? std::string("the floor's rename failed")
                                                  : "the layer's rename failed: " + f->lastMessage;
                state.SkipWithError(why.c_str());
                return;
            }
        }
        floorSeconds += seconds[0];
        layerSeconds += seconds[1];
        state.SetIterationTime(seconds[1]);
        floorFirst = !floorFirst;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["floor_ms"] = 1000 * floorSeconds / n;
    state.counters["layer_ms"] = 1000 * layerSeconds / n;
    state.counters["ratio"] = layerSeconds / floorSeconds;
}

// Argument 0: to another name; 1: in other letters only.
BENCHMARK(BM_CategoryRename)
    ->ArgName("letterCaseOnly")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

} // namespace

BENCHMARK_MAIN();
