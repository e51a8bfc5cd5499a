#pragma once
// A catalogue is a folder holding the five data files. Which one the program opens, how its title
// names it, and the list of those opened lately.
#include <QString>
#include <QStringList>

namespace shell {

// The folder holds any of the five data files.
bool holdsCatalogue(const QString& folder);

struct CatalogueChoice {
    QString folder;    // absolute, clean; empty when refused
    bool make = false; // the default folder, to be made before it is used
    QString error;     // why a named folder cannot be a catalogue
};

// The folder named on the command line (relative to `working`) when there is one; otherwise the
// working folder when it holds a catalogue; otherwise the catalogue used last when its folder is
// still there; otherwise `home`/Brindle, made when missing. Nothing is created here.
CatalogueChoice chooseCatalogue(const QString& named, const QString& working,
                                const QString& lastUsed, const QString& home);

// A named folder as the running copy is told it: absolute and clean; empty, with the reason in
// `error`, when it is not a folder.
QString catalogueFolder(const QString& named, const QString& working, QString& error);

// The frame's title: "Brindle - <folder>", the home folder written "~".
QString catalogueTitle(const QString& folder, const QString& home);
// The folder as menus and messages show it, the home folder written "~".
QString shownFolder(const QString& folder, const QString& home);

// The recent list with `folder` first, no folder twice, at most `RecentCount`.
inline constexpr int RecentCount = 8;
QStringList withRecent(QStringList recent, const QString& folder);

} // namespace shell
