/*
 * Makes the reports' progress window from the shared one.
 */
#include "app/procedures/windows/report_windows.h"

namespace windows {

const rt::WindowDef REPORT_PROGRESSWINDOW = progressWindow("REPORT$PROGRESSWINDOW", "Progress...");

} // namespace windows
