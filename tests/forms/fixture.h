#pragma once
// The form tests' fixture: a small catalogue written by another station, the forms wired as the
// program wires them, forms called with a request on a procedure chain of their own as a browse
// calls them, test lookups standing in for the browses, and what another station reads.
#include "app/procedure/call.h"
#include "app/procedure/procedure_table.h"
#include "app/procedures/forms/equip_form.h"
#include "app/procedures/forms/equip_view.h"
#include "app/procedures/forms/lookup_forms.h"
#include "app/procedures/forms/pers_form.h"
#include "app/procedures/forms/vend_form.h"
#include "core/dictionary/dictionary.h"
#include "tests/support/driver.h"
#include "tests/support/message_boxes.h"
#include "tests/support/run.h"
#include "tests/support/wired.h"
#include "tests/support/work_folder.h"
#include "toolkit/windows/window.h"

#include <cstdint>
#include <functional>
#include <gmock/gmock.h>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace forms::testing {

using namespace data;
using namespace windows;
using procedure::ProcedureId;
using procedure::RequestChange;
using procedure::RequestDelete;
using procedure::RequestInsert;
using procedure::ResponseCancelled;
using procedure::ResponseCompleted;
using support::Driver;
using ::testing::Eq;

// The forms' window definitions, as the tests look for them.
constexpr const char* CatWindow = "CAT_FORM$FORMWINDOW";
constexpr const char* EquipWindow = "EQUIP_FORM$FORMWINDOW";
constexpr const char* PersWindow = "PERS_FORM$WINDOW";
constexpr const char* VendWindow = "VEND_FORM$FORMWINDOW";
constexpr const char* ViewWindow = "EQUIP_VIEW$FORMWINDOW";

// Every record of a file by record number, with its notes, as a station of its own reads it.
using Snapshot = std::map<std::int64_t, rec::Record>;
Snapshot stored(data::File file);

// Another station's change of one field of one record (a text field by name, "notes", or
// "delete" to delete it); fails the test when it cannot be made.
void changeAsAnotherStation(data::File file, std::int64_t recordNumber, const std::string& field,
                            const std::string& value);

// A procedure called as a browse calls it: on a procedure chain of its own, CallRequest set and the
// record buffers prepared there first; CallResponse and the primary file's buffer kept after.
struct Call {
    bool done = false;
    std::int32_t response = -1;
    rec::Record buffer; // the primary file's buffer on the caller's chain after the return
    rt::ChainId chain = 0;
};
std::shared_ptr<Call> callForm(procedure::ProcedureId form, std::int32_t request,
                               data::File primary, std::function<void()> prepare = {});
// Waits for the call to return; false (a test failure) when it does not.
bool returned(const std::shared_ptr<Call>& call);

// A stand-in for a lookup browse: a window with an entry on the lookup file's key field and
// buttons. Select reads the record whose key the entry holds and completes; Close cancels; Change
// and Insert call the update form with that record, as the browse's buttons do.
struct TestLookup {
    std::string name;    // "Cat_Lup"
    data::File file;     // KitCat
    data::TextField key; // CAT:CATALOG
    procedure::ProcedureId update;
    // What each call saw when it started.
    int calls = 0;
    std::int32_t request = -1;
    std::string primed; // the key field's value at entry
};
enum TestLookupControl : int {
    LookupKeyEntry = 1,
    LookupSelect = 2,
    LookupClose = 3,
    LookupChange = 4,
    LookupInsert = 5,
};
inline constexpr const char* TestLookupWindow = "TEST_LOOKUP$WINDOW";
rt::ProcedureEntry lookupProcedure(TestLookup& lookup);

class FormTest : public support::InWorkFolder {
protected:
    void SetUp() override;
    void TearDown() override;

    // Categories Flash, Lens, Tripod; makes Canon, Nikon, Zeiss; vendors 1 Camera Shop, 2 Photo
    // Depot, 3 Unused Supplies; items 1 to 4 (record numbers and KIT:RECORDNO alike):
    // Lens/Nikon/1, Lens/Canon/2, Flash/Canon/1, Flash/Nikon/2, each with notes.
    void addCatalogue();

    // The open window of that definition, waited for; its driver.
    rt::Window& window(const char* definition);
    // Lets the window's procedure handle what was sent to it: until it waits for its next event
    // again, has called another procedure (a lookup) or has closed (and may be gone).
    void settle(const rt::Window& window);
    void settle(const support::WindowWatch& watch);
    // Types into an entry and lets the form take it; presses a button and lets the form handle it.
    void type(support::Driver& form, int control, std::string_view text);
    void press(support::Driver& form, int control);
    // Presses a button as assistive technology does, by its accessible press action: the focus
    // stays where it is.
    static void pressAccessibly(const rt::Window& window, int control);
    // Whether the control has the window's focus (what has it once the window is active again).
    static bool focusedOn(const rt::Window& window, int control);
    // Reads the chain's buffer of a file as the window's chain (forms bind to their own).
    rec::Record bufferOf(const rt::Window& window, data::File file);

    support::MessageBoxes boxes;
    // How often each window, and the windows of each definition, were displayed.
    std::map<const rt::Window*, int> displays;
    std::map<std::string, int> displayed;
    TestLookup catLup{"Cat_Lup", data::KitCat, data::CAT_CATALOG, procedure::ProcedureId::Cat_Form};
    TestLookup makeLup{"Make_Lup", data::KitMod, data::MOD_MAKE, procedure::ProcedureId::Make_Form};
    TestLookup vendBrw{"Vend_Brw", data::KitVen, data::VEN_VENDORID,
                       procedure::ProcedureId::Vend_Form};

    // Wires the three test lookups in the real ones' places for the life of the test.
    void wireTestLookups();

private:
    std::vector<std::unique_ptr<support::Wired>> wired_;
};

} // namespace forms::testing
