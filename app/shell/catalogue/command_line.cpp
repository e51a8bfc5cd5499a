/*
 * Turns the arguments into one action in a single pass, with the folders gathered aside and judged
 * after the loop. An unknown option refuses the line at once, even after "--help", and more than
 * one folder refuses it whatever the action. The usage and version texts are only returned here;
 * printing them is left to the caller.
 */
#include "app/shell/catalogue/command_line.h"

namespace shell {

CommandLine parseCommandLine(const QStringList& arguments) {
    CommandLine line;
    QStringList folders;
    bool optionsEnded = false;
    for (const QString& argument : arguments) {
        if (!optionsEnded && argument == QLatin1String("--")) {
            optionsEnded = true;
        } else if (!optionsEnded && argument == QLatin1String("--help")) {
            // The first of "--help" and "--version" wins; a later one finds the action already
            // set.
            if (line.action == CommandLine::Action::Run)
                line.action = CommandLine::Action::Help;
        } else if (!optionsEnded && argument == QLatin1String("--version")) {
            if (line.action == CommandLine::Action::Run)
                line.action = CommandLine::Action::Version;
        } else if (!optionsEnded && argument.startsWith(u'-') && argument.size() > 1) {
            // A lone "-" is too short to get here and is taken as a folder's name.
            return {CommandLine::Action::Refuse,
                    {},
                    QStringLiteral("brindle: unknown option %1").arg(argument)};
        } else {
            folders << argument;
        }
    }
    if (folders.size() > 1)
        return {
            CommandLine::Action::Refuse,
            {},
            QStringLiteral("brindle: one catalogue folder at most, not %1").arg(folders.size())};
    // An empty `folder` means that none was named, so an empty argument, as from an unset shell
    // variable, is refused rather than passed on. With "--help" or "--version" a folder is
    // ignored.
    if (line.action == CommandLine::Action::Run && !folders.isEmpty()) {
        if (folders.front().isEmpty())
            return {CommandLine::Action::Refuse,
                    {},
                    QStringLiteral("brindle: the catalogue folder's name is empty")};
        line.folder = folders.front();
    }
    return line;
}

QString usageText() {
    return QStringLiteral(
        "Usage: brindle [FOLDER]\n"
        "Catalogues a photographer's equipment.\n"
        "\n"
        "Opens the catalogue in FOLDER. Without one: the working folder when it holds a\n"
        "catalogue, else the catalogue used last, else ~/Brindle (made when missing).\n"
        "When Brindle runs already on this desktop, it comes to the front and offers to\n"
        "open FOLDER.\n"
        "\n"
        "  --help     show this text and end\n"
        "  --version  show the version and end\n");
}

QString versionText() {
    // BRINDLE_VERSION must be a string literal, since it is joined to its neighbours at compile
    // time.
    return QStringLiteral("brindle " BRINDLE_VERSION "\n");
}

} // namespace shell
