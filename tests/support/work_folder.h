#pragma once
// Each test in a folder of its own: a fresh, empty working directory with a new station (no file
// open, no buffer, no use count) and BRD.INI kept there; the previous directory comes back and the
// folder goes afterwards. When the suite runs on the server (the "Server/" copy of a suite's
// tests, see onServer), the folder is a server catalogue: its BRD.SRV names a fresh schema of the
// test server, dropped afterwards.
#include "tests/support/storage.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace support {

class WorkFolder {
public:
    WorkFolder();
    ~WorkFolder();
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;
    const std::filesystem::path& path() const { return dir_; }
    // The schema of a server catalogue; null for the files.
    const ServerSchema* schema() const { return schema_.get(); }

private:
    std::unique_ptr<ServerSchema> schema_;
    std::filesystem::path previous_;
    std::string previousIni_;
    std::filesystem::path dir_;
};

// Whether this run's catalogues are on the server (BRINDLE_TEST_STORAGE=server, or the argument
// --brindle-storage=server).
bool onServer();
// What the storage says of another station's lock it waited for in vain, as messages quote it.
inline std::string lockedCause() {
    return onServer() ? "canceling statement due to lock timeout (55P03)"
                      : "database is locked (5)";
}
// Skips a case that looks into the SQLite files themselves when the catalogue is on the server.
#define SKIP_ON_SERVER(why)                                                                        \
    do {                                                                                           \
        if (::support::onServer())                                                                 \
            GTEST_SKIP() << "on the files only: " << why;                                          \
    } while (false)

// A fixture whose every test runs in its own WorkFolder.
class InWorkFolder : public ::testing::Test {
protected:
    // Without a server the folder holds files, so that a fixture's own set-up after this one
    // still has somewhere to work; the case itself is skipped.
    void SetUp() override {
        folder_ = std::make_unique<WorkFolder>();
        if (onServer() && testServer().empty())
            GTEST_SKIP() << kNoServer;
    }
    void TearDown() override { folder_.reset(); }
    const std::filesystem::path& dir() const { return folder_->path(); }

private:
    std::unique_ptr<WorkFolder> folder_;
};

} // namespace support
