// brindle-migrate against the plain bulk writes of the same rows, on a sample catalogue (the
// generator's distribution) and a local server, floor and subject interleaved (bench/interleave.h).
//
//  - BM_MigrateIntoServer: folder -> server, the whole command (reading the folder, the load, its
//    check, the commit) against COPY of the same rows of every file, already in memory in COPY's
//    text form, into empty tables of the same layout (made by the server driver, keys and checks
//    and all), in one transaction on a connection of the same kind.
//  - BM_MigrateIntoServerKeysAfter: the same against the fastest way to the same tables: COPY into
//    them without their keys, which are made once they are full.
//  - BM_MigrateIntoFolder: server -> folder, the whole command against plain SQLite writing the
//    same rows, already in memory, into empty files of the same layout (made by the files'
//    driver) with prepared inserts and the find index kept as every station keeps it, in one
//    transaction over the attached files.
//
// The server is BRINDLE_BENCH_PG (an address whose database the benchmark may make schemas in;
// default: the test suite's BRINDLE_TEST_PG). The catalogues are BRINDLE_BENCH_CATALOGUES/N<items>
// (written there once when missing; unset: the temporary folder).
#include "bench/catalogue_folder.h"
#include "bench/interleave.h"
#include "bench/server.h"
#include "core/dictionary/dictionary.h"
#include "core/postgres/postgres_driver.h"
#include "core/sqlite/sqlite_driver.h"
#include "core/sqlite/sqlite_find.h"
#include "tools/migrate/migrate.h"
#include "tools/samplegen/writer.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <libpq-fe.h>
#include <memory>
#include <sqlite3.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using bench::schemaAddress;
using bench::server;

// The first value of the last statement's first row, "" when none, or the error.
std::string run(PGconn* conn, const std::string& sql) {
    PGresult* r = PQexec(conn, sql.c_str());
    const ExecStatusType status = PQresultStatus(r);
    std::string out = status == PGRES_TUPLES_OK && PQntuples(r) > 0 ? PQgetvalue(r, 0, 0)
                      : status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK
                          ? std::string()
                          : "ERROR: " + std::string(PQresultErrorMessage(r));
    PQclear(r);
    return out;
}

std::string runOn(const std::string& address, const std::string& sql) {
    PGconn* conn = PQconnectdb(address.c_str());
    run(conn, "SET client_min_messages = warning");
    std::string out = run(conn, sql);
    PQfinish(conn);
    return out;
}

fs::path catalogue(std::int64_t items) {
    const char* root = std::getenv("BRINDLE_BENCH_CATALOGUES");
    const fs::path dir =
        fs::path(root ? root : fs::temp_directory_path().string()) / ("N" + std::to_string(items));
    const fs::path previous = fs::current_path();
    if (!bench::holdsCatalogue(dir, items)) {
        fs::current_path(previous);
        fs::remove_all(dir);
        sample::Options options;
        options.items = items;
        options.folder = dir;
        std::string error;
        std::cerr << "writing " << items << " items into " << dir << "\n";
        if (!sample::writeCatalogue(options, std::cerr, error))
            std::cerr << error << "\n";
    }
    fs::current_path(previous);
    return dir;
}

std::vector<const rec::FileDecl*> files() {
    std::vector<const rec::FileDecl*> out;
    for (data::File f : data::AllFiles)
        out.push_back(&f.decl());
    return out;
}

std::string columns(const rec::FileDecl& decl) {
    std::string out = "\"RECNO\"";
    for (const rec::FieldDecl& f : decl.fields)
        out += ", \"" + std::string(rec::columnName(f.name)) + "\"";
    if (decl.memo)
        out += ", \"" + std::string(rec::columnName(decl.memo->name)) + "\"";
    for (const rec::BlobDecl& b : decl.blobs)
        out += ", \"" + std::string(rec::columnName(b.name)) + "\"";
    return out;
}

// Every file's records, whole, read once from a catalogue.
using Rows = std::vector<std::vector<rec::WholeRow>>;
Rows rowsOf(rec::Driver& driver) {
    Rows out;
    for (const rec::FileDecl* decl : files()) {
        out.emplace_back();
        if (!driver.open(*decl).ok() || !driver
                                             .readAll(*decl,
                                                      [&](const rec::WholeRow& row) {
                                                          out.back().push_back(row);
                                                          return rec::Error{};
                                                      })
                                             .ok())
            std::cerr << decl->label << " cannot be read\n";
    }
    return out;
}

// COPY's text form of one file's rows.
void appendText(std::string& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
}

std::string copyText(const std::vector<rec::WholeRow>& rows) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (const rec::WholeRow& whole : rows) {
        out += std::to_string(whole.row.recordNumber);
        for (const rec::Value& v : whole.row.values) {
            out += '\t';
            if (const auto* text = std::get_if<std::string>(&v))
                appendText(out, *text);
            else
                out += std::to_string(std::get<std::int64_t>(v));
        }
        if (whole.row.memo) {
            out += '\t';
            appendText(out, *whole.row.memo);
        }
        for (const std::string& blob : whole.blobs) {
            out += "\t\\\\x";
            for (unsigned char c : blob) {
                out += hex[c >> 4];
                out += hex[c & 15];
            }
        }
        out += '\n';
    }
    return out;
}

