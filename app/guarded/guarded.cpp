#include "app/guarded/guarded.h"

#include "app/access/open.h"
#include "app/guarded/pictures.h"
#include "core/values/text.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace data {
namespace {

using enum StandardMessage;

constexpr int LockWait = 2;
constexpr std::string_view EquipmentLabel = "KitEqu";
constexpr std::string_view ChangedOrDeleted = "Record Changed/Deleted by Another Station";
constexpr std::string_view ChangedByAnother = "Record Changed by Another Station";

// A parent of the equipment: its linking field, and the equipment field and key that refer to it.
struct Relation {
    File parent;
    TextField parentField;
    Key parentKey;
    TextField equipmentField;
    Key equipmentKey;
    std::string_view noun; // what the parent is, for the user
};

constexpr Relation CategoryLink{KitCat,      CAT_CATALOG,   CAT_CATALOGKEY,
                                KIT_CATALOG, KIT_EQUCATKEY, "category"};
constexpr Relation MakeLink{KitMod, MOD_MAKE, MOD_MAKEKEY, KIT_MAKE, KIT_EQUMAKEKEY, "make"};
constexpr Relation VendorLink{KitVen,       VEN_VENDORID,    VEN_VENDORIDKEY,
                              KIT_VENDORID, KIT_VENDORIDKEY, "vendor number"};

// What an equipment record refers to, in the order RefreshForm reads them.
constexpr Relation EquipmentParents[] = {MakeLink, CategoryLink, VendorLink};

using ChildStep = std::int32_t (*)(std::string_view, StepFailure&);

// What the guarded routines of one file do beyond the common steps.
struct Guard {
    File file;
    const Relation* relation; // null for the equipment file itself
    ChildStep onUpdate;       // null: none
    ChildStep onDelete;
    bool resetLinkOnRefusal; // a refused vendor number change puts the old number back
    bool checksParents;      // equipment: a changed category, make or vendor must be on file
};

std::int32_t fail(StepFailure& failure, StandardMessage message, std::string_view p1,
                  rec::Error error) {
    failure = StepFailure{message, std::string(p1), std::move(error)};
    return 1;
}
std::int32_t fail(StepFailure& failure, StandardMessage message, std::string_view p1) {
    return fail(failure, message, p1, lastError());
}

// Reads the equipment records of one value of a relation through the running chain's scan
// buffer and position, with a read-ahead of its own.
class EquipmentScan {
public:
    enum class Read { Match, Passed, Failed };

    EquipmentScan(const Relation& link, std::size_t readAhead)
        : link_(link), view_(KitEqu.scan()), readAhead_(view_.cursor().readAhead()) {
        view_.cursor().setReadAhead(readAhead);
    }
    ~EquipmentScan() { view_.cursor().setReadAhead(readAhead_); }
    EquipmentScan(const EquipmentScan&) = delete;
    EquipmentScan& operator=(const EquipmentScan&) = delete;

    // The first record of the value in the relation's key.
    Read first(std::string_view value) {
        view_.clear();
        if (auto set = link_.equipmentField.set(view_.record(), value); !set)
            return failed(rec::makeError(rec::ErrorKind::Other, set.message));
        if (!view_.setAtValue(link_.equipmentKey.index()))
            return failed(lastError());
        return next(value);
    }
    // The record after the current one; Passed at the first of another value or the end.
    Read next(std::string_view value) {
        if (!view_.next(false))
            return lastError().kind == rec::ErrorKind::EndOfFile ? Read::Passed
                                                                 : failed(lastError());
        return sameLinkValue(link_.equipmentField.get(view_.record()), value) ? Read::Match
                                                                              : Read::Passed;
    }
    std::int64_t recordNumber() const { return view_.recordNumber(); }

    // The record with that number, read with its notes, rewritten with the relation's field set
    // to the value.
    bool rewrite(std::int64_t recordNumber, std::string_view value) {
        if (!view_.getByNumber(recordNumber)) {
            failed(lastError());
            return false;
        }
        if (auto set = link_.equipmentField.set(view_.record(), value); !set) {
            failed(rec::makeError(rec::ErrorKind::Other, set.message));
            return false;
        }
        if (view_.rewrite())
            return true;
        failed(lastError());
        return false;
    }
    const rec::Error& error() const { return error_; }

private:
    Read failed(rec::Error error) {
        error_ = std::move(error);
        return Read::Failed;
    }

