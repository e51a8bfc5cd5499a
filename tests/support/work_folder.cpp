#include "tests/support/work_folder.h"

#include "core/dictionary/dictionary.h"
#include "toolkit/ini/ini.h"

#include <atomic>
#include <chrono>
#include <unistd.h>

namespace support {

WorkFolder::WorkFolder()
    : previous_(std::filesystem::current_path()), previousIni_(rt::iniFolder()) {
    // Unique across the processes CTest runs side by side, and across tests of one process.
    static std::atomic<int> serial{0};
    dir_ = std::filesystem::temp_directory_path() /
           ("brindle-test-" + std::to_string(::getpid()) + "-" + std::to_string(++serial) + "-" +
            std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(dir_);
    std::filesystem::current_path(dir_);
    rt::setIniFolder(dir_.string());
    data::resetStation();
}

WorkFolder::~WorkFolder() {
    data::resetStation();
    rt::setIniFolder(previousIni_);
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

} // namespace support
