#pragma once
// The browse tests' fixture: a fresh catalogue folder whose files the test holds open and fills,
// browses started on chains of their own and driven through their windows, test update
// procedures that insert, change and delete through the record files, lookups called as a form
// calls them, and another station on a connection of its own.
#include "app/access/open.h"
#include "app/procedure/call.h"
#include "app/procedure/procedure_table.h"
#include "app/procedures/browses/browse_window.h"
#include "core/dictionary/dictionary.h"
#include "core/recfile/station.h"
#include "tests/support/driver.h"
#include "tests/support/other_station.h"
#include "tests/support/records.h"
#include "tests/support/work_folder.h"
#include "toolkit/windows/window.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace browse::testing {

using support::Item;
using support::OtherStation;

using support::addCategory;
using support::addMake;
using support::addVendor;

using windows::BrowseChange;
using windows::BrowseClose;
using windows::BrowseDelete;
using windows::BrowseInsert;
using windows::BrowseList;
using windows::BrowseLocator;
using windows::BrowseSelect;

// Item i of a numbered catalogue: model "M0007", category "Cat002" when three share a category.
std::string model(int i);
std::string category(int i, int perCategory);

// What the list shows, as the numbers of the items' models ("M0007" is 7) in list order.
std::vector<int> shownModels(const support::Driver& browse, int modelColumn = 2);
// Items first .. first + count - 1.
std::vector<int> span(int first, int count);

// Types `text` into the locator and confirms it, as a user does in the window they work in: the
// window activated first and its refresh on gaining the focus over before the first key.
void locate(support::Driver& browse, std::string_view text);

// What an update procedure was handed and did.
struct FormLog {
    int calls = 0;
    std::int32_t request = 0;
    rec::Record seen;        // the record buffer as the procedure found it
    bool hadCurrent = false; // the file had a current record (the highlighted one, re-read)
};

// An update procedure of one file for the tests: a window "UPDATE$FORM" with one entry per field
// (controls 1, 2, ...), OK (10) and Cancel (11). OK inserts (append), changes (rewrite) or deletes
// (remove) the record in the buffer as the request says and answers ResponseCompleted; Cancel
// answers ResponseCancelled. `beforeInsert` fills what an insert needs beyond the typed fields.
inline constexpr int FormOk = 10;
inline constexpr int FormCancel = 11;
rt::Task<> updateForm(data::File file, std::vector<data::TextField> fields, FormLog& log,
                      std::function<void()> beforeInsert = {});

// A lookup called as the equipment form calls one: the value put into the key field of this
// chain's buffer, CallRequest = RequestSelect, the call, and what came back.
struct LookupResult {
    bool done = false;
    std::int32_t response = 0;
    rec::Record record; // the looked-up file's buffer on return
};
rt::Task<> callLookup(procedure::ProcedureId lookup, data::TextField key, std::string value,
                      LookupResult& result);
// The category lookup called so with nothing primed, on a chain of its own: its window, active
// and settled (nullptr and a failure when it does not open).
rt::Window* openCategoryLookup(LookupResult& result);

class BrowseTest : public support::InWorkFolder {
protected:
    void SetUp() override;
    void TearDown() override;

    // Records written on this station before the browse opens (categories, makes and vendors with
    // support::addCategory and the like); each returns its record number.
    std::int64_t addItem(const Item& item);
    // Items 0 .. count - 1, `perCategory` to a category.
    void addItems(int count, int perCategory = 3, const std::string& vendor = "");

    // Starts the procedure on a chain of its own and waits for its window `definition` to show
    // its first page; nullptr (and a failure) when it does not.
    rt::Window* start(rt::ProcedureEntry procedure, std::string_view definition);
    // Closes every browse window still open and waits for the chains to end.
    void closeAll();
    // The user works in another window for a moment and comes back to this one.
    void comeBack(rt::Window& window);

    // Rows the list of a browse window shows when it opens at its defined size.
    static int pageSizeOf(const rt::WindowDef& def);

private:
    data::HeldFiles held_;
    std::unique_ptr<rt::Window> elsewhere_;
};

} // namespace browse::testing
