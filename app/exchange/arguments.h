#pragma once
// The command line of the exchange's tools: switches ("--joined"), options with a value
// ("--file KITEQU") and the paths around them.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace exchange {

struct Arguments {
    std::set<std::string> switches;
    std::map<std::string, std::string> values;
    std::vector<std::string> paths;
    bool has(const std::string& name) const { return switches.count(name) != 0; }
};

// nullopt after printing the usage: to standard output for --help (`help` is then true), to
// standard error for anything not among `switches` and `options`.
std::optional<Arguments> readArguments(int argc, char** argv, const std::set<std::string>& switches,
                                       const std::set<std::string>& options, std::string_view usage,
                                       bool& help);

} // namespace exchange
