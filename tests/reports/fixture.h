#pragma once
// The report tests' fixture: a fresh catalogue folder, Print Setup set to a PDF file, the print
// dialog answered (print, all pages) and the save dialog with a file of the folder, the progress
// window's displays recorded, and report procedures run on a chain of their own as the frame
// starts them.
#include "app/procedure/call.h"
#include "app/procedure/procedure_table.h"
#include "core/dictionary/dictionary.h"
#include "tests/support/pdf_reader.h"
#include "tests/support/work_folder.h"
#include "toolkit/windows/file_dialog.h"
#include "toolkit/windows/print_dialog.h"
#include "toolkit/windows/window.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace reports::testing {

// What every report asks before it runs.
inline constexpr const char* Question = "Do you wish to PREVIEW this Report?";

struct Item {
    std::string category, make, vendor, total;
    std::string description; // empty: "Item <n>"
    std::string serial, notes;
};

struct VendorRecord {
    std::string id, name, fax, email;
};

class ReportsTest : public support::InWorkFolder {
protected:
    void SetUp() override;
    void TearDown() override;

    // Records written before any procedure runs; the files are closed again afterwards.
    void addItems(const std::vector<Item>& items);
    void addVendors(const std::vector<VendorRecord>& vendors);
    void addPersonalData();

    // Runs the procedure on a chain of its own and waits until it has ended; `prepare` runs on
    // that chain first (the buffers are the chain's). The CallResponse it left.
    std::int32_t run(rt::ProcedureEntry procedure, std::function<void()> prepare = {});
    std::int32_t run(procedure::ProcedureId id, std::function<void()> prepare = {});

    // What the last run wrote to the PDF file the save dialog was answered with.
    support::PdfDocument printed() const;
    QString pdfPath() const;
    bool printedAnything() const;

    // The percentage texts the progress window showed, in order, and whether a progress window
    // was displayed at all.
    std::vector<std::string> percentages;
    std::vector<int> barWidths;
    bool progressShown = false;
    std::vector<rt::SaveFileRequest> saveDialogs;
    std::string saveAnswer; // the path the save dialog answers; empty: the user cancels
    // The print dialogs asked, and how they are answered: print or cancel, and the pages the
    // dialog names ("2-3", "1,3-5"; empty: all).
    std::vector<rt::PrintRequest> printDialogs;
    bool printAnswer = true;
    QString printPages;
    // Called on every display of the progress window.
    std::function<void(rt::Window&)> onProgress;
};

// Every word of the document's pages, line by line, page by page.
QString allText(const support::PdfDocument& doc);
// How often `word` stands on the document's pages.
int countOf(const support::PdfDocument& doc, const QString& word);
// The amounts printed after `label` ("Category Total:"), in the order they stand.
std::vector<std::string> amountsAfter(const support::PdfDocument& doc, const QString& label);

} // namespace reports::testing
