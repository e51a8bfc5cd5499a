#pragma once
// What the command line asks for: `brindle [FOLDER]`, `--help`, `--version`. Nothing of it reaches
// the toolkit, so options such as -platform or -style change nothing.
#include <QString>
#include <QStringList>

namespace shell {

struct CommandLine {
    enum class Action {
        Run,     // open the catalogue in `folder`, or the one chosen without it (empty)
        Help,    // print usageText() and end with 0
        Version, // print versionText() and end with 0
        Refuse,  // print `message` and the usage line, end with 2
    };
    Action action = Action::Run;
    QString folder;
    QString message;
};

// `arguments` without the program's name. "--" ends the options, so a folder whose name starts
// with "-" can still be named.
CommandLine parseCommandLine(const QStringList& arguments);

QString usageText();   // "Usage: brindle [FOLDER]" and what it means
QString versionText(); // "brindle 5.0"

// Exit status of a refused command line, as command-line programs use it.
inline constexpr int RefusedExitCode = 2;

} // namespace shell
