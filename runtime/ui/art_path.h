#pragma once
// The program's own pictures by the names window definitions use: "QXLOGO1.WMF", "CAMERA.ICO" and
// "~camera.ico" (a leading "~" marks a compiled-in resource) all name SVG files of the art library.
#include <QString>
#include <string>

namespace rt {

// The resource path of a named picture, or an empty string when there is none.
QString artPath(const std::string& name);

} // namespace rt
