#pragma once
// How a report hands its pages to REPORTPREVIEW. Procedures take no parameters, so the pages
// travel as a call's request does: the caller points PreviewQueue at them and calls REPORTPREVIEW
// through the procedure table; the preview takes the pointer at once, clears it, and answers
// through CallResponse (ResponseCompleted: print the pages).
//
// The preview may open while the run is still laying out pages: it shows the first at once and
// calls more() on every tick of its timer until the pages are finished, the count growing.
#include "toolkit/report/report_pages.h"

#include <functional>
#include <memory>

namespace reports {

struct PageQueue {
    std::shared_ptr<const rt::ReportPages> pages; // page 1 first
    // One tick's work of the run: more pages laid out. False when the run stopped before its
    // pages were finished (an error, or a damaged file): the preview then closes, printing
    // nothing. Empty once the pages are finished.
    std::function<bool()> more;
    int count() const { return pages ? pages->count() : 0; }
    bool finished() const { return !pages || pages->finished(); }
};

extern const PageQueue* PreviewQueue;

} // namespace reports
