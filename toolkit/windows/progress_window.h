#pragma once
// The progress window of a long run (Rebuild Files, a printed report): a line of text, a bar, the
// percentage done and Cancel; each user gives it its own name and title.
#include "toolkit/windows/window_def.h"

#include <string>

namespace rt {

// Controls of the progress window.
enum ProgressControl : int {
    ProgressMessage = 1, // the line above the bar
    ProgressBar = 2,     // its width is the percentage done
    ProgressPercent = 3, // "50% Completed"
    ProgressCancel = 4,
};

WindowDef progressWindow(std::string name, std::string title);

} // namespace rt
