/*
 * Gives tests a place to store data: SQLite files, or a PostgreSQL schema that lasts as long as
 * its ServerSchema. The schema is made and dropped through runOn() on the shared test server, and
 * its address carries a search path, so unqualified table names land in it. OwnServer instead
 * starts a separate server with a script, for tests that pause or stop one. makeDriver() picks the
 * driver to match.
 */
#include "tests/support/storage.h"

#include "core/postgres/postgres_driver.h"
#include "core/sqlite/sqlite_driver.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <libpq-fe.h>
#include <unistd.h>

namespace support {

std::string storageName(const ::testing::TestParamInfo<Storage>& info) {
    return info.param == Storage::Files ? "Files" : "Server";
}

std::string testServer() {
    const char* address = std::getenv("BRINDLE_TEST_PG");
    return address ? address : "";
}

std::string schemaAddress(const std::string& base, const std::string& schema) {
    // The option joins an existing query with "&" or starts one with "?". Its inner equals sign is
    // written %3D, as it belongs to the value: schema t12_1 gives "options=-csearch_path%3Dt12_1".
    return base + (base.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" +
           schema;
}

// Returns the first column of the rows, one per line, or a text starting with "ERROR: ". A command
// without rows gives an empty string, which callers take as success.
std::string runOn(const std::string& address, const std::string& text) {
    PGconn* conn = PQconnectdb(address.c_str());
    std::string out;
    if (PQstatus(conn) != CONNECTION_OK) {
        out = std::string("ERROR: ") + PQerrorMessage(conn);
    } else {
        // Keeps notices, such as the one for dropping a schema that does not exist, out of the
        // test's output.
        PQclear(PQexec(conn, "SET client_min_messages = warning"));
        PGresult* r = PQexec(conn, text.c_str());
        const ExecStatusType status = PQresultStatus(r);
        if (status == PGRES_TUPLES_OK && PQnfields(r) > 0)
            for (int i = 0; i < PQntuples(r); ++i)
                out += (i ? "\n" : "") + std::string(PQgetvalue(r, i, 0));
        else if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
            out = std::string("ERROR: ") + PQresultErrorMessage(r);
        PQclear(r);
    }
    // libpq wants this call after a failed connection too, as the object still holds memory.
    PQfinish(conn);
    return out;
}

ServerSchema::ServerSchema() {
    // Unique across the processes CTest runs side by side, and across tests of one process.
    static std::atomic<int> serial{0};
    // Process 4711 names its second schema "t4711_2". Process numbers come round again, so a
    // schema left by a killed run is dropped first.
    name_ = "t" + std::to_string(::getpid()) + "_" + std::to_string(++serial);
    address_ = schemaAddress(testServer(), name_);
    const std::string made =
        runOn(testServer(), "DROP SCHEMA IF EXISTS " + name_ + " CASCADE; CREATE SCHEMA " + name_);
    if (!made.empty())
        ADD_FAILURE() << "the test server refused a schema: " << made;
}

ServerSchema::~ServerSchema() {
    runOn(testServer(), "DROP SCHEMA IF EXISTS " + name_ + " CASCADE");
}

std::string ServerSchema::sql(const std::string& text) const {
    return runOn(address_, text);
}

OwnServer::OwnServer(std::string folder)
    : script_("BRINDLE_PG_DIR='" + folder + "' '" + BRINDLE_POSTGRES_SCRIPT + "' ") {
    // The script's first line of output is the server's address, or else the text shown in the
    // failure below.
    FILE* started = ::popen(command("start").c_str(), "r");
    if (!started)
        return;
    std::array<char, 512> line{};
    if (std::fgets(line.data(), int(line.size()), started))
        address_ = line.data();
    ::pclose(started);
    // With nothing but newlines, or nothing at all, the search gives npos; adding 1 wraps to 0 and
    // the whole string is erased.
    address_.erase(address_.find_last_not_of('\n') + 1);
    if (!address_.starts_with("postgresql://")) {
        ADD_FAILURE() << "a server of the case's own did not start: " << address_;
        // Left empty, so a failed start does not pass for an address.
        address_.clear();
    }
}

OwnServer::~OwnServer() {
    if (std::system(command("stop").c_str()) != 0)
        ADD_FAILURE() << "the case's own server did not stop";
}

std::string OwnServer::command(const std::string& what) const {
    return script_ + what;
}

bool OwnServer::pause() const {
    return std::system(command("pause").c_str()) == 0;
}

bool OwnServer::resume() const {
    return std::system(command("resume").c_str()) == 0;
}

std::unique_ptr<rec::Driver> makeDriver(Storage storage, const ServerSchema* schema) {
    // Server storage without a schema falls through to SQLite.
    if (storage == Storage::Server && schema)
        return rec::makePostgresDriver(schema->address());
    return rec::makeSqliteDriver();
}

} // namespace support
