/*
 * Reduces a picture name to its bare lower-case stem and looks for that SVG among the icons, then
 * the pictures: "~Camera.ICO" becomes ":/icons/camera.svg". Names with a slash find nothing.
 */
#include "runtime/ui/art_path.h"

#include <QFile>

namespace rt {

QString artPath(const std::string& name) {
    QString base = QString::fromStdString(name).trimmed().toLower();
    if (base.startsWith('~'))
        base.remove(0, 1);
    const int dot = base.lastIndexOf('.');
    if (dot > 0)
        base.truncate(dot);
    if (base.isEmpty() || base.contains('/'))
        return {};
    for (const char* folder : {":/icons/", ":/pictures/"}) {
        const QString path = QString::fromLatin1(folder) + base + QStringLiteral(".svg");
        if (QFile::exists(path))
            return path;
    }
    return {};
}

} // namespace rt
