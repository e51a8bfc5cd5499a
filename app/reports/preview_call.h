#pragma once
// How a report hands its preview queue to REPORTPREVIEW. Procedures take no parameters, so the
// queue travels as a call's request does: the caller points PreviewQueue at its queue and calls
// REPORTPREVIEW through the procedure table; the preview takes the pointer at once, clears it,
// and answers through CallResponse (ResponseCompleted: print the pages).
#include <string>
#include <vector>

namespace reports {

using PageQueue = std::vector<std::string>; // image files of the pages, page 1 first

extern const PageQueue* PreviewQueue;

} // namespace reports
