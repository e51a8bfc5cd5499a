#pragma once
// The record-file services of one station (one process): open files, read in key order through
// cursors, write, transactions. Every operation returns false on failure and leaves the reason in
// lastError(); nothing throws into the caller.
//
// Storage is a Driver's (driver.h), handed to the station when it is made; the station knows
// nothing of the engine behind it. What a driver promises for opening, reading and rebuilding a
// file (the errors it gives and when) is told by the driver's own header.
//
// Positioning and reading in key order (Cursor):
//  - setStart / setEnd: the next forward read returns the first record, the next backward read the
//    last one;
//  - setAtValue: the next forward read returns the first record whose key equals or follows the
//    key value the buffer holds, the next backward read the last one that equals or precedes it;
//  - setAtPosition: the next read, forward or backward, returns the record of that key position
//    itself; when that record was deleted, reading goes on from where it would stand;
//  - setPastPosition: the next forward read returns the record after that key position, the next
//    backward read the one before it, whether or not its own record is still there;
//  - after a read, next() returns the record after the current one and previous() the one before;
//  - equal values of a key that allows duplicates are in record-number order.
// A read after a position seeks on the key value and the record number together (the driver's
// scan from a pair: the rest of the value, then the values after it), so a page costs the same
// however deep inside one key value it starts. A read may be served from a read-ahead batch fetched
// by the cursor's previous read (at most readAhead rows, one browse page by default); every
// positioning, read by value, number or position, write and transaction boundary drops the batch,
// so changes other stations committed are seen from the next such operation on. QUICKSCAN=on lets
// the batches of a sequential run grow from the read-ahead, doubling, to 200 rows (a page fill
// still reads one page); QUICKSCAN=off restores the read-ahead.
#include "core/recfile/declaration.h"
#include "core/recfile/driver.h"
#include "core/recfile/error.h"
#include "core/recfile/record.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rec {

class Station;

// The position state of one procedure chain in one file: its key, where reading stands, its
// current record and its read-ahead batch. The caller owns it; the file is shared.
class Cursor {
public:
    static constexpr int kRecordOrder = -1; // "key" for record-number order
    static constexpr std::size_t kDefaultReadAhead = 20;

    explicit Cursor(const FileDecl& decl);
    const FileDecl& decl() const { return *decl_; }
    int key() const { return key_; }
    std::int64_t recordNumber() const { return current_; } // 0 when there is no current record
    bool hasCurrent() const { return current_ != 0; }
    // Rows fetched per read-ahead batch outside QUICKSCAN (1 fetches one row per read).
    void setReadAhead(std::size_t rows);
    std::size_t readAhead() const { return readAhead_; }
    // The fields reads in key order (next, previous) fill; the buffer's other fields keep what
    // they held. The key's field always comes. A record read in part is not rewritten until it is
    // read whole again (by key, number or position).
    void setFieldsRead(FieldSet fields) { fieldsRead_ = fields; }
    FieldSet fieldsRead() const { return fieldsRead_; }
    // Narrows reads in key order (next, previous) to the records whose find text contains
    // `text` (FindDecl), without regard to letter case or accents, in the same order; empty:
    // every record. Positioning and reading by key, number or position stay as they are.
    void setContains(std::string_view text);
    const std::string& contains() const { return contains_; } // folded

private:
    friend class Station;
    enum class Anchor { None, Start, End, Value, Position, Record };

