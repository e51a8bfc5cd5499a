// Record buffers and positions per procedure chain, use counts and the station per process.
#include "core/chains/chain.h"
#include "core/dictionary/dictionary.h"
#include "core/dictionary/storage.h"

#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace data {
namespace {

// A buffer with the position that belongs to it.
struct Slot {
    rec::Record record;
    rec::Cursor cursor;
    explicit Slot(const rec::FileDecl& decl) : record(decl), cursor(decl) {}
};

// What one procedure chain holds of one file: its buffer and position, and those of its scans.
struct ChainFile {
    // Kept apart so that a scan can read through the file without disturbing the record and
    // position the procedure is working on.
    Slot own;
    Slot scan;
    explicit ChainFile(const rec::FileDecl& decl) : own(decl), scan(decl) {}
};

// One entry per file, in the order of AllFiles. chainFile() indexes this vector by FileId, so
// AllFiles has to list the files in the order of that enum.
struct ChainFiles {
    std::vector<ChainFile> files;
    ChainFiles() {
        files.reserve(FileCount);
        for (File f : AllFiles)
            files.emplace_back(f.decl());
    }
};

struct Process {
    std::unique_ptr<rec::Station> station;
    std::array<int, FileCount> useCounts{};
    // Node-based, so a chain's buffers stay where they are while other chains come and go.
    std::unordered_map<rt::ChainId, std::unique_ptr<ChainFiles>> chains;
    // The chain asked for last and its files: a page of a browse asks for them at every row.
    rt::ChainId lastChain = 0;
    // Null means nothing is remembered; lastChain counts only while this is set.
    ChainFiles* lastFiles = nullptr;

    // Dropping the remembered pointer along with the buffers matters: otherwise the next
    // chainFile() call under the same chain id would use freed memory.
    void forget(rt::ChainId id) {
        chains.erase(id);
        if (id == lastChain)
            lastFiles = nullptr;
    }
    void forgetAll() {
        chains.clear();
        lastFiles = nullptr;
    }
};

// The state is built on first use, and the chain-end hook is registered once, by the initializer
// of the second static. The hook calls process() again, which works because it runs at a chain's
// end, when both statics are already initialized.
Process& process() {
    static Process p;
    static const bool hooked = [] {
        rt::onChainEnd([](rt::ChainId id) { process().forget(id); });
        return true;
    }();
    (void)hooked;
    return p;
}

// Finds the current chain's buffers for one file, making the chain's whole set on its first
// request. Repeated requests from the same chain skip the map; a change of chain, or a cleared
// lastFiles, goes through it again.
ChainFile& chainFile(FileId id) {
    Process& p = process();
    const rt::ChainId chain = rt::currentChain();
    if (!p.lastFiles || p.lastChain != chain) {
        auto& slot = p.chains[chain];
        if (!slot)
            slot = std::make_unique<ChainFiles>();
        p.lastChain = chain;
        p.lastFiles = slot.get();
    }
    return p.lastFiles->files[static_cast<std::size_t>(id)];
}

std::size_t at(FileId id) {
    return static_cast<std::size_t>(id);
}

// Held in a function's static, so it exists whenever it is first asked for. It starts empty, and
// checked() tests for that before calling it.
DamageHandler& damageHandler() {
    static DamageHandler handler;
    return handler;
}

bool isDamage(rec::ErrorKind kind) {
    return kind == rec::ErrorKind::InvalidFile || kind == rec::ErrorKind::InvalidKeyFile;
}

// A read's result, with damage it met, or a storage that did not answer, handed to whoever
// listens.
bool checked(const rec::FileDecl& decl, bool ok) {
    // The result is passed back unchanged on every path; the handler is only told about it.
    if (ok || !damageHandler())
        return ok;
    // Ordinary failures, such as a NoRecord from a storage that did answer, end here without
    // reaching the handler.
    if (const rec::Error& e = station().lastError(); !isDamage(e.kind) && !e.unreachable)
        return ok;
    // The handler wants a File but the caller has only a declaration, so the file is found by the
    // declaration's address.
    for (File file : AllFiles)
        if (&file.decl() == &decl) {
            // Copied, because lastError() gives a reference into the station and the handler may
            // do file work of its own that replaces the error there.
            const rec::Error error = station().lastError();
            damageHandler()(file, error);
        }
    return ok;
}

// A file whose records the equipment refers to: its linking field and the equipment's key on it.
struct Referred {
    File parent;
    TextField parentField;
    Key equipmentKey;
};
// One row per file an equipment record links to. A removed KitVen row, for example, is looked up
// by its VEN:VENDORID in KIT_VENDORIDKEY. Files not listed here count as never referred to.
constexpr Referred ReferredByEquipment[] = {{KitCat, CAT_CATALOG, KIT_EQUCATKEY},
                                            {KitMod, MOD_MAKE, KIT_EQUMAKEKEY},
                                            {KitVen, VEN_VENDORID, KIT_VENDORIDKEY}};

// Whether an equipment record refers to the row; asked by the record-file layer before it takes
// away a record reserved by a station that is gone.
std::optional<bool> referencedByEquipment(rec::Driver& driver, const rec::FileDecl& decl,
                                          const rec::Row& row) {
    // Three answers: true when an equipment record with this value is found, false when there is
    // none, and nullopt when it cannot be told because KitEqu is not open or the lookup failed.
    for (const Referred& r : ReferredByEquipment) {
        if (&r.parent.decl() != &decl)
            continue;
        const auto at = static_cast<std::size_t>(r.parentField.index());
        // Both the index and the held type are tested, so a row with too few values, or with
        // something other than text there, takes the same way out as a blank link.
        const auto* value =
            at < row.values.size() ? std::get_if<std::string>(&row.values[at]) : nullptr;
        if (!value || value->empty())
            return false; // a blank link refers to nothing
        if (!driver.isOpen(KitEqu.decl()))
            return std::nullopt;
        rec::Row found;
        const rec::Error e =
            driver.findEqual(KitEqu.decl(), r.equipmentKey.index(), *value, false, found);
        if (e.kind == rec::ErrorKind::NoRecord)
            return false;
        if (!e.ok())
            return std::nullopt;
        return true;
    }
    return false;
}

} // namespace