    const Relation& link_;
    View view_;
    std::size_t readAhead_;
    rec::Error error_;
};

// Rows per read while the records of the old value are listed.
constexpr std::size_t ListingReadAhead = 256;

std::vector<CascadeWatch*>& watches() {
    static std::vector<CascadeWatch*> all;
    return all;
}

// What the cascades of the running guarded update carried, told to the watches once committed.
struct Carried {
    const Relation* link;
    std::string from, to;
    std::vector<std::int64_t> records;
};
std::vector<Carried> carried;

void tellWatches() {
    for (const Carried& c : carried)
        for (CascadeWatch* watch : watches())
            if (watch->chain() == rt::currentChain() &&
                std::find(c.records.begin(), c.records.end(), watch->recordNumber()) !=
                    c.records.end() &&
                sameLinkValue(c.link->equipmentField.get(watch->saved()), c.from))
                (void)c.link->equipmentField.set(watch->saved(), c.to);
    carried.clear();
}

// Where the storage can, every record of the old value is set in one statement: the transaction
// holds the equipment file as it does for the records one by one.
std::int32_t cascadeAtOnce(const Relation& link, std::string_view oldValue,
                           const std::string& newValue, StepFailure& failure) {
    rec::Record values(KitEqu.decl()); // both values as the field holds them
    for (std::string_view value : {oldValue, std::string_view(newValue)})
        if (auto set = link.equipmentField.set(values, value); !set)
            return fail(failure, UpdateOperationError, EquipmentLabel,
                        rec::makeError(rec::ErrorKind::Other, set.message));
    std::vector<std::int64_t> numbers;
    const std::string to = link.equipmentField.get(values);
    (void)link.equipmentField.set(values, oldValue);
    if (!station().setWhere(KitEqu.decl(), link.equipmentKey.index(),
                            link.equipmentField.get(values),
                            static_cast<std::size_t>(link.equipmentField.index()), to, numbers))
        return fail(failure, UpdateOperationError, EquipmentLabel, lastError());
    carried.push_back({&link, std::string(oldValue), newValue, std::move(numbers)});
    return 0;
}

std::int32_t cascade(const Relation& link, std::string_view oldValue, StepFailure& failure) {
    using Read = EquipmentScan::Read;
    const std::string newValue = link.parentField.get();
    if (station().setsWhere())
        return cascadeAtOnce(link, oldValue, newValue, failure);
    // The records of the old value are listed before any is rewritten: a rewritten record moves
    // within the key (or stays among them, when only the letter case changes), so reading on from
    // it would miss records or meet them again.
    EquipmentScan scan(link, ListingReadAhead);
    std::vector<std::int64_t> numbers;
    Read read = scan.first(oldValue);
    for (; read == Read::Match; read = scan.next(oldValue))
        numbers.push_back(scan.recordNumber());
    if (read == Read::Failed)
        return fail(failure, UpdateOperationError, EquipmentLabel, scan.error());
    for (std::int64_t number : numbers)
        if (!scan.rewrite(number, newValue))
            return fail(failure, UpdateOperationError, EquipmentLabel, scan.error());
    carried.push_back({&link, std::string(oldValue), newValue, std::move(numbers)});
    return 0;
}

// Refused when an equipment record has the value. A read that fails fails the step too: it must
// never pass for "no equipment refers to it".
std::int32_t refuseWhileReferenced(const Relation& link, std::string_view value,
                                   StandardMessage refusal, StandardMessage readError,
                                   std::string_view readErrorP1, StepFailure& failure) {
    EquipmentScan scan(link, 1);
    switch (scan.first(value)) {
    case EquipmentScan::Read::Passed:
        return 0;
    case EquipmentScan::Read::Match:
        return fail(failure, refusal, EquipmentLabel, rec::Error{});
    case EquipmentScan::Read::Failed:
        break;
    }
    return fail(failure, readError, readErrorP1, scan.error());
}

std::int32_t restrictDelete(const Relation& link, std::string_view value, StepFailure& failure) {
    return refuseWhileReferenced(link, value, ReferentialIntegrityDeleteError, DeleteOperationError,
                                 link.parent.label(), failure);
}

constexpr Guard CategoryGuard{KitCat, &CategoryLink, CascadeCategory, RestrictCategoryDelete,
                              false,  false};
constexpr Guard MakeGuard{KitMod, &MakeLink, CascadeMake, RestrictMakeDelete, false, false};
constexpr Guard VendorGuard{KitVen, &VendorLink, RestrictVendorChange, RestrictVendorDelete,
                            true,   false};
constexpr Guard EquipmentGuard{KitEqu, nullptr, nullptr, nullptr, false, true};

// A parent not on file, as the messages quote the error.
rec::Error missingParent(const Relation& link, std::string_view value) {
    rec::Error error = rec::makeError(rec::ErrorKind::NoRecord);
    const std::string shown(
        rt::clip(value.substr(std::min(value.find_first_not_of(' '), value.size()))));
    error.text = shown.empty() ? "No " + std::string(link.noun) + " is given"
                               : "The " + std::string(link.noun) + " " + shown + " is not on file";
    return error;
}

// Whether an equipment record's category, make or vendor differs from the saved copy's.
bool parentsChanged(const rec::Record& saved, const rec::Record& edited) {
    return std::any_of(std::begin(EquipmentParents), std::end(EquipmentParents),
                       [&](const Relation& link) {
                           return link.equipmentField.get(saved) != link.equipmentField.get(edited);
                       });
}

bool beginEquipment(bool withParents, bool withPictures);

// The transaction of one guarded routine, rolled back unless committed. An equipment record's
// pictures are written or removed in its transaction.
class Transaction {
public:
    explicit Transaction(const Guard& guard, bool withParents = false, bool withPictures = false)
        : open_(guard.relation ? beginTransaction({guard.file, KitEqu}, LockWait)
                               : beginEquipment(withParents, withPictures)) {}
    ~Transaction() { rollback(); }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool begun() const { return open_; }
    void rollback() {
        if (std::exchange(open_, false))
            rollbackTransaction();
    }
    bool commit() {
        open_ = false;
        return commitTransaction(); // a commit that fails has undone the transaction
    }

private:
    bool open_;
};

bool beginEquipment(bool withParents, bool withPictures) {
    if (withParents)
        return withPictures ? beginTransaction({KitEqu, KitCat, KitMod, KitVen, KitPic}, LockWait)
                            : beginTransaction({KitEqu, KitCat, KitMod, KitVen}, LockWait);
    return withPictures ? beginTransaction({KitEqu, KitPic}, LockWait)
                        : beginTransaction({KitEqu}, LockWait);
}

// The stored record against the copy the caller read: the bytes, and the notes where the file
// has them, all of their characters.
bool sameAsSaved(File file, const rec::Record& stored, const rec::Record& saved) {
    return stored.bytes == saved.bytes && (!file.layout().memo || stored.memo == saved.memo);
}

bool linkChanged(const Relation& link, const rec::Record& saved, const rec::Record& edited) {
    const rec::FieldDecl& f = link.parentField.decl();
    if (saved.bytes.size() < f.offset + f.size || edited.bytes.size() < f.offset + f.size)
        return true;
    const auto at = static_cast<std::ptrdiff_t>(f.offset);
    const auto end = static_cast<std::ptrdiff_t>(f.offset + f.size);
    return !std::equal(saved.bytes.begin() + at, saved.bytes.begin() + end,
                       edited.bytes.begin() + at);
}

void putLinkBack(const Relation& link, const rec::Record& saved, rec::Record& buffer) {
    const rec::FieldDecl& f = link.parentField.decl();
    if (saved.bytes.size() < f.offset + f.size || buffer.bytes.size() < f.offset + f.size)
        return;
    const auto at = static_cast<std::ptrdiff_t>(f.offset);
    std::copy_n(saved.bytes.begin() + at, f.size, buffer.bytes.begin() + at);
}

// The steps of a guarded update from the transaction's start to its end.
std::int32_t updateInTransaction(const Guard& guard, const rec::Record& saved,
                                 const rec::Record& edited, const std::string& position,
                                 StepFailure& failure) {
    const View here = guard.file.here();
    const std::string_view label = guard.file.label();
    const bool withParents = guard.checksParents && parentsChanged(saved, edited);
    PictureEdits* pictures = guard.file == KitEqu ? PictureEdits::running() : nullptr;
    carried.clear();
    Transaction transaction(guard, withParents, pictures != nullptr);
    if (!transaction.begun()) {
        // The probable cause is the file another station held, which may be another than ours.
        const std::string locked = lastError().lockedFile;
        return fail(failure, UpdateOperationError, locked.empty() ? std::string(label) : locked);
    }
    if (!here.reget(position)) {
        fail(failure, UpdateOperationError, ChangedOrDeleted);
        here.record() = edited;
        return 1;
    }
    if (!sameAsSaved(guard.file, here.record(), saved)) {
        fail(failure, UpdateOperationError, ChangedByAnother);
        transaction.rollback();
        here.reget(position); // the buffer shows what is stored now, not the user's edits
        return 1;
    }
    if (pictures && WritePictureEdits(KIT_RECORDNO.get(saved), *pictures, failure) != 0) {
        transaction.rollback();
        if (failure.error.ok())
            here.reget(position); // a conflict: the buffer shows what is stored now
        else
            here.record() = edited;
        return 1;
    }
    here.record() = edited;
    if (withParents && RestrictEquipmentParents(edited, failure) != 0)
        return 1;
    if (guard.onUpdate && linkChanged(*guard.relation, saved, edited) &&
        guard.onUpdate(guard.relation->parentField.get(saved), failure) != 0) {
        transaction.rollback();
        if (guard.resetLinkOnRefusal)
            putLinkBack(*guard.relation, saved, here.record());
        return 1;
    }
    if (!here.rewrite() || !transaction.commit()) {
        carried.clear();
        return fail(failure, UpdateOperationError, label);
    }
    if (pictures)
        pictures->clear();
    tellWatches();
    return 0;
}

std::int32_t deleteInTransaction(const Guard& guard, const std::string& position,
                                 StepFailure& failure) {
    const View here = guard.file.here();
    const std::string_view label = guard.file.label();
    const bool withPictures = guard.file == KitEqu;
    Transaction transaction(guard, false, withPictures);
    // A record gone meanwhile fails at its re-read, so nothing else can be removed in its place.
    if (!transaction.begun() || !here.reget(position))
        return fail(failure, DeleteOperationError, label);
    if (guard.onDelete && guard.onDelete(guard.relation->parentField.get(), failure) != 0)
        return 1;
    // The item's pictures go with it, those another station added meanwhile too.
    if (withPictures && RemovePicturesOf(KIT_RECORDNO.get(here.record()), failure) != 0)
        return fail(failure, DeleteOperationError, KitPic.label(), failure.error);
    if (!here.remove() || !transaction.commit())
        return fail(failure, DeleteOperationError, label);
    return 0;
}

// The files the relation steps read besides the routine's own, held for the routine's duration:
// the equipment file for a parent, the parents for an equipment record that changes them.
rt::Task<void> holdRelated(const Guard& guard, bool withParents, HeldFiles& held) {
    std::vector<File> files;
    if (guard.relation)
        files = {KitEqu};
    else if (withParents)
        files = {KitCat, KitMod, KitVen, KitPic};
    else if (guard.file == KitEqu)
        files = {KitPic};
    if (!files.empty())
        co_await held.open(std::move(files));
}

rt::Task<std::int32_t> showFailure(std::int32_t result, StepFailure failure) {
    if (result == 0)
        co_return result;
    // A damaged file: its own message says what went wrong. (No co_await inside a && here: g++ 12
    // leaves such a coroutine before its first statement.)
    const bool damaged = co_await ReportDamageMet();
    if (!damaged)
        co_await ShowStandardMessage(failure.message, std::move(failure.error),
                                     std::move(failure.p1));
    co_return result;
}

rt::Task<std::int32_t> guardedUpdate(const Guard& guard, rec::Record saved) {
    const View here = guard.file.here();
    const std::string position = here.position();
    const rec::Record edited = here.record();
    HeldFiles held;
    co_await holdRelated(guard, guard.checksParents && parentsChanged(saved, edited), held);
    StepFailure failure;
    const std::int32_t result = updateInTransaction(guard, saved, edited, position, failure);
    held.release();
    co_return co_await showFailure(result, std::move(failure));
}

rt::Task<std::int32_t> guardedDelete(const Guard& guard) {
    const std::string position = guard.file.here().position();
    HeldFiles held;
    co_await holdRelated(guard, false, held);
    StepFailure failure;
    const std::int32_t result = deleteInTransaction(guard, position, failure);
    held.release();
    co_return co_await showFailure(result, std::move(failure));
}

} // namespace