// A schema of its own for each run, and for the floor the tables made empty by the driver.
void freshSchema(const std::string& schema, bool tables) {
    runOn(server(), "DROP SCHEMA IF EXISTS " + schema + " CASCADE; CREATE SCHEMA " + schema);
    if (!tables)
        return;
    auto driver = rec::makePostgresDriver(schemaAddress(schema));
    for (const rec::FileDecl* decl : files())
        if (rec::Error e = driver->create(*decl); !e.ok())
            std::cerr << "cannot make " << decl->label << ": " << e.driverText << "\n";
}

// The definitions of the keys of the floor's tables, which are then dropped, to be made again
// after the COPY.
std::vector<std::string> dropKeys(const std::string& schema) {
    PGconn* conn = PQconnectdb(schemaAddress(schema).c_str());
    PGresult* r =
        PQexec(conn, ("SELECT indexname, indexdef FROM pg_indexes WHERE schemaname = '" + schema +
                      "' AND indexname LIKE 'Kit%' AND indexname NOT LIKE "
                      "'%_pkey'")
                         .c_str());
    std::vector<std::string> out;
    for (int i = 0; i < PQntuples(r); ++i) {
        out.push_back(PQgetvalue(r, i, 1));
        run(conn, "DROP INDEX \"" + std::string(PQgetvalue(r, i, 0)) + "\"");
    }
    PQclear(r);
    PQfinish(conn);
    return out;
}

bool copyFloor(const std::string& schema, const std::vector<std::string>& texts,
               const std::vector<std::string>& keysAfter) {
    PGconn* conn = PQconnectdb(schemaAddress(schema).c_str());
    bool ok = PQstatus(conn) == CONNECTION_OK && run(conn, "BEGIN").empty();
    const auto decls = files();
    for (std::size_t i = 0; ok && i < decls.size(); ++i) {
        PGresult* r = PQexec(
            conn,
            ("COPY \"" + decls[i]->label + "\" (" + columns(*decls[i]) + ") FROM STDIN").c_str());
        ok = PQresultStatus(r) == PGRES_COPY_IN;
        PQclear(r);
        constexpr std::size_t chunk = 1 << 18;
        for (std::size_t at = 0; ok && at < texts[i].size(); at += chunk)
            ok = PQputCopyData(conn, texts[i].data() + at,
                               static_cast<int>(std::min(chunk, texts[i].size() - at))) == 1;
        ok = PQputCopyEnd(conn, nullptr) == 1 && ok;
        while (PGresult* end = PQgetResult(conn)) {
            ok = ok && PQresultStatus(end) == PGRES_COMMAND_OK;
            if (PQresultStatus(end) == PGRES_FATAL_ERROR)
                std::cerr << PQresultErrorMessage(end);
            PQclear(end);
        }
    }
    for (const std::string& key : keysAfter)
        ok = ok && run(conn, key).empty();
    ok = ok && run(conn, "COMMIT").empty();
    PQfinish(conn);
    return ok;
}

bool migrateInto(const migrate::Catalogue& from, const migrate::Catalogue& to) {
    std::ostringstream log;
    std::string error;
    if (migrate::copyCatalogue(from, to, log, error))
        return true;
    std::cerr << error << "\n";
    return false;
}

void intoServer(benchmark::State& state, bool keysAfter) {
    if (server().empty()) {
        state.SkipWithError("no server: set BRINDLE_BENCH_PG");
        return;
    }
    const fs::path folder = catalogue(state.range(0));
    std::vector<std::string> texts;
    {
        const fs::path previous = fs::current_path();
        fs::current_path(folder);
        auto driver = rec::makeSqliteDriver();
        for (const auto& rows : rowsOf(*driver))
            texts.push_back(copyText(rows));
        fs::current_path(previous);
    }
    const std::string floorSchema = "bench_migrate_floor", copySchema = "bench_migrate_copy";
    std::vector<std::string> keys;
    bench::interleaved(
        state, keysAfter ? "copy_keys_after" : "copy", "migrate",
        [&] {
            freshSchema(floorSchema, true);
            freshSchema(copySchema, false);
            keys = keysAfter ? dropKeys(floorSchema) : std::vector<std::string>{};
        },
        [&] { return copyFloor(floorSchema, texts, keys); },
        [&] {
            return migrateInto(migrate::catalogueOf(folder.string()),
                               {true, schemaAddress(copySchema)});
        });
    freshSchema(floorSchema, false);
    freshSchema(copySchema, false);
    runOn(server(), "DROP SCHEMA " + floorSchema + ", " + copySchema);
}

