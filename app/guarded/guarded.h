#pragma once
// Guarded changes and deletions of records, one routine per file. Each works on its file's record
// buffer and current record (the running chain's, File::here()): for an update the buffer holds
// the edited values, for a delete the record to delete. Each runs inside one transaction over the
// file and, for a category, make or vendor, the equipment file, with lock wait 2 seconds; an
// equipment change that gives the item another category, make or vendor also holds those files,
// and is refused when the new one is not on file (RestrictEquipmentParents).
//
// The record is found again in the file by the key position of the file's current record at the
// call (the record number in it). An update is written only while the stored record still equals,
// byte for byte (the equipment notes included), the copy the caller read it as. A new category or
// make name is carried to every equipment record of the old one; a vendor number change, and the
// deletion of a category, make or vendor, are refused while equipment refers to it. A deletion is
// not compared: a record another station changed can still be deleted, but one that is gone fails
// without removing anything.
//
// Result: 0 success (committed); 1 failure, after one standard message, with nothing of the call
// left in the files. The message is shown once the transaction has ended, so that no lock is held
// while the user reads it and no other procedure chain's writes fall into the transaction. After a
// conflict the buffer holds the stored record; after any other failure the edited values (with
// the old vendor number put back when its change was refused). The use count of KitEqu is back to
// its value on every path.
//
// The relation scans read and rewrite the equipment file through the running chain's scan buffer
// and position (KitEqu.scan()), so that an equipment record a form further up the call chain is
// editing, and its current position (KitEqu.here()), stay exactly as they were.
#include "app/access/messages.h"
#include "core/chains/chain.h"
#include "core/dictionary/dictionary.h"
#include "core/recfile/error.h"
#include "core/recfile/record.h"
#include "toolkit/procedures/task.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace data {

// `saved`: the record as the caller read it before the user edited it (for equipment with its
// notes).
rt::Task<std::int32_t> GuardedUpdate_KitCat(rec::Record saved);
rt::Task<std::int32_t> GuardedUpdate_KitMod(rec::Record saved);
rt::Task<std::int32_t> GuardedUpdate_KitVen(rec::Record saved);
rt::Task<std::int32_t> GuardedUpdate_KitEqu(rec::Record saved);

rt::Task<std::int32_t> GuardedDelete_KitCat();
rt::Task<std::int32_t> GuardedDelete_KitMod();
rt::Task<std::int32_t> GuardedDelete_KitVen();
rt::Task<std::int32_t> GuardedDelete_KitEqu();

// The child steps run inside a guarded routine's transaction and show nothing themselves: on
// failure (1) `failure` holds the message the routine shows once the transaction has ended.
struct StepFailure {
    StandardMessage message = StandardMessage::UpdateOperationError;
    std::string p1;
    rec::Error error; // the error of the moment the step failed; ok() for a refusal
};

// Every equipment record of the old value gets the new value from the parent's buffer, whether it
// sorts before or after the old one. A failed read or rewrite fails the step ("KitEqu").
std::int32_t CascadeCategory(std::string_view oldCategory, StepFailure& failure);
std::int32_t CascadeMake(std::string_view oldMake, StepFailure& failure);
// Refused while an equipment record has the old vendor number.
std::int32_t RestrictVendorChange(std::string_view oldVendorId, StepFailure& failure);
// Refused while an equipment record has the parent's value.
std::int32_t RestrictCategoryDelete(std::string_view category, StepFailure& failure);
std::int32_t RestrictMakeDelete(std::string_view make, StepFailure& failure);
std::int32_t RestrictVendorDelete(std::string_view vendorId, StepFailure& failure);

// An equipment record refers to a category, make and vendor on file: refused (with "Update
// Operation Error" naming the parent's file) when one of them is not, an empty value included
// unless an empty record of that file exists. It reads the parents through their scan buffers.
// GuardedUpdate_KitEqu runs it inside its transaction, which then holds the parent files too, when
// the edited record's category, make or vendor differs from the saved copy's: no rename or
// deletion of a parent by another station can come between the check and the write.
std::int32_t RestrictEquipmentParents(const rec::Record& item, StepFailure& failure);

// The insert write of an equipment form: the record in the buffer appended, or rewritten over the
// record reserved for it (the current record), inside one transaction over KitEqu and its parent
// files, and only while its category, make and vendor are on file (RestrictEquipmentParents). The
// four files must be open (the form holds them). Shows nothing: the form reports a failed insert
// itself. ok() on success, otherwise why it failed.
rec::Error SaveNewEquipment(bool overReserved);

// An equipment record a form is editing, by its record number, with the copy the form read it as.
// While the watch stands, a rename of a category or make that the watching procedure chain itself
// commits (through a lookup the form called, and the form that lookup called) is carried into the
// copy as into the stored record: the guarded update then does not take it for another station's
// change. The record being edited, in the buffer, is left as it is.
class CascadeWatch {
public:
    CascadeWatch(std::int64_t recordNumber, rec::Record& saved);
    ~CascadeWatch();
    CascadeWatch(const CascadeWatch&) = delete;
    CascadeWatch& operator=(const CascadeWatch&) = delete;

    std::int64_t recordNumber() const { return recordNumber_; }
    rt::ChainId chain() const { return chain_; }
    rec::Record& saved() const { return saved_; }

private:
    std::int64_t recordNumber_;
    rec::Record& saved_;
    rt::ChainId chain_;
};

// Whether two values of a linking field are the same value as the keys compare them: letter case
// folded, trailing blanks ignored.
bool sameLinkValue(std::string_view a, std::string_view b);

} // namespace data
