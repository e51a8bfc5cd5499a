/*
 * Supplies record-file tests with three sample declarations, records filled from them, a throwaway
 * working directory and direct access to the files. The record builders send each field through
 * the setters and `must`, so a refused value ends in an exception. The SQL helpers bypass
 * `Station`: each call opens its own SQLite connection and closes it before returning. The working
 * directory is shared by the whole process, so relative file names resolve inside the `WorkDir`
 * that is alive.
 */
#include "support.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <sqlite3.h>
#include <stdexcept>
#include <unistd.h>

namespace rec::testing {

using namespace rec;

const FileDecl& vendors() {
    static const FileDecl decl{
        "TstVen",     "TSTVEN",
        44,           {stringField("VEN:VENDORID", 0, 4), stringField("VEN:NAME", 4, 40)},
        std::nullopt, {{"VEN:VENDORIDKEY", "Ven:VendorIDKey", "VEN:VENDORID", true}}};
    return decl;
}

const FileDecl& categories() {
    static const FileDecl decl{
        "TstCat",     "TSTCAT",
        15,           {stringField("CAT:CATALOG", 0, 15)},
        std::nullopt, {{"CAT:CATALOGKEY", "Cat:CatalogKey", "CAT:CATALOG", true}}};
    return decl;
}

// Field offsets follow on from each other: the decimals take 4 bytes from 19 and 7 bytes from 23,
// which puts the date at 30. Resizing a field means moving those after it.
const FileDecl& items() {
    static const FileDecl decl{"TstItm",
                               "TSTITM",
                               42,
                               {longField("ITM:RECORDNO", 0), stringField("ITM:CATALOG", 4, 15),
                                decimalField("ITM:COSTPER", 19, 4, 2),
                                decimalField("ITM:TOTAL", 23, 7, 2), dateField("ITM:BOUGHT", 30),
                                shortField("ITM:COUNT", 34), stringField("ITM:PAY", 36, 5)},
                               MemoDecl{"ITM:NOTES", 400},
                               {{"ITM:RECORDNOKEY", "itm:RecordNoKey", "ITM:RECORDNO", true},
                                {"ITM:CATKEY", "Itm:CatKey", "ITM:CATALOG", false}}};
    return decl;
}

WorkDir::WorkDir() : previous_(std::filesystem::current_path()) {
    std::random_device rd;
    // The process id and a random number keep test processes running side by side out of each
    // other's folders.
    path_ = std::filesystem::temp_directory_path() /
            ("recfile-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(path_);
    std::filesystem::current_path(path_);
}

WorkDir::~WorkDir() {
    // Step out before deleting, so the process isn't left in a removed directory. The `error_code`
    // overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::current_path(previous_);
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void must(const SetResult& r) {
    if (!r)
        throw std::runtime_error(r.message);
}

Record vendor(const std::string& id, const std::string& name) {
    Record r(vendors());
    must(setText(vendors(), r, "VEN:VENDORID", id));
    must(setText(vendors(), r, "VEN:NAME", name));
    return r;
}

Record category(const std::string& name) {
    Record r(categories());
    must(setText(categories(), r, "CAT:CATALOG", name));
    return r;
}

Record item(int number, const std::string& catalog, const std::string& notes) {
    Record r(items());
    must(setLong(items(), r, "ITM:RECORDNO", number));
    must(setText(items(), r, "ITM:CATALOG", catalog));
    must(setMemo(items(), r, notes));
    return r;
}

int runSql(const std::string& file, const std::string& text, std::string* error) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open(file.c_str(), &db);
    char* message = nullptr;
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, text.c_str(), nullptr, nullptr, &message);
    // `message` is null after a failed open or a successful run, so the connection's own text is
    // used. Copy it before the free and close below, which invalidate both sources.
    if (error)
        *error = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    sqlite3_close(db);
    return rc;
}

namespace {
// Steps a one-row query and hands its statement to `read`.
template <class Read> auto firstRow(const std::string& file, const std::string& text, Read read) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, text.c_str(), -1, &s, nullptr);
    // `read` gets null when the query fails or has no row. Its result must own its data, since
    // finalizing the statement frees the column text.
    auto value = read(s && sqlite3_step(s) == SQLITE_ROW ? s : nullptr);
    sqlite3_finalize(s);
    sqlite3_close(db);
    return value;
}
} // namespace

// A failed query also gives -1, while an SQL NULL reads as 0.
std::int64_t sqlInt(const std::string& file, const std::string& text) {
    return firstRow(file, text, [](sqlite3_stmt* s) -> std::int64_t {
        return s ? sqlite3_column_int64(s, 0) : -1;
    });
}

std::string sqlText(const std::string& file, const std::string& text) {
    return firstRow(file, text, [](sqlite3_stmt* s) -> std::string {
        const auto* t = s ? reinterpret_cast<const char*>(sqlite3_column_text(s, 0)) : nullptr;
        return t ? t : "";
    });
}

std::string fileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Only `NotFound` leads to creation; any other open error throws at once, leaving the existing
// file alone.
void createAndOpen(Station& station, const FileDecl& decl) {
    if (!station.open(decl)) {
        if (station.lastError().kind != ErrorKind::NotFound || !station.create(decl) ||
            !station.open(decl))
            throw std::runtime_error("cannot open " + decl.label + ": " + station.lastError().text +
                                     " " + station.lastError().detail);
    }
}

} // namespace rec::testing