void BM_MigrateIntoServer(benchmark::State& state) {
    intoServer(state, false);
}
BENCHMARK(BM_MigrateIntoServer)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_MigrateIntoServerKeysAfter(benchmark::State& state) {
    intoServer(state, true);
}
BENCHMARK(BM_MigrateIntoServerKeysAfter)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Plain SQLite: the files attached under their labels on one connection, one prepared insert
// each, the find index written by the statement every station writes it with.
bool sqliteFloor(const fs::path& folder, const Rows& rows) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(":memory:", &db) == SQLITE_OK;
    rec::sqlite::registerFindFunctions(db);
    const auto decls = files();
    for (const rec::FileDecl* decl : decls)
        ok = ok && sqlite3_exec(db,
                                ("ATTACH '" + (folder / decl->diskName).string() + "' AS \"" +
                                 decl->label + "\"")
                                    .c_str(),
                                nullptr, nullptr, nullptr) == SQLITE_OK;
    ok = ok && sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (std::size_t i = 0; ok && i < decls.size(); ++i) {
        const rec::FileDecl& decl = *decls[i];
        std::string params = "?1";
        const std::size_t count = 1 + decl.fields.size() + (decl.memo ? 1 : 0) + decl.blobs.size();
        for (std::size_t p = 2; p <= count; ++p)
            params += ", ?" + std::to_string(p);
        sqlite3_stmt* insert = nullptr;
        sqlite3_stmt* words = nullptr;
        ok = sqlite3_prepare_v2(db,
                                ("INSERT INTO \"" + decl.label + "\".\"" + decl.label + "\" (" +
                                 columns(decl) + ") VALUES (" + params + ")")
                                    .c_str(),
                                -1, &insert, nullptr) == SQLITE_OK;
        if (decl.find)
            ok = ok && sqlite3_prepare_v2(db, rec::sqlite::indexWordsSql(decl).c_str(), -1, &words,
                                          nullptr) == SQLITE_OK;
        for (const rec::WholeRow& whole : rows[i]) {
            if (!ok)
                break;
            int p = 1;
            sqlite3_bind_int64(insert, p++, whole.row.recordNumber);
            for (const rec::Value& v : whole.row.values) {
                if (const auto* text = std::get_if<std::string>(&v))
                    sqlite3_bind_text(insert, p++, text->data(), static_cast<int>(text->size()),
                                      SQLITE_STATIC);
                else
                    sqlite3_bind_int64(insert, p++, std::get<std::int64_t>(v));
            }
            if (decl.memo)
                sqlite3_bind_text(insert, p++, whole.row.memo->data(),
                                  static_cast<int>(whole.row.memo->size()), SQLITE_STATIC);
            for (const std::string& blob : whole.blobs)
                sqlite3_bind_blob(insert, p++, blob.empty() ? "" : blob.data(),
                                  static_cast<int>(blob.size()), SQLITE_STATIC);
            ok = sqlite3_step(insert) == SQLITE_DONE && sqlite3_reset(insert) == SQLITE_OK;
            if (ok && words) {
                sqlite3_bind_int64(words, 1, whole.row.recordNumber);
                ok = sqlite3_step(words) == SQLITE_DONE && sqlite3_reset(words) == SQLITE_OK;
            }
        }
        if (!ok)
            std::cerr << decl.label << ": " << sqlite3_errmsg(db) << "\n";
        sqlite3_finalize(insert);
        sqlite3_finalize(words);
    }
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

void BM_MigrateIntoFolder(benchmark::State& state) {
    if (server().empty()) {
        state.SkipWithError("no server: set BRINDLE_BENCH_PG");
        return;
    }
    const std::int64_t items = state.range(0);
    const std::string source = "bench_migrate_source_" + std::to_string(items);
    if (runOn(schemaAddress(source), "SELECT count(*) FROM \"KitEqu\"") != std::to_string(items)) {
        freshSchema(source, false);
        migrateInto(migrate::catalogueOf(catalogue(items).string()), {true, schemaAddress(source)});
    }
    Rows rows;
    {
        auto driver = rec::makePostgresDriver(schemaAddress(source));
        rows = rowsOf(*driver);
    }
    const fs::path work = fs::temp_directory_path() / "brindle-bench-migrate";
    const fs::path floorFolder = work / "floor", copyFolder = work / "copy";
    bench::interleaved(
        state, "sqlite", "migrate",
        [&] {
            fs::remove_all(work);
            fs::create_directories(floorFolder);
            const fs::path previous = fs::current_path();
            fs::current_path(floorFolder);
            {
                auto driver = rec::makeSqliteDriver();
                for (const rec::FileDecl* decl : files())
                    driver->create(*decl);
            }
            fs::current_path(previous);
        },
        [&] { return sqliteFloor(floorFolder, rows); },
        [&] {
            return migrateInto({true, schemaAddress(source)},
                               migrate::catalogueOf(copyFolder.string()));
        });
    fs::remove_all(work);
}
BENCHMARK(BM_MigrateIntoFolder)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
