// The server driver against plain libpq on the same server: a browse page (20 rows in category
// order) read from a saved position at a random depth, and opening the equipment file to its
// first page, on 1,000 and 1,000,000 items. Floor and subject run interleaved (bench/interleave.h).
//
// The server is BRINDLE_BENCH_PG (an address whose database the benchmark may make schemas in;
// default: the test suite's BRINDLE_TEST_PG). Each size is a schema of its own, bench_items_N,
// filled once with generated items and kept for later runs.
#include "bench/interleave.h"
#include "bench/server.h"
#include "core/dictionary/dictionary.h"
#include "core/postgres/postgres_driver.h"
#include "core/recfile/station.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <iostream>
#include <libpq-fe.h>
#include <map>
#include <memory>
#include <random>
#include <string>

namespace {

constexpr int Categories = 20;
constexpr std::size_t Page = 20;

using bench::schemaAddress;
using bench::server;

std::string run(PGconn* conn, const std::string& sql) {
    PGresult* r = PQexec(conn, sql.c_str());
    std::string out = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0
                          ? PQgetvalue(r, 0, 0)
                          : std::string(PQresultErrorMessage(r));
    PQclear(r);
    return out;
}

// The schema of `items` generated items ("Category <n % 20>"), made when missing.
std::string catalogue(std::int64_t items) {
    const std::string schema = "bench_items_" + std::to_string(items);
    PGconn* conn = PQconnectdb(server().c_str());
    run(conn, "SET client_min_messages = warning; CREATE SCHEMA IF NOT EXISTS " + schema);
    const std::string have = run(conn, "SELECT count(*) FROM " + schema + ".\"KitEqu\"");
    if (have != std::to_string(items)) {
        run(conn, "DROP SCHEMA " + schema + " CASCADE; CREATE SCHEMA " + schema);
        rec::Station station(rec::makePostgresDriver(schemaAddress(schema)));
        const rec::FileDecl& decl = data::KitEqu.decl();
        if (!station.create(decl))
            std::cerr << "cannot make " << schema << ": " << station.lastError().driverText << "\n";
        std::string columns, values;
        for (const rec::FieldDecl& f : decl.fields) {
            const std::string column(rec::columnName(f.name));
            columns += (columns.empty() ? "\"" : ", \"") + column + "\"";
            std::string value;
            if (column == "CATALOG")
                value = "'Category ' || (g % " + std::to_string(Categories) + ")";
            else if (column == "RECORDNO")
                value = "g";
            else if (f.type == rec::FieldType::String)
                value = "left('" + column + " ' || g, " + std::to_string(f.size) + ")";
            else
                value = "g % 1000";
            values += (values.empty() ? "" : ", ") + value;
        }
        std::cerr << "writing " << items << " items into " << schema << "\n";
        run(conn, "INSERT INTO " + schema + ".\"KitEqu\" (" + columns + ") SELECT " + values +
                      " FROM generate_series(1, " + std::to_string(items) + ") g; ANALYZE " +
                      schema + ".\"KitEqu\"");
    }
    PQfinish(conn);
    return schema;
}

// The query the driver reads a page after a position with in category order, without the memo.
std::string pageQuery() {
    for (const std::string& q : rec::postgresReadQueries(data::KitEqu.decl()))
        if (q.find("lower(\"CATALOG\" COLLATE \"C\"), \"RECNO\") >") != std::string::npos &&
            q.find("\"NOTES\"") == std::string::npos)
            return q;
    return {};
}

std::string categoryOf(std::int64_t number) {
    return "Category " + std::to_string(number % Categories);
}

// The schema's pages held in the server's buffers, as a studio's server holds a catalogue in
// use: the benchmark measures the steady state, not the first reads from disk. The label says
// when shared_buffers cannot hold them (scripts/postgres.sh: BRINDLE_PG_SHARED_BUFFERS).
std::string warm(const std::string& schema) {
    PGconn* conn = PQconnectdb(server().c_str());
    const std::string held = run(conn, "SELECT pg_total_relation_size('" + schema +
                                           ".\"KitEqu\"') <= (SELECT setting::bigint * 8192 FROM "
                                           "pg_settings WHERE name = 'shared_buffers')");
    run(conn, "SET client_min_messages = warning; CREATE EXTENSION IF NOT EXISTS pg_prewarm");
    run(conn, "SELECT pg_prewarm(c.oid) FROM pg_class c WHERE c.relnamespace = '" + schema +
                  "'::regnamespace AND c.relkind IN ('r', 'i')");
    PQfinish(conn);
    return held == "t" ? "" : "shared_buffers cannot hold " + schema;
}

// One catalogue's page step: the station's, and the plain prepared query for the same 20 rows.
struct PageSteps {
    const std::int64_t items;
    const std::string schema = catalogue(items);
    const std::string label = warm(schema);
    rec::Station station{rec::makePostgresDriver(schemaAddress(schema))};
    rec::Cursor cursor{data::KitEqu.decl()};
    rec::Record record{data::KitEqu.decl()};
    PGconn* plain = PQconnectdb(schemaAddress(schema).c_str());
    std::mt19937_64 random{7};
    std::int64_t number = 1;

