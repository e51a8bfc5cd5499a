// brindle-export: writes a catalogue's files as CSV (UTF-8, a header row of field names).
//
//   brindle-export [--file NAME] [--joined] [--pictures] FOLDER OUTPUT
//   brindle-export --backup FOLDER OUTPUT
//
// With --file (KITCAT, KITEQU, KITMOD, KITPER, KITVEN) OUTPUT is that file's CSV; without it
// OUTPUT is a folder that gets one NAME.csv per file. --joined adds to the equipment the names
// of its category, make and vendor. --pictures writes the equipment's pictures and documents as
// files into a folder beside its CSV (KITEQU-pictures beside KITEQU.csv) and names them in its
// PIC:FILES column. --backup writes the whole catalogue into the one file OUTPUT.
#include "app/exchange/arguments.h"
#include "app/exchange/backup.h"
#include "app/exchange/exchange.h"
#include "app/exchange/folder.h"
#include "core/values/text.h"

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view Usage =
    "usage: brindle-export [--file NAME] [--joined] [--pictures] FOLDER OUTPUT\n"
    "       brindle-export --backup FOLDER OUTPUT\n";

int fail(const std::string& why) {
    std::cerr << "brindle-export: " << why << "\n";
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    bool help = false;
    const std::optional<exchange::Arguments> args = exchange::readArguments(
        argc, argv, {"--joined", "--pictures", "--backup"}, {"--file"}, Usage, help);
    if (!args)
        return help ? 0 : 2;
    const bool joined = args->has("--joined"), backup = args->has("--backup"),
               pictures = args->has("--pictures");
    std::optional<std::string> only;
    if (auto file = args->values.find("--file"); file != args->values.end())
        only = file->second;
    const std::vector<std::string>& paths = args->paths;
    if (paths.size() != 2 || (backup && (only || joined || pictures))) {
        std::cerr << Usage;
        return 2;
    }
    const std::filesystem::path output = std::filesystem::absolute(paths[1]);
    exchange::CatalogueFolder folder(paths[0], false);
    if (!folder.ok())
        return fail(folder.error());
    std::string error;
    if (backup) {
        std::uint64_t bytes = 0;
        if (!exchange::backUp(output.string(), error, &bytes))
            return fail(error);
        std::cout << bytes << " bytes of data files backed up to " << output.string() << "\n";
        return 0;
    }
    std::vector<data::File> files;
    for (data::File file : exchange::tableFiles())
        if (!only || rt::fold(*only) == rt::fold(file.diskName()))
            files.push_back(file);
    if (files.empty())
        return fail(*only + " is no file of a catalogue");
    if (!only) {
        std::error_code ec;
        std::filesystem::create_directories(output, ec);
        if (ec)
            return fail("cannot create " + output.string() + ": " + ec.message());
    }
    for (data::File file : files) {
        const std::filesystem::path target =
            only ? output : output / (std::string(file.diskName()) + ".csv");
        std::int64_t rows = 0;
        exchange::PictureFiles written;
        if (!exchange::exportTableTo(file, joined, target.string(), rows, error,
                                     pictures ? &written : nullptr))
            return fail(error);
        std::cout << rows << " records of " << file.diskName() << " written to " << target.string()
                  << "\n";
        if (pictures && file == data::KitEqu)
            std::cout << written.files << " pictures and documents (" << written.bytes
                      << " bytes) written to " << written.folder.string() << "\n";
    }
    return 0;
}