std::int32_t RestrictEquipmentParents(const rec::Record& item, StepFailure& failure) {
    for (const Relation& link : EquipmentParents) {
        const View parent = link.parent.scan();
        parent.clear();
        const std::string value = link.equipmentField.get(item);
        if (!link.parentField.set(parent.record(), value) ||
            !parent.getByKey(link.parentKey.index(), false)) {
            rec::Error error = lastError();
            if (error.kind == rec::ErrorKind::NoRecord || error.ok())
                error = missingParent(link, value);
            return fail(failure, UpdateOperationError, link.parent.label(), std::move(error));
        }
    }
    return 0;
}

rec::Error SaveNewEquipment(bool overReserved) {
    StepFailure failure;
    PictureEdits* pictures = PictureEdits::running();
    Transaction transaction(EquipmentGuard, true, pictures != nullptr);
    if (!transaction.begun())
        return lastError();
    if (RestrictEquipmentParents(KitEqu.buffer(), failure) != 0)
        return failure.error;
    if (!(overReserved ? KitEqu.rewrite() : KitEqu.append()))
        return lastError();
    if (pictures && WritePictureEdits(KIT_RECORDNO.get(KitEqu.buffer()), *pictures, failure) != 0)
        return failure.error.ok() ? rec::makeError(rec::ErrorKind::Other,
                                                   "Another station changed the item's pictures")
                                  : failure.error;
    if (!transaction.commit())
        return lastError();
    if (pictures)
        pictures->clear();
    return {};
}

