// brindle-import: reads CSV files (as brindle-export writes them) into a catalogue.
//
//   brindle-import [--add-missing] [--dry-run] FOLDER CSV...
//   brindle-import --restore BACKUP FOLDER
//
// Every line that cannot be imported is told with its file, line number and reason; the rest is
// imported in one transaction, all of it or nothing. FOLDER is created, with its files, when
// missing. --add-missing adds the categories, makes and vendors the equipment names that are not
// on file; --dry-run only tells what would be done. --restore makes FOLDER, which must be new or
// empty, a catalogue from the backup. The pictures an equipment CSV names in its PIC:FILES column
// (brindle-export --pictures) are read from beside it and added to their items.
// Exit status: 0 imported, 3 imported but lines were refused, 1 nothing imported, 2 usage.
#include "app/exchange/arguments.h"
#include "app/exchange/backup.h"
#include "app/exchange/exchange.h"
#include "app/exchange/folder.h"

#include <QGuiApplication>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view Usage =
    "usage: brindle-import [--add-missing] [--dry-run] FOLDER CSV...\n"
    "       brindle-import --restore BACKUP FOLDER\n";

int fail(const std::string& why) {
    std::cerr << "brindle-import: " << why << "\n";
    return 1;
}

void tell(const exchange::ImportPlan& plan, const std::vector<exchange::Source>& sources,
          bool done) {
    for (const exchange::Refusal& refused : plan.refused)
        std::cerr << sources[refused.source].name << ":" << refused.line << ": " << refused.reason
                  << "\n";
    std::cout << (done ? "" : "would be ") << "added " << plan.count(exchange::ActionKind::Add)
              << ", changed " << plan.count(exchange::ActionKind::Change) << ", unchanged "
              << plan.unchanged << ", refused " << plan.refused.size() << ", pictures "
              << plan.pictureCount() << "\n";
}

} // namespace

int main(int argc, char** argv) {
    // Thumbnails of documents draw their names, and drawing text wants a QGuiApplication; a
    // tool has no window to show, so no display either.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int qtArgc = 1;
    QGuiApplication qt(qtArgc, argv);
    bool help = false;
    const std::optional<exchange::Arguments> args = exchange::readArguments(
        argc, argv, {"--add-missing", "--dry-run", "--restore"}, {}, Usage, help);
    if (!args)
        return help ? 0 : 2;
    exchange::ImportOptions options;
    options.addMissing = args->has("--add-missing");
    const bool dryRun = args->has("--dry-run"), restore = args->has("--restore");
    const std::vector<std::string>& paths = args->paths;
    if (restore) {
        if (paths.size() != 2 || dryRun || options.addMissing) {
            std::cerr << Usage;
            return 2;
        }
        std::string error;
        if (!exchange::restore(paths[0], paths[1], error))
            return fail(error);
        std::cout << paths[0] << " restored as the catalogue " << paths[1] << "\n";
        return 0;
    }
    if (paths.size() < 2) {
        std::cerr << Usage;
        return 2;
    }
    std::vector<exchange::Source> sources(paths.size() - 1);
    for (std::size_t i = 1; i < paths.size(); ++i) {
        std::string error;
        if (!exchange::readSource(std::filesystem::absolute(paths[i]).string(), sources[i - 1],
                                  error))
            return fail(error);
        sources[i - 1].name = paths[i];
    }
    exchange::CatalogueFolder folder(paths[0], true);
    if (!folder.ok())
        return fail(folder.error());
    if (dryRun) {
        const exchange::ImportPlan plan = exchange::planImport(sources, options);
        if (!plan.ok())
            return fail(plan.error);
        tell(plan, sources, false);
        return 0;
    }
    const exchange::ImportResult result = exchange::runImport(sources, options);
    if (!result.ok) {
        for (const exchange::Refusal& refused : result.plan.refused)
            std::cerr << sources[refused.source].name << ":" << refused.line << ": "
                      << refused.reason << "\n";
        return fail(result.error);
    }
    tell(result.plan, sources, true);
    return result.plan.refused.empty() ? 0 : 3;
}
