// The catalogue's exchange against its floors on a sample catalogue of 100,000 items, floor and
// subject interleaved in one loop (bench/interleave.h). The catalogue is BRINDLE_BENCH_CATALOGUES's
// N100000 (written there once when missing) or, unset, one written once in the temporary folder;
// it is only read.
//
//   BM_Export  the equipment as CSV through the record layer, against one plain SQLite query
//              reading the same rows, formatted the same way and written with the same CSV writer
//              (target: at most 2 times).
//   BM_Import  the five CSV files imported into a new catalogue (plan, checks, one transaction),
//              against an INSERT of the same equipment rows, already parsed, in one transaction
//              into the same empty file (target: at most 3 times); /1: the floor fills the
//              file's find indexes too, with one plain INSERT ... SELECT of the rows' words and
//              one of their short texts before its commit, as every write of the record layer
//              keeps them.
//   BM_ExportPictures  the equipment as CSV with its pictures and documents written as files
//              beside it, on a catalogue whose first items have pictures, against the plain
//              export's query and one plain query copying every original's bytes into a file.
//   BM_Backup  the whole catalogue into one backup file, against copying its files (target: at
//              most 2 times).
#include "app/exchange/backup.h"
#include "app/exchange/csv.h"
#include "app/exchange/exchange.h"
#include "app/exchange/folder.h"
#include "bench/catalogue_folder.h"
#include "bench/interleave.h"
#include "core/sqlite/sqlite_find.h"
#include "core/values/date.h"
#include "tools/samplegen/writer.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sqlite3.h>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

namespace {

namespace fs = std::filesystem;
constexpr std::int64_t Items = 100000;

// The equipment's columns in the order the CSV has them, and how each is written.
constexpr const char* Columns =
    "RECORDNO, MAKE, DATEOFPURCHASE, PAYMENTMETHOD, CATALOG, MODEL, SERIAL, DESCRIPTION, "
    "VENDORID, COSTPER, NUMBEROFIEMS, TOTAL, NOTES";
enum class Kind { Whole, Text, Date, Amount };
constexpr Kind Kinds[] = {Kind::Whole, Kind::Text,   Kind::Date, Kind::Text, Kind::Text,
                          Kind::Text,  Kind::Text,   Kind::Text, Kind::Text, Kind::Amount,
                          Kind::Text,  Kind::Amount, Kind::Text};
constexpr int ColumnCount = 13;

fs::path work() {
    return fs::temp_directory_path() / "brindle-bench-exchange";
}

fs::path catalogue() {
    const char* root = std::getenv("BRINDLE_BENCH_CATALOGUES");
    const fs::path base = root && *root ? fs::path(root) : work();
    const fs::path folder = base / ("N" + std::to_string(Items));
    if (!bench::holdsCatalogue(folder, Items)) {
        fs::remove_all(folder);
        std::string error;
        std::ostringstream log;
        if (!sample::writeCatalogue({Items, 1, folder}, log, error)) {
            std::cerr << "bench_exchange: " << error << "\n";
            std::exit(1);
        }
    }
    return folder;
}

// 100,000 items, the first PicturedItems with one to three pictures each (the generator's).
constexpr std::int64_t PicturedItems = 2000;

fs::path picturedCatalogue() {
    const fs::path folder = work() / ("N" + std::to_string(Items) + "-pictures");
    if (!bench::holdsCatalogue(folder, Items)) {
        fs::remove_all(folder);
        std::string error;
        std::ostringstream log;
        if (!sample::writeCatalogue({Items, 1, folder, PicturedItems}, log, error)) {
            std::cerr << "bench_exchange: " << error << "\n";
            std::exit(1);
        }
    }
    return folder;
}

std::string iso(sqlite3_int64 day) {
    if (day == 0)
        return {};
    const rt::CivilDate date = rt::civilDate(static_cast<rt::DayNumber>(day));
    char out[16];
    std::snprintf(out, sizeof out, "%04d-%02u-%02u", date.year, date.month, date.day);
    return out;
}

std::string amount(sqlite3_int64 units) {
    return rt::Decimal::fromUnits(units, 2).toString(2);
}

sqlite3* openFile(const fs::path& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::cerr << "bench_exchange: cannot open " << path << "\n";
        std::exit(1);
    }
    return db;
}

// The catalogue at `folder` open while this lasts; null, the benchmark skipped, when it fails.
std::unique_ptr<exchange::CatalogueFolder> opened(benchmark::State& state, const fs::path& folder) {
    auto open = std::make_unique<exchange::CatalogueFolder>(folder, false);
    if (open->ok())
        return open;
    state.SkipWithError(open->error().c_str());
    return nullptr;
}