// Made on first use and then shared by all chains of the process. The reference check is installed
// before anyone receives the station. The returned reference ends with resetStation().
rec::Station& station() {
    auto& s = process().station;
    if (!s) {
        s = std::make_unique<rec::Station>(makeCatalogueDriver());
        s->setReferenceCheck(referencedByEquipment);
    }
    return *s;
}

const rec::Error& lastError() {
    return station().lastError();
}

void setDamageHandler(DamageHandler handler) {
    damageHandler() = std::move(handler);
}

// Buffers and cursors go before the station they were used with. Views taken earlier point into
// those buffers and must not be used afterwards; the next station() call makes a new driver,
// choosing the storage afresh.
void resetStation() {
    Process& p = process();
    p.forgetAll();
    p.useCounts.fill(0);
    p.station.reset();
}

// The declarations are passed by address, so what begin() receives are the same objects that
// checked() compares.
bool beginTransaction(std::initializer_list<File> files, int lockWaitSeconds) {
    std::vector<const rec::FileDecl*> decls;
    for (File f : files)
        decls.push_back(&f.decl());
    return station().begin(decls, lockWaitSeconds);
}
bool commitTransaction() {
    return station().commit();
}
bool rollbackTransaction() {
    return station().rollback();
}

// View

void View::clear() const {
    rec::clearRecord(*decl_, *record_);
}
bool View::setStart(int key) const {
    return checked(*decl_, station().setStart(*cursor_, key));
}
bool View::setEnd(int key) const {
    return checked(*decl_, station().setEnd(*cursor_, key));
}
// No value is passed separately: it has to be in the record buffer already, so the key's field is
// set before the call. The same holds for getByKey().
bool View::setAtValue(int key) const {
    return checked(*decl_, station().setAtValue(*cursor_, key, *record_));
}
bool View::setAtPosition(std::string_view position) const {
    return checked(*decl_, station().setAtPosition(*cursor_, position));
}
bool View::setPastPosition(std::string_view position) const {
    return checked(*decl_, station().setPastPosition(*cursor_, position));
}
bool View::next(bool withMemo) const {
    return checked(*decl_, station().next(*cursor_, *record_, withMemo));
}
bool View::previous(bool withMemo) const {
    return checked(*decl_, station().previous(*cursor_, *record_, withMemo));
}
bool View::getByKey(int key, bool withMemo) const {
    return checked(*decl_, station().getByKey(*cursor_, key, *record_, withMemo));
}
bool View::getByNumber(std::int64_t recordNumber, bool withMemo) const {
    return checked(*decl_, station().getByNumber(*cursor_, recordNumber, *record_, withMemo));
}
std::string View::position() const {
    return station().position(*cursor_);
}
void View::position(std::string& out) const {
    station().position(*cursor_, out);
}
bool View::reget(std::string_view position) const {
    return checked(*decl_, station().reget(*cursor_, position, *record_));
}
void View::forget() const {
    station().forget(*cursor_);
}
// From here on results go straight back without checked(): the damage handler hears of failed
// reads, not of failed writes, and the caller has to look at lastError() itself.
bool View::append() const {
    return station().append(*cursor_, *record_);
}
bool View::reserve() const {
    return station().reserve(*cursor_, *record_);
}
bool View::beginReserving() const {
    return station().beginReserving(cursor_->decl());
}
void View::endReserving() const {
    station().endReserving();
}
bool View::rewrite() const {
    return station().rewrite(*cursor_, *record_);
}
// Only the cursor is handed over, not the buffer, so changing fields in the buffer does not choose
// another record to remove.
bool View::remove() const {
    return station().remove(*cursor_);
}
bool View::duplicates() const {
    return station().duplicates(*cursor_, *record_);
}

