#pragma once
// The form engine: a window procedure that inserts, changes or deletes one record of its primary
// file, called with a request as a browse calls it, answering ResponseCompleted only after a
// successful write or deletion.
//
//     rt::Task<> Cat_Form() {
//         co_await forms::runForm(CatForm, {procedure::bind(LookupFormEntry, data::CAT_CATALOG)});
//     }
//
// The start, in this order: the window is made; the request taken (FormRequest, FormResponse
// cancelled, CallRequest and CallResponse cleared); the files opened in the settings' order; the
// record buffer copied into SavedRecord; for an insert into a numbered file, PrimeNewRecord; for a
// delete, "Confirm Delete" and the guarded delete without showing the window; otherwise the window
// shown at its remembered place, StatusText set and the loop run until a close request passes the
// close check. FinishForm is the procedure's exit step: files released, place stored, window
// closed, CallResponse = FormResponse.
//
// Entry controls are bound to the primary file's record buffer of the running chain, so what the
// user types is the record written; the guarded routines compare the stored record with
// SavedRecord (byte for byte, the equipment notes included), and the close check compares the
// buffer with it.
#include "app/procedure/procedure.h"
#include "app/procedure/procedure_table.h"
#include "core/dictionary/dictionary.h"
#include "core/recfile/error.h"
#include "core/recfile/record.h"
#include "toolkit/procedures/task.h"
#include "toolkit/windows/binding.h"
#include "toolkit/windows/window.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace forms {

using GuardedUpdate = rt::Task<std::int32_t> (*)(rec::Record saved);
using GuardedDelete = rt::Task<std::int32_t> (*)();

// How a numbered file numbers a new record: the last record in the order of its unique key holds
// the highest number, and the new record gets the next one.
struct Numbering {
    data::Key key;
    // Writes into `record` the number after the one `last` holds (`last` null: none on file, or
    // it could not be read: the number is 1). False, with why for the user, when the next number
    // does not fit the field.
    bool (*next)(const rec::Record* last, rec::Record& record, std::string& why);
    // The file whose records may refer to a reserved record: opened while one is removed, so
    // that a record another station gave a reference meanwhile is kept. None: no file refers.
    std::optional<data::File> referencedFrom;
};

// One attempt of PrimeNewRecord: the number after the last one in `numbering.key` is written into
// `record` (the buffer's contents the form started with), and `record` is added to `file` at once
// through the running chain's buffer and position, so that no other station can take the number
// while the user types. True when it was added: the buffer then holds it as the current record.
// Otherwise why not (another station took the number first, the file is locked, no number fits).
bool reserveNewRecord(data::File file, const Numbering& numbering, rec::Record& record,
                      rec::Error& failure);

// Removes the record a reservation added, found by the number `reserved` holds, through a
// position of its own (the buffer and current record stay as they are). False when it is gone.
bool removeReservedRecord(data::File file, const Numbering& numbering, const rec::Record& reserved);

// A record shown beside the form's own, read by the value of one of the form's fields.
struct Related {
    data::TextField from; // the form's field (KIT:CATALOG)
    data::TextField key;  // the key field of the related file (CAT:CATALOG)
    data::Key index;      // its key (CAT:CATALOGKEY)
};

// A field whose value must be on file in another file: accepted, it is looked up by key and the
// lookup procedure opens only when the value is not found; its "..." button opens it at once.
struct LookupField {
    int field;  // the entry
    int button; // its "..." button
    Related related;
    procedure::ProcedureId lookup; // called with RequestSelect
    // The typed value as the related file's key holds it (a vendor number right-aligned); null:
    // as typed.
    std::string (*asStored)(std::string_view typed) = nullptr;
};

struct FormSettings {
    std::string name; // the procedure's name, its section in BRD.INI
    const rt::WindowDef& window;
    data::File primary;
    std::vector<data::File> files; // opened in this order, released in this order
    std::optional<Numbering> numbering;
    std::string duplicateKey; // as "Duplicate Key Error" names the unique key
    GuardedUpdate update;
    GuardedDelete remove;
    int firstEntry; // gets the focus when the window opens and after a refused save
    int ok;         // the engine's OK and Cancel buttons
    int cancel;
    int status; // the display string of StatusText
    // The write of a new record: appended, or over the record PrimeNewRecord reserved. Null: the
    // primary file's own append or rewrite.
    rec::Error (*insert)(bool overReserved) = nullptr;
    std::vector<Related> related;     // re-read by RefreshForm, in this order
    std::vector<LookupField> lookups; // each field's value must be on file
    // A rename a lookup makes may carry this form's record along (an item with its category or
    // make): that change is the form's own, not another station's.
    bool carriedByLookups = false;
};

class Form;

// What a form adds to the engine's steps, as a browse and a report add to theirs.
class Extension {
public:
    virtual ~Extension() = default;
    // Once the window is shown and placed, before StatusText is set.
    virtual void shown(Form&) {}
    // The accepted event of an entry the engine has no handling for (a lookup field it has).
    virtual rt::Task<> accepted(Form&, int /*control*/) { co_return; }
    // What the user changed besides the record buffer (an item's pictures): the close check asks
    // about it as about typing.
    virtual bool changed(const Form&) const { return false; }
};

// The running form, as the hooks see it.
class Form {
public:
    Form(const FormSettings& settings, Extension* extension);
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    rt::Task<> run(std::vector<rt::Binding> bindings);

    const FormSettings& settings() const { return settings_; }
    std::int32_t request() const { return proc_.ProcRequest; }   // FormRequest
    std::int32_t response() const { return proc_.ProcResponse; } // FormResponse
    rt::Window& window() const { return *window_; }
    const rec::Record& savedRecord() const { return locals_.SavedRecord; }
    const std::string& statusText() const { return locals_.StatusText; }

    // Refuses the value of a field: says why, gives the field the focus back and cycles, so that a
    // validate-all pass stops there.
    rt::Task<> refuse(int control, std::string why);
    // Re-reads the related records and redisplays the window, keeping the focus where it was.
    void RefreshForm();

private:
    rt::Task<> body();
    rt::Task<> PrimeNewRecord();
    rt::Task<> deletePath();
    rt::Task<> handle();
    rt::Task<> accepted();
    static std::string keyValue(const LookupField& lookup);
    rt::Task<> lookupField(const LookupField& lookup);
    rt::Task<> lookupButton(const LookupField& lookup);
    rt::Task<bool> callLookup(const LookupField& lookup);
    rt::Task<> save();
    rt::Task<> saveInsert();
    rt::Task<> saveChange();
    rec::Error writeNew();
    rt::Task<> closeCheck();
    void removeReserved();

    const FormSettings& settings_;
    Extension* extension_;
    procedure::Procedure proc_;
    rt::Window* window_ = nullptr;
    // The form's own variables, under the names the system gives them.
    struct Locals {
        std::string StatusText;
        rec::Record SavedRecord;
    } locals_;
    bool reserved_ = false;     // PrimeNewRecord added the record SavedRecord numbers
    bool closeUnsaved_ = false; // "Record Update Error" was answered No
};

// Runs a form of the engine to its end.
rt::Task<> runForm(const FormSettings& settings, std::vector<rt::Binding> bindings,
                   Extension* extension = nullptr);

} // namespace forms
