#pragma once
// The storage driver: the one interface between the record-file services and a storage engine.
// Above it nothing knows the engine's API or its query dialect; rows travel as plain values.
#include "core/recfile/declaration.h"
#include "core/recfile/error.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace rec {

// A column value: text (without trailing blanks) or an integer (LONG, SHORT, day number, and a
// decimal as a count of units at its declared places: 123.45 at 2 places is 12345).
using Value = std::variant<std::int64_t, std::string>;

struct Row {
    std::int64_t recordNumber = 0;   // 0 on insert: the driver assigns it
    std::vector<Value> values;       // one per declared field, in declaration order
    std::optional<std::string> memo; // read / written only when asked for
};

// A row of a scan in the form of a record buffer, so that a read-ahead batch is decoded once: the
// fields in their declared bytes (rec::storeText, rec::storeNumber), the value of the scan's key
// as stored (0 in record-number order), the memo when asked for.
struct ScannedRecord {
    std::int64_t recordNumber = 0;
    Value key = std::int64_t{0};
    std::vector<std::uint8_t> bytes; // the record length
    std::optional<std::string> memo;
};

// A whole record, as a bulk read gives it and a bulk load takes it: the row with its number and
// memo, and its blobs (one per declared blob).
struct WholeRow {
    Row row;
    std::vector<std::string> blobs;
};
using RowSink = std::function<Error(const WholeRow& row)>;

enum class Direction { Forward, Backward };

// Which declared fields a read fills: bit i for field i. Fields from the 65th on are always read.
using FieldSet = std::uint64_t;
inline constexpr FieldSet kAllFields = ~FieldSet{0};
constexpr bool holds(FieldSet fields, std::size_t field) {
    return field >= 64 || ((fields >> field) & 1) != 0;
}
constexpr FieldSet fieldBit(std::size_t field) {
    return field >= 64 ? 0 : FieldSet{1} << field;
}
// Every field of a declaration of `count` fields, as a set.
constexpr FieldSet allOf(std::size_t count) {
    return count >= 64 ? kAllFields : fieldBit(count) - 1;
}

// A run of rows in key order (or record-number order when key < 0).
struct ScanRequest {
    int key = -1;
    Direction direction = Direction::Forward;
    // false: from the start (forward) or the end (backward) of the order.
    // true: strictly after (forward) / before (backward) the pair (value, recordNumber); equal key
    // values are ordered by record number.
    bool fromPair = false;
    Value value;
    std::int64_t recordNumber = 0;
    bool withMemo = false;
    std::size_t limit = 1;
    // The fields the rows bring, the key's own among them (the rows' key values come from it);
    // the others' bytes are not set.
    FieldSet fields = kAllFields;
    // Not empty: only the records whose find text contains it (FindDecl; folded with
    // rt::findFold), in the same order; a driver that cannot find (finds()) refuses.
    std::string contains;
};

class Driver;

// Whether any record refers to `row` of `decl`, asked through `driver` inside the caller's
// transaction; nothing when it cannot be told (the referring file is not open, a read failed).
using ReferenceCheck =
    std::function<std::optional<bool>(Driver& driver, const FileDecl& decl, const Row& row)>;

class Driver {
public:
    virtual ~Driver() = default;
    virtual std::string name() const = 0;

    // Files. open attaches and checks an existing file (NotFound, AlreadyOpen, InvalidFile,
    // InvalidKeyFile); create makes a new empty one; rebuildKeys works on the file by its name
    // on disk whether this station has it open or not.
    virtual Error open(const FileDecl& decl) = 0;
    virtual Error close(const FileDecl& decl) = 0;
    virtual bool isOpen(const FileDecl& decl) const = 0;
    virtual Error create(const FileDecl& decl) = 0;
    virtual Error rebuildKeys(const FileDecl& decl) = 0;

    // Reading. A read holds no lock once it returns (outside a transaction).
    virtual Error scan(const FileDecl& decl, const ScanRequest& request,
                       std::vector<ScannedRecord>& out) = 0;
    // Whether scans can be narrowed to the records that contain a text (ScanRequest::contains).
    virtual bool finds() const { return false; }
    virtual Error fetch(const FileDecl& decl, std::int64_t recordNumber, bool withMemo,
                        Row& out) = 0; // NoRecord when there is none
    // The first record (in record-number order) whose key equals the value; NoRecord when none.
    virtual Error findEqual(const FileDecl& decl, int key, const Value& value, bool withMemo,
                            Row& out) = 0;
    virtual Error count(const FileDecl& decl, std::int64_t& out) = 0;
    // The first unique key of `row` whose value another record (not `exclude`) already holds;
    // -1 when none.
    virtual Error findDuplicate(const FileDecl& decl, const Row& row, std::int64_t exclude,
                                int& key) = 0;

