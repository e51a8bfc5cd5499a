#pragma once
// The report preview (app/reports/preview_call.h says how a report hands it its pages).
#include "toolkit/procedures/task.h"

namespace reports {

rt::Task<> REPORTPREVIEW();

} // namespace reports
