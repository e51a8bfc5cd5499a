#include "tests/support/work_folder.h"

#include "core/dictionary/dictionary.h"
#include "core/postgres/postgres_driver.h"
#include "toolkit/ini/ini.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace support {

// Asked by BRINDLE_TEST_STORAGE=server or by the program's argument --brindle-storage=server
// (which CTest passes to the "Server/" copies; the test framework leaves it alone).
bool onServer() {
    static const bool server = [] {
        const char* storage = std::getenv("BRINDLE_TEST_STORAGE");
        if (storage && std::string(storage) == "server")
            return true;
        std::ifstream in("/proc/self/cmdline", std::ios::binary);
        std::string argument;
        while (std::getline(in, argument, '\0'))
            if (argument == "--brindle-storage=server")
                return true;
        return false;
    }();
    return server;
}

WorkFolder::WorkFolder()
    : previous_(std::filesystem::current_path()), previousIni_(rt::iniFolder()) {
    // Unique across the processes CTest runs side by side, and across tests of one process.
    static std::atomic<int> serial{0};
    dir_ = std::filesystem::temp_directory_path() /
           ("brindle-test-" + std::to_string(::getpid()) + "-" + std::to_string(++serial) + "-" +
            std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(dir_);
    if (onServer() && !testServer().empty()) {
        schema_ = std::make_unique<ServerSchema>();
        std::ofstream(dir_ / rec::kServerFileName) << schema_->address() << "\n";
    }
    std::filesystem::current_path(dir_);
    rt::setIniFolder(dir_.string());
    data::resetStation();
}

WorkFolder::~WorkFolder() {
    data::resetStation(); // its connection ends before the schema goes
    rt::setIniFolder(previousIni_);
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
    schema_.reset();
}

} // namespace support