    // Writing. insert assigns the record number, or takes the row's own when it has one (a copy
    // of a catalogue); update / remove give NoRecord when the record is gone; a unique key
    // violated gives DuplicateKey.
    virtual Error insert(const FileDecl& decl, const Row& row, std::int64_t& recordNumber) = 0;
    virtual Error update(const FileDecl& decl, const Row& row) = 0;
    virtual Error remove(const FileDecl& decl, std::int64_t recordNumber) = 0;
    // Sets field `field` (index into decl.fields) to `to` in every record whose value of key `key`
    // equals `from` in the key's order (text folded), in one statement; `changed` gets their
    // numbers in record order. A driver that cannot (setsWhere() false) refuses, and the caller
    // rewrites the records one by one.
    virtual bool setsWhere() const { return false; }
    virtual Error setWhere(const FileDecl& decl, int key, const Value& from, std::size_t field,
                           const Value& to, std::vector<std::int64_t>& changed) {
        (void)decl, (void)key, (void)from, (void)field, (void)to, (void)changed;
        return makeError(ErrorKind::Other, name() + " sets no records in bulk");
    }
    // The blob `blob` (index into decl.blobs) of a record, byte for byte; NoRecord when the record
    // is gone. A write inside a transaction is part of it, as any write.
    virtual Error readBlob(const FileDecl& decl, std::int64_t recordNumber, std::size_t blob,
                           std::string& out) {
        (void)decl, (void)recordNumber, (void)blob, (void)out;
        return makeError(ErrorKind::Other, name() + " keeps no blobs");
    }
    virtual Error writeBlob(const FileDecl& decl, std::int64_t recordNumber, std::size_t blob,
                            std::string_view bytes) {
        (void)decl, (void)recordNumber, (void)blob, (void)bytes;
        return makeError(ErrorKind::Other, name() + " keeps no blobs");
    }
    // A new record that holds its place while the user fills it in (outside a transaction).
    // When the station ends without rewriting or removing it (killed), whoever opens the file
    // after it removes the record, once; never one whose station is still at work, nor one that
    // a record refers to (setReferenceCheck).
    // beginReserving holds the file for the reservation to come, so that the number the caller
    // reads for it meanwhile stays free; reserve ends it, or endReserving when nothing is added.
    virtual Error beginReserving(const FileDecl&) { return {}; }
    virtual Error reserve(const FileDecl& decl, const Row& row, std::int64_t& recordNumber) {
        return insert(decl, row, recordNumber);
    }
    virtual void endReserving() {}
    // Whether other records refer to a reserved record that its station left: such a record is
    // kept, as an ordinary one. Empty: nothing refers to anything.
    virtual void setReferenceCheck(ReferenceCheck) {}

    // Transactions over several open files, atomic across them. The lock wait (seconds) is how
    // long an operation waits for another station's lock before failing with a Storage error.
    virtual Error begin(const std::vector<const FileDecl*>& files, int lockWaitSeconds) = 0;
    virtual Error commit() = 0;
    virtual Error rollback() = 0;
    virtual bool inTransaction() const = 0;
    // The lock wait of operations outside a transaction.
    virtual void setDefaultLockWait(int seconds) = 0;

    // Each file's whole stored contents, all of one moment, handed to `take` one file after the
    // other as a descriptor open for reading at its start and the number of bytes it holds; `take`
    // reads it (pread, mmap, copy_file_range) and never closes it. A failure of `take` ends the
    // run with it. Other stations go on reading meanwhile; their writes wait until it is over.
    using SnapshotSink =
        std::function<Error(const FileDecl& decl, int descriptor, std::uint64_t size)>;
    virtual Error snapshot(const std::vector<const FileDecl*>& files, const SnapshotSink& take) {
        (void)files;
        (void)take;
        return makeError(ErrorKind::Other, name() + " cannot copy its files");
    }

    // Bulk reading: every record of an open file, whole (memo and blobs), in record-number order,
    // all of one moment, handed to `each` one after the other (the row's storage is reused); a
    // failure of `each` ends the run with it.
    virtual Error readAll(const FileDecl& decl, const RowSink& each) {
        (void)decl, (void)each;
        return makeError(ErrorKind::Other, name() + " cannot read in bulk");
    }
    // Bulk loading, for a copy of a whole catalogue, all or nothing. beginLoad makes the files
    // (none of them may be there yet), opens them and begins one transaction over them; load fills
    // one of them; commit() keeps the lot, while rollback(), a commit that fails or the driver's
    // end before the commit undoes it: the files are gone as though never made. Reads of the
    // loaded files meanwhile (readAll, count, "NEXTNUMBER") see what was loaded.
    virtual Error beginLoad(const std::vector<const FileDecl*>& files) {
        (void)files;
        return makeError(ErrorKind::Other, name() + " cannot load in bulk");
    }
    // `feed` hands the file's records, whole and each with its own number, to the sink it is
    // given; then the next new record gets at least `nextNumber`. A record that breaks a unique
    // key or what its fields hold fails the load.
    using RowFeed = std::function<Error(const RowSink& put)>;
    virtual Error load(const FileDecl& decl, std::int64_t nextNumber, const RowFeed& feed) {
        (void)decl, (void)nextNumber, (void)feed;
        return makeError(ErrorKind::Other, name() + " cannot load in bulk");
    }

    // A driver option text such as "QUICKSCAN=on"; the reply says what was done. "NEXTNUMBER"
    // replies "NEXTNUMBER=<n>", the number the next new record gets (inside a transaction too);
    // "NEXTNUMBER=<n>" makes it at least n (outside one).
    virtual std::string option(const FileDecl& decl, std::string_view text) = 0;
};

} // namespace rec
