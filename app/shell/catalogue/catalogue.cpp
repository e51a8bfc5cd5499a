/*
 * Decides which folder becomes the catalogue and words that folder for titles, menus and the
 * recent list. chooseCatalogue tries its candidates in a fixed order and passes each existing one
 * through catalogueFolder, which gives a folder a single spelling. shownFolder and withRecent
 * compare plain strings, so they rely on that spelling. The file system is only queried, and no
 * state is kept between calls.
 */
#include "app/shell/catalogue/catalogue.h"

#include "core/dictionary/dictionary.h"

#include <QDir>
#include <QFileInfo>

namespace shell {

bool holdsCatalogue(const QString& folder) {
    const QDir dir(folder);
    for (const data::FileLayout& layout : data::fileLayouts()) {
        const QString name =
            QString::fromUtf8(layout.diskName.data(), qsizetype(layout.diskName.size()));
        // A folder that merely bears a data file's name does not count.
        if (QFileInfo(dir.filePath(name)).isFile())
            return true;
    }
    return false;
}

QString catalogueFolder(const QString& named, const QString& working, QString& error) {
    // An absolute name ignores `working`; "../b" seen from "/x/a" becomes "/x/a/../b", and "/x/b"
    // once canonical.
    const QFileInfo info(QDir(working).absoluteFilePath(named));
    if (!info.exists()) {
        error = QStringLiteral("%1: no such folder").arg(named);
        return {};
    }
    if (!info.isDir()) {
        error = QStringLiteral("%1: not a folder").arg(named);
        return {};
    }
    // The same catalogue reached by another path (a link, "..") is one entry of the recent list.
    const QString canonical = info.canonicalFilePath();
    // The canonical path is empty when the folder vanished after the checks above; the cleaned
    // absolute path then stands in.
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

CatalogueChoice chooseCatalogue(const QString& named, const QString& working,
                                const QString& lastUsed, const QString& home) {
    CatalogueChoice choice;
    // A named folder that fails is refused with its reason; the later candidates are not tried in
    // its place.
    if (!named.isEmpty()) {
        choice.folder = catalogueFolder(named, working, choice.error);
        return choice;
    }
    if (holdsCatalogue(working)) {
        QString unused;
        choice.folder = catalogueFolder(working, working, unused);
        return choice;
    }
    // A last catalogue whose folder went (a drive not mounted now) is not made again.
    if (!lastUsed.isEmpty() && QFileInfo(lastUsed).isAbsolute() && QFileInfo(lastUsed).isDir()) {
        QString unused;
        choice.folder = catalogueFolder(lastUsed, working, unused);
        return choice;
    }
    const QString standard = QDir(home).filePath(QStringLiteral("Brindle"));
    if (QFileInfo(standard).isDir()) {
        QString unused;
        choice.folder = catalogueFolder(standard, working, unused);
        return choice;
    }
    // Something other than a folder bears the name, so the default folder cannot be made there.
    if (QFileInfo::exists(standard)) {
        choice.error = QStringLiteral("%1: not a folder").arg(standard);
        return choice;
    }
    // A folder that does not exist yet has no canonical path, so it is only cleaned.
    choice.folder = QDir::cleanPath(standard);
    choice.make = true;
    return choice;
}

QString shownFolder(const QString& folder, const QString& home) {
    const QString cleanHome = QDir::cleanPath(home);
    // With an empty home the prefix below would be "/", and every absolute path would be shown
    // with "~".
    if (!cleanHome.isEmpty() && cleanHome != QLatin1String("/")) {
        if (folder == cleanHome)
            return QStringLiteral("~");
        // The slash keeps "/home/u2" from passing for a folder inside "/home/u"; "/home/u/kit"
        // becomes "~/kit".
        if (folder.startsWith(cleanHome + u'/'))
            return u'~' + folder.mid(cleanHome.size());
    }
    return folder;
}

QString catalogueTitle(const QString& folder, const QString& home) {
    return QStringLiteral("Brindle - ") + shownFolder(folder, home);
}

QStringList withRecent(QStringList recent, const QString& folder) {
    // Removed first, so that a folder already listed moves to the front and pushes no other off
    // the end.
    recent.removeAll(folder);
    recent.removeAll(QString());
    recent.prepend(folder);
    while (recent.size() > RecentCount)
        recent.removeLast();
    return recent;
}

} // namespace shell
