#include "tests/support/storage.h"

#include "core/postgres/postgres_driver.h"
#include "core/sqlite/sqlite_driver.h"

#include <atomic>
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
    return base + (base.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" +
           schema;
}

std::string runOn(const std::string& address, const std::string& text) {
    PGconn* conn = PQconnectdb(address.c_str());
    std::string out;
    if (PQstatus(conn) != CONNECTION_OK) {
        out = std::string("ERROR: ") + PQerrorMessage(conn);
    } else {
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
    PQfinish(conn);
    return out;
}

ServerSchema::ServerSchema() {
    // Unique across the processes CTest runs side by side, and across tests of one process.
    static std::atomic<int> serial{0};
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

std::unique_ptr<rec::Driver> makeDriver(Storage storage, const ServerSchema* schema) {
    if (storage == Storage::Server && schema)
        return rec::makePostgresDriver(schema->address());
    return rec::makeSqliteDriver();
}

} // namespace support
