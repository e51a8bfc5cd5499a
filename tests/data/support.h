#pragma once
// Shared by the data store tests: a fresh working directory per test, and running procedure
// coroutines whose message boxes are answered by the test.
#include "data/dictionary/dictionary.h"
#include "runtime/ui/task.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace data::testing {

// Each test runs in a new empty folder with a new station; the folder goes afterwards.
class WorkDir : public ::testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> serial{0};
        previous_ = std::filesystem::current_path();
        dir_ = std::filesystem::temp_directory_path() /
               ("brindle-data-" + std::to_string(::getpid()) + "-" + std::to_string(++serial) +
                "-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::filesystem::create_directories(dir_);
        std::filesystem::current_path(dir_);
        resetStation();
    }
    void TearDown() override {
        resetStation();
        std::filesystem::current_path(previous_);
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    const std::filesystem::path& dir() const { return dir_; }

private:
    std::filesystem::path previous_;
    std::filesystem::path dir_;
};

// A message box answered by the seam completes at once, so the task finishes when started.
template <class T> T finish(rt::Task<T> task) {
    auto handle = task.release();
    handle.resume();
    struct Free {
        decltype(handle) h;
        ~Free() { h.destroy(); }
    } free{handle};
    if (!handle.done())
        throw std::logic_error("the task waits for something the test does not give it");
    return handle.promise().take();
}

// What a test halt handler throws.
struct Halted {
    std::string text;
};

} // namespace data::testing