// BlobField

bool BlobField::read(std::int64_t recordNumber, std::string& out) const {
    // Goes by record number and blob index and touches neither buffer nor cursor, so a blob can be
    // read without moving the chain's position.
    return checked(file_.decl(), station().readBlob(file_.decl(), recordNumber, index_, out));
}
bool BlobField::write(std::int64_t recordNumber, std::string_view bytes) const {
    return station().writeBlob(file_.decl(), recordNumber, index_, bytes);
}

// File

int& File::useCount() const {
    // A reference, so callers count up and down in place. The count belongs to the process, not to
    // a chain, and resetStation() sets it back to zero.
    return process().useCounts[at(id_)];
}

// The view refers to the chain's own buffer rather than a copy: two calls in one chain share
// record and position, while another chain gets its own. It must not outlive the chain.
View File::here() const {
    ChainFile& t = chainFile(id_);
    return View(decl(), t.own.record, t.own.cursor);
}
View File::scan() const {
    ChainFile& t = chainFile(id_);
    return View(decl(), t.scan.record, t.scan.cursor);
}

bool File::open() const {
    return station().open(decl());
}
bool File::create() const {
    return station().create(decl());
}
bool File::close() const {
    return station().close(decl());
}
bool File::isOpen() const {
    return station().isOpen(decl());
}
bool File::rebuildKeys() const {
    return station().rebuildKeys(decl());
}
bool File::count(std::int64_t& out) const {
    return checked(decl(), station().count(decl(), out));
}
std::string File::sendOption(std::string_view text) const {
    return station().sendOption(decl(), text);
}
// This and the three calls below work on the chain's own position; to move the scan's, call the
// same methods on scan().
bool File::setStart(const Key& key) const {
    return here().setStart(key.index());
}
bool File::setEnd(const Key& key) const {
    return here().setEnd(key.index());
}
bool File::setAtValue(const Key& key) const {
    return here().setAtValue(key.index());
}
bool File::getByKey(const Key& key, bool withMemo) const {
    return here().getByKey(key.index(), withMemo);
}

// Fields

std::string TextField::get(const rec::Record& r) const {
    return rec::getText(decl(), r.bytes);
}
rec::SetResult TextField::set(rec::Record& r, std::string_view text) const {
    return rec::setText(decl(), r.bytes, text);
}
std::int32_t LongAccess::get(const rec::FieldDecl& f, const rec::Record& r) {
    return rec::getLong(f, r.bytes);
}
rec::SetResult LongAccess::set(const rec::FieldDecl& f, rec::Record& r, std::int32_t value) {
    return rec::setLong(f, r.bytes, value);
}
std::int32_t ShortAccess::get(const rec::FieldDecl& f, const rec::Record& r) {
    return rec::getShort(f, r.bytes);
}
rec::SetResult ShortAccess::set(const rec::FieldDecl& f, rec::Record& r, std::int32_t value) {
    return rec::setShort(f, r.bytes, value);
}
std::int32_t DateAccess::get(const rec::FieldDecl& f, const rec::Record& r) {
    return rec::getDate(f, r.bytes);
}
rec::SetResult DateAccess::set(const rec::FieldDecl& f, rec::Record& r, std::int32_t day) {
    return rec::setDate(f, r.bytes, day);
}
std::optional<rt::Decimal> DecimalField::getChecked(const rec::Record& r) const {
    return rec::getDecimal(decl(), r.bytes);
}
// A value that cannot be decoded reads as zero with the field's places, 0.00 for KIT:COSTPER. Use
// getChecked() where that must be told from a stored zero.
rt::Decimal DecimalField::get(const rec::Record& r) const {
    return getChecked(r).value_or(rt::Decimal::fromUnits(0, decl().places));
}
rec::SetResult DecimalField::set(rec::Record& r, const rt::Decimal& v) const {
    return rec::setDecimal(decl(), r.bytes, v);
}
// Follows from the field's layout, 4 bytes and 2 places for KIT:COSTPER, so a change of size there
// changes the limit too.
rt::Decimal DecimalField::maximum() const {
    return rt::packedMaximum(static_cast<int>(decl().size), decl().places);
}
// Takes the whole record and the file's declaration, unlike the field setters above, which work on
// the record's bytes alone.
rec::SetResult MemoField::set(rec::Record& r, std::string_view text) const {
    return rec::setMemo(file_.decl(), r, text);
}

} // namespace data
