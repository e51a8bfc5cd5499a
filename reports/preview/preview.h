#pragma once
// The report preview (reports/engine/preview_call.h says how a report hands it its pages).
#include "runtime/ui/task.h"

namespace reports {

rt::Task<> REPORTPREVIEW();

} // namespace reports
