// brindle-sample: writes a sample equipment catalogue into a folder.
//
//   brindle-sample [--items N] [--seed S] [--pictures N] FOLDER
//
// FOLDER is created when missing and must not hold any data file yet. N items (default 1000)
// with their categories, makes, vendors and one personal-data record are written through the
// data dictionary in one transaction; the same seed (default 1) always gives the same catalogue.
#include "tools/samplegen/writer.h"

#include <charconv>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string_view>

namespace {

constexpr std::string_view Usage =
    "usage: brindle-sample [--items N] [--seed S] [--pictures N] FOLDER\n"
    "  --pictures N  gives the first N items one to three pictures each\n";

template <class T> std::optional<T> number(std::string_view text) {
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// The value of "--name V" or "--name=V"; advances i past a separate value.
std::optional<std::string_view> optionValue(int argc, char** argv, int& i, std::string_view name) {
    std::string_view arg = argv[i];
    if (arg == name) {
        if (i + 1 >= argc)
            return std::nullopt;
        return std::string_view(argv[++i]);
    }
    if (arg.starts_with(name) && arg.size() > name.size() && arg[name.size()] == '=')
        return arg.substr(name.size() + 1);
    return std::nullopt;
}

bool isOption(std::string_view arg, std::string_view name) {
    return arg == name ||
           (arg.starts_with(name) && arg.size() > name.size() && arg[name.size()] == '=');
}

// The whole number of at least 0 an option gives; false with a message on stderr otherwise.
bool count(int argc, char** argv, int& i, std::string_view name, std::int64_t& out) {
    auto value = optionValue(argc, argv, i, name);
    auto n = value ? number<std::int64_t>(*value) : std::nullopt;
    if (!n || *n < 0) {
        std::cerr << "brindle-sample: " << name << " needs a whole number of at least 0\n";
        return false;
    }
    out = *n;
    return true;
}

// Empty optional with a message on stderr for any bad argument.
std::optional<sample::Options> parse(int argc, char** argv) {
    sample::Options options;
    bool haveFolder = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << Usage;
            std::exit(0);
        }
        if (isOption(arg, "--items")) {
            if (!count(argc, argv, i, "--items", options.items))
                return std::nullopt;
        } else if (isOption(arg, "--seed")) {
            auto value = optionValue(argc, argv, i, "--seed");
            auto s = value ? number<std::uint64_t>(*value) : std::nullopt;
            if (!s) {
                std::cerr << "brindle-sample: --seed needs a whole number\n";
                return std::nullopt;
            }
            options.seed = *s;
        } else if (isOption(arg, "--pictures")) {
            if (!count(argc, argv, i, "--pictures", options.pictures))
                return std::nullopt;
        } else if (arg.starts_with("-") || haveFolder) {
            std::cerr << "brindle-sample: unexpected argument " << arg << "\n";
            return std::nullopt;
        } else {
            options.folder = std::string(arg);
            haveFolder = true;
        }
    }
    if (!haveFolder) {
        std::cerr << "brindle-sample: no folder given\n";
        return std::nullopt;
    }
    return options;
}

} // namespace

int main(int argc, char** argv) {
    const auto options = parse(argc, argv);
    if (!options) {
        std::cerr << Usage;
        return 2;
    }
    std::string error;
    if (!sample::writeCatalogue(*options, std::cout, error)) {
        std::cerr << "brindle-sample: " << error << "\n";
        return 1;
    }
    return 0;
}
