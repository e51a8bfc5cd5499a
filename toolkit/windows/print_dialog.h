#pragma once
// Asking the user how to print, as the desktop's own print dialog does: which printer (or a PDF
// file), which pages, how many copies. Like the save dialog it is modal to the procedure chain
// that asks: that chain's windows are inert until it is answered, other chains' keep running.
#include "toolkit/procedures/task.h"

#include <functional>
#include <string>
#include <utility>

class QPrinter;

namespace rt {

// Not an aggregate, for the same g++ 12 reason as MessageDef.
struct PrintRequest {
    PrintRequest() = default;
    PrintRequest(std::string document, std::string suggestedPdf, int pages)
        : document(std::move(document)), suggestedPdf(std::move(suggestedPdf)), pages(pages) {}
    std::string document;     // what is printed, in the dialog's title
    std::string suggestedPdf; // the file a PDF is written to unless the user names another
    int pages = 0;            // the pages there are; 0 while not known
};

// Shows the dialog over `printer`, which it opens with and which holds the answer: the printer
// or PDF file chosen, the copies, and the pages: printRange() PageRange with pageRanges() (a
// range "2-4" or a list "1,3-5", for a printer and a PDF file alike), AllPages for all. True
// when the user chose to print.
Task<bool> askPrint(QPrinter& printer, PrintRequest request);

// Test seam: while set, every print dialog is answered by this function instead of a person,
// which sets `printer` as the user would and says whether to print. The PDF file is then left
// unnamed unless it names one. An empty function removes the seam.
using PrintAnswerer = std::function<bool(QPrinter& printer, const PrintRequest&)>;
void setPrintAnswerer(PrintAnswerer answerer);

} // namespace rt
