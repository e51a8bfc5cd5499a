/*
 * Gives record-at-a-time access to files through a storage driver, turning record buffers into
 * driver rows and back. A cursor keeps its place as an anchor (a key value and a record number),
 * and reads scan from that anchor in batches, handing out one record per call. Place a cursor
 * first, then call next or previous; rewrite and remove act on the record last made current. The
 * writes_ counter is shared by the cursors of a station, and a change in it makes their batches
 * stale. Results are true or false, with the reason kept in error_.
 */
#include "core/recfile/station.h"

#include "core/values/find_text.h"
#include "core/values/text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <limits>

namespace rec {

namespace {

// The ends of the record-number range. A scan from a key value uses them to stand before or after
// the records that share the value.
constexpr std::int64_t kLowest = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kHighest = std::numeric_limits<std::int64_t>::max();
constexpr std::size_t kQuickScanBatch = 200;
// The longest position text given out; a longer one is returned as empty, not cut.
constexpr std::size_t kMaxPosition = 255;

// A field as the driver's rows hold it: clipped text or a 64-bit number. A decimal becomes its
// units at the field's places, so 12.50 with two places is 1250. Bytes that are no decimal give 0
// here, which is why toRow asks getDecimal again.
Value valueOf(const FileDecl& decl, const FieldDecl& f, std::span<const std::uint8_t> bytes) {
    switch (f.type) {
    case FieldType::String:
        return std::string(rt::clip(rawText(f, bytes)));
    case FieldType::Short:
        return std::int64_t{getShort(f, bytes)};
    case FieldType::Decimal: {
        auto d = getDecimal(f, bytes);
        return d ? d->rescaled(f.places).units() : std::int64_t{0};
    }
    case FieldType::Long:
    case FieldType::Date:
        break;
    }
    (void)decl;
    return std::int64_t{getLong(f, bytes)};
}

// A value of the wrong kind is stored as empty: blanks in a text field, 0 in a number. The store
// functions cut or clamp, so this does not fail.
void storeValue(const FieldDecl& f, const Value& v, std::span<std::uint8_t> bytes) {
    if (f.type == FieldType::String) {
        const std::string* text = std::get_if<std::string>(&v);
        storeText(f, text ? std::string_view(*text) : std::string_view(), bytes);
        return;
    }
    const std::int64_t* n = std::get_if<std::int64_t>(&v);
    storeNumber(f, n ? *n : 0, bytes);
}

// Whether a read of `have` holds every field of `want` that the file declares.
bool covers(FieldSet have, FieldSet want, const FileDecl& decl) {
    // The mask drops bits past the declared fields. Without it a request for kAllFields could
    // count as not covered by a batch that holds the whole record.
    return (want & ~have & allOf(decl.fields.size())) == 0;
}

// The bytes of some fields as runs (offset, length), adjacent fields in one run; none when the
// fields are all the declaration's.
std::vector<std::pair<std::size_t, std::size_t>> byteRuns(const FileDecl& decl, FieldSet fields) {
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    if (covers(fields, kAllFields, decl))
        return runs;
    for (std::size_t i = 0; i < decl.fields.size(); ++i) {
        if (!holds(fields, i))
            continue;
        const FieldDecl& f = decl.fields[i];
        // Fields are visited in declaration order, so a run grows only when the next field starts
        // where the last one ended. Fields at 0 (4 bytes), 4 (2 bytes) and 10 (3 bytes) give the
        // runs (0, 6) and (10, 3).
        if (!runs.empty() && runs.back().first + runs.back().second == f.offset)
            runs.back().second += f.size;
        else
            runs.emplace_back(f.offset, f.size);
    }
    return runs;
}

const Value& rowKeyValue(int keyColumn, const Row& row) {
    // Static because a reference is returned; in record order there is no key column to refer to.
    static const Value none = std::int64_t{0};
    return keyColumn < 0 ? none : row.values.at(static_cast<std::size_t>(keyColumn));
}

// Key values in key order: whole numbers by value, text as the keys fold it (rt::fold: ASCII
// letters to lower case, compared byte by byte), numbers before text.
int compareKeys(const Value& a, const Value& b) {
    const auto* ta = std::get_if<std::string>(&a);
    const auto* tb = std::get_if<std::string>(&b);
    // At least one side is a number here. If the other is text, the text sorts after it.
    if (!ta || !tb) {
        if (ta || tb)
            return ta ? 1 : -1;
        const std::int64_t x = std::get<std::int64_t>(a), y = std::get<std::int64_t>(b);
        return x < y ? -1 : x > y;
    }
    const int order = rt::compareFolded(*ta, *tb);
    return order < 0 ? -1 : order > 0;
}

// The whole text must be a number: 12a is refused because parsing stops before the end, and an
// empty text or one out of range fails in from_chars.
bool parseInt(std::string_view text, std::int64_t& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

} // namespace

// ---- conversions ----

Error toRow(const FileDecl& decl, const Record& record, bool withMemo, Row& out) {
    // Fields are read at their declared offsets, so a buffer of another length is refused before
    // any of them is looked at.
    if (record.bytes.size() != decl.recordLength)
        return makeError(ErrorKind::Other, "the record buffer of " + decl.label + " is not " +
                                               std::to_string(decl.recordLength) + " bytes");
    out.values.resize(decl.fields.size());
    for (std::size_t i = 0; i < decl.fields.size(); ++i) {
        const FieldDecl& f = decl.fields[i];
        out.values[i] = valueOf(decl, f, record.bytes);
        if (f.type == FieldType::String && !rt::isValidUtf8(std::get<std::string>(out.values[i])))
            return makeError(ErrorKind::Other, f.name + " does not hold valid UTF-8 text");
        // valueOf has already turned an undecodable decimal into 0. Without this second look,
        // damaged bytes would be saved as a real zero.
        if (f.type == FieldType::Decimal && !getDecimal(f, record.bytes))
            return makeError(ErrorKind::Other, f.name + " does not hold a valid packed decimal");
    }
    // The row may have been used before; a row converted without its memo must not carry an older
    // one.
    out.memo.reset();
    if (withMemo && decl.memo) {
        if (!rt::isValidUtf8(record.memo) ||
            rt::characterCount(record.memo) > decl.memo->maxCharacters)
            return makeError(ErrorKind::Other, decl.memo->name + " holds more than " +
                                                   std::to_string(decl.memo->maxCharacters) +
                                                   " characters or invalid UTF-8");
        out.memo = record.memo;
    }
    return {};
}

void fromRow(const FileDecl& decl, const Row& row, Record& record) {
    // A buffer of the right length is not cleared, so fields the row has no value for keep what
    // they held. The memo, too, is replaced only when the row brings one.
    if (record.bytes.size() != decl.recordLength)
        clearRecord(decl, record);
    for (std::size_t i = 0; i < decl.fields.size() && i < row.values.size(); ++i)
        storeValue(decl.fields[i], row.values[i], record.bytes);
    if (row.memo)
        record.memo = *row.memo;
}

Value keyValue(const FileDecl& decl, int key, const Record& record) {
    // Record order has no key field, and a buffer of another length cannot be read by the
    // declaration; both give 0.
    if (key < 0 || record.bytes.size() != decl.recordLength)
        return std::int64_t{0};
    return valueOf(decl, decl.keyField(static_cast<std::size_t>(key)), record.bytes);
}

std::string formatPosition(int key, std::int64_t recordNumber, const Value& value) {
    std::string out;
    formatPosition(key, recordNumber, value, out);
    return out;
}

void formatPosition(int key, std::int64_t recordNumber, const Value& value, std::string& out) {
    // Everything but a text value is put together here first: a browse makes one for every row.
    // Three numbers of at most 20 characters and three marks fit, so no mark is ever dropped.
    std::array<char, 3 * 24> head{};
    char* at = head.data();
    char* const end = head.data() + head.size();
    auto mark = [&](char c) {
        if (at != end)
            *at++ = c;
    };
    auto number = [&](std::int64_t n) { at = std::to_chars(at, end, n).ptr; };
    if (key < 0)
        mark('R');
    else
        number(key);
    mark('|');
    number(recordNumber);
    mark('|');
    const auto* text = key < 0 ? nullptr : std::get_if<std::string>(&value);
    if (text)
        mark('T');
    else if (key >= 0) {
        mark('I');
        number(std::get<std::int64_t>(value));
    }
    out.assign(head.data(), static_cast<std::size_t>(at - head.data()));
    // Text goes last and straight into out, since its length has no bound that the fixed array
    // could meet.
    if (text)
        out.append(*text);
}

// Reads what formatPosition writes. Only the form is checked; whether the file has such a key is
// for takePosition to ask. On false, some of the outputs may already be set.
bool parsePosition(std::string_view text, int& key, std::int64_t& recordNumber, Value& value) {
    text = rt::clip(text); // stored values never end in blanks, so clipping loses nothing
    // Only the first two bars separate parts, so a text value may hold bars itself: 2|17|Ta|b
    // gives the text a|b.
    std::size_t bar1 = text.find('|');
    std::size_t bar2 = bar1 == std::string_view::npos ? bar1 : text.find('|', bar1 + 1);
    if (bar2 == std::string_view::npos)
        return false;
    std::string_view keyPart = text.substr(0, bar1);
    std::string_view rest = text.substr(bar2 + 1);
    // Record numbers in a position start at 1, because 0 in a cursor means that there is no
    // current record.
    if (!parseInt(text.substr(bar1 + 1, bar2 - bar1 - 1), recordNumber) || recordNumber <= 0)
        return false;
    if (keyPart == "R") {
        key = Cursor::kRecordOrder;
        value = std::int64_t{0};
        return rest.empty();
    }
    std::int64_t k = 0;
    if (!parseInt(keyPart, k) || k < 0 || k > 1000 || rest.empty())
        return false;
    key = static_cast<int>(k);
    // A T with nothing after it is a valid position: the key value is the empty text.
    if (rest.front() == 'T') {
        value = std::string(rest.substr(1));
        return true;
    }
    std::int64_t n = 0;
    if (rest.front() != 'I' || !parseInt(rest.substr(1), n))
        return false;
    value = n;
    return true;
}

// ---- cursor ----

Cursor::Cursor(const FileDecl& decl) : decl_(&decl) {}

// At least one row, as a batch of none would look like the end of the file. Dropping the batch
// loses no place: the next read scans from the anchor.
void Cursor::setReadAhead(std::size_t rows) {
    readAhead_ = std::max<std::size_t>(rows, 1);
    batchValid_ = false;
}

void Cursor::setContains(std::string_view text) {
    std::string folded = rt::findFold(text);
    // Compared after folding, so a text that folds to the same words keeps the batch. A different
    // one makes the rows already read ahead unusable.
    if (folded != contains_)
        batchValid_ = false;
    contains_ = std::move(folded);
}

// ---- station ----

Station::Station(std::unique_ptr<Driver> driver)
    : driver_(std::move(driver)), error_(makeError(ErrorKind::None)) {}
Station::~Station() = default;

bool Station::fail(Error error) {
    error_ = std::move(error);
    return false;
}

// Clears the error of an earlier call, and touches error_ only when there is one to clear, as this
// runs after each successful read.
bool Station::succeed() {
    if (error_.kind != ErrorKind::None)
        error_ = makeError(ErrorKind::None);
    return true;
}

bool Station::checkOpen(const FileDecl& decl) {
    if (driver_->isOpen(decl))
        return true;
    return fail(makeError(ErrorKind::Other, decl.label + " is not open"));
}

// Record order passes as well, so a caller that needs a real key has to refuse it separately, as
// getByKey and setWhere do.
bool Station::checkKey(const FileDecl& decl, int key) {
    if (key == Cursor::kRecordOrder ||
        (key >= 0 && static_cast<std::size_t>(key) < decl.keys.size()))
        return true;
    return fail(
        makeError(ErrorKind::Other, decl.label + " has no key number " + std::to_string(key)));
}

bool Station::open(const FileDecl& decl) {
    Error e = driver_->open(decl);
    if (!e.ok())
        return fail(std::move(e));
    // Quick scan starts off with each successful open, whatever was set before.
    quickScan_[decl.label] = false;
    return succeed();
}

bool Station::create(const FileDecl& decl) {
    Error e = driver_->create(decl);
    return e.ok() ? succeed() : fail(std::move(e));
}

bool Station::close(const FileDecl& decl) {
    // Counted before the driver is asked, so batches become stale even when closing fails. readRun
    // relies on this: it does not check that the file is open while its batch is usable.
    ++writes_;
    Error e = driver_->close(decl);
    if (!e.ok())
        return fail(std::move(e));
    quickScan_.erase(decl.label);
    return succeed();
}

bool Station::isOpen(const FileDecl& decl) const {
    return driver_->isOpen(decl);
}

bool Station::rebuildKeys(const FileDecl& decl) {
    ++writes_;
    Error e = driver_->rebuildKeys(decl);
    return e.ok() ? succeed() : fail(std::move(e));
}

bool Station::count(const FileDecl& decl, std::int64_t& out) {
    if (!checkOpen(decl))
        return false;
    Error e = driver_->count(decl, out);
    return e.ok() ? succeed() : fail(std::move(e));
}

// The driver's reply, not the request, decides whether quick scan is on; other replies leave it as
// it is. Apart from a file that is not open, the call counts as a success, so the caller has to
// read the reply.
std::string Station::sendOption(const FileDecl& decl, std::string_view text) {
    if (!checkOpen(decl))
        return "not open";
    std::string reply = driver_->option(decl, text);
    if (reply.starts_with("QUICKSCAN=on"))
        quickScan_[decl.label] = true;
    else if (reply.starts_with("QUICKSCAN=off"))
        quickScan_[decl.label] = false;
    succeed();
    return reply;
}

// Under QUICKSCAN the batches of one run grow from the cursor's read-ahead, doubling each time,
// up to kQuickScanBatch: a browse filling one page reads that page, a long sequential run soon
// reads 200 rows at a time.
std::size_t Station::batchSize(const Cursor& cursor) const {
    auto it = quickScan_.find(cursor.decl().label);
    const bool quick = it != quickScan_.end() && it->second;
    if (!quick || cursor.readAhead_ >= kQuickScanBatch)
        return cursor.readAhead_;
    // A read-ahead of 10 gives batches of 10, 20, 40, 80, 160 and then 200. The shift stops at 8,
    // which takes even a read-ahead of 1 past the limit (256) and keeps the shift from overflowing
    // in a long run.
    const std::size_t grown = cursor.readAhead_ << std::min<std::size_t>(cursor.batchesRun_, 8);
    return std::min(grown, kQuickScanBatch);
}

// ---- positioning ----

void Station::place(Cursor& cursor, int key, Cursor::Anchor anchor, Value value,
                    std::int64_t number) {
    // Sets where the next read starts, drops the batch and starts the batch growth again. The
    // current record stays as it was, so a cursor can be placed elsewhere and still rewrite the
    // record it read.
    cursor.key_ = key;
    cursor.keyColumn_ =
        key < 0 ? -1
                : cursor.decl().fieldIndex(cursor.decl().keys[static_cast<std::size_t>(key)].field);
    cursor.anchor_ = anchor;
    cursor.value_ = std::move(value);
    cursor.anchorNumber_ = number;
    cursor.batchValid_ = false;
    cursor.batchesRun_ = 0;
}

bool Station::setStart(Cursor& cursor, int key) {
    if (!checkOpen(cursor.decl()) || !checkKey(cursor.decl(), key))
        return false;
    place(cursor, key, Cursor::Anchor::Start, std::int64_t{0}, 0);
    return succeed();
}

bool Station::setEnd(Cursor& cursor, int key) {
    if (!checkOpen(cursor.decl()) || !checkKey(cursor.decl(), key))
        return false;
    place(cursor, key, Cursor::Anchor::End, std::int64_t{0}, 0);
    return succeed();
}

// The value comes from the key's field in the caller's buffer, so that field must be filled before
// the call.
bool Station::setAtValue(Cursor& cursor, int key, const Record& record) {
    if (!checkOpen(cursor.decl()) || !checkKey(cursor.decl(), key))
        return false;
    place(cursor, key, Cursor::Anchor::Value, keyValue(cursor.decl(), key, record), 0);
    return succeed();
}

// A key position handed back by a caller, checked against the cursor's file.
bool Station::takePosition(const Cursor& cursor, std::string_view position, int& key,
                           std::int64_t& number, Value& value) {
    if (!checkOpen(cursor.decl()))
        return false;
    if (!parsePosition(position, key, number, value))
        return fail(makeError(ErrorKind::Other, "not a key position: " + std::string(position)));
    // The key comes from the text and may belong to another file's position, so it is checked
    // before place uses it as an index.
    return checkKey(cursor.decl(), key);
}

bool Station::placeAt(Cursor& cursor, std::string_view position, Cursor::Anchor anchor) {
    int key = 0;
    std::int64_t number = 0;
    Value value;
    // The position is parsed into locals, so a refused one leaves the cursor where it was.
    if (!takePosition(cursor, position, key, number, value))
        return false;
    place(cursor, key, anchor, std::move(value), number);
    return succeed();
}

bool Station::setAtPosition(Cursor& cursor, std::string_view position) {
    // The next read returns the record itself if it is still there, otherwise its neighbour in the
    // reading direction.
    return placeAt(cursor, position, Cursor::Anchor::Position);
}

bool Station::setPastPosition(Cursor& cursor, std::string_view position) {
    // Anchored as a read of that record leaves it, without reading it.
    return placeAt(cursor, position, Cursor::Anchor::Record);
}

void Station::forget(Cursor& cursor) {
    // 0 means no current record: position then gives an empty text, and rewrite and remove refuse.
    cursor.current_ = 0;
    cursor.currentKey_ = std::int64_t{0};
}

// ---- reading ----

void Station::becomeCurrent(Cursor& cursor, std::int64_t recordNumber, const Value& key) {
    // Anchoring on the record just handed out makes the next scan go on strictly past it. The key
    // is kept twice: value_ changes when the cursor is placed again, while currentKey_ stays with
    // the current record. The batch is left alone, so a run can continue in it.
    cursor.current_ = recordNumber;
    cursor.anchor_ = Cursor::Anchor::Record;
    cursor.value_ = key;
    cursor.anchorNumber_ = recordNumber;
    cursor.currentKey_ = key;
}

void Station::makeCurrent(Cursor& cursor, Row& row, Record& record, bool withMemo) {
    // A read without the memo must leave record.memo untouched. fromRow copies a memo whenever the
    // row has one, so it is removed here.
    if (!withMemo)
        row.memo.reset();
    fromRow(cursor.decl(), row, record);
    becomeCurrent(cursor, row.recordNumber, rowKeyValue(cursor.keyColumn_, row));
    cursor.currentInPart_ = false;
}

// A record of a batch is in record form already: its bytes are copied (those of the fields the
// batch holds), and the memo when the read asked for it.
void Station::makeCurrent(Cursor& cursor, const ScannedRecord& row, Record& record, bool withMemo) {
    // No runs means that the batch holds the whole record. Otherwise only the bytes read are
    // copied and the rest of the buffer keeps its contents, perhaps from another record;
    // currentInPart_ notes this, and rewrite refuses such a record.
    const bool whole = cursor.batchRuns_.empty();
    if (whole) {
        record.bytes.assign(row.bytes.begin(), row.bytes.end());
    } else {
        if (record.bytes.size() != row.bytes.size())
            clearRecord(cursor.decl(), record); // a buffer of another length holds nothing to keep
        for (const auto& [offset, length] : cursor.batchRuns_)
            std::memcpy(record.bytes.data() + offset, row.bytes.data() + offset, length);
    }
    if (withMemo && row.memo)
        record.memo = *row.memo;
    becomeCurrent(cursor, row.recordNumber, row.key);
    cursor.currentInPart_ = !whole;
}

bool Station::fillBatch(Cursor& cursor, Direction direction, bool withMemo) {
    using A = Cursor::Anchor;
    const bool forward = direction == Direction::Forward;
    ScanRequest request;
    request.key = cursor.key_;
    request.direction = direction;
    request.withMemo = withMemo && cursor.decl().memo.has_value();
    // Asked before batchesRun_ is raised, so that the first batch of a run has the plain
    // read-ahead size.
    request.limit = batchSize(cursor);
    request.fields = cursor.fieldsRead_; // and the key's, which positions and the order guard need
    if (cursor.keyColumn_ >= 0)
        request.fields |= fieldBit(static_cast<std::size_t>(cursor.keyColumn_));
    ++cursor.batchesRun_;
    request.value = cursor.value_;
    if (!cursor.contains_.empty()) {
        if (!driver_->finds())
            return fail(makeError(ErrorKind::Other, driver_->name() + " cannot find by words"));
        request.contains = cursor.contains_;
    }
    switch (cursor.anchor_) {
    case A::None:
        return fail(makeError(ErrorKind::Other, cursor.decl().label + " has not been positioned"));
    case A::Start:
    case A::End:
        // Reading backward from the start or forward from the end is the end of the file without
        // asking the driver.
        if (forward != (cursor.anchor_ == A::Start))
            return fail(makeError(ErrorKind::EndOfFile)); // nothing before the start, after the end
        request.fromPair = false;
        break;
    case A::Value: // the first equal or following / the last equal or preceding
        request.fromPair = true;
        // With the lowest number the scan stands before every record of that value, so going
        // forward it finds the first equal one; the highest does the same for going backward.
        request.recordNumber = forward ? kLowest : kHighest;
        break;
    case A::Position: // the record itself, or where it would stand
        request.fromPair = true;
        // The scan excludes the pair it starts from, so the number is moved by one to let the
        // record in. For a saved record 17 that is 16 going forward and 18 going backward.
        request.recordNumber = forward ? cursor.anchorNumber_ - 1 : cursor.anchorNumber_ + 1;
        break;
    case A::Record:
        request.fromPair = true;
        // Not moved: the anchored record has been handed out or deleted, and the scan must begin
        // after it.
        request.recordNumber = cursor.anchorNumber_;
        break;
    }
    Error e = driver_->scan(cursor.decl(), request, cursor.batch_);
    if (!e.ok())
        return fail(std::move(e));
    cursor.batchNext_ = 0;
    cursor.batchDirection_ = direction;
    cursor.batchMemo_ = request.withMemo;
    // The runs depend only on the field set, so they are worked out again only when that changes.
    if (cursor.batchFields_ != request.fields)
        cursor.batchRuns_ = byteRuns(cursor.decl(), request.fields);
    cursor.batchFields_ = request.fields;
    cursor.batchValid_ = true;
    // Stamps the batch with the write count; readRun discards it once the two differ.
    cursor.batchWrites_ = writes_;
    return true;
}

// Whether `row` may come next where the cursor stands: strictly after its current record (or
// the one it deleted), at or after a saved key position, at or after a key value. A read that
// breaks this would return a record again, and a loop over the key would never end.
bool Station::follows(const Cursor& cursor, const ScannedRecord& row, Direction direction) const {
    using A = Cursor::Anchor;
    if (cursor.anchor_ != A::Record && cursor.anchor_ != A::Position && cursor.anchor_ != A::Value)
        return true;
    // Key value first, record number second. After record 17 with value 5, going forward, record
    // 18 with value 5 follows, but 17 itself compares as 0 and is refused. For a Value anchor the
    // number is not compared, since any record with that value may come first. Going backward
    // flips the sign.
    int order = compareKeys(row.key, cursor.value_);
    if (order == 0 && cursor.anchor_ != A::Value)
        order =
            row.recordNumber < cursor.anchorNumber_ ? -1 : row.recordNumber > cursor.anchorNumber_;
    if (direction == Direction::Backward)
        order = -order;
    return cursor.anchor_ == A::Record ? order > 0 : order >= 0;
}

bool Station::readRun(Cursor& cursor, Direction direction, Record& record, bool withMemo) {
    // Dropped for files without a memo; otherwise batchMemo_ would be false each time and no batch
    // could be used again.
    withMemo = withMemo && cursor.decl().memo.has_value();
    // Closing a file is a write too, so a usable batch always belongs to an open file.
    bool usable = cursor.batchValid_ && cursor.batchWrites_ == writes_ &&
                  cursor.batchDirection_ == direction && (cursor.batchMemo_ || !withMemo) &&
                  covers(cursor.batchFields_, cursor.fieldsRead_, cursor.decl()) &&
                  cursor.batchNext_ < cursor.batch_.size();
    // A change of direction gives up the rest of the batch. The new scan starts from the record
    // last handed out, not from the batch's end, so next followed by previous returns the record
    // before it.
    if (!usable && (!checkOpen(cursor.decl()) || !fillBatch(cursor, direction, withMemo)))
        return false;
    // An empty batch straight after a scan is the end. The anchor stays on the last record, so
    // previous still works, and another next scans again and finds records added since.
    if (cursor.batchNext_ >= cursor.batch_.size()) {
        cursor.batchValid_ = false;
        return fail(makeError(ErrorKind::EndOfFile));
    }
    ScannedRecord& row = cursor.batch_[cursor.batchNext_++];
    if (!follows(cursor, row, direction)) {
        cursor.batchValid_ = false;
        return fail(makeError(ErrorKind::InvalidKeyFile, cursor.decl().label + ": record " +
                                                             std::to_string(row.recordNumber) +
                                                             " is out of its key's order"));
    }
    makeCurrent(cursor, row, record, withMemo);
    return succeed();
}

bool Station::next(Cursor& cursor, Record& record, bool withMemo) {
    return readRun(cursor, Direction::Forward, record, withMemo);
}

bool Station::previous(Cursor& cursor, Record& record, bool withMemo) {
    return readRun(cursor, Direction::Backward, record, withMemo);
}

bool Station::getByKey(Cursor& cursor, int key, Record& record, bool withMemo) {
    if (!checkOpen(cursor.decl()) || !checkKey(cursor.decl(), key))
        return false;
    // checkKey lets record order through, but there is no value to look up in it.
    if (key < 0)
        return fail(makeError(ErrorKind::Other, "reading by key value needs a key"));
    Row& row = scratch_; // its storage serves the next read too
    withMemo = withMemo && cursor.decl().memo.has_value();
    // The value to find is taken from the same buffer that receives the record. If nothing is
    // found, neither the buffer nor the cursor has changed.
    Error e =
        driver_->findEqual(cursor.decl(), key, keyValue(cursor.decl(), key, record), withMemo, row);
    if (!e.ok())
        return fail(std::move(e));
    // Must come before makeCurrent, which takes the key value from the column set here. The empty
    // value and the 0 are replaced there at once.
    place(cursor, key, Cursor::Anchor::Record, Value{}, 0);
    makeCurrent(cursor, row, record, withMemo);
    return succeed();
}

bool Station::getByNumber(Cursor& cursor, std::int64_t recordNumber, Record& record,
                          bool withMemo) {
    if (!checkOpen(cursor.decl()))
        return false;
    Row& row = scratch_; // its storage serves the next read too
    withMemo = withMemo && cursor.decl().memo.has_value();
    Error e = driver_->fetch(cursor.decl(), recordNumber, withMemo, row);
    if (!e.ok())
        return fail(std::move(e));
    // The key stays as it was, so next goes on from this record in that key's order. The batch
    // belongs to the old place and has to go.
    cursor.batchValid_ = false;
    makeCurrent(cursor, row, record, withMemo);
    return succeed();
}

std::string Station::position(const Cursor& cursor) const {
    std::string text;
    position(cursor, text);
    return text;
}

void Station::position(const Cursor& cursor, std::string& out) const {
    if (!cursor.current_) {
        out.clear();
        return;
    }
    formatPosition(cursor.key_, cursor.current_, cursor.currentKey_, out);
    // A cut text would name another place in the key, so the caller gets no position instead.
    if (out.size() > kMaxPosition)
        out.clear();
}

bool Station::reget(Cursor& cursor, std::string_view position, Record& record) {
    int key = 0;
    std::int64_t number = 0;
    Value value;
    if (!takePosition(cursor, position, key, number, value))
        return false;
    Row& row = scratch_; // its storage serves the next read too
    // Looks the record up by number alone. If its key value has changed since the position was
    // taken, it is still found, and the cursor stands at its present value.
    Error e = driver_->fetch(cursor.decl(), number, true, row);
    if (!e.ok())
        return fail(std::move(e));
    place(cursor, key, Cursor::Anchor::Record, Value{}, 0);
    makeCurrent(cursor, row, record, true);
    return succeed();
}

// ---- writing ----

bool Station::wrote(Error error) {
    // Raised on failure too, so no cursor goes on with rows read before the attempt. The argument
    // is evaluated first, so the driver's call is over by now.
    ++writes_;
    return error.ok() ? succeed() : fail(std::move(error));
}

bool Station::failWrite(const Cursor& cursor, Error error, const Row& row) {
    // Asks the driver which key collided, so that the error can name it. The current record's
    // number is passed along because a record does not duplicate itself. If the lookup fails, the
    // error is reported without a key.
    if (error.kind == ErrorKind::DuplicateKey) {
        int key = -1;
        if (driver_->findDuplicate(cursor.decl(), row, cursor.current_, key).ok() && key >= 0)
            error.key = cursor.decl().keys[static_cast<std::size_t>(key)].userName;
    }
    return wrote(std::move(error));
}

bool Station::append(Cursor& cursor, const Record& record) {
    return add(cursor, record, false);
}

bool Station::reserve(Cursor& cursor, const Record& record) {
    return add(cursor, record, true);
}

bool Station::beginReserving(const FileDecl& decl) {
    if (!checkOpen(decl))
        return false;
    // Counts as a write, so read-ahead rows are dropped; endReserving reports nothing and drops
    // nothing.
    return wrote(driver_->beginReserving(decl));
}

void Station::endReserving() {
    driver_->endReserving();
}

bool Station::add(Cursor& cursor, const Record& record, bool reserved) {
    if (!checkOpen(cursor.decl()))
        return false;
    Row row;
    if (Error e = toRow(cursor.decl(), record, true, row); !e.ok())
        return fail(std::move(e));
    std::int64_t number = 0;
    Error e = reserved ? driver_->reserve(cursor.decl(), row, number)
                       : driver_->insert(cursor.decl(), row, number);
    if (!e.ok()) {
        Cursor probe(cursor.decl()); // a new record duplicates any other record
        return failWrite(probe, std::move(e), row);
    }
    row.recordNumber = number;
    // makeCurrent writes into the record it is given and the caller's is const, so it gets a copy.
    // The call is made for the cursor, which then stands on the new record.
    Record copy = record;
    makeCurrent(cursor, row, copy, true);
    return wrote({});
}

bool Station::rewrite(Cursor& cursor, const Record& record) {
    if (!checkOpen(cursor.decl()))
        return false;
    if (!cursor.current_)
        return fail(makeError(ErrorKind::NoRecord, "no current record to rewrite"));
    if (cursor.currentInPart_) // the buffer's other fields may belong to another record
        return fail(makeError(ErrorKind::Other, cursor.decl().label + ": record " +
                                                    std::to_string(cursor.current_) +
                                                    " was read in part; read it whole first"));
    Row row;
    // The memo is converted as well, so record.memo must hold the text that is to be saved, even
    // when the record was read without it.
    if (Error e = toRow(cursor.decl(), record, true, row); !e.ok())
        return fail(std::move(e));
    row.recordNumber = cursor.current_;
    Error e = driver_->update(cursor.decl(), row);
    if (!e.ok())
        return failWrite(cursor, std::move(e), row);
    Record copy = record;
    // The cursor moves to the record's new place in the key. When a forward run changes a key
    // value from 5 to 9, next goes on after 9 and passes over 6 to 8.
    makeCurrent(cursor, row, copy, true);
    return wrote({});
}

bool Station::remove(Cursor& cursor) {
    if (!checkOpen(cursor.decl()))
        return false;
    if (!cursor.current_)
        return fail(makeError(ErrorKind::NoRecord, "no current record to delete"));
    Error e = driver_->remove(cursor.decl(), cursor.current_);
    if (e.ok()) {
        // Reading goes on from where the deleted record stood.
        place(cursor, cursor.key_, Cursor::Anchor::Record, cursor.currentKey_, cursor.current_);
        forget(cursor);
    }
    return wrote(std::move(e));
}

bool Station::setWhere(const FileDecl& decl, int key, const Value& from, std::size_t field,
                       const Value& to, std::vector<std::int64_t>& changed) {
    // Emptied first, so a refused call leaves no record numbers from an earlier one.
    changed.clear();
    if (!checkOpen(decl) || !checkKey(decl, key))
        return false;
    // The records to change are chosen by a key value, so record order, which checkKey allows, is
    // refused here.
    if (key == Cursor::kRecordOrder || field >= decl.fields.size())
        return fail(makeError(ErrorKind::Other, decl.label + ": a key and a field to set"));
    // The values as a buffer holds them: of the fields' kinds, the text within its size.
    auto fits = [](const FieldDecl& f, const Value& v) {
        const auto* text = std::get_if<std::string>(&v);
        return (text != nullptr) == (f.type == FieldType::String) &&
               (!text || text->size() <= f.size);
    };
    const FieldDecl& f = decl.fields[field];
    if (!fits(decl.keyField(static_cast<std::size_t>(key)), from) || !fits(f, to))
        return fail(makeError(ErrorKind::Other, decl.label + ": the value does not fit " + f.name));
    // No cursor is moved. Counting it as a write makes the cursors read again, so none hands out
    // the old values from its batch.
    return wrote(driver_->setWhere(decl, key, from, field, to, changed));
}

bool Station::readBlob(const FileDecl& decl, std::int64_t recordNumber, std::size_t blob,
                       std::string& out) {
    if (!checkOpen(decl))
        return false;
    Error e = driver_->readBlob(decl, recordNumber, blob, out);
    return e.ok() ? succeed() : fail(std::move(e));
}

bool Station::writeBlob(const FileDecl& decl, std::int64_t recordNumber, std::size_t blob,
                        std::string_view bytes) {
    if (!checkOpen(decl))
        return false;
    return wrote(driver_->writeBlob(decl, recordNumber, blob, bytes));
}

// True means that a duplicate was found, with DuplicateKey and the key's name in the error. False
// covers both no duplicate and a failed check, so the caller has to look at the error to tell them
// apart.
bool Station::duplicates(const Cursor& cursor, const Record& record) {
    if (!checkOpen(cursor.decl()))
        return false;
    Row row;
    if (Error e = toRow(cursor.decl(), record, false, row); !e.ok())
        return fail(std::move(e));
    int key = -1;
    // Passing the current record's number lets a record be checked before a rewrite without
    // colliding with itself.
    if (Error e = driver_->findDuplicate(cursor.decl(), row, cursor.current_, key); !e.ok())
        return fail(std::move(e));
    // succeed returns true, so the negation clears the error and answers no.
    if (key < 0)
        return !succeed();
    Error dup = makeError(ErrorKind::DuplicateKey);
    dup.key = cursor.decl().keys[static_cast<std::size_t>(key)].userName;
    fail(std::move(dup));
    return true;
}

// ---- transactions ----

bool Station::begin(const std::vector<const FileDecl*>& files, int lockWaitSeconds) {
    // Begin, commit and rollback go through wrote because the rows a cursor may see can change at
    // each of them; batches read before are dropped.
    return wrote(driver_->begin(files, lockWaitSeconds));
}

bool Station::commit() {
    return wrote(driver_->commit());
}

bool Station::rollback() {
    return wrote(driver_->rollback());
}

bool Station::inTransaction() const {
    return driver_->inTransaction();
}

bool Station::snapshot(const std::vector<const FileDecl*>& files,
                       const Driver::SnapshotSink& take) {
    // All the files are checked before the driver starts, so take is not called when one of them
    // is closed.
    for (const FileDecl* decl : files)
        if (!checkOpen(*decl))
            return false;
    Error e = driver_->snapshot(files, take);
    return e.ok() ? succeed() : fail(std::move(e));
}

} // namespace rec