    const FileDecl* decl_;
    int key_ = kRecordOrder;
    int keyColumn_ = -1; // index of the key's field in the declaration, -1 for record order
    Anchor anchor_ = Anchor::None;
    Value value_; // key value of the anchor
    std::int64_t anchorNumber_ = 0;
    std::int64_t current_ = 0;
    Value currentKey_;           // the current record's key value as stored, for its key position
    bool currentInPart_ = false; // the current record came from a read of some fields
    std::size_t readAhead_ = kDefaultReadAhead;
    FieldSet fieldsRead_ = kAllFields;
    std::string contains_;
    // Read-ahead batch: rows after the anchor in batchDirection_, valid while the station has
    // written nothing since (batchWrites_).
    std::vector<ScannedRecord> batch_;
    std::size_t batchNext_ = 0;
    Direction batchDirection_ = Direction::Forward;
    bool batchMemo_ = false;
    FieldSet batchFields_ = kAllFields;
    // The byte runs of those fields (offset, length), adjacent ones joined; empty when whole.
    std::vector<std::pair<std::size_t, std::size_t>> batchRuns_;
    bool batchValid_ = false;
    std::uint64_t batchWrites_ = 0;
    std::size_t batchesRun_ = 0; // batches fetched since the last positioning
};

class Station {
public:
    explicit Station(std::unique_ptr<Driver> driver);
    ~Station();
    Station(const Station&) = delete;
    Station& operator=(const Station&) = delete;

    const Error& lastError() const { return error_; }
    Driver& driver() { return *driver_; }

    // Files.
    bool open(const FileDecl& decl);   // read/write, shared with other stations
    bool create(const FileDecl& decl); // a new empty file; refuses to touch a file of other content
    bool close(const FileDecl& decl);
    bool isOpen(const FileDecl& decl) const;
    bool rebuildKeys(const FileDecl& decl); // by the name on disk; open or not
    std::string diskName(const FileDecl& decl) const { return decl.diskName; }
    bool count(const FileDecl& decl, std::int64_t& out);
    // A driver option text ("QUICKSCAN=on", "QUICKSCAN=off"); returns the driver's reply.
    std::string sendOption(const FileDecl& decl, std::string_view text);

    // Positioning (key: index into decl.keys, or Cursor::kRecordOrder).
    bool setStart(Cursor& cursor, int key);
    bool setEnd(Cursor& cursor, int key);
    bool setAtValue(Cursor& cursor, int key, const Record& record);
    bool setAtPosition(Cursor& cursor, std::string_view position);
    bool setPastPosition(Cursor& cursor, std::string_view position);
    void forget(Cursor& cursor); // no current record; the reading position stays

    // Reading. EndOfFile when nothing follows; the memo of `record` is left as it was when read
    // without it.
    bool next(Cursor& cursor, Record& record, bool withMemo = true);
    bool previous(Cursor& cursor, Record& record, bool withMemo = true);
    // The first record whose key equals the buffer's key value (NoRecord when none); it becomes
    // the cursor's current record and reading goes on from it in that key.
    bool getByKey(Cursor& cursor, int key, Record& record, bool withMemo = true);
    bool getByNumber(Cursor& cursor, std::int64_t recordNumber, Record& record,
                     bool withMemo = true);
    // Key position of the current record in the cursor's key (record-number order: "for the
    // file"); at most 255 bytes; empty when there is no current record.
    std::string position(const Cursor& cursor) const;
    void position(const Cursor& cursor, std::string& out) const; // into out's storage
    // Re-reads in full (with the memo) the record at a key position; NoRecord when it is gone.
    bool reget(Cursor& cursor, std::string_view position, Record& record);

