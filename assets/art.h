#pragma once
// The compiled-in pictures and help topics live in a static library; Qt needs one call to keep
// them linked in. The shell hands their folders to the runtime.
#include <QString>
#include <QStringList>

namespace brindle {
void initArt();
// The help topics of "BRD.HLP" and the folders of the named icons and pictures.
QString helpFolder();
QStringList pictureFolders();
} // namespace brindle