// The floor of the export: the rows as one query gives them, written as the export writes them.
bool plainExport(const fs::path& file, std::ostream& out) {
    sqlite3* db = openFile(file);
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(db,
                       (std::string("SELECT ") + Columns + " FROM KitEqu ORDER BY RECNO").c_str(),
                       -1, &query, nullptr);
    std::string buffer;
    exchange::CsvWriter csv(buffer);
    for (const std::string& name : exchange::header(data::KitEqu, false))
        csv.field(name);
    csv.endRecord();
    while (sqlite3_step(query) == SQLITE_ROW) {
        for (int c = 0; c < ColumnCount; ++c) {
            switch (Kinds[c]) {
            case Kind::Whole:
                csv.field(std::to_string(sqlite3_column_int64(query, c)));
                break;
            case Kind::Date:
                csv.field(iso(sqlite3_column_int64(query, c)));
                break;
            case Kind::Amount:
                csv.field(amount(sqlite3_column_int64(query, c)));
                break;
            case Kind::Text:
                csv.field(reinterpret_cast<const char*>(sqlite3_column_text(query, c)));
                break;
            }
        }
        csv.endRecord();
        if (buffer.size() >= (1u << 20)) {
            out << buffer;
            buffer.clear();
        }
    }
    out << buffer;
    sqlite3_finalize(query);
    sqlite3_close(db);
    return bool(out);
}

void BM_Export(benchmark::State& state) {
    const fs::path folder = catalogue();
    const auto open = opened(state, folder);
    if (!open)
        return;
    std::ofstream sink("/dev/null", std::ios::binary);
    bench::interleaved(
        state, "query", "export", [] {}, [&] { return plainExport(folder / "KITEQU", sink); },
        [&] {
            std::int64_t rows = 0;
            std::string error;
            return exchange::exportTable(data::KitEqu, false, sink, rows, error) && rows == Items;
        },
        [] {});
}

// The floor of writing the pictures: every original's bytes, as one query reads them, into a
// file of its own.
bool plainPictures(const fs::path& file, const fs::path& folder, std::uint64_t& bytes) {
    sqlite3* db = openFile(file);
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(db, "SELECT RECNO, ORIGINAL FROM KitPic ORDER BY RECNO", -1, &query,
                       nullptr);
    bool ok = query != nullptr;
    bytes = 0;
    while (ok && sqlite3_step(query) == SQLITE_ROW) {
        const auto size = std::size_t(sqlite3_column_bytes(query, 1));
        std::ofstream out(folder / std::to_string(sqlite3_column_int64(query, 0)),
                          std::ios::binary | std::ios::trunc);
        out.write(static_cast<const char*>(sqlite3_column_blob(query, 1)), std::streamsize(size));
        bytes += size;
        ok = bool(out);
    }
    sqlite3_finalize(query);
    sqlite3_close(db);
    return ok;
}

void BM_ExportPictures(benchmark::State& state) {
    const fs::path folder = picturedCatalogue();
    const auto open = opened(state, folder);
    if (!open)
        return;
    const fs::path copies = work() / "picture-copies";
    const fs::path csv = work() / "pictured.csv";
    std::ofstream sink("/dev/null", std::ios::binary);
    std::uint64_t copied = 0;
    exchange::PictureFiles written;
    bench::interleaved(
        state, "query_copy", "export_pictures",
        [&] {
            fs::remove_all(copies);
            fs::remove_all(exchange::picturesFolderOf(csv));
            fs::create_directories(copies);
        },
        [&] {
            return plainExport(folder / "KITEQU", sink) &&
                   plainPictures(folder / "KITPIC", copies, copied);
        },
        [&] {
            std::int64_t rows = 0;
            std::string error;
            return exchange::exportTableTo(data::KitEqu, false, csv.string(), rows, error,
                                           &written) &&
                   rows == Items;
        },
        [] {});
    state.counters["files"] = double(written.files);
    state.counters["bytes"] = double(written.bytes);
    state.counters["copied_bytes"] = double(copied);
}

using Value = std::variant<sqlite3_int64, std::string>;

