#pragma once
// The guarded tests' fixture: a fresh catalogue folder, the files a form holds open, message
// boxes answered OK and recorded, and what another station reads from the files.
#include "core/dictionary/dictionary.h"
#include "tests/support/records.h"
#include "tests/support/run.h"
#include "tests/support/work_folder.h"
#include "toolkit/procedures/task.h"
#include "toolkit/windows/message.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace rt {
// A message as a failing expectation shows it.
inline void PrintTo(const MessageDef& m, std::ostream* out) {
    *out << "\"" << m.caption << ": " << m.text << "\"";
}
} // namespace rt

namespace data::testing {

using support::addCategory;
using support::addMake;
using support::addVendor;

// Every record of a file by record number, with its notes.
using Snapshot = std::map<std::int64_t, rec::Record>;

struct Item {
    std::string category, make, vendor, model, notes;
};

// A form's save of a category, make or vendor: the record read by the value of its unique field,
// that field typed over (a change) or nothing typed (a delete).
struct Save {
    const char* what;
    TextField key;
    std::string value;
    std::optional<std::string> typed; // none: delete
    std::int32_t result;              // what the routine must return
    bool stale = false; // the form's copy differs from what was stored: a change conflicts
};

// An exclamation box with OK, as every message of the guarded routines is shown.
rt::MessageDef box(std::string caption, std::string text);

class GuardedTest : public support::InWorkFolder {
public:
    // Items of the catalogue's Lens category and Nikon make, whatever their letter case.
    static constexpr int LensItems = 30;
    static constexpr int NikonItems = 45;

protected:
    void SetUp() override;
    void TearDown() override;

    // Records added on this station outside any guarded routine (categories, makes and vendors
    // with support::addCategory and the like); each returns its record number.
    std::int64_t addItem(const Item& item); // KIT:RECORDNO one more than the items before

    // Categories Flash, Filter, Lens, Tripod (unused); makes Canon, Nikon, Zeiss (unused);
    // vendors 1, 2, 3 (unused); 90 items: every third one a Lens (a ninth written "LENS"), the
    // others Flash or Filter; Nikon or Canon alternately (a tenth written "nikon"); vendor 1 or 2;
    // notes on each, every fourth one all 400 characters.
    void addCatalogue();

    // Reads the record with this unique value into its file's buffer, as a form does, and returns
    // the copy the form keeps.
    rec::Record readAsForm(TextField field, const std::string& value);
    rec::Record readItemAsForm(std::int64_t recordNumber);

    // Calls a guarded routine as a form does; the use count and open state of KitEqu must be back
    // to what they were.
    std::int32_t call(rt::Task<std::int32_t> routine);
    // The save through the file's guarded routine, called as above.
    std::int32_t save(const Save& s);

    // What a station of its own reads from the file now.
    static Snapshot stored(File file);

    std::vector<rt::MessageDef> shown;
    bool outerTransaction = false; // a test's own transaction is open around the call
};

} // namespace data::testing
