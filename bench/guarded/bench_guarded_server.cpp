// A category rename carried to its items on a server catalogue: GuardedUpdate_KitCat, as the
// category form saves it, against the floor, one SQL UPDATE of the same item rows (and the
// category's own row) in one transaction on the same server. The catalogue: a generated sample of
// 100,000 items in which every tenth item (10,000, spread over the whole table) is moved into the
// category being renamed; each run renames it to the other name and back in the next. Floor and
// subject run interleaved (bench/interleave.h).
//
// The server is BRINDLE_BENCH_PG (an address whose database the benchmark may make a schema in;
// default: the test suite's BRINDLE_TEST_PG). The schema bench_cascade_100000 is filled once
// through the sample generator and kept for later runs.
#include "bench/guarded/rename.h"
#include "bench/interleave.h"
#include "core/dictionary/dictionary.h"
#include "core/dictionary/storage.h"
#include "tools/samplegen/writer.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <libpq-fe.h>
#include <memory>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace data;

constexpr std::int64_t Items = 100000;
constexpr std::int64_t Renamed = Items / 10;
constexpr const char* Schema = "bench_cascade_100000";
constexpr const char* Names[] = {"Diffuser", "Monopod"};

std::string server() {
    for (const char* name : {"BRINDLE_BENCH_PG", "BRINDLE_TEST_PG"})
        if (const char* address = std::getenv(name))
            return address;
    return {};
}

std::string schemaAddress() {
    const std::string base = server();
    return base + (base.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" +
           Schema;
}

struct ConnCloser {
    void operator()(PGconn* c) const { PQfinish(c); }
};
using Conn = std::unique_ptr<PGconn, ConnCloser>;

// The first value of the statement's result, or "ERROR: ..." when it failed.
std::string run(PGconn* conn, const std::string& sql) {
    PGresult* r = PQexec(conn, sql.c_str());
    const ExecStatusType status = PQresultStatus(r);
    std::string out = status == PGRES_TUPLES_OK && PQntuples(r) > 0 ? PQgetvalue(r, 0, 0)
                      : status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK
                          ? ""
                          : "ERROR: " + std::string(PQresultErrorMessage(r));
    PQclear(r);
    return out;
}

fs::path folder() {
    return fs::temp_directory_path() / "brindle-bench-guarded" / "server";
}

// The sample catalogue on the server with every tenth item in the first of Names; made once.
bool ensureCatalogue(std::string& error) {
    Conn conn(PQconnectdb(schemaAddress().c_str()));
    const std::string held = run(conn.get(), "SELECT count(*) FROM \"KitEqu\" WHERE \"CATALOG\" IN "
                                             "('Diffuser', 'Monopod')");
    if (held == std::to_string(Renamed) &&
        run(conn.get(), "SELECT count(*) FROM \"KitEqu\"") == std::to_string(Items))
        return true;
    run(conn.get(), "SET client_min_messages = warning; DROP SCHEMA IF EXISTS " +
                        std::string(Schema) + " CASCADE; CREATE SCHEMA " + Schema);
    std::error_code ec;
    fs::remove_all(folder(), ec);
    fs::create_directories(folder(), ec);
    std::ofstream(folder() / rec::kServerFileName) << schemaAddress() << "\n";
    std::ostringstream log;
    if (!sample::writeCatalogue({Items, 1, folder()}, log, error))
        return false;
    for (const char* sql :
         {"UPDATE \"KitEqu\" SET \"CATALOG\" = 'Diffuser' WHERE \"RECNO\" % 10 = 0",
          "INSERT INTO \"KitCat\" (\"CATALOG\") VALUES ('Diffuser')", "ANALYZE"})
        if (std::string out = run(conn.get(), sql); out.starts_with("ERROR")) {
            error = out;
            return false;
        }
    return true;
}

struct Fixture {
    bool ready = false;
    Conn floor;
    int current = 0; // which of Names the category holds now
    std::string lastMessage;
};

Fixture* fixture(benchmark::State& state) {
    static Fixture f;
    if (f.ready)
        return &f;
    if (server().empty()) {
        state.SkipWithError("no server: set BRINDLE_BENCH_PG");
        return nullptr;
    }
    std::string error;
    if (!ensureCatalogue(error)) {
        state.SkipWithError(("cannot make the catalogue: " + error).c_str());
        return nullptr;
    }
    bench::openForRenames(folder(), f.lastMessage);
    f.floor.reset(PQconnectdb(schemaAddress().c_str()));
    // The floor's statements: the same rows found as the key finds them.
    for (const char* sql :
         {"PREPARE items (text, text) AS UPDATE \"KitEqu\" SET \"CATALOG\" = $2 WHERE "
          "lower(\"CATALOG\" COLLATE \"C\") = lower($1 COLLATE \"C\")",
          "PREPARE category (text, text) AS UPDATE \"KitCat\" SET \"CATALOG\" = $2 WHERE "
          "lower(\"CATALOG\" COLLATE \"C\") = lower($1 COLLATE \"C\")"})
        if (std::string out = run(f.floor.get(), sql); out.starts_with("ERROR")) {
            state.SkipWithError(out.c_str());
            return nullptr;
        }
    f.current =
        run(f.floor.get(), "SELECT count(*) FROM \"KitCat\" WHERE \"CATALOG\" = 'Monopod'") == "1"
            ? 1
            : 0;
    f.ready = true;
    return &f;
}

// The floor's rename: both UPDATEs in one transaction; false unless every row changed.
bool floorRename(Fixture& f, const std::string& from, const std::string& to) {
    const std::string args = "('" + from + "', '" + to + "')";
    PGconn* conn = f.floor.get();
    if (!run(conn, "BEGIN").empty())
        return false;
    PGresult* items = PQexec(conn, ("EXECUTE items " + args).c_str());
    const bool ok = std::string(PQcmdTuples(items)) == std::to_string(Renamed);
    PQclear(items);
    PGresult* category = PQexec(conn, ("EXECUTE category " + args).c_str());
    const bool one = std::string(PQcmdTuples(category)) == "1";
    PQclear(category);
    return run(conn, ok && one ? "COMMIT" : "ROLLBACK").empty() && ok && one;
}

void BM_CategoryRenameOnServer(benchmark::State& state) {
    Fixture* f = fixture(state);
    if (!f)
        return;
    // Each run renames the category from the name it has to the other one.
    auto renamed = [f](bool floor) {
        const std::string from = Names[f->current], to = Names[1 - f->current];
        if (!(floor ? floorRename(*f, from, to) : bench::layerRename(from, to) == 0))
            return false;
        f->current = 1 - f->current;
        return true;
    };
    bench::interleaved(
        state, "floor", "layer", [] {}, [&] { return renamed(true); },
        [&] { return renamed(false); });
    if (!f->lastMessage.empty())
        state.SetLabel(f->lastMessage);
}
BENCHMARK(BM_CategoryRenameOnServer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);

} // namespace

BENCHMARK_MAIN();
