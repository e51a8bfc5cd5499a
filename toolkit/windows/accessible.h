#pragma once
// Inside the runtime: what assistive technology reads of the windows. Every input control is
// named by the prompt before it on its row (or by its definition's name), top-level windows read
// as frames or dialogs, MDI children as windows shown while they are on the screen, and a drop
// list by its name with its value apart.
#include "toolkit/windows/control.h"

#include <QString>
#include <memory>
#include <vector>

namespace rt::accessible {

// Installs the program's accessible interfaces, once.
void install();

// Names the input controls of one window, as its definition places them.
void nameControls(const std::vector<std::unique_ptr<Control>>& controls);

// The name a prompt's text gives its control: "&Vendor #:" names "Vendor #".
QString spokenName(const std::string& prompt);

} // namespace rt::accessible
