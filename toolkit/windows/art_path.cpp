#include "toolkit/windows/art_path.h"

#include <QFile>
#include <QHash>

namespace rt {
namespace {
QHash<QString, QIcon>& icons() {
    static QHash<QString, QIcon> made; // by path
    return made;
}
QStringList& folders() {
    static QStringList list;
    return list;
}
} // namespace

void setPictureFolders(QStringList list) {
    for (QString& folder : list)
        if (!folder.endsWith('/'))
            folder += '/';
    folders() = std::move(list);
    icons().clear();
}

QString artPath(const std::string& name) {
    QString base = QString::fromStdString(name).trimmed().toLower();
    if (base.startsWith('~'))
        base.remove(0, 1);
    const int dot = base.lastIndexOf('.');
    if (dot > 0)
        base.truncate(dot);
    if (base.isEmpty() || base.contains('/'))
        return {};
    for (const QString& folder : folders()) {
        const QString path = folder + base + QStringLiteral(".svg");
        if (QFile::exists(path))
            return path;
    }
    return {};
}

} // namespace rt

namespace rt {

QIcon artIcon(const std::string& name) {
    const QString path = artPath(name);
    if (path.isEmpty())
        return {};
    auto found = icons().find(path);
    if (found == icons().end())
        found = icons().insert(path, QIcon(path));
    return *found;
}

} // namespace rt