void BM_Import(benchmark::State& state) {
    const fs::path source = catalogue();
    std::vector<exchange::Source> sources;
    std::vector<std::vector<Value>> rows;
    {
        exchange::CatalogueFolder open(source, false);
        for (data::File file : exchange::tableFiles()) {
            std::ostringstream out;
            std::int64_t n = 0;
            std::string error;
            exchange::exportTable(file, false, out, n, error);
            sources.push_back({std::string(file.diskName()), std::move(out).str()});
        }
    }
    {
        sqlite3* db = openFile(source / "KITEQU");
        sqlite3_stmt* query = nullptr;
        sqlite3_prepare_v2(db, (std::string("SELECT ") + Columns + " FROM KitEqu").c_str(), -1,
                           &query, nullptr);
        while (sqlite3_step(query) == SQLITE_ROW) {
            std::vector<Value>& row = rows.emplace_back();
            for (int c = 0; c < ColumnCount; ++c)
                if (sqlite3_column_type(query, c) == SQLITE_INTEGER)
                    row.emplace_back(sqlite3_column_int64(query, c));
                else
                    row.emplace_back(
                        std::string(reinterpret_cast<const char*>(sqlite3_column_text(query, c))));
        }
        sqlite3_finalize(query);
        sqlite3_close(db);
    }
    // An empty catalogue, copied afresh for every run.
    const fs::path empty = work() / "empty";
    fs::remove_all(empty);
    { exchange::CatalogueFolder made(empty, true); }
    const fs::path floorFolder = work() / "import-floor";
    const fs::path subjectFolder = work() / "import-subject";
    std::unique_ptr<exchange::CatalogueFolder> subject;
    auto fresh = [&](const fs::path& folder) {
        fs::remove_all(folder);
        fs::copy(empty, folder);
    };
    const std::string insert = std::string("INSERT INTO KitEqu (") + Columns +
                               ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)";
    const bool withIndex = state.range(0) == 1;
    bench::interleaved(
        state, withIndex ? "insert_index" : "insert", "import",
        [&] {
            subject.reset();
            fresh(floorFolder);
        },
        [&] {
            sqlite3* db = openFile(floorFolder / "KITEQU");
            sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
            sqlite3_stmt* statement = nullptr;
            sqlite3_prepare_v2(db, insert.c_str(), -1, &statement, nullptr);
            bool ok = statement != nullptr;
            for (const std::vector<Value>& row : rows) {
                for (int c = 0; c < ColumnCount; ++c)
                    if (const auto* n = std::get_if<sqlite3_int64>(&row[std::size_t(c)]))
                        sqlite3_bind_int64(statement, c + 1, *n);
                    else
                        sqlite3_bind_text(statement, c + 1,
                                          std::get<std::string>(row[std::size_t(c)]).c_str(), -1,
                                          SQLITE_STATIC);
                ok = ok && sqlite3_step(statement) == SQLITE_DONE;
                sqlite3_reset(statement);
            }
            sqlite3_finalize(statement);
            if (withIndex) {
                rec::sqlite::registerFindFunctions(db);
                ok = ok && sqlite3_exec(db,
                                        "INSERT INTO KitEqu_FIND (rowid, WORDS) SELECT RECNO, "
                                        "brindle_find_text(MODEL, SERIAL, DESCRIPTION, NOTES, "
                                        "CATALOG, MAKE) FROM KitEqu; INSERT INTO "
                                        "KitEqu_FINDSHORT (rowid, GRAMS) SELECT rowid, "
                                        "brindle_find_grams(WORDS) FROM KitEqu_FIND",
                                        nullptr, nullptr, nullptr) == SQLITE_OK;
            }
            ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
            sqlite3_close(db);
            return ok;
        },
        [&] {
            const exchange::ImportResult result = exchange::runImport(sources, {});
            return result.ok && result.plan.refused.empty();
        },
        [&] {
            fresh(subjectFolder);
            subject = std::make_unique<exchange::CatalogueFolder>(subjectFolder, false);
        });
    subject.reset();
}

void BM_Backup(benchmark::State& state) {
    const fs::path folder = catalogue();
    const auto open = opened(state, folder);
    if (!open)
        return;
    const fs::path copies = work() / "copies";
    const fs::path backup = work() / "catalogue.tar";
    std::uint64_t bytes = 0;
    bench::interleaved(
        state, "copy", "backup",
        [&] {
            fs::remove_all(copies);
            fs::remove(backup);
            fs::create_directories(copies);
        },
        [&] {
            for (data::File file : exchange::catalogueFiles())
                fs::copy_file(folder / file.diskName(), copies / file.diskName());
            return true;
        },
        [&] {
            std::string error;
            return exchange::backUp(backup.string(), error, &bytes);
        },
        [] {});
    state.counters["bytes"] = double(bytes);
}

BENCHMARK(BM_Export)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Import)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6)->Arg(0)->Arg(1);
BENCHMARK(BM_ExportPictures)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BM_Backup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

BENCHMARK_MAIN();
