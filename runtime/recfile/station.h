#pragma once
// The record-file services of one station (one process): open files, read in key order through
// cursors, write, transactions. Every operation returns false on failure and leaves the reason in
// lastError(); nothing throws into the caller.
//
// Storage (the default SQLite driver): one database per file, named by the name on disk and found
// in the working directory. It holds one table named by the file's label, with the column RECNO
// INTEGER PRIMARY KEY (the record number) and one column per field: TEXT for STRING (stored
// without trailing blanks), INTEGER for LONG, SHORT, date (day number) and DECIMAL (units at its
// places: 99999.99 is 9999999); the memo, when declared, is a TEXT column after them. Key columns
// are declared COLLATE NOCASE and every key is one index of the same name, COLLATE NOCASE, with
// its uniqueness. The database carries application_id 0x42524E44 and user_version 1. The station
// keeps one connection in rollback-journal mode (journal_mode=DELETE); its main database is the
// empty file BRD.STN in the working directory, so that a transaction over several files is atomic
// (the super-journal lives beside the files, where every station sees it). Each open file is
// attached under its label.
//
// Invalid file (ErrorKind::InvalidFile), detected at open:
//  - the file is not an SQLite database (or the engine reports it unreadable at open),
//  - its application_id is not ours or its user_version is not one we know,
//  - its table is missing, or its columns differ from the declaration in name, order, declared
//    type, NOT NULL, or the key columns' collation,
//  - its pages are damaged and the table itself cannot be read back (see below).
// Invalid key file (ErrorKind::InvalidKeyFile), detected at open when the table is sound:
//  - an index of a key is missing, or it differs from its declaration (column, uniqueness,
//    collation NOCASE, ascending), or the file holds an index that is not declared,
//  - an index is damaged: PRAGMA quick_check over the file reports an error while a full read of
//    the table succeeds.
// Cost at open: reading the schema is a few small queries (under 1 ms); quick_check reads every
// page of the file once: about 40 ms for 100,000 equipment-like records, 0.4 s for 1,000,000
// (bench/recfile: BM_OpenWithChecks, BM_QuickCheckOnly; bench/catalogue: BM_LayerFirstOpen). A
// file is opened once per use count, so this is paid by the first procedure that opens it, not per
// read; and a station opening again a file it found sound, whose size, modification time and
// change counter are still what they were, skips the damage check (BM_LayerReopen: under 1 ms at
// every size).
// rebuildKeys() removes every index through the schema (so damaged index pages are never read),
// VACUUMs the file in place under its locks, and creates the declared indexes again from the
// table.
//
// Positioning and reading in key order (Cursor):
//  - setStart / setEnd: the next forward read returns the first record, the next backward read the
//    last one;
//  - setAtValue: the next forward read returns the first record whose key equals or follows the
//    key value the buffer holds, the next backward read the last one that equals or precedes it;
//  - setAtPosition: the next read, forward or backward, returns the record of that key position
//    itself; when that record was deleted, reading goes on from where it would stand;
//  - after a read, next() returns the record after the current one and previous() the one before;
//  - equal values of a key that allows duplicates are in record-number order.
// A read may be served from a read-ahead batch fetched by the cursor's previous read (at most
// readAhead rows, one browse page by default); every positioning, read by value, number or
// position, write and transaction boundary drops the batch, so changes other stations committed
// are seen from the next such operation on. Each open file has a page cache of kBrowseCacheKiB
// (sqlite_driver.h); it is kept between operations only while the file's change counter says no
// station has written it. QUICKSCAN=on enlarges the batch and the file's page cache for a
// sequential run; QUICKSCAN=off restores both.
#include "runtime/recfile/declaration.h"
#include "runtime/recfile/driver.h"
#include "runtime/recfile/error.h"
#include "runtime/recfile/record.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rec {

class Station;

// The position state of one runtime thread in one file: its key, where reading stands, its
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
    Row currentRow_; // the current record's stored values, for its key position
    std::size_t readAhead_ = kDefaultReadAhead;
    // Read-ahead batch: rows after the anchor in batchDirection_, valid while the station has
    // written nothing since (batchWrites_).
    std::vector<Row> batch_;
    std::size_t batchNext_ = 0;
    Direction batchDirection_ = Direction::Forward;
    bool batchMemo_ = false;
    bool batchValid_ = false;
    std::uint64_t batchWrites_ = 0;
};

class Station {
public:
    Station(); // the SQLite driver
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
    // Re-reads in full (with the memo) the record at a key position; NoRecord when it is gone.
    bool reget(Cursor& cursor, std::string_view position, Record& record);

    // Writing. append makes the new record current (its number is cursor.recordNumber()).
    bool append(Cursor& cursor, const Record& record);
    bool rewrite(Cursor& cursor, const Record& record);
    bool remove(Cursor& cursor);
    // True when writing `record` would duplicate a unique key of another record than the cursor's
    // current one; lastError() is then DuplicateKey naming the key, otherwise None (or the error).
    bool duplicates(const Cursor& cursor, const Record& record);

    // Transactions over a list of open files, atomic across them; lockWaitSeconds is how long an
    // operation waits for another station before failing (Storage error "database is locked").
    bool begin(const std::vector<const FileDecl*>& files, int lockWaitSeconds);
    bool commit();
    bool rollback();
    bool inTransaction() const;

private:
    bool fail(Error error);
    bool succeed();
    bool readRun(Cursor& cursor, Direction direction, Record& record, bool withMemo);
    bool follows(const Cursor& cursor, const Row& row, Direction direction) const;
    bool fillBatch(Cursor& cursor, Direction direction, bool withMemo);
    bool checkOpen(const FileDecl& decl);
    bool checkKey(const FileDecl& decl, int key);
    bool takePosition(const Cursor& cursor, std::string_view position, int& key,
                      std::int64_t& number, Value& value);
    void place(Cursor& cursor, int key, Cursor::Anchor anchor, Value value, std::int64_t number);
    void makeCurrent(Cursor& cursor, Row& row, Record& record, bool withMemo);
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
bool parsePosition(std::string_view text, int& key, std::int64_t& recordNumber, Value& value);

} // namespace rec
