/*
 * Sorts a tool's arguments, in one pass from left to right, into switches, option values and
 * paths, and stops at the first request for help or unknown "--" argument.
 */
#include "app/exchange/arguments.h"

#include <iostream>

namespace exchange {

std::optional<Arguments> readArguments(int argc, char** argv, const std::set<std::string>& switches,
                                       const std::set<std::string>& options, std::string_view usage,
                                       bool& help) {
    Arguments out;
    help = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << usage;
            help = true;
            return std::nullopt;
        }
        if (switches.count(arg)) {
            out.switches.insert(arg);
        } else if (options.count(arg) && i + 1 < argc) {
            // The next argument is taken whatever it looks like, and a repeated option keeps its
            // last value.
            out.values[arg] = argv[++i];
        } else if (arg.starts_with("--")) {
            std::cerr << usage;
            return std::nullopt;
        } else {
            out.paths.push_back(arg);
        }
    }
    return out;
}

} // namespace exchange