    explicit PageSteps(std::int64_t n) : items(n) {
        station.open(data::KitEqu.decl());
        PQclear(PQprepare(plain, "page", pageQuery().c_str(), 0, nullptr));
    }
    ~PageSteps() { PQfinish(plain); }
    PageSteps(const PageSteps&) = delete;
    PageSteps& operator=(const PageSteps&) = delete;

    // A random depth inside a key value: the position of a record of it.
    void advance() { number = 1 + std::int64_t(random() % std::uint64_t(items)); }
    bool plainStep() const {
        const std::string value = categoryOf(number), after = std::to_string(number),
                          limit = std::to_string(Page);
        const char* params[] = {value.c_str(), after.c_str(), limit.c_str()};
        PGresult* r = PQexecPrepared(plain, "page", 3, params, nullptr, nullptr, 0);
        const bool ok = PQresultStatus(r) == PGRES_TUPLES_OK;
        PQclear(r);
        return ok;
    }
    bool stationStep() {
        const int key = data::KIT_EQUCATKEY.index();
        if (!station.setPastPosition(cursor, rec::formatPosition(key, number, categoryOf(number))))
            return false;
        for (std::size_t row = 0; row < Page; ++row)
            if (!station.next(cursor, record, false))
                return station.lastError().kind == rec::ErrorKind::EndOfFile;
        return true;
    }
};

void BM_PageStepFromRandomDepth(benchmark::State& state) {
    if (server().empty()) {
        state.SkipWithError("no server: set BRINDLE_BENCH_PG");
        return;
    }
    PageSteps steps(state.range(0));
    bench::interleaved(
        state, "libpq", "station", [&] { steps.advance(); }, [&] { return steps.plainStep(); },
        [&] { return steps.stationStep(); });
    state.SetLabel(steps.label);
}
BENCHMARK(BM_PageStepFromRandomDepth)->Arg(1000)->Arg(1000000)->UseManualTime()->MinTime(2);

// The growth from 1,000 to 1,000,000 items, both sizes interleaved in one run: argument 0 the
// station's page step, 1 the plain query's.
void BM_PageStepAtAMillionAgainstAThousand(benchmark::State& state) {
    if (server().empty()) {
        state.SkipWithError("no server: set BRINDLE_BENCH_PG");
        return;
    }
    PageSteps small(1000), large(1000000);
    const bool plain = state.range(0) == 1;
    auto step = [plain](PageSteps& steps) {
        return plain ? steps.plainStep() : steps.stationStep();
    };
    bench::interleaved(
        state, "N1000", "N1000000",
        [&] {
            small.advance();
            large.advance();
        },
        [&] { return step(small); }, [&] { return step(large); });
    state.SetLabel((plain ? "libpq " : "station ") + small.label + large.label);
}
BENCHMARK(BM_PageStepAtAMillionAgainstAThousand)
    ->ArgName("plain")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->MinTime(2);

void BM_OpenToFirstPage(benchmark::State& state) {
    if (server().empty()) {
        state.SkipWithError("no server: set BRINDLE_BENCH_PG");
        return;
    }
    const std::int64_t items = state.range(0);
    const std::string address = schemaAddress(catalogue(items));
    const rec::FileDecl& decl = data::KitEqu.decl();
    const int key = data::KIT_EQUCATKEY.index();
    const std::string first = "SELECT * FROM \"KitEqu\" ORDER BY lower(\"CATALOG\" COLLATE \"C\"), "
                              "\"RECNO\" LIMIT 20";
    bench::interleaved(
        state, "libpq", "station", [] {},
        [&] {
            PGconn* conn = PQconnectdb(address.c_str());
            PGresult* r = PQexec(conn, first.c_str());
            const bool ok = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 20;
            PQclear(r);
            PQfinish(conn);
            return ok;
        },
        [&] {
            rec::Station station(rec::makePostgresDriver(address));
            rec::Cursor cursor(decl);
            rec::Record record(decl);
            if (!station.open(decl) || !station.setStart(cursor, key))
                return false;
            for (std::size_t row = 0; row < Page; ++row)
                if (!station.next(cursor, record, false))
                    return false;
            return true;
        },
        [] {});
}
BENCHMARK(BM_OpenToFirstPage)->Arg(1000)->Arg(1000000)->UseManualTime()->MinTime(2);

} // namespace

BENCHMARK_MAIN();
