#pragma once
// A window's place between runs: one INI section per procedure with the keys "XPosit", "YPosit",
// "Width", "Height" (dialog units) and "Maximize" ("Yes"/"No").
#include "runtime/ui/window.h"

#include <string>

namespace frame {

void RestoreWindowPlace(rt::Window& window, const std::string& file, const std::string& section);
void StoreWindowPlace(rt::Window& window, const std::string& file, const std::string& section);

} // namespace frame
