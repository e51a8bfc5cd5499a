#pragma once
// The record-file services of one station (one process): open files, read in key order through
// cursors, write, transactions. Every operation returns false on failure and leaves the reason in
// lastError(); nothing throws into the caller.
//
// Storage (the default SQLite driver): one database per file, named by the name on disk and found
// in the catalogue folder, the working directory of the station's first use of it. It holds one
// STRICT table named by the file's label, with the column RECNO INTEGER PRIMARY KEY AUTOINCREMENT
// (the record number, never given twice, so a kept key position never names a newer record) and
// one column per field: TEXT for STRING (stored without trailing blanks), INTEGER for
// LONG, SHORT, date (day number) and DECIMAL (units at its places: 99999.99 is 9999999); the memo,
// when declared, is a TEXT column after them. Each column has a CHECK for what its field holds
// (a STRING(n)'s n bytes, a SHORT's, LONG's or DECIMAL's range, a day number of 0 or more, the
// memo's characters), so no other tool can store a value this program cannot read back. Key
// columns are declared COLLATE NOCASE and every key is one index of the same name, COLLATE
// NOCASE, with its uniqueness. The database carries application_id 0x42524E44 and user_version 3
// (version 1 had no STRICT tables, version 2 could give a deleted last record's number again;
// open and rebuildKeys() upgrade such a file in place in one transaction, a copy of it kept as
// "<name>.v1" or "<name>.v2"; a newer version is an invalid file, left untouched).
//
// Stations: the station keeps one connection in rollback-journal mode (journal_mode=DELETE); its
// main database is the empty file BRD.STN in the folder, and each open file is attached under its
// label, so a transaction over several files is atomic. SQLite sees the folder through a VFS of
// the station's own that names every file of the folder by its absolute path, so the super-journal
// a journal names and the journals a super-journal lists resolve for any SQLite program on the
// machine; a station that sees the folder under another path takes a journal name that does not
// resolve as the file of that name in its folder. A transaction over
// several files holds BRD.STN's read lock throughout; a new station that gets BRD.STN's exclusive
// lock (no commit under way) removes the super-journals no journal names any more, which a
// station killed early in a commit leaves. begin() locks its files ordered by name on disk,
// whatever order the caller names them in. While a transaction runs, a file it does not hold is
// read on a second connection, so the read holds that file no longer than itself, and writing
// such a file is refused (Other). Every station holds, for as long as it runs, a shared presence
// lock and a place of its own (one byte each, far from SQLite's) on BRD.STN: a damaged BRD.STN is
// made again only while no other station is there, and the records a station reserved (reserve,
// noted in BRD.RSV) are taken away by the next opener of their file once its place is free.
//
// What open finds (all cheap: a few small queries and both ends of every tree, about 1 ms at
// 1,000,000 records: bench/recfile BM_OpenWithChecks, bench/catalogue BM_FirstOpen):
//  - NotFound: the file is missing, or empty (what a create that did not finish leaves): a file to
//    create;
//  - Storage: the name is a folder; the file or the folder cannot be written (a read-only file, a
//    read-only share), the driver text naming the cause;
//  - InvalidFile, its text saying what is wrong ("CATALOG: NOT NULL missing"): not an SQLite
//    database; application_id not ours, user_version newer than 3, or older and the upgrade
//    refused (a value today's declaration does not allow); a trigger, a view or an index
//    not declared (another tool's); the table missing, a column missing,
//    out of order, of another type, without NOT NULL, of another collation, or not declared; the
//    table not STRICT or its CHECKs and defaults not the declared ones; the file's size not what
//    its header says (truncated or extended); damage on the table's way from its root to its
//    first or last row;
//  - InvalidKeyFile: an index missing or differing from its key (column, uniqueness, collation
//    NOCASE, ascending); damage on an index's way to its first or last entry.
// What a later read finds: damage the engine reports anywhere else (SQLITE_CORRUPT) is
// InvalidFile when the table itself cannot be read back in full (checked then), InvalidKeyFile
// otherwise; a read in key order that would not follow the current record in the key's order
// (an index out of its declared order) is InvalidKeyFile, so no read loop returns a record twice.
// A read that meets a value its declaration does not allow (stored by a tool that bypassed the
// CHECKs) is InvalidFile naming the record and the field.
// What rebuildKeys() finds (the deep check: every row of the table read before anything is
// written): a table that cannot be read back or a value its declaration does not allow is
// InvalidFile, values a unique key cannot hold are DuplicateKey naming the key and a value held
// twice; all leave the file exactly as it was. Otherwise the new file is built beside the old
// one ("<name>.rebuilt") from the table's rows with the declared indexes and nothing else, checked
// page by page, and copied over the old file in one transaction of the old file, so a kill or a
// full folder at any moment leaves the old file or the new one, both whole. PRAGMA quick_check
// costs about 1.3 s at 1,000,000 records (BM_DeepCheck).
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
// A read after a position seeks on the key value and the record number together (the rest of the
// value: k = v AND RECNO > r; then the values after it), so a page costs the same however deep
// inside one key value it starts. A read may be served from a read-ahead batch fetched by the
// cursor's previous read (at most readAhead rows, one browse page by default); every positioning,
// read by value, number or position, write and transaction boundary drops the batch, so changes
// other stations committed are seen from the next such operation on. Each open file has a page
// cache of up to kPageCache (sqlite_driver.h), kept between operations while the file's change
// counter says no station has written it. QUICKSCAN=on lets the batches of a sequential run grow
// from the read-ahead, doubling, to 200 rows (a page fill still reads one page); QUICKSCAN=off
// restores the read-ahead.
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
