#pragma once
// The benchmarks' reading of this process's memory from /proc/self/status.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace bench {

// The value of one line of /proc/self/status ("VmRSS:", "VmHWM:", "RssAnon:" ...), in KiB; 0 when
// it is not there.
inline long statusKiB(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t length = std::strlen(key);
    while (std::getline(status, line))
        if (line.compare(0, length, key) == 0)
            return std::atol(line.c_str() + length);
    return 0;
}

} // namespace bench
