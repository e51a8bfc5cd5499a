#pragma once
// The two storages a suite runs its cases on: the catalogue's files in the working directory, and
// a schema of the test's own on the test server (BRINDLE_TEST_PG, which scripts/test.sh sets;
// unset, the server cases are skipped with a message). Plain C++, so the record-file tests can
// use it without the dictionary.
#include "core/recfile/driver.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace support {

enum class Storage { Files, Server };
inline constexpr Storage AllStorages[] = {Storage::Files, Storage::Server};
// "Files" / "Server", as the parameter's part of a test's name.
std::string storageName(const ::testing::TestParamInfo<Storage>& info);

// The test server's address; empty when there is none.
std::string testServer();
// What a server case says when it is skipped.
inline constexpr const char* kNoServer =
    "BRINDLE_TEST_PG is not set: no PostgreSQL server to run the server cases on";

// A fresh, empty schema on the test server for one test, dropped with everything in it at its
// end. Its address makes the schema the only one a connection sees first.
class ServerSchema {
public:
    ServerSchema();
    ~ServerSchema();
    ServerSchema(const ServerSchema&) = delete;
    ServerSchema& operator=(const ServerSchema&) = delete;
    const std::string& name() const { return name_; }
    const std::string& address() const { return address_; }
    // Runs SQL in the schema as another tool would; the first value of each row of its last
    // statement, one a line ("" when none), or "ERROR: <message>".
    std::string sql(const std::string& text) const;

private:
    std::string name_;
    std::string address_;
};

// A PostgreSQL server of the case's own (scripts/postgres.sh in a folder of its own), which the
// case may stop and start again as a server restart or an outage does; gone at the end.
class OwnServer {
public:
    explicit OwnServer(std::string folder);
    ~OwnServer();
    OwnServer(const OwnServer&) = delete;
    OwnServer& operator=(const OwnServer&) = delete;
    // Empty when it did not start.
    const std::string& address() const { return address_; }
    // The script's command that does `what` ("restart", "pause", "resume") to this server.
    std::string command(const std::string& what) const;
    bool pause() const;  // stopped, its data kept
    bool resume() const; // started again on the same data

private:
    std::string script_;
    std::string address_;
};

// A driver on the storage: the SQLite files of the working directory, or the schema.
std::unique_ptr<rec::Driver> makeDriver(Storage storage, const ServerSchema* schema);

// The address of a schema given as a base address and a schema name.
std::string schemaAddress(const std::string& base, const std::string& schema);
// Runs SQL on an address, as ServerSchema::sql does.
std::string runOn(const std::string& address, const std::string& text);

} // namespace support