CascadeWatch::CascadeWatch(std::int64_t recordNumber, rec::Record& saved)
    : recordNumber_(recordNumber), saved_(saved), chain_(rt::currentChain()) {
    watches().push_back(this);
}

CascadeWatch::~CascadeWatch() {
    std::erase(watches(), this);
}

bool sameLinkValue(std::string_view a, std::string_view b) {
    return rt::fold(rt::clip(a)) == rt::fold(rt::clip(b));
}

std::int32_t CascadeCategory(std::string_view oldCategory, StepFailure& failure) {
    return cascade(CategoryLink, oldCategory, failure);
}
std::int32_t CascadeMake(std::string_view oldMake, StepFailure& failure) {
    return cascade(MakeLink, oldMake, failure);
}
std::int32_t RestrictVendorChange(std::string_view oldVendorId, StepFailure& failure) {
    return refuseWhileReferenced(VendorLink, oldVendorId, ReferentialIntegrityUpdateError,
                                 UpdateOperationError, EquipmentLabel, failure);
}
std::int32_t RestrictCategoryDelete(std::string_view category, StepFailure& failure) {
    return restrictDelete(CategoryLink, category, failure);
}
std::int32_t RestrictMakeDelete(std::string_view make, StepFailure& failure) {
    return restrictDelete(MakeLink, make, failure);
}
std::int32_t RestrictVendorDelete(std::string_view vendorId, StepFailure& failure) {
    return restrictDelete(VendorLink, vendorId, failure);
}

rt::Task<std::int32_t> GuardedUpdate_KitCat(rec::Record saved) {
    return guardedUpdate(CategoryGuard, std::move(saved));
}
rt::Task<std::int32_t> GuardedUpdate_KitMod(rec::Record saved) {
    return guardedUpdate(MakeGuard, std::move(saved));
}
rt::Task<std::int32_t> GuardedUpdate_KitVen(rec::Record saved) {
    return guardedUpdate(VendorGuard, std::move(saved));
}
rt::Task<std::int32_t> GuardedUpdate_KitEqu(rec::Record saved) {
    return guardedUpdate(EquipmentGuard, std::move(saved));
}

rt::Task<std::int32_t> GuardedDelete_KitCat() {
    return guardedDelete(CategoryGuard);
}
rt::Task<std::int32_t> GuardedDelete_KitMod() {
    return guardedDelete(MakeGuard);
}
rt::Task<std::int32_t> GuardedDelete_KitVen() {
    return guardedDelete(VendorGuard);
}
rt::Task<std::int32_t> GuardedDelete_KitEqu() {
    return guardedDelete(EquipmentGuard);
}

} // namespace data
