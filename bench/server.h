#pragma once
// The PostgreSQL server the benchmarks measure on: BRINDLE_BENCH_PG (an address whose database
// they may make schemas in), else the test suite's BRINDLE_TEST_PG; empty when neither is set.
#include <cstdlib>
#include <string>

namespace bench {

inline std::string server() {
    for (const char* name : {"BRINDLE_BENCH_PG", "BRINDLE_TEST_PG"})
        if (const char* address = std::getenv(name))
            return address;
    return {};
}

// The server's address with `schema` first on the search path.
inline std::string schemaAddress(const std::string& schema) {
    const std::string base = server();
    return base + (base.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" +
           schema;
}

} // namespace bench