    // Writing. append makes the new record current (its number is cursor.recordNumber()).
    bool append(Cursor& cursor, const Record& record);
    // Appends a new record that holds its place while the user fills it in; when this station
    // ends without rewriting or removing it (it is killed), the next station to open the file
    // removes it, unless it was rewritten meanwhile (outside a transaction; inside one, as append).
    bool reserve(Cursor& cursor, const Record& record);
    // Asked before a reservation its station left is taken away (see Driver::setReferenceCheck).
    void setReferenceCheck(ReferenceCheck check) { driver_->setReferenceCheck(std::move(check)); }
    // Holds the file for the reservation to come, so that a number read for it meanwhile stays
    // free; reserve ends it, or endReserving when nothing is to be added.
    bool beginReserving(const FileDecl& decl);
    void endReserving();
    bool rewrite(Cursor& cursor, const Record& record);
    bool remove(Cursor& cursor);
    // Sets `field` to `to` in every record whose value of `key` equals `from` (Driver::setWhere);
    // `changed` gets their numbers in record order. Only where the driver can (setsWhere()).
    bool setsWhere() const { return driver_->setsWhere(); }
    bool setWhere(const FileDecl& decl, int key, const Value& from, std::size_t field,
                  const Value& to, std::vector<std::int64_t>& changed);
    // A blob of a record by its number (decl.blobs), byte for byte; NoRecord when it is gone.
    bool readBlob(const FileDecl& decl, std::int64_t recordNumber, std::size_t blob,
                  std::string& out);
    bool writeBlob(const FileDecl& decl, std::int64_t recordNumber, std::size_t blob,
                   std::string_view bytes);
    // True when writing `record` would duplicate a unique key of another record than the cursor's
    // current one; lastError() is then DuplicateKey naming the key, otherwise None (or the error).
    bool duplicates(const Cursor& cursor, const Record& record);

    // Transactions over a list of open files, atomic across them; lockWaitSeconds is how long an
    // operation waits for another station before failing (Storage error "database is locked").
    bool begin(const std::vector<const FileDecl*>& files, int lockWaitSeconds);
    bool commit();
    bool rollback();
    bool inTransaction() const;

    // The stored contents of open files, all of one moment (Driver::snapshot).
    bool snapshot(const std::vector<const FileDecl*>& files, const Driver::SnapshotSink& take);

private:
    bool fail(Error error);
    bool succeed();
    bool add(Cursor& cursor, const Record& record, bool reserved);
    bool readRun(Cursor& cursor, Direction direction, Record& record, bool withMemo);
    bool follows(const Cursor& cursor, const ScannedRecord& row, Direction direction) const;
    bool fillBatch(Cursor& cursor, Direction direction, bool withMemo);
    bool checkOpen(const FileDecl& decl);
    bool checkKey(const FileDecl& decl, int key);
    bool takePosition(const Cursor& cursor, std::string_view position, int& key,
                      std::int64_t& number, Value& value);
    void place(Cursor& cursor, int key, Cursor::Anchor anchor, Value value, std::int64_t number);
    bool placeAt(Cursor& cursor, std::string_view position, Cursor::Anchor anchor);
    void makeCurrent(Cursor& cursor, Row& row, Record& record, bool withMemo);
    void makeCurrent(Cursor& cursor, const ScannedRecord& row, Record& record, bool withMemo);
    void becomeCurrent(Cursor& cursor, std::int64_t recordNumber, const Value& key);
    std::size_t batchSize(const Cursor& cursor) const;
    bool wrote(Error error); // a write's outcome; any write ends every read-ahead batch
    bool failWrite(const Cursor& cursor, Error error, const Row& row);

    std::unique_ptr<Driver> driver_;
    Error error_;
    std::map<std::string, bool, std::less<>> quickScan_; // by label, for open files
    std::uint64_t writes_ = 0;
    Row scratch_; // single-record reads decode into it, so its strings keep their storage
};

// Conversions between a record buffer and a row (used by the station and by drivers' tests).
// toRow refuses (Other, naming the field) text that is not UTF-8, a decimal that is not a valid
// packed number, and a memo longer than its declaration.
Error toRow(const FileDecl& decl, const Record& record, bool withMemo, Row& out);
void fromRow(const FileDecl& decl, const Row& row, Record& record);
Value keyValue(const FileDecl& decl, int key, const Record& record);

// Key position texts: "<key>|<record number>|<T or I><value>", e.g. "0|17|Tlenses".
std::string formatPosition(int key, std::int64_t recordNumber, const Value& value);
void formatPosition(int key, std::int64_t recordNumber, const Value& value, std::string& out);
bool parsePosition(std::string_view text, int& key, std::int64_t& recordNumber, Value& value);

} // namespace rec
