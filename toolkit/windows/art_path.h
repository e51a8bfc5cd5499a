#pragma once
// The program's own pictures by the names window definitions use: "QXLOGO1.WMF", "CAMERA.ICO" and
// "~camera.ico" (a leading "~" marks a compiled-in resource) all name SVG files in the picture
// folders the program hands over at start-up.
#include <QIcon>
#include <QString>
#include <QStringList>
#include <string>

namespace rt {

// Where named pictures are looked for, in order ("name.svg" in each).
void setPictureFolders(QStringList folders);

// The resource path of a named picture, or an empty string when there is none.
QString artPath(const std::string& name);

// The icon of a named picture, one for every window that shows it: an icon keeps the sizes it
// was drawn at, so a window opened again does not draw its SVG pictures again. Null when none.
QIcon artIcon(const std::string& name);

} // namespace rt
