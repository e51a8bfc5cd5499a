/*
 * Registers the art resources if BRINDLE_HAVE_ART is defined; the folder names are returned either
 * way.
 */
#include "assets/art.h"

#include <QtCore/QtGlobal>

// Outside the namespace because Q_INIT_RESOURCE cannot be used inside one.
static void initArtResources() {
#ifdef BRINDLE_HAVE_ART
    Q_INIT_RESOURCE(assets);
#endif
}

namespace brindle {
void initArt() {
    initArtResources();
}
QString helpFolder() {
    return QStringLiteral(":/help");
}
QStringList pictureFolders() {
    return {QStringLiteral(":/icons"), QStringLiteral(":/pictures")};
}
} // namespace brindle
