#pragma once
// Each test in a folder of its own: a fresh, empty working directory with a new station (no file
// open, no buffer, no use count) and BRD.INI kept there; the previous directory comes back and the
// folder goes afterwards.
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace support {

class WorkFolder {
public:
    WorkFolder();
    ~WorkFolder();
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;
    const std::filesystem::path& path() const { return dir_; }

private:
    std::filesystem::path previous_;
    std::string previousIni_;
    std::filesystem::path dir_;
};

// A fixture whose every test runs in its own WorkFolder.
class InWorkFolder : public ::testing::Test {
protected:
    void SetUp() override { folder_ = std::make_unique<WorkFolder>(); }
    void TearDown() override { folder_.reset(); }
    const std::filesystem::path& dir() const { return folder_->path(); }

private:
    std::unique_ptr<WorkFolder> folder_;
};

} // namespace support
