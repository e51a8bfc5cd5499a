#pragma once
// A window's place between runs: one INI section per procedure with the keys "XPosit", "YPosit",
// "Width", "Height" (dialog units) and "Maximize" ("Yes"/"No").
#include "toolkit/windows/window.h"

#include <string>

namespace procedure {

void RestoreWindowPlace(rt::Window& window, const std::string& file, const std::string& section);
void StoreWindowPlace(rt::Window& window, const std::string& file, const std::string& section);
// Moves, and shrinks when resizable, a window that keeps no place so that it can be reached whole.
void KeepWindowInReach(rt::Window& window);

} // namespace procedure
